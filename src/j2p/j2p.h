// The JEDEC-to-POF converter (module 62, "j2p"): turns the JEDEC fuse file
// of a product-term part into a programming object file beside it, with
// the file's test vectors when it has them.  It reports no message: its
// callers (the programmer, the SVF writer) turn its result code into their
// own.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"

// Result codes of j2p_convert_jedec_to_pof.
enum j2p_result : int {
  J2P_OK = 0, J2P_NO_MEMORY = 1, J2P_PCF_OPEN = 2, J2P_DAF_OPEN = 3, J2P_JED_OPEN = 4, J2P_POF_CREATE = 5,
  J2P_PCF_READ = 6, J2P_DAF_READ = 7, J2P_POF_WRITE = 8, J2P_NO_PCF = 9, J2P_NO_DAF = 10, J2P_PCF_HEADER = 11,
  J2P_DAF_HEADER = 12, J2P_NO_STX = 13, J2P_FORMAT = 14, J2P_NO_DEVICE = 15, J2P_NO_FUSE_COUNT = 16,
  J2P_NO_FUSE_LIST = 17, J2P_CHECKSUM = 18, J2P_FUSE_CHECKSUM = 19
};

// Converts the JEDEC file at jedec_path into <base>.pof.  text (at least
// 1024 bytes) receives, on some failures, a path, a device name or (result
// 18, the transmission checksum, or 19, the C field's fuse checksum) the
// stated and the computed checksum as two 32-bit integers, little-endian.
// *fuse_checksum receives the sum of the fuse map's bytes once the map is
// read.  With skip_checksum nonzero neither checksum is tested.
int j2p_convert_jedec_to_pof(const char* jedec_path, char* text, std::int32_t* fuse_checksum, int skip_checksum);

int j2p_DllEntry();                                              // 1
int j2p_qls_attributes(mapp_attrib_rec* record);                 // module 62, library; 1
int j2p_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
