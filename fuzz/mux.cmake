# The router's device model from arbitrary routing-architecture bytes,
# seeded with the generated parts' architectures.
qls_fuzz(fuzz_mux_device SOURCES ${PROJECT_SOURCE_DIR}/fuzz/mux_device_fuzz.cpp DEPS mux genlibapp genlib)
if(QLS_FUZZ)
  qls_device_seeds(fuzz_mux_device "\\.maf$")
endif()
