# The text editor's syntax colouring on arbitrary bytes: token files read
# into colour schemes, and lines tokenized and coloured by a fixed scheme
# (seeds: fuzz/corpus/fuzz_ted_tok and fuzz_ted_tokenize).
foreach(t ted_tok ted_tokenize)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS tedw)
endforeach()
# Template files read for their names and bodies, and find texts converted
# and searched for in any line (seeds: fuzz/corpus/fuzz_ted_tpl and
# fuzz_ted_find).
foreach(t ted_tpl ted_find)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS tedwin)
endforeach()
