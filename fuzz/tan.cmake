# Fuzz target of the timing analyzer on any netlist the SNF loader takes,
# seeded with the netlists of fuzz/seeds/fuzz_tan_snf/.
qls_snf_seeded_fuzz(fuzz_tan_snf ${PROJECT_SOURCE_DIR}/fuzz/tan_snf_fuzz.cpp tanw)
