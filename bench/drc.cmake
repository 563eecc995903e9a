# The design rule checker on generated netlists of 5,000 and 50,000 records,
# beside one pass over every record's sources.
qls_bench(bench_drc SOURCES ${PROJECT_SOURCE_DIR}/bench/drc_bench.cpp DEPS drc hrw_testsupport)
