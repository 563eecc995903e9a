// The POF-to-JEDEC converter (module 61, "p2j"): turns the programming
// object file of a product-term part into a JEDEC fuse file beside it.  It
// reports no message: callers turn its result code into their own.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"

// Result codes of p2j_convert_pof_to_jedec.
enum p2j_result : int {
  P2J_OK = 0, P2J_NO_MEMORY = 1, P2J_POF_OPEN = 2, P2J_PCF_OPEN = 3, P2J_DAF_OPEN = 4, P2J_JED_CREATE = 5,
  P2J_POF_BAD = 6, P2J_PCF_READ = 7, P2J_DAF_READ = 8, P2J_PCF_HEADER = 9, P2J_DAF_HEADER = 10, P2J_NO_PCF = 11,
  P2J_NO_DAF = 12, P2J_OTHER = 13, P2J_NO_JEDEC = 14
};

// Converts the POF (or SOF) at pof_path into <base>.jed.  With force the
// file is written even for a part whose DAF defines no JEDEC format.  text
// (1024 bytes) receives the path of a support file that fails; *checksum,
// when given, the fuse checksum on success.
int p2j_convert_pof_to_jedec(const char* pof_path, int force, char* text, std::int32_t* checksum);

int p2j_DllEntry();                                              // 1
int p2j_qls_attributes(mapp_attrib_rec* record);                 // module 61, library; 1
int p2j_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
