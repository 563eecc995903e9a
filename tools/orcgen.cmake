# orcgen: OrCAD schematics and libraries of both variants from a readable
# description, for the tests, fuzz seeds and benchmarks of the OrCAD exchange.
add_library(orcgen_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/orcgen/orcgen.cpp)
target_include_directories(orcgen_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/orcgen)
add_executable(orcgen ${CMAKE_CURRENT_LIST_DIR}/orcgen/orcgen_main.cpp)
target_link_libraries(orcgen PRIVATE orcgen_lib)
set_target_properties(orcgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
