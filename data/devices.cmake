# Device data of every part, written by devgen into the program directory
# (${QLS_BIN_DIR}) where the readers look for it: per generic part a device
# description (.ddf) and device architecture (.daf), per row/column part a
# routing architecture (.maf), per part a timing model (.dmf), per generic
# part and configuration EPROM a programming control file (.pcf), and
# partinfo.crf listing all parts.  The Slate parts with a routing
# architecture and the Loom and Basalt parts also get its old-router
# flavour (olm/<maf>.maf), installed in bin/olm: devgen decides which the
# old flavour can express (LM1536 gets none), so the build knows that folder
# by a stamp.
file(GLOB QLS_DEVICE_DESCRIPTIONS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/devices/*.dev)
list(SORT QLS_DEVICE_DESCRIPTIONS)

set(QLS_DEVICE_FILES ${QLS_BIN_DIR}/partinfo.crf ${QLS_BIN_DIR}/tstadapt.crf)
set(QLS_TESTER_ADAPTERS ${CMAKE_CURRENT_LIST_DIR}/devices/tester.adapters)
foreach(desc ${QLS_DEVICE_DESCRIPTIONS})
  file(STRINGS ${desc} generic_line REGEX "^generic[ \t]")
  file(STRINGS ${desc} maf_line REGEX "^maf[ \t]")
  file(STRINGS ${desc} package_lines REGEX "^package[ \t]")
  file(STRINGS ${desc} capacity_line REGEX "^capacity[ \t]")
  string(REGEX REPLACE "^generic[ \t]+([^ \t#]+).*" "\\1" generic "${generic_line}")
  list(APPEND QLS_DEVICE_FILES ${QLS_BIN_DIR}/${generic}.pcf)
  # A configuration EPROM has its control file and its part-table row only.
  if(capacity_line)
    continue()
  endif()
  foreach(package_line ${package_lines})
    string(REGEX REPLACE "^package[ \t]+([^ \t#]+).*" "\\1" part "${package_line}")
    string(SUBSTRING "${part}" 0 11 dmf)
    list(APPEND QLS_DEVICE_FILES ${QLS_BIN_DIR}/${dmf}.dmf)
  endforeach()
  list(APPEND QLS_DEVICE_FILES ${QLS_BIN_DIR}/${generic}.ddf ${QLS_BIN_DIR}/${generic}.daf)
  if(maf_line)
    string(REGEX REPLACE "^maf[ \t]+([^ \t#]+).*" "\\1" maf "${maf_line}")
    if(NOT maf STREQUAL "-")
      list(APPEND QLS_DEVICE_FILES ${QLS_BIN_DIR}/${maf}.maf)
    endif()
  endif()
endforeach()
set(QLS_DEVICE_FILES ${QLS_DEVICE_FILES} CACHE INTERNAL "Generated device data files")
set(QLS_OLM_DEVICE_STAMP ${QLS_BIN_DIR}/olm/devgen.stamp CACHE INTERNAL "Old-router routing architectures written")
set(QLS_DEVICE_DESCRIPTIONS ${QLS_DEVICE_DESCRIPTIONS} CACHE INTERNAL "Device descriptions")

add_custom_command(
  OUTPUT ${QLS_DEVICE_FILES} ${QLS_OLM_DEVICE_STAMP}
  COMMAND devgen -o ${QLS_BIN_DIR} -t ${QLS_TESTER_ADAPTERS} ${QLS_DEVICE_DESCRIPTIONS}
  COMMAND ${CMAKE_COMMAND} -E touch ${QLS_OLM_DEVICE_STAMP}
  DEPENDS devgen ${QLS_DEVICE_DESCRIPTIONS} ${QLS_TESTER_ADAPTERS}
  COMMENT "Writing device data files"
  VERBATIM)
add_custom_target(device_data ALL DEPENDS ${QLS_DEVICE_FILES} ${QLS_OLM_DEVICE_STAMP})
install(FILES ${QLS_DEVICE_FILES} DESTINATION bin)
install(DIRECTORY ${QLS_BIN_DIR}/olm/ DESTINATION bin/olm FILES_MATCHING PATTERN "*.maf")
