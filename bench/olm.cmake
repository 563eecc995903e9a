# The older router's device model of a generated 13 x 60 part beside the
# parse of its old-router routing architecture.  devgen writes the part's
# device data at start-up.
qls_bench(bench_olm_device SOURCES ${PROJECT_SOURCE_DIR}/bench/olm_device_bench.cpp DEPS olm genlibapp)
if(TARGET bench_olm_device)
  target_compile_definitions(bench_olm_device PRIVATE QLS_DEVGEN="$<TARGET_FILE:devgen>")
  add_dependencies(bench_olm_device devgen)
endif()
