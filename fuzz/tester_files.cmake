# The functional tester's readers of programming files and module pin
# files: the JEDEC and POF symbol tables and the .fim reader.
qls_fuzz(fuzz_tst_files SOURCES ${PROJECT_SOURCE_DIR}/fuzz/tst_files_fuzz.cpp DEPS tstw genlib)
if(TARGET fuzz_tst_files)
  target_compile_definitions(fuzz_tst_files PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_tst_files device_data)
endif()
