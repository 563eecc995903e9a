# The XNF converter: a generated XNF netlist of 100,000 symbols (gates,
# flip-flops, tri-state buses) converted into a compiler netlist, and one of
# 10,000, beside a plain read of the same file and a write of as many bytes
# as the netlist takes.
qls_bench(bench_x2c SOURCES ${PROJECT_SOURCE_DIR}/bench/x2c_bench.cpp DEPS x2c)
