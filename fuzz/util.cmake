# Grammar tables (.ptf) and memory files (.mif, .hex) read from arbitrary
# bytes.  The sample grammar's table is compiled into the ptf target's seeds.
qls_fuzz(fuzz_ptf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/ptf_fuzz.cpp DEPS pargen genlib)
qls_fuzz(fuzz_mif SOURCES ${PROJECT_SOURCE_DIR}/fuzz/mif_fuzz.cpp DEPS genlib)
if(TARGET fuzz_ptf)
  qls_grammar_table(fuzz_ptf_seed GRAMMAR ${PROJECT_SOURCE_DIR}/src/pargen/tests/pg_sample.grm
    OUTPUT_DIR ${CMAKE_BINARY_DIR}/seeds/fuzz_ptf
    FOR fuzz_ptf)
endif()
