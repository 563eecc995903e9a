# The vector-file converter on arbitrary bytes, each input that converts
# written out again as a table file (seeds: fuzz/corpus/fuzz_vec, vector and
# table files of the unit tests).
qls_fuzz(fuzz_vec SOURCES ${PROJECT_SOURCE_DIR}/fuzz/vec_fuzz.cpp DEPS vec scaw genlib)
if(TARGET fuzz_vec)
  target_compile_definitions(fuzz_vec PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_vec vecpgf_ptf)
endif()
if(TARGET replay_fuzz_vec)
  add_dependencies(replay_fuzz_vec vecpgf_ptf)
endif()
