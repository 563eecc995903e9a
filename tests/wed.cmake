# The waveform document model driven by scripts (tests/wed/*.wsc): each
# script's printout is compared with its golden text (.out) and the channel
# file it saves with its golden file (.scf), byte for byte.
add_library(wed_testsupport STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_wed_script.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/support/qls_wed_ops.cpp)
target_include_directories(wed_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(wed_testsupport PUBLIC wedw)
qls_test(wed_flow_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wed_flow_test.cpp DEPS wed_testsupport)
