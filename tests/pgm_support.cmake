# The programmer's tests' independent word mapper: tree-0 words of a full
# control file derived from the part's DAF.
add_library(pgm_word_mapper STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/pgm_word_mapper.cpp)
target_include_directories(pgm_word_mapper PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(pgm_word_mapper PUBLIC genlib mw)
