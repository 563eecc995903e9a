# The assembler on a generated part of about 2^20 bits with fuse-mapped
# packets, its POF and JEDEC file written, beside a plain write of files of
# the same size.  devgen writes the part's device data at start-up.
qls_bench(bench_asm SOURCES ${PROJECT_SOURCE_DIR}/bench/asm_bench.cpp DEPS asm hrw_testsupport)
if(TARGET bench_asm)
  target_compile_definitions(bench_asm PRIVATE QLS_DEVGEN="$<TARGET_FILE:devgen>")
  add_dependencies(bench_asm devgen)
endif()
