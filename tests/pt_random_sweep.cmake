# The random-design sweep of the product-term parts: every part is a test
# of its own, so that ctest runs them side by side; they leave their rows
# of the outcome table in a folder that a setup test empties first and the
# table test prints last.
if(TARGET quellis AND QLS_TESTS)
  add_executable(pt_random_sweep_test ${CMAKE_CURRENT_SOURCE_DIR}/pt_random_sweep_test.cpp)
  set_target_properties(pt_random_sweep_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(pt_random_sweep_test PRIVATE -O0)
  target_precompile_headers(pt_random_sweep_test REUSE_FROM qls_gtest_pch)
  target_include_directories(pt_random_sweep_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(pt_random_sweep_test PRIVATE qls_random_check qls_test_ini GTest::gtest GTest::gtest_main)
  add_dependencies(pt_random_sweep_test quellis device_data)
  set(pt_random_results ${CMAKE_BINARY_DIR}/tests/pt_random_sweep_results)
  add_test(NAME pt_random_sweep.start COMMAND ${CMAKE_COMMAND} -E rm -rf ${pt_random_results})
  set_tests_properties(pt_random_sweep.start PROPERTIES FIXTURES_SETUP pt_random_sweep)
  gtest_discover_tests(pt_random_sweep_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    TEST_FILTER "-PtRandomSweepTable.*"
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ENVIRONMENT_MODIFICATION "QLS_PT_RANDOM_DIR=set:${pt_random_results}"
               FIXTURES_REQUIRED pt_random_sweep
               ${QLS_BUSY_TEST_PROPERTIES})
  add_test(NAME pt_random_sweep.table COMMAND pt_random_sweep_test --gtest_filter=PtRandomSweepTable.*)
  set_tests_properties(pt_random_sweep.table PROPERTIES FIXTURES_CLEANUP pt_random_sweep
                       ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR};QLS_PT_RANDOM_DIR=${pt_random_results}")
endif()
