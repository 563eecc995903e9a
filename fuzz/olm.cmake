# The older router's device model from arbitrary bytes in place of the
# old-router flavour of a routing architecture, seeded with the installed
# old-flavour files (copied into ${CMAKE_BINARY_DIR}/seeds/fuzz_olm_device/
# when the target is built; a few kept in fuzz/corpus/fuzz_olm_device).
qls_fuzz(fuzz_olm_device SOURCES ${PROJECT_SOURCE_DIR}/fuzz/olm_device_fuzz.cpp DEPS olm genlibapp genlib)
if(QLS_FUZZ AND TARGET fuzz_olm_device)
  set(olm_seeds ${CMAKE_BINARY_DIR}/seeds/fuzz_olm_device)
  file(MAKE_DIRECTORY ${olm_seeds})
  add_dependencies(fuzz_olm_device device_data)
  add_custom_command(TARGET fuzz_olm_device POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QLS_BIN_DIR}/olm ${olm_seeds}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${olm_seeds}/devgen.stamp
    VERBATIM)
endif()
