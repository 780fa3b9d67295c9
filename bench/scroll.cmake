# Scrolling capture benchmark: one take matched and appended beside the take itself, and
# automatic scrolling of the sample page beside its floor, with peak memory. It starts the
# e2e tests' sample page (built here as well, next to it).
add_executable(scroll_bench ${CMAKE_CURRENT_LIST_DIR}/scroll_bench.cpp)
target_include_directories(scroll_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(scroll_bench PRIVATE scrolling_platform psapi)
target_link_options(scroll_bench PRIVATE -municode)
add_executable(bench_scroll_sample ${PROJECT_SOURCE_DIR}/tests/e2e/scroll_sample.cpp)
set_target_properties(bench_scroll_sample PROPERTIES OUTPUT_NAME scroll_sample)
target_link_libraries(bench_scroll_sample PRIVATE user32 gdi32)
target_link_options(bench_scroll_sample PRIVATE -municode)
add_dependencies(scroll_bench bench_scroll_sample)
