# The editors' display repainting a generated H sheet whole at zoom levels 12
# and 10 and scrolling it a step, beside the same primitives drawn straight
# through the window layer.  It finds the built-in face's fonts in the
# program directory of this build.
qls_bench(bench_ged SOURCES ${PROJECT_SOURCE_DIR}/bench/ged_bench.cpp DEPS geddsp giow gedw clrw genlib mw)
if(TARGET bench_ged)
  target_compile_definitions(bench_ged PRIVATE QLS_BENCH_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_ged raster_fonts)
endif()
