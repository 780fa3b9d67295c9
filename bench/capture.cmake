# Capture benchmark: hover repaint, result building with clipboard copy, PNG saving. The
# launch time and peak memory beside flameshot are measured by scripts/benchmark.sh.
if(TARGET screenshot)
  add_executable(capture_bench ${CMAKE_CURRENT_LIST_DIR}/capture_bench.cpp)
  target_include_directories(capture_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(capture_bench PRIVATE capture_editor)
endif()

# Tool-bar benchmark: the capture dialog with the program's resources.
if(TARGET program_application)
  add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp ${SCREENSHOT_RC})
  set_source_files_properties(${SCREENSHOT_RC} PROPERTIES OBJECT_DEPENDS "${SCREENSHOT_RC_DEPENDS}")
  add_dependencies(editor_bench screenshot_images)
  target_include_directories(editor_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(editor_bench PRIVATE program_application)
endif()

# Magnifier benchmark: the capture dialog with the program's resources, a pointer move with
# the loupe against one without, and the mouse hook's own time.
if(TARGET program_application)
  add_executable(magnifier_bench ${CMAKE_CURRENT_LIST_DIR}/magnifier_bench.cpp ${SCREENSHOT_RC})
  add_dependencies(magnifier_bench screenshot_images)
  target_include_directories(magnifier_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(magnifier_bench PRIVATE program_application)
endif()

# Saving benchmark: the program's PNG encoder beside stb_image_write alone on the three kinds
# of capture; bench/png_bench.py runs it and puts libpng (ImageMagick's convert) beside them.
if(TARGET sample_pictures)
  add_executable(png_encoders ${CMAKE_CURRENT_LIST_DIR}/png_encoders.cpp)
  target_link_libraries(png_encoders PRIVATE capture_output sample_pictures stb_image_write)
endif()
