# Fuzz targets of the programming-file readers: the JEDEC reader of the
# JEDEC-to-POF converter, the POF reader of the POF-to-JEDEC converter (both
# on this build's parts) and the control-file decoder.
qls_fuzz(fuzz_jedec SOURCES ${PROJECT_SOURCE_DIR}/fuzz/jedec_fuzz.cpp DEPS j2p genlib)
qls_fuzz(fuzz_pof SOURCES ${PROJECT_SOURCE_DIR}/fuzz/pof_fuzz.cpp DEPS pof2jed genlib)
qls_fuzz(fuzz_pcf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/pcf_fuzz.cpp DEPS genlib)
foreach(t fuzz_jedec fuzz_pof)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
    add_dependencies(${t} device_data)
  endif()
endforeach()
