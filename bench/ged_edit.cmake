# The editors' object editing on a generated schematic of 5,000 symbols and
# 20,000 wires: a drag step of 100 symbols and 100 wires with rubber bands,
# closing a command that moved 1,000 wires, and undo, beside the drawing
# database reading the same file.
qls_bench(bench_ged_edit SOURCES ${PROJECT_SOURCE_DIR}/bench/ged_edit_bench.cpp DEPS gedobj geddsp giow gedw genlib mw)
