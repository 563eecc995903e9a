# The partition loop on a generated design of counters and shift registers
# that needs 16 chips of RG1032J44: compiler stage 3 on it (the baseline),
# then the partitioner's model and partition of the result.  Target: the
# partition within 0.25x of stage 3.
qls_bench(bench_mpp_partition SOURCES ${PROJECT_SOURCE_DIR}/bench/mpp_partition_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp DEPS mpp balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_mpp_partition PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_mpp_partition device_data)
endif()
