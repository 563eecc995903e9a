# The editors' display painting what the drawing database reads from
# arbitrary bytes, at four zoom levels.  It finds the built-in face's fonts
# in the program directory of this build.  Seeds: fuzz/corpus/fuzz_ged_paint
# (a schematic with gates, pins, a sub-design, a bus and a title block, its
# sub-design, a symbol with every kind of object and texts in scalable
# faces) and the drawing readers' corpus, fuzz/corpus/fuzz_giow_drawing,
# which a fuzzing build copies to its seeds and the test build replays too.
qls_fuzz(fuzz_ged_paint SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ged_paint_fuzz.cpp DEPS geddsp giow gedw clrw genlib mw)
if(TARGET fuzz_ged_paint)
  target_compile_definitions(fuzz_ged_paint PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_ged_paint raster_fonts)
  file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_giow_drawing/ DESTINATION ${CMAKE_BINARY_DIR}/seeds/fuzz_ged_paint)
endif()
if(QLS_TESTS)
  # The replay program is made after the fragments (fuzz/CMakeLists.txt).
  cmake_language(DEFER CALL add_dependencies replay_fuzz_ged_paint raster_fonts)
  add_test(NAME replay_fuzz_ged_paint_drawings COMMAND replay_fuzz_ged_paint
           ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_giow_drawing WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  qls_busy_tests(replay_fuzz_ged_paint_drawings)
endif()
