# The older router's test parts (tests/support/olm_part.h): routing
# architectures of its flavour in memory, virtual pins and fitter cells.
# Production code never links it.
add_library(qls_olm_part STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/olm_part.cpp)
target_include_directories(qls_olm_part PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
