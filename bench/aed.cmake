# Opening a chip of a generated project in the floorplan model (20,000
# names, 60,000 lines) beside reading its names database and .acf.
qls_bench(bench_aed_open SOURCES ${PROJECT_SOURCE_DIR}/bench/aed_open_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/aed_bench_project.cpp DEPS aedw)
if(TARGET bench_aed_open)
  target_compile_definitions(bench_aed_open PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_aed_open device_data)
endif()

# A full repaint of the LAB view of LM1536Q208 at zoom 4 in a 1280 x 1024
# viewer beside one BitBlt of a bitmap of that size.
qls_bench(bench_aed_paint SOURCES ${PROJECT_SOURCE_DIR}/bench/aed_paint_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/aed_bench_project.cpp DEPS aedw)
if(TARGET bench_aed_paint)
  target_compile_definitions(bench_aed_paint PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_aed_paint device_data)
endif()
