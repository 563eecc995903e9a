# The router's device model of a generated 13 x 60 part beside the read of
# its routing architecture.  devgen writes the part's device data at start-up.
qls_bench(bench_mux_device SOURCES ${PROJECT_SOURCE_DIR}/bench/mux_device_bench.cpp DEPS mux genlibapp)
if(TARGET bench_mux_device)
  target_compile_definitions(bench_mux_device PRIVATE QLS_DEVGEN="$<TARGET_FILE:devgen>")
  add_dependencies(bench_mux_device devgen)
endif()

# The router on a generated design filling three quarters of LM1536Q208,
# every read kept, beside nextpnr-generic's router2 on the same routing
# graph and nets (bench/nextpnr_peer).
qls_bench(bench_mux_route SOURCES ${PROJECT_SOURCE_DIR}/bench/mux_route_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/nextpnr_peer.cpp DEPS mux genlibapp)
if(TARGET bench_mux_route)
  target_compile_definitions(bench_mux_route PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_mux_route device_data)
endif()
