# The older router's device model of a generated 13 x 60 part beside the
# parse of its old-router routing architecture.  devgen writes the part's
# device data at start-up.
qls_bench(bench_olm_device SOURCES ${PROJECT_SOURCE_DIR}/bench/olm_device_bench.cpp DEPS olm genlibapp)
if(TARGET bench_olm_device)
  target_compile_definitions(bench_olm_device PRIVATE QLS_DEVGEN="$<TARGET_FILE:devgen>")
  add_dependencies(bench_olm_device devgen)
endif()

# The older router's LAB placement on LM0896J84: its quality beside the best
# of every placement of the design, and the whole run beside one trial.
qls_bench(bench_olm_labpl SOURCES ${PROJECT_SOURCE_DIR}/bench/olm_labpl_bench.cpp DEPS olm mux genlibapp)
if(TARGET bench_olm_labpl)
  target_compile_definitions(bench_olm_labpl PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_olm_labpl device_data)
endif()

# The older router on LM0896J84 beside nextpnr-generic's router2 on the
# same old-flavour routing graph (bench/nextpnr_peer).
qls_bench(bench_olm_route SOURCES ${PROJECT_SOURCE_DIR}/bench/olm_route_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/nextpnr_peer.cpp DEPS olm mux genlibapp)
if(TARGET bench_olm_route)
  target_compile_definitions(bench_olm_route PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_olm_route device_data)
endif()
