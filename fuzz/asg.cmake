# The assignment dialogs: typed node text through the selected-names list
# (seeds: fuzz/corpus/fuzz_asg_names, the bus forms the dialogs expand), and
# an assignment file through the load of every dialog, each opened headless
# and cancelled (seeds: fuzz/corpus/fuzz_asg_acf, files with every section
# the dialogs read, odd values and a clique member of the wrong variable).
qls_fuzz(fuzz_asg_names SOURCES ${PROJECT_SOURCE_DIR}/fuzz/asg_names_fuzz.cpp DEPS asgw)
qls_fuzz(fuzz_asg_acf SOURCES ${PROJECT_SOURCE_DIR}/fuzz/asg_acf_fuzz.cpp DEPS asgw hrw_testsupport)
if(TARGET fuzz_asg_acf)
  target_compile_definitions(fuzz_asg_acf PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_asg_acf device_data)
endif()
# The chips' dialogs (Device, Pin/Location/Chip, device options) loading an
# assignment file and cancelled (seeds: fuzz/corpus/fuzz_asg_chips, chips
# with known, unknown and AUTO devices, options of every kind, locations of
# every placement kind and odd values).
qls_fuzz(fuzz_asg_chips SOURCES ${PROJECT_SOURCE_DIR}/fuzz/asg_chips_fuzz.cpp DEPS asgw hrw_testsupport)
if(TARGET fuzz_asg_chips)
  target_compile_definitions(fuzz_asg_chips PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_asg_chips device_data)
endif()
