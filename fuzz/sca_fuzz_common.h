// What the channel-file fuzz targets share: an internal error is a finding
// (damaged data must come back as a result code), and a model that reads
// must write a clipboard block that reads back into the same block.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_clip.h"
#include "scaw/sca.h"

namespace sca_fuzz {

inline int no_boxes(HWND, LPCSTR, LPCSTR, UINT) { std::abort(); }

inline void quiet() {
  static const bool set = [] {
    MwSetMessageBoxHook(no_boxes);
    return true;
  }();
  (void)set;
}

// The model's clipboard bytes; empty when it cannot be written (an empty file).
inline std::vector<std::uint8_t> block_bytes(sca_handle h) {
  HGLOBAL block = nullptr;
  if (sca_write_scf_to_clp(h, &block) != SCA_OK) return {};
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
  const std::uint32_t length = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
  std::vector<std::uint8_t> bytes(p, p + length);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// Walks every channel's waveform both ways, as a tool would.
inline void walk(sca_handle h) {
  if (sca_begin_read(h) != SCA_OK) std::abort();
  std::uint16_t id = 0;
  int found = 0;
  for (sca_find_node(h, "*", SCA_NO_IOB, 0, &id, &found); found;
       sca_find_node(h, "*", SCA_NO_IOB, id, &id, &found)) {
    sca_trans_ref ref, last;
    sca_time start = 0;
    scf_info info{};
    sca_get_scf_info(h, &info);
    if (sca_goto_transition(h, id, info.start_time, &ref, &start) != SCA_OK) std::abort();
    for (; ref; ref = sca_next_transition(ref)) last = ref;
    for (; last; last = sca_previous_transition(last)) {
    }
  }
  sca_end_read(h);
}

// Reads a block into a new model: the reader's code and the handle.
inline sca_error_code read_block(const std::uint8_t* data, std::size_t size, sca_handle* h) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size == 0 ? 1 : size));
  if (block == nullptr) std::abort();
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  if (sca_open_scf(nullptr, "paste.scf", 0, h, 1) != SCA_OK) std::abort();
  const sca_error_code rc = sca_read_scf_from_clp(*h, block);
  GlobalFree(block);
  return rc;
}

// A model that read writes a block that reads back into the same block.
inline void check_fixed_point(sca_handle h) {
  walk(h);
  const std::vector<std::uint8_t> once = block_bytes(h);
  if (once.empty()) return;
  sca_handle again = 0;
  if (read_block(once.data(), once.size(), &again) != SCA_OK) std::abort();
  if (block_bytes(again) != once) std::abort();
  sca_close_scf(again);
}

}  // namespace sca_fuzz
