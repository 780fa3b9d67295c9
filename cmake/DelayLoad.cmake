# Delay-loaded system libraries for a program: the DLL is loaded at the first call into it
# instead of before the entry point. A program that starts work on other threads at once can
# then load these DLLs beside that work (screenshot does, while it captures the screen).
#
#   delay_load_system_libraries(TARGET lib...)
#
# For each name it writes an import library of the same name that binds lazily, and puts its
# folder first in TARGET's library path, so every "-l<name>" of TARGET's link line (including
# those that come through the libraries it links) takes the delay-loading one.

if(NOT CMAKE_NM OR NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "the toolchain's nm and dlltool are needed for delay-loading")
endif()

function(delay_load_system_libraries target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/delayload-${target})
  set(outputs)
  foreach(name ${ARGN})
    find_library(import_${name} NAMES lib${name}.a REQUIRED)
    set(out ${dir}/lib${name}.a)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DIMPORT=${import_${name}}
              -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/MakeDelayImport.cmake
      DEPENDS ${import_${name}} ${PROJECT_SOURCE_DIR}/cmake/MakeDelayImport.cmake
      COMMENT "Delay-loading import library lib${name}.a")
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target}_delayload DEPENDS ${outputs})
  add_dependencies(${target} ${target}_delayload)
  target_link_directories(${target} BEFORE PRIVATE ${dir})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${outputs})
endfunction()
