# Use Device as a whole: the counter example fitted by the installed
# program, simulated on the programming unit model holding the chip its
# programming file describes (read back by the chip decoders).
if(TARGET quellis AND QLS_TESTS)
  qls_test(use_device_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/use_device_test.cpp
           DEPS simw_testsupport qls_chip_model pgm_unit_model tstw)
  add_dependencies(use_device_test quellis device_data)
endif()
