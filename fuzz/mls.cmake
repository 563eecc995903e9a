# Multi-level synthesis on databases built from arbitrary bytes (pins,
# gates, registers, latches, tri-states, expanders, chain primitives,
# equations, loops), through the whole stage: nothing may crash, every
# block the run takes is returned (seeds: fuzz/corpus/fuzz_mls).  The parts
# come from the program directory of this build.
qls_fuzz(fuzz_mls SOURCES ${PROJECT_SOURCE_DIR}/fuzz/mls_fuzz.cpp DEPS mls hrw_testsupport)
if(TARGET fuzz_mls)
  target_compile_definitions(fuzz_mls PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_mls device_data)
endif()
