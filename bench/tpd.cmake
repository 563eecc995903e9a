# The timing-requirement checker on a generated netlist of 100,000 devices
# beside a plain read and a library load of the same file.
qls_bench(bench_tpd SOURCES ${PROJECT_SOURCE_DIR}/bench/tpd_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/qls_snf_text.cpp
          DEPS tpd snfaccss hrw_testsupport)
