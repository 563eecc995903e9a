# The simulator's command files and initialization files on arbitrary bytes,
# against a small project made at the first input (seeds:
# fuzz/corpus/fuzz_sim_cmd and fuzz_sim_sif).
foreach(t sim_cmd sim_sif)
  qls_fuzz(fuzz_${t} SOURCES ${PROJECT_SOURCE_DIR}/fuzz/${t}_fuzz.cpp DEPS simw snfgen_lib)
  if(TARGET fuzz_${t})
    target_compile_definitions(fuzz_${t} PRIVATE QLS_FUZZ_BIN_DIR="${QLS_BIN_DIR}")
    add_dependencies(fuzz_${t} simpgf_ptf)
  endif()
  if(TARGET replay_fuzz_${t})
    add_dependencies(replay_fuzz_${t} simpgf_ptf)
  endif()
endforeach()
