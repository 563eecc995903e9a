# Opening a chip of a generated project in the floorplan model (20,000
# names, 60,000 lines) beside reading its names database and .acf.
qls_bench(bench_aed_open SOURCES ${PROJECT_SOURCE_DIR}/bench/aed_open_bench.cpp DEPS aedw)
if(TARGET bench_aed_open)
  target_compile_definitions(bench_aed_open PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_aed_open device_data)
endif()
