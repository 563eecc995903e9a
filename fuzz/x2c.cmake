# The XNF reader on arbitrary bytes, with internal-logic and device-pin
# buses, followed by the printable names and the CNF writer's walk (seeds:
# fuzz/corpus/fuzz_x2c_xnf).
qls_fuzz(fuzz_x2c_xnf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/x2c_xnf_fuzz.cpp DEPS x2c)
