# The part sweep of the look-up-table parts: every part is a test of its own,
# so that ctest runs them side by side; they leave their rows of the
# results table in a folder that a setup test empties first and the table
# test prints last.
if(TARGET quellis AND QLS_TESTS)
  add_executable(lut_sweep_test ${CMAKE_CURRENT_SOURCE_DIR}/lut_sweep_test.cpp)
  set_target_properties(lut_sweep_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(lut_sweep_test PRIVATE -O0)
  target_precompile_headers(lut_sweep_test REUSE_FROM qls_gtest_pch)
  target_include_directories(lut_sweep_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(lut_sweep_test PRIVATE qls_chip_model qls_test_ini qls_testutil GTest::gtest GTest::gtest_main)
  add_dependencies(lut_sweep_test quellis device_data)
  set(lut_sweep_results ${CMAKE_BINARY_DIR}/tests/lut_sweep_results)
  add_test(NAME lut_sweep.start COMMAND ${CMAKE_COMMAND} -E rm -rf ${lut_sweep_results})
  set_tests_properties(lut_sweep.start PROPERTIES FIXTURES_SETUP lut_sweep)
  gtest_discover_tests(lut_sweep_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    TEST_FILTER "-SweepTable.*"
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ENVIRONMENT_MODIFICATION "QLS_LUT_SWEEP_DIR=set:${lut_sweep_results}"
               FIXTURES_REQUIRED lut_sweep
               ${QLS_BUSY_TEST_PROPERTIES})
  add_test(NAME lut_sweep.table COMMAND lut_sweep_test --gtest_filter=SweepTable.*)
  set_tests_properties(lut_sweep.table PROPERTIES FIXTURES_CLEANUP lut_sweep
                       ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR};QLS_LUT_SWEEP_DIR=${lut_sweep_results}")
endif()
