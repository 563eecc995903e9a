# stagen: writes the status-text file quellis.sta from data/status/.
add_executable(stagen ${CMAKE_CURRENT_LIST_DIR}/stagen/stagen.cpp)
set_target_properties(stagen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
