# Fuzz target of the simulator's netlist loading and settling.  Its seeds
# are SNF files that snfgen writes at build time from the descriptions in
# fuzz/seeds/fuzz_sim_snf/ (no netlist file is kept in the tree); the test
# build replays them.
qls_fuzz(fuzz_sim_snf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/sim_snf_fuzz.cpp DEPS simw)
if(QLS_TESTS)
  file(GLOB sim_snf_seeds CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/fuzz_sim_snf/*.snd)
  set(seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_sim_snf)
  set(seed_files)
  foreach(description ${sim_snf_seeds})
    get_filename_component(stem ${description} NAME_WE)
    add_custom_command(OUTPUT ${seed_dir}/${stem}.snf
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${seed_dir}
                       COMMAND snfgen ${description} ${seed_dir}/${stem}.snf
                       DEPENDS snfgen ${description} VERBATIM)
    list(APPEND seed_files ${seed_dir}/${stem}.snf)
  endforeach()
  add_custom_target(fuzz_sim_snf_seeds DEPENDS ${seed_files})
  add_executable(replay_fuzz_sim_snf ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_replay_main.cpp
                                     ${PROJECT_SOURCE_DIR}/fuzz/sim_snf_fuzz.cpp)
  set_target_properties(replay_fuzz_sim_snf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(replay_fuzz_sim_snf PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(replay_fuzz_sim_snf PRIVATE simw)
  add_dependencies(replay_fuzz_sim_snf fuzz_sim_snf_seeds)
  add_test(NAME replay_fuzz_sim_snf COMMAND replay_fuzz_sim_snf ${seed_dir} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
