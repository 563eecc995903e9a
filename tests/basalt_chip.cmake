# The programmed Basalt chip read back from its POF: register packing, the
# routing capacity of the family's rule and planted faults, each a ctest
# case of its own.
if(TARGET quellis AND QLS_TESTS)
  add_executable(basalt_chip_test ${CMAKE_CURRENT_SOURCE_DIR}/basalt_chip_test.cpp)
  set_target_properties(basalt_chip_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(basalt_chip_test PRIVATE -O0)
  target_precompile_headers(basalt_chip_test REUSE_FROM qls_gtest_pch)
  target_include_directories(basalt_chip_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(basalt_chip_test PRIVATE qls_chip_model qls_test_ini qls_testutil GTest::gtest GTest::gtest_main)
  add_dependencies(basalt_chip_test quellis device_data)
  gtest_discover_tests(basalt_chip_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ${QLS_BUSY_TEST_PROPERTIES})
endif()
