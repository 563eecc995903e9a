# The database builder's netlist reading, renumbering and driver trace on
# arbitrary bytes (seeds: fuzz/corpus/fuzz_dbb_netlist).
qls_fuzz(fuzz_dbb_netlist SOURCES ${PROJECT_SOURCE_DIR}/fuzz/dbb_netlist_fuzz.cpp DEPS dbb database)
