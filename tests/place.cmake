# The tests' placer (tests/support/qls_place.h): a legal macrocell and pin
# for every cell of a chip the fitter has not placed, for the tests of the
# stages after the fitter.  Production code never links it.
add_library(qls_place STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_place.cpp)
target_include_directories(qls_place PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(qls_place PUBLIC database genlib mw qls_testutil)
