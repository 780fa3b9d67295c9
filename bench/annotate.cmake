# Annotation engine benchmark: adding to a full collection, undoing in it, pixelating a
# monitor's picture. Built when the engine is part of the build.
if(TARGET annotation_engine)
  add_executable(annotate_bench ${CMAKE_CURRENT_LIST_DIR}/annotate_bench.cpp)
  target_link_libraries(annotate_bench PRIVATE annotation_engine)
  target_include_directories(annotate_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
