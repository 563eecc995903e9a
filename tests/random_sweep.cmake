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
