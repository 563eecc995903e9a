# Fuzz target of the SNF linker: a top level linked against a subdesign
# netlist of arbitrary bytes.
qls_fuzz(fuzz_lnk SOURCES ${PROJECT_SOURCE_DIR}/fuzz/lnk_fuzz.cpp DEPS lnk hrw_testsupport)
