# The simulator on a generated 2,000-gate netlist and 100,000 random vectors,
# beside Icarus Verilog's vvp on the same netlist (when installed).
qls_bench(bench_sim SOURCES ${PROJECT_SOURCE_DIR}/bench/sim_bench.cpp DEPS simw snfgen_lib)
