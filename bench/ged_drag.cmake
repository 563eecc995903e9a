# Dragging 500 symbols of a generated 30,000-object schematic with rubber
# bands, one move step (erase, move, redraw) beside the same outlines drawn
# once through the window layer.
qls_bench(bench_ged_drag SOURCES ${PROJECT_SOURCE_DIR}/bench/ged_drag_bench.cpp DEPS gedobj geddsp giow gedw clrw genlib mw)
if(TARGET bench_ged_drag)
  target_compile_definitions(bench_ged_drag PRIVATE QLS_BENCH_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(bench_ged_drag raster_fonts)
endif()
