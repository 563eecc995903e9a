# The channel-file readers on arbitrary bytes: files of versions 0 to 4 and
# clipboard blocks (seeds: fuzz/corpus/fuzz_sca_file and fuzz_sca_clip,
# written from the unit tests' fixtures: a model of every item kind, its
# clipboard block, version 0, 1 and 2 files and small damaged ones).
foreach(t sca_file sca_clip)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS scaw)
endforeach()
