// The programming-file converter (module 75, "l2p"): turns the SRAM object
// files (SOF) of look-up-table chips into POFs for configuration EPROMs,
// Intel HEX, TTF, RBF and SBF files, and configuration bitstreams in memory.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"

// Output formats of l2p_convert_sofs.
enum : int {
  L2P_FORMAT_BITSTREAM = -1,
  L2P_FORMAT_POF = 0,
  L2P_FORMAT_HEX = 1,
  L2P_FORMAT_HEX_BITSLICE = 2,
  L2P_FORMAT_SBF = 3,
  L2P_FORMAT_TTF = 4,
  L2P_FORMAT_TTF_BITSLICE = 5,
  L2P_FORMAT_RBF = 6,
  L2P_FORMAT_RBF_BITSLICE = 7,
};

// Who runs a conversion: it decides how messages reach the user.
enum : int { L2P_MODE_COMPILER = 0, L2P_MODE_DIALOG = 1, L2P_MODE_BITSTREAM = 2 };

// The name-list entry that starts a new configuration.
inline constexpr const char* L2P_NEW_CONFIGURATION = "          - - - START NEW CONFIGURATION - - -";

// One piece of an in-memory bitstream (26624 bytes of data each).
struct l2p_chunk {
  std::uint8_t* data;
  std::uint32_t size;
  l2p_chunk* next;
};
inline constexpr std::uint32_t L2P_CHUNK_BYTES = 26624;

// Converts the SOFs named (separator entries allowed) into one output file;
// a status, 0 on success.
int l2p_convert_sofs(const char* const* sof_names, int count, const char* output_path, int format,
                     std::uint32_t start_address, std::uint32_t address_down, const char* eprom_name, int mode);
// Builds the configuration bitstream of the SOFs named; on success the
// caller owns the chunks (free each chunk's data and the chunk with
// ge_free_alloc_ptr).  *bits receives the stream's length in bits.
int l2p_generate_bitstream(const char* const* sof_names, int count, l2p_chunk** first, std::uint32_t* bits,
                           std::uint32_t* word);
// Frees a chunk list from l2p_generate_bitstream.
void l2p_free_bitstream(l2p_chunk** first);
// The assembler step's conversion of one chip's SOF (PART record id).
int l2p_l2p(std::int32_t part);

// The Combine Programming Files dialog (modal, owned by parent): the user
// arranges SOFs into configurations and converts them into one file.
void l2p_combine_programming_files(HWND parent);

// Padding in bytes between configurations (the dialog sets it).
extern std::int32_t l2p_n_pad_bytes;

int l2p_DllEntry();
int l2p_qls_attributes(mapp_attrib_rec* record);
int l2p_qls_init(HWND frame, HWND client, HINSTANCE instance);
