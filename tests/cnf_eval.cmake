# Test support shared by the compiler stages' tests (tests/support): the
# netlist logic model (qls_cnf_eval.h), with which the extractors' tests
# check that the netlists they write mean the logic the designs mean, and a
# stand-in shell that collects compiler messages (qls_compile_shell.h).
# Production code never links it.
add_library(qls_cnf_eval STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_cnf_eval.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_compile_shell.cpp)
target_include_directories(qls_cnf_eval PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(qls_cnf_eval PUBLIC database errhand msgw genlib mw qls_testutil)

# The text design compiler for the tests that check other design entries
# against the same design written in OHDL (qls_ohdl.h).
add_library(qls_ohdl STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_ohdl.cpp)
target_link_libraries(qls_ohdl PUBLIC qls_cnf_eval tdf2cnf)

# The zero-delay evaluator of simulator netlists (qls_snf_eval.h), compared
# with the netlist model above by the SNF extractors' and linker's tests.
add_library(qls_snf_eval STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_snf_eval.cpp)
target_link_libraries(qls_snf_eval PUBLIC qls_cnf_eval snfaccss)

# A programmed chip read back from its programming file as a cell netlist and
# stepped beside the netlist model above (chip_model.h): the product-term
# parts' decoder (pt_chip_decoder.h) and the look-up-table parts' decoder
# of SRAM object files (lut_chip_decoder.h), with the array decoder, the
# routing selects (maf_route.h) and the readers of POF and JEDEC files they
# build on.
add_library(qls_chip_model STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/chip_model.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/support/lut_chip_decoder.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/support/maf_route.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/support/pt_chip_decoder.cpp)
target_link_libraries(qls_chip_model PUBLIC qls_cnf_eval genlib genlibapp)

# The netlist model itself where its registers' inputs are unknown, and
# the two models where the design leaves a value to the part.
qls_test(cnf_eval_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cnf_eval_test.cpp DEPS qls_ohdl qls_chip_model)
