# Fuzz targets of the device-data readers, seeded with the generated parts
# (copied into ${CMAKE_BINARY_DIR}/seeds/<target>/ when the target is built).
foreach(t ddf maf daf partinfo routing_names)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS genlibapp genlib)
endforeach()

if(QLS_FUZZ)
  function(qls_device_seeds target pattern)
    set(seeds ${CMAKE_BINARY_DIR}/seeds/${target})
    file(MAKE_DIRECTORY ${seeds})
    set(files)
    foreach(f ${QLS_DEVICE_FILES})
      if(f MATCHES "${pattern}")
        list(APPEND files ${f})
      endif()
    endforeach()
    add_dependencies(${target} device_data)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${files} ${seeds}/
      VERBATIM)
  endfunction()
  qls_device_seeds(fuzz_ddf "\\.ddf$")
  qls_device_seeds(fuzz_maf "\\.maf$")
  qls_device_seeds(fuzz_daf "\\.daf$")
  qls_device_seeds(fuzz_partinfo "partinfo\\.crf$")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/seeds/fuzz_routing_names)
  file(WRITE ${CMAKE_BINARY_DIR}/seeds/fuzz_routing_names/list1 "G2R5,V11C3,HHL0R1,HHR4R1")
  file(WRITE ${CMAKE_BINARY_DIR}/seeds/fuzz_routing_names/list2 "OH3R2,OV1C4,RV5,CLK1,CLR0,OE2,CE3,OF4,P1C3U0")
endif()
