# The older router's test parts (tests/support/olm_part.h): routing
# architectures of its flavour in memory, virtual pins and fitter cells.
# Production code never links it.
add_library(qls_olm_part STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/olm_part.cpp)
target_include_directories(qls_olm_part PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
# The old-router flavour, read back with the general library's reader.
if(TARGET devgen_lib AND TARGET genlibapp AND TARGET qls_olm_part)
  qls_test(devgen_olm_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devgen_olm_test.cpp DEPS devgen_lib genlibapp qls_olm_part)
  if(TARGET devgen_olm_test)
    add_dependencies(devgen_olm_test device_data)
  endif()
endif()
