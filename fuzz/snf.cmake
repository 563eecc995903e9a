# Fuzz target of the SNF library's reader: simulator netlist files.
qls_fuzz(fuzz_snf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/snf_fuzz.cpp DEPS snfaccss)
