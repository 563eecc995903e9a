# The SVF oracle: an SVF player on models of the Slate and Basalt cell
# arrays, for the SVF writer's tests and benchmark.
add_library(svf_oracle STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/svf_oracle.cpp)
target_include_directories(svf_oracle PUBLIC ${PROJECT_SOURCE_DIR}/tests)
# The test parts' blocks come from devgen's layout rules.
target_link_libraries(svf_oracle PUBLIC devgen_svf_rules)
