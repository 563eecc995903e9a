# `quellis -ta_delay|-ta_setup|-ta_reg` as a user runs it: the timing
# analyzer's worked example analysed in batch, its settings taken from the
# project's assignment file, and failed runs; the counter example compiled
# and analysed.
if(TARGET quellis AND QLS_TESTS)
  qls_test(timing_analysis_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timing_analysis_test.cpp DEPS snfgen_lib qls_testutil)
  add_dependencies(timing_analysis_test quellis device_data)
endif()
