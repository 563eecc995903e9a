# Text design files lexed and parsed, analysed, and compiled into netlists, beside Yosys
# reading and elaborating the same design written in Verilog.
qls_bench(bench_tdf SOURCES ${PROJECT_SOURCE_DIR}/bench/tdf_bench.cpp DEPS tdf2cnf)
