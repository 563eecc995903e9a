# The editors' object editing running steps chosen from arbitrary bytes on
# what the drawing database reads from them.  Seeds: fuzz/corpus/fuzz_ged_edit
# (a schematic with gates, pins, a sub-design, a bus and a title block, its
# sub-design and a symbol with every kind of object) and the drawing
# readers' corpus, which the test build replays too.
qls_fuzz(fuzz_ged_edit SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ged_edit_fuzz.cpp DEPS gedobj geddsp giow gedw genlib mw)
if(TARGET fuzz_ged_edit)
  file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_giow_drawing/ DESTINATION ${CMAKE_BINARY_DIR}/seeds/fuzz_ged_edit)
endif()
if(QLS_TESTS)
  add_test(NAME replay_fuzz_ged_edit_drawings COMMAND replay_fuzz_ged_edit
           ${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_giow_drawing WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  qls_busy_tests(replay_fuzz_ged_edit_drawings)
endif()
