# The Programmer's Program and Verify of a type-127 Slate part on the
# programming unit model, beside replaying the model's logged driver calls
# alone; and the CPU time of a 10-second wait for a device handler.
qls_bench(bench_pgm_ops SOURCES ${PROJECT_SOURCE_DIR}/bench/pgm_ops_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/pgm_unit_model.cpp DEPS pgmwin)
if(TARGET bench_pgm_ops)
  find_package(Threads REQUIRED)
  target_link_libraries(bench_pgm_ops PRIVATE Threads::Threads)
  target_compile_definitions(bench_pgm_ops PRIVATE QLS_BENCH_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_pgm_ops device_data)
endif()
