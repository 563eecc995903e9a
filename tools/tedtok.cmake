# tedtok: writes the text editor's token file from its description, with the
# OHDL keywords taken from the text design compiler's own keyword table
# (data/ted.cmake runs it).
add_executable(tedtok ${CMAKE_CURRENT_LIST_DIR}/tedtok/tedtok.cpp)
set_target_properties(tedtok PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(tedtok PRIVATE tdf2cnf)
