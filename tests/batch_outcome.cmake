# What batch runs of quellis report, as a user runs them: results of a
# netlist that no longer describes the design refused, the end of a run,
# wrong inputs located, warnings counted.
if(TARGET quellis AND QLS_TESTS)
  qls_test(batch_outcome_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/batch_outcome_test.cpp DEPS msgw)
  add_dependencies(batch_outcome_test quellis device_data)
endif()
