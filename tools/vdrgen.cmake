# vdrgen: writes the EDIF vendor preset file edfsetup.def from data/edif/.
add_executable(vdrgen ${CMAKE_CURRENT_LIST_DIR}/vdrgen/vdrgen.cpp)
set_target_properties(vdrgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
