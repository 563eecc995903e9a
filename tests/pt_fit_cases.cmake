# Designs that fit the product-term parts, each compiled by the installed
# program and its chip read back as the design: one ctest case for each
# design and part.
if(TARGET quellis AND QLS_TESTS)
  add_executable(pt_fit_cases_test ${CMAKE_CURRENT_SOURCE_DIR}/pt_fit_cases_test.cpp)
  set_target_properties(pt_fit_cases_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(pt_fit_cases_test PRIVATE -O0)
  target_precompile_headers(pt_fit_cases_test REUSE_FROM qls_gtest_pch)
  target_include_directories(pt_fit_cases_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(pt_fit_cases_test PRIVATE qls_random_check qls_chip_model qls_test_ini qls_testutil GTest::gtest GTest::gtest_main)
  add_dependencies(pt_fit_cases_test quellis device_data)
  gtest_discover_tests(pt_fit_cases_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ${QLS_BUSY_TEST_PROPERTIES})
endif()
