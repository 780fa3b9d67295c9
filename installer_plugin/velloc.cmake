# The Velloc sources and the plug-in target, shared by the 32-bit build (its own project,
# run by the main tree as an ExternalProject) and the 64-bit build inside the main tree.

set(VELLOC_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/src)
set(VELLOC_CORE_SOURCES
  ${VELLOC_SOURCE_DIR}/nsis_frame.cpp
  ${VELLOC_SOURCE_DIR}/win_version.cpp
  ${VELLOC_SOURCE_DIR}/shortcut.cpp
  ${VELLOC_SOURCE_DIR}/pin_shell.cpp
  ${VELLOC_SOURCE_DIR}/lnk_property_store.cpp
  ${VELLOC_SOURCE_DIR}/http_request.cpp
  ${VELLOC_SOURCE_DIR}/http_wininet.cpp
  ${VELLOC_SOURCE_DIR}/http_winhttp.cpp)
# System libraries only.
set(VELLOC_SYSTEM_LIBS ole32 oleaut32 uuid shell32 shlwapi wininet winhttp)

# velloc_add_plugin(<target> <output dir>): Velloc.dll with the four exports.
function(velloc_add_plugin target outdir)
  add_library(${target} SHARED ${VELLOC_CORE_SOURCES} ${VELLOC_SOURCE_DIR}/exports.cpp)
  velloc_configure_target(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME Velloc
    RUNTIME_OUTPUT_DIRECTORY ${outdir}
    LIBRARY_OUTPUT_DIRECTORY ${outdir})
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

# Settings of every target that compiles Velloc sources, also for tests that compile them.
function(velloc_configure_target target)
  # UNICODE, _WIN32_WINNT and the warnings come from the project (the same in both builds).
  target_compile_features(${target} PRIVATE cxx_std_17)
  target_compile_options(${target} PRIVATE -Wno-cast-function-type)
  target_include_directories(${target} PRIVATE ${VELLOC_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${VELLOC_SYSTEM_LIBS})
endfunction()
