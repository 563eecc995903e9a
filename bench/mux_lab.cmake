# The router's LAB placement: its quality on a generated 3 x 4 part beside
# the best of every placement, and its time on a generated 13 x 60 part
# beside one placement attempt.  devgen writes both parts at start-up.
qls_bench(bench_mux_lab SOURCES ${PROJECT_SOURCE_DIR}/bench/mux_lab_bench.cpp DEPS mux genlibapp)
if(TARGET bench_mux_lab)
  target_compile_definitions(bench_mux_lab PRIVATE QLS_DEVGEN="$<TARGET_FILE:devgen>")
  add_dependencies(bench_mux_lab devgen)
endif()
