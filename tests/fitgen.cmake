# Small legal fits made in the compiler database (qls_fitgen.h), for the
# timing netlist extractor's and optimiser's tests, and the tool that writes
# one as a database file for the ladder rungs that start from a fit.
add_library(qls_fitgen STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_fitgen.cpp)
target_include_directories(qls_fitgen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(qls_fitgen PUBLIC database snfaccss genlib)
add_executable(qls_fitgen_tool ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_fitgen_main.cpp)
target_link_libraries(qls_fitgen_tool PRIVATE qls_fitgen plug qlsw)
set_target_properties(qls_fitgen_tool PROPERTIES OUTPUT_NAME qls_fitgen RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
