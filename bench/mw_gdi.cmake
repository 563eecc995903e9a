# Drawing primitives of the window layer beside Cairo drawing the same shapes.
qls_bench(bench_mw_gdi SOURCES ${PROJECT_SOURCE_DIR}/bench/mw_gdi_bench.cpp DEPS mw)
if(TARGET bench_mw_gdi)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QLS_CAIRO REQUIRED IMPORTED_TARGET cairo)
  target_link_libraries(bench_mw_gdi PRIVATE PkgConfig::QLS_CAIRO)
endif()
