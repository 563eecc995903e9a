# The row/column engine's placement of designs filling four fifths of
# LM1536Q208 and WV1064Q100, routed at once by a double, beside a seeded
# random placement: phase times, time in the partitioner, wirelength and
# LAB span.  The partitioner and the phases are timed through --wrap.
qls_bench(bench_fit_bme SOURCES ${PROJECT_SOURCE_DIR}/bench/fit_bme_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/fit_bme_bench_env.cpp ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp
          DEPS fitter balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_fit_bme PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  target_link_options(bench_fit_bme PRIVATE -Wl,--wrap=_Z20agp_assign_all_cellsP12agp_instancePFvS0_E
                      -Wl,--wrap=_Z16fit_bme_precheckv -Wl,--wrap=_Z21fit_bme_partition_rowi
                      -Wl,--wrap=_Z31fit_bme_partition_sections_maini -Wl,--wrap=_Z26fit_bme_partition_all_colsPiii)
  add_dependencies(bench_fit_bme device_data)
endif()
