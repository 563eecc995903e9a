# Random designs (support/random_design.h) and their check on a part
# (support/random_design_check.h): the generator alone, for other tests to
# use, and the check with the decoders and evaluators it compares with.
# The random sweep runs a fixed set of seeds on every part of the default
# list, one test a part, leaving its rows of the part x outcome table in a
# folder that a setup test empties first and the table test prints last;
# random_design_soak runs any number of seeds (scripts/soak).
add_library(qls_random_design STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/random_design.cpp)
target_include_directories(qls_random_design PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
if(TARGET quellis AND QLS_TESTS)
  add_library(qls_random_check STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/random_design_check.cpp)
  target_include_directories(qls_random_check PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(qls_random_check PUBLIC qls_random_design qls_chip_model qls_snf_eval qls_testutil)

  add_executable(random_design_soak ${CMAKE_CURRENT_SOURCE_DIR}/support/random_design_soak.cpp)
  set_target_properties(random_design_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(random_design_soak PRIVATE qls_random_check qls_test_ini)
  add_dependencies(random_design_soak quellis device_data)
endif()

if(TARGET quellis AND QLS_TESTS)
  add_executable(random_sweep_test ${CMAKE_CURRENT_SOURCE_DIR}/random_sweep_test.cpp)
  set_target_properties(random_sweep_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(random_sweep_test PRIVATE -O0)
  target_precompile_headers(random_sweep_test REUSE_FROM qls_gtest_pch)
  target_include_directories(random_sweep_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(random_sweep_test PRIVATE qls_random_check qls_test_ini GTest::gtest GTest::gtest_main)
  # The replay tests run the soak driver's --again.
  target_compile_definitions(random_sweep_test PRIVATE QLS_SOAK_DRIVER="$<TARGET_FILE:random_design_soak>")
  add_dependencies(random_sweep_test quellis device_data random_design_soak)
  set(random_sweep_results ${CMAKE_BINARY_DIR}/tests/random_sweep_results)
  add_test(NAME random_sweep.start COMMAND ${CMAKE_COMMAND} -E rm -rf ${random_sweep_results})
  set_tests_properties(random_sweep.start PROPERTIES FIXTURES_SETUP random_sweep)
  gtest_discover_tests(random_sweep_test
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    TEST_FILTER "-SweepTable.*"
    PROPERTIES ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR}"
               ENVIRONMENT_MODIFICATION "QLS_RANDOM_SWEEP_DIR=set:${random_sweep_results}"
               FIXTURES_REQUIRED random_sweep
               ${QLS_BUSY_TEST_PROPERTIES})
  add_test(NAME random_sweep.table COMMAND random_sweep_test --gtest_filter=SweepTable.*)
  set_tests_properties(random_sweep.table PROPERTIES FIXTURES_CLEANUP random_sweep
                       ENVIRONMENT "QLS_BIN_DIR=${QLS_BIN_DIR};QLS_RANDOM_SWEEP_DIR=${random_sweep_results}")
endif()

# The designs from outside the project (tests/designs) on every part whose
# pins they fit.
if(TARGET quellis AND QLS_TESTS)
  qls_test(outside_designs_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/outside_designs_test.cpp DEPS qls_random_check)
  add_dependencies(outside_designs_test quellis device_data)
endif()

# A fit's own pins assigned back fit again (support/random_design_check.h,
# run_with_pins_back; scripts/soak -P sweeps random designs so).
if(TARGET quellis AND QLS_TESTS)
  qls_test(pins_back_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pins_back_test.cpp DEPS qls_random_check)
  add_dependencies(pins_back_test quellis device_data)
endif()
