# Fuzz target of the timing analyzer on any netlist the SNF loader takes.
# Its seeds are SNF files that snfgen writes at build time from the
# descriptions in fuzz/seeds/fuzz_tan_snf/; the test build replays them.
qls_fuzz(fuzz_tan_snf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tan_snf_fuzz.cpp DEPS tanw)
if(QLS_TESTS)
  file(GLOB tan_snf_seeds CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/fuzz_tan_snf/*.snd)
  set(seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_tan_snf)
  set(seed_files)
  foreach(description ${tan_snf_seeds})
    get_filename_component(stem ${description} NAME_WE)
    add_custom_command(OUTPUT ${seed_dir}/${stem}.snf
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${seed_dir}
                       COMMAND snfgen ${description} ${seed_dir}/${stem}.snf
                       DEPENDS snfgen ${description} VERBATIM)
    list(APPEND seed_files ${seed_dir}/${stem}.snf)
  endforeach()
  add_custom_target(fuzz_tan_snf_seeds DEPENDS ${seed_files})
  add_executable(replay_fuzz_tan_snf ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_replay_main.cpp
                                     ${PROJECT_SOURCE_DIR}/fuzz/tan_snf_fuzz.cpp)
  set_target_properties(replay_fuzz_tan_snf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(replay_fuzz_tan_snf PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(replay_fuzz_tan_snf PRIVATE tanw)
  add_dependencies(replay_fuzz_tan_snf fuzz_tan_snf_seeds)
  add_test(NAME replay_fuzz_tan_snf COMMAND replay_fuzz_tan_snf ${seed_dir} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
