# The fitter reading arbitrary FIT_ switch values and ROUTE assignments into
# the model of a small RG1032J44 chip.  It finds the part in the program
# directory of this build.
qls_fuzz(fuzz_fit_settings SOURCES ${PROJECT_SOURCE_DIR}/fuzz/fit_settings_fuzz.cpp DEPS fitter hrw_testsupport mpp)
if(TARGET fuzz_fit_settings)
  target_compile_definitions(fuzz_fit_settings PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_fit_settings device_data)
endif()

# The fitter recreating inserted logic cells from arbitrary assignment node
# names on a small RG1032J44 chip, and taking them out again.
qls_fuzz(fuzz_fit_restore SOURCES ${PROJECT_SOURCE_DIR}/fuzz/fit_restore_fuzz.cpp DEPS fitter hrw_testsupport)
if(TARGET fuzz_fit_restore)
  target_compile_definitions(fuzz_fit_restore PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_fit_restore device_data)
endif()

# The engine reading its fan-out limits from arbitrary OTHER_CONFIGURATION
# variables and FIT_MAX_ ini keys, for Weave parts of 24, 36 and 52 columns.
qls_fuzz(fuzz_fit_fanout SOURCES ${PROJECT_SOURCE_DIR}/fuzz/fit_fanout_fuzz.cpp DEPS fitter hrw_testsupport mpp)
if(TARGET fuzz_fit_fanout)
  target_compile_definitions(fuzz_fit_fanout PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
endif()

# The fits of tests/support/qls_fitgen.cpp; a build of the fuzz targets alone
# has no tests/ folder, so the library is made here.
if(QLS_FUZZ AND NOT TARGET qls_fitgen)
  add_library(qls_fitgen STATIC ${PROJECT_SOURCE_DIR}/tests/support/qls_fitgen.cpp)
  target_include_directories(qls_fitgen PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(qls_fitgen PUBLIC database snfaccss genlib)
endif()

# The row/column engine placing a small LM0896J84 design under arbitrary FIT_
# ini keys and per-level partitioner keys fit_<option>_<level>.
qls_fuzz(fuzz_fit_bme_ini SOURCES ${PROJECT_SOURCE_DIR}/fuzz/fit_bme_ini_fuzz.cpp DEPS fitter hrw_testsupport qls_fitgen mpp)
if(TARGET fuzz_fit_bme_ini)
  target_compile_definitions(fuzz_fit_bme_ini PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
  add_dependencies(fuzz_fit_bme_ini device_data)
endif()
