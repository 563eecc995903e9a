# Timing netlists from readable descriptions, made through the SNF library
# (support/qls_snf_text.h), for the tests, fuzz seeds and benchmarks of the
# tools that read timing netlists.  Production code never links it.
add_library(qls_snf_text STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_snf_text.cpp)
target_include_directories(qls_snf_text PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qls_snf_text PUBLIC snfaccss)
