# The simulator's command files and initialization files on arbitrary bytes,
# against a small project made at the first input (seeds:
# fuzz/corpus/fuzz_sim_cmd and fuzz_sim_sif).
foreach(t sim_cmd sim_sif)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS simw snfgen_lib)
  if(TARGET replay_fuzz_${t})
    add_dependencies(replay_fuzz_${t} simpgf_ptf)
  endif()
endforeach()
