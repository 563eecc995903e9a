# The SNF linker linking a generated subdesign as 10 and 100 instances
# beside plain copies of its file.
qls_bench(bench_lnk SOURCES ${PROJECT_SOURCE_DIR}/bench/lnk_bench.cpp DEPS lnk hrw_testsupport)
