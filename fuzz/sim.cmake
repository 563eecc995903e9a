# Fuzz target of the simulator's netlist loading and settling, seeded with
# the netlists of fuzz/seeds/fuzz_sim_snf/.
qls_snf_seeded_fuzz(fuzz_sim_snf ${PROJECT_SOURCE_DIR}/fuzz/sim_snf_fuzz.cpp simw)
