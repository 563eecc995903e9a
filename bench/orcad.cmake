# The OrCAD schematic import: a generated 32-bit schematic whose parts sit
# in the last of 30 generated libraries, beside a plain read of the same files.
qls_bench(bench_orcad SOURCES ${PROJECT_SOURCE_DIR}/bench/orcad_bench.cpp DEPS giow gedw orcgen_lib)
