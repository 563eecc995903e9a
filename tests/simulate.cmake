# `quellis -s` as a user runs it: the counter example simulated from its
# netlist description and channel file, and the failures of a batch run.
if(TARGET quellis AND QLS_TESTS)
  qls_test(simulate_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/simulate_test.cpp DEPS simw_testsupport)
  add_dependencies(simulate_test quellis)
endif()
