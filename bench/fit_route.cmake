# The fitter and the router on LM1536Q208 at three quarters full beside
# nextpnr-generic's router2 on the same routing graph and nets.  The router's
# calls are timed, and its result taken before the engine frees it, through
# --wrap.
qls_bench(bench_fit_route SOURCES ${PROJECT_SOURCE_DIR}/bench/fit_route_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/fit_bme_bench_env.cpp ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp
          ${PROJECT_SOURCE_DIR}/bench/nextpnr_peer.cpp
          DEPS fitter balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_fit_route PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  target_link_options(bench_fit_route PRIVATE -Wl,--wrap=_Z16mux_route_designiii
                      -Wl,--wrap=_Z20mux_free_design_infov)
  add_dependencies(bench_fit_route device_data)
endif()
