# Toolkit benchmark: layout building and painting of a host window. Built only when the
# toolkit is part of the build.
if(TARGET soui_toolkit)
  add_executable(toolkit_bench ${CMAKE_CURRENT_LIST_DIR}/toolkit_bench.cpp)
  target_link_libraries(toolkit_bench PRIVATE soui_toolkit)
  target_include_directories(toolkit_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
