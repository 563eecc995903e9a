# mdlinc: installs the library's text designs with their include files
# (data/lib.cmake runs it).
add_executable(mdlinc ${CMAKE_CURRENT_LIST_DIR}/mdlinc/mdlinc.cpp)
set_target_properties(mdlinc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(mdlinc PRIVATE tdf2cnf)
