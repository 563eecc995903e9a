# Fuzz targets of the programmer's data: POFs with their test vectors, the
# part name of SOFs, the JTAG device information file and chain files, on
# the installed parts (the build's program directory).
foreach(target pof sof jtaginfo jcf)
  qls_fuzz(fuzz_pgm_${target} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/pgm_${target}_fuzz.cpp DEPS pgmw)
  if(TARGET fuzz_pgm_${target})
    target_compile_definitions(fuzz_pgm_${target} PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
    add_dependencies(fuzz_pgm_${target} device_data)
  endif()
endforeach()
# File Info's reader of JEDEC files, in the Programmer window's module.
qls_fuzz(fuzz_pgm_info_jedec SOURCES ${PROJECT_SOURCE_DIR}/fuzz/pgm_info_jedec_fuzz.cpp DEPS pgmwin)
if(TARGET fuzz_pgm_info_jedec)
  target_compile_definitions(fuzz_pgm_info_jedec PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_pgm_info_jedec device_data)
endif()
