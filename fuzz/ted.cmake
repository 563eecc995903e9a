# The text editor on arbitrary bytes: text files read, written and read
# again; clipboard text and block text pasted and undone; the design name
# and node path extracted at every position of a line (seeds:
# fuzz/corpus/fuzz_ted_file, fuzz_ted_clip and fuzz_ted_name).
foreach(t ted_file ted_clip ted_name)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS tedw)
endforeach()
