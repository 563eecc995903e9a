# The graphic editors' dialog texts on arbitrary bytes: a port mask typed in
# each radix, stored and shown again in each radix; the Enter Symbol field
# resolved to the path its OK works on (seeds: fuzz/corpus/fuzz_ged_mask and
# fuzz_ged_sym_entry).
foreach(t ged_mask ged_sym_entry)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS gedmain)
endforeach()
