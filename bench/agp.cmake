# The resource-constrained partitioner on the largest Loom part's row and
# LAB problems and on a 50,000-cell row problem, beside a seeded random
# assignment and METIS k-way (Debian libmetis-dev).
qls_bench(bench_agp SOURCES ${PROJECT_SOURCE_DIR}/bench/agp_bench.cpp DEPS agp_testsupport agp metis)
if(QLS_BENCH)
  target_compile_definitions(bench_agp PRIVATE QLS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
