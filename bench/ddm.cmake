# The timing netlist optimiser on a generated adder and parity tree beside
# loading and writing the same netlists.
qls_bench(bench_ddm SOURCES ${PROJECT_SOURCE_DIR}/bench/ddm_bench.cpp DEPS ddm hrw_testsupport)
