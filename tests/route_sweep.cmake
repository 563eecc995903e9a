# The routing sweep of the look-up-table parts: every part is a test of its
# own, so that ctest runs them side by side; they leave their rows of the
# results table in a folder that a setup test empties first and the table
# test prints last.  The designs come from support/sized_designs.
if(TARGET quellis AND QLS_TESTS)
  add_library(qls_sized_designs STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/sized_designs.cpp)
  target_include_directories(qls_sized_designs PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  add_executable(route_sweep_test ${CMAKE_CURRENT_SOURCE_DIR}/route_sweep_test.cpp)
  set_target_properties(route_sweep_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(route_sweep_test PRIVATE -O0)
  target_precompile_headers(route_sweep_test REUSE_FROM qls_gtest_pch)
  target_include_directories(route_sweep_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(route_sweep_test PRIVATE qls_sized_designs qls_random_check qls_chip_model qls_test_ini qls_testutil GTest::gtest GTest::gtest_main)
  add_dependencies(route_sweep_test quellis device_data)
  set(route_sweep_results ${CMAKE_BINARY_DIR}/tests/route_sweep_results)
  add_test(NAME route_sweep.start COMMAND ${CMAKE_COMMAND} -E rm -rf ${route_sweep_results})
  set_tests_properties(route_sweep.start PROPERTIES FIXTURES_SETUP route_sweep)
  gtest_discover_tests(route_sweep_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    TEST_FILTER "-RouteSweepTable.*"
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ENVIRONMENT_MODIFICATION "QLS_ROUTE_SWEEP_DIR=set:${route_sweep_results}"
               FIXTURES_REQUIRED route_sweep
               ${QLS_BUSY_TEST_PROPERTIES})
  add_test(NAME route_sweep.table COMMAND route_sweep_test --gtest_filter=RouteSweepTable.*)
  set_tests_properties(route_sweep.table PROPERTIES FIXTURES_CLEANUP route_sweep
                       ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR};QLS_ROUTE_SWEEP_DIR=${route_sweep_results}")
endif()
