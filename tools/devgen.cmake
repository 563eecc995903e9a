# devgen: writes the installed device data files from data/devices/*.dev.
# The generator's library (everything but the command line) also serves the
# tests that check its refusals on layouts no description can express.
add_library(devgen_lib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_maf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_olm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_basalt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_daf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_pcf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_svf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_pgm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_check_macrocell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_dmf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_tester.cpp)
# The timing-model key table is the extractor's (src/simnet/est/sn_dmf_keys.h).
target_include_directories(devgen_lib PRIVATE ${CMAKE_SOURCE_DIR}/src PUBLIC ${CMAKE_CURRENT_LIST_DIR})
add_executable(devgen ${CMAKE_CURRENT_LIST_DIR}/devgen/devgen_main.cpp)
target_link_libraries(devgen PRIVATE devgen_lib)
set_target_properties(devgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
# The SVF parts' block layout, header only: devgen installs it and the SVF
# writer's tests build their variants from it (#include "devgen/...").
add_library(devgen_svf_rules INTERFACE)
target_include_directories(devgen_svf_rules INTERFACE ${CMAKE_CURRENT_LIST_DIR})
