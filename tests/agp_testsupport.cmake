# Partitioning problems as text for the partitioner's tests, fuzz target
# and benchmark (tests/support/agp_problem.h).  Production code never
# links it.
if(TARGET agp)
  add_library(agp_testsupport STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/agp_problem.cpp)
  target_include_directories(agp_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(agp_testsupport PUBLIC agp)
endif()
