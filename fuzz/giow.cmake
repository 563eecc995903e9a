# Fuzz targets of the drawing database's readers: graphic design and symbol
# files with clipboard blocks, and older drawing files; OrCAD schematics,
# libraries and the library mapping file.
foreach(t giow_drawing giow_older)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS giow gedw)
endforeach()
qls_fuzz(fuzz_giow_orcad SOURCES ${PROJECT_SOURCE_DIR}/fuzz/giow_orcad_fuzz.cpp DEPS giow gedw orcgen_lib)
