# snfgen: writes simulator netlist files from readable descriptions through
# the SNF library (the simulator's tests, benchmark and sample netlists).
add_library(snfgen_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/snfgen/snfgen.cpp)
target_include_directories(snfgen_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/snfgen ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(snfgen_lib PUBLIC snfaccss)
add_executable(snfgen ${CMAKE_CURRENT_LIST_DIR}/snfgen/snfgen_main.cpp)
target_link_libraries(snfgen PRIVATE snfgen_lib)
set_target_properties(snfgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
