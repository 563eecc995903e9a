# fongen: writes the raster font resource file fontres.fon from data/fonts/.
add_executable(fongen ${CMAKE_CURRENT_LIST_DIR}/fongen/fongen.cpp)
set_target_properties(fongen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
