# The timing analyzer's default delay matrix on a generated 4,000-cell
# netlist, beside OpenSTA's min/max update of the same graph (when
# installed) and a plain topological longest-path walk.
qls_bench(bench_tan SOURCES ${PROJECT_SOURCE_DIR}/bench/tan_bench.cpp DEPS tanw snfgen_lib)
