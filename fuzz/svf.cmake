# Fuzz target of the SVF writer's object-file loader, on the test parts
# (their control files written into a scratch program directory).
qls_fuzz(fuzz_svf_pof SOURCES ${PROJECT_SOURCE_DIR}/fuzz/svf_pof_fuzz.cpp DEPS svf devgen_svf_rules)
if(TARGET fuzz_svf_pof)
  target_compile_definitions(fuzz_svf_pof PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  target_include_directories(fuzz_svf_pof PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_dependencies(fuzz_svf_pof device_data)
endif()
