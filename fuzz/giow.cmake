# Fuzz targets of the drawing database's readers: graphic design and symbol
# files with clipboard blocks, and older drawing files.
foreach(t giow_drawing giow_older)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS giow gedw)
endforeach()
