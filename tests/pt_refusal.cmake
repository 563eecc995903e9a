# Designs one unit too large for a product-term part, each refused by the
# installed program with both figures: one ctest case for each resource
# and part.
if(TARGET quellis AND QLS_TESTS)
  add_executable(pt_refusal_test ${CMAKE_CURRENT_SOURCE_DIR}/pt_refusal_test.cpp)
  set_target_properties(pt_refusal_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(pt_refusal_test PRIVATE -O0)
  target_precompile_headers(pt_refusal_test REUSE_FROM qls_gtest_pch)
  target_include_directories(pt_refusal_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(pt_refusal_test PRIVATE qls_test_ini qls_testutil GTest::gtest GTest::gtest_main)
  add_dependencies(pt_refusal_test quellis device_data)
  gtest_discover_tests(pt_refusal_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ${QLS_BUSY_TEST_PROPERTIES})
endif()
