// What the processor offers, as the C library's loader found it before the
// program started.  Asking it costs a load; the compiler's own probe
// (__builtin_cpu_supports) would run a start-up routine of CPUID
// instructions in every process, and CPUID traps to the hypervisor on a
// virtual machine.  Safe from static initializers: the loader's table is
// filled before any of them runs.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <sys/platform/x86.h>
#endif

// AVX2 instructions can be run (the processor has them and the system saves
// their registers).
inline bool ge_cpu_has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}

// The carry-less multiply (PCLMULQDQ) can be run.
inline bool ge_cpu_has_pclmul() {
#if defined(__x86_64__) || defined(__i386__)
  return CPU_FEATURE_ACTIVE(PCLMULQDQ);
#else
  return false;
#endif
}
