# tlmgen: writes the toolbar layout unix.tlm and the button pictures from data/toolbar/.
add_executable(tlmgen ${CMAKE_CURRENT_LIST_DIR}/tlmgen/tlmgen.cpp)
set_target_properties(tlmgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
