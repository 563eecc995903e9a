# The editors' Search & Replace over 500 matching texts (as many as a drawing
# holds with the copies a pass keeps for undo) of a generated
# drawing, beside one Find pass over the same drawing, in an editor window
# of the window layer.
qls_bench(bench_ged_find SOURCES ${PROJECT_SOURCE_DIR}/bench/ged_find_bench.cpp DEPS gedmain sedw clrw tlmw hrw genlib mw)
if(TARGET bench_ged_find)
  add_dependencies(bench_ged_find raster_fonts)
  target_compile_definitions(bench_ged_find PRIVATE QLS_BENCH_BIN_DIR="${QLS_BIN_DIR}")
endif()
