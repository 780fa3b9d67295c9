# Precompiled headers: the Windows, GDI+ and toolkit headers take about a second of every one
# of our translation units, and GoogleTest's half a second more of every test's. Two headers
# are compiled once each and every C++ target of ours reuses one of them: the test programs
# (those that link GoogleTest) the one with GoogleTest, the rest the other. The plug-in Velloc,
# built without the toolkit, keeps its own way; so do the third-party libraries.
function(_screenshot_pch name header)
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.cpp "// The precompiled headers' own translation unit.\n")
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:soui_toolkit,INTERFACE_INCLUDE_DIRECTORIES>
                                             $<TARGET_PROPERTY:pugixml,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/${header})
endfunction()

function(_screenshot_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _screenshot_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

if(TARGET soui_toolkit)
  _screenshot_pch(screenshot_pch windows_toolkit.h)
  _screenshot_pch(screenshot_test_pch windows_toolkit_gtest.h)
  target_include_directories(screenshot_test_pch PRIVATE $<TARGET_PROPERTY:gtest,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(screenshot_test_pch PRIVATE $<TARGET_PROPERTY:gtest,INTERFACE_COMPILE_DEFINITIONS>)
  target_compile_options(screenshot_test_pch PRIVATE $<TARGET_PROPERTY:gtest,INTERFACE_COMPILE_OPTIONS>)
  set(all "")
  foreach(dir toolkit screen_capture tests bench)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt AND NOT dir IN_LIST SCREENSHOT_SKIP_AREAS)
      _screenshot_targets(${PROJECT_SOURCE_DIR}/${dir} targets)
      list(APPEND all ${targets})
    endif()
  endforeach()
  # Read from a precompiled header, the system's headers lose what keeps GCC quiet inside them,
  # and GCC 12 then warns of its false -Warray-bounds in mingw's inline wmemcpy where these
  # make a wide string from a literal: they compile without the precompiled header.
  set_source_files_properties(
    screen_capture/screen_model/scale_helper.cpp screen_capture/source/pin/pin_dlg.cpp
    screen_capture/output/file_output.cpp tests/toolkit/test_parse.cpp
    tests/annotate/text_box_geometry_test.cpp tests/pin/pin_window_test.cpp
    DIRECTORY screen_capture/screen_model screen_capture screen_capture/output tests/toolkit tests/annotate tests/pin
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  foreach(target ${all})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|SHARED_LIBRARY)$" OR target MATCHES "^velloc")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "(^|;)(gtest|gtest_main|test_support)(;|$)")
      target_precompile_headers(${target} REUSE_FROM screenshot_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM screenshot_pch)
    endif()
  endforeach()
endif()
