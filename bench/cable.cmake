# The download-cable driver through the cable emulator at 38400 baud, the
# emulator pacing its answers at the wire's rate: a 2-Mbit passive-serial
# download and a Slate 127 program and verify, beside the wire time of the
# bytes the emulator logged in the same run.
qls_bench(bench_cable SOURCES ${PROJECT_SOURCE_DIR}/bench/cable_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/cable_emulator.cpp ${PROJECT_SOURCE_DIR}/tests/support/svf_oracle.cpp
          DEPS pgdw devgen_svf_rules)
if(TARGET bench_cable)
  find_package(Threads REQUIRED)
  target_link_libraries(bench_cable PRIVATE Threads::Threads)
endif()
