// The floorplan clipboard: Copy puts the names assigned to the selection
// on the clipboard in the assignments format (where each name sat) and as
// text, one name a line; Paste assigns the copied names to the one object
// selected when the copied group fits it; Cut is Copy and the removal of
// the copied assignments.
//
// The assignments block is self-relative, so that nothing in it points
// outside it: a header, the entries and then the texts they refer to by
// offset, every word 32 bits little-endian.
//
//   0  "QASG"        4  single-object flag   8  entry count
//   12 entries of 24 bytes: name offset, location offset (0 none), outside
//      kind, bin kind (6 for a source that is no bin), name type, unrouted
//   then the texts, each ending in NUL
//
// Paste reads only a block that passes every check of its words and texts.

#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "clpw/clp.h"
#include "mw/mw_clip.h"
#include "mw/mw_windows.h"

namespace {

constexpr char kMagic[4] = {'Q', 'A', 'S', 'G'};
constexpr std::size_t kHeader = 12, kEntry = 24;

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A text of the block at an offset: it must begin after the entries and end inside the block.
bool text_at(const std::uint8_t* data, std::size_t size, std::size_t texts_start, std::uint32_t offset, std::string* out) {
  if (offset < texts_start || offset >= size) return false;
  const void* end = std::memchr(data + offset, 0, size - offset);
  if (end == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(data + offset));
  if (out->size() > 1024) out->resize(1024);
  return true;
}

// The block (LAB) part of a location text: after the first ":" or "_", the whole text without either.
std::string block_part(const aed_clip_entry& e) {
  if (e.outside_kind == AEDE_REC_BIN) return e.location;
  const std::size_t at = e.location.find_first_of(":_");
  return at == std::string::npos ? e.location : e.location.substr(at + 1);
}

bool cell_or_bin(const aed_clip_entry& e) { return e.outside_kind == AEDE_REC_CELL || e.outside_kind == AEDE_REC_BIN; }

// Up to n characters of a text from a position; empty past its end.
std::string part_of(const std::string& text, std::size_t at, std::size_t n) {
  return at < text.size() ? text.substr(at, n) : std::string();
}

}  // namespace

std::vector<std::uint8_t> aed_clip_block(const aed_clip_data& clip) {
  std::size_t size = kHeader + kEntry * clip.entries.size();
  for (const aed_clip_entry& e : clip.entries) size += e.name.size() + 1 + (e.location.empty() ? 0 : e.location.size() + 1);
  std::vector<std::uint8_t> out(size, 0);
  std::memcpy(out.data(), kMagic, 4);
  put32(out, 4, clip.single_object ? 1 : 0);
  put32(out, 8, static_cast<std::uint32_t>(clip.entries.size()));
  std::size_t text = kHeader + kEntry * clip.entries.size();
  auto add_text = [&](const std::string& s) {
    const std::size_t at = text;
    std::memcpy(out.data() + text, s.c_str(), s.size() + 1);
    text += s.size() + 1;
    return static_cast<std::uint32_t>(at);
  };
  for (std::size_t i = 0; i < clip.entries.size(); ++i) {
    const aed_clip_entry& e = clip.entries[i];
    const std::size_t at = kHeader + kEntry * i;
    put32(out, at, add_text(e.name));
    put32(out, at + 4, e.location.empty() ? 0 : add_text(e.location));
    put32(out, at + 8, static_cast<std::uint32_t>(e.outside_kind));
    put32(out, at + 12, static_cast<std::uint32_t>(e.bin_kind));
    put32(out, at + 16, static_cast<std::uint32_t>(e.name_type));
    put32(out, at + 20, e.unrouted ? 1 : 0);
  }
  return out;
}

bool aed_clip_parse(const std::uint8_t* data, std::size_t size, aed_clip_data* clip) {
  *clip = aed_clip_data{};
  if (data == nullptr || size < kHeader || std::memcmp(data, kMagic, 4) != 0) return false;
  const std::uint32_t single = get32(data + 4), count = get32(data + 8);
  if (single > 1 || count == 0 || count > (size - kHeader) / kEntry) return false;
  const std::size_t texts = kHeader + kEntry * static_cast<std::size_t>(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + kHeader + kEntry * i;
    aed_clip_entry e;
    const std::uint32_t location = get32(p + 4);
    e.outside_kind = static_cast<int>(get32(p + 8));
    e.bin_kind = static_cast<int>(get32(p + 12));
    e.name_type = static_cast<std::int32_t>(get32(p + 16));
    const std::uint32_t unrouted = get32(p + 20);
    if (!text_at(data, size, texts, get32(p), &e.name) || e.name.empty()) return false;
    if (location != 0 && !text_at(data, size, texts, location, &e.location)) return false;
    // Copy gives every cell and bin the block it sits in: an entry of
    // either kind without one is damaged.
    if (cell_or_bin(e) && block_part(e).empty()) return false;
    if (e.outside_kind < 0 || e.outside_kind > 3 || e.bin_kind < 0 || e.bin_kind > 6 || e.name_type < 0 ||
        e.name_type > 7 || unrouted > 1)
      return false;
    e.unrouted = unrouted != 0;
    clip->entries.push_back(e);
  }
  clip->single_object = single != 0;
  return true;
}

std::string aed_clip_text(const aed_clip_data& clip) {
  std::string text;
  for (std::size_t i = 0; i < clip.entries.size(); ++i) {
    if (i != 0) text += '\n';
    text += clip.entries[i].name;
  }
  return text;
}

int aed_check_clipboard(const aed_clip_data& clip, int by_row_or_column, int by_block) {
  if (clip.entries.empty()) return 0;
  const aed_clip_entry& first = clip.entries.front();
  if (first.bin_kind >= 1 && first.bin_kind <= 4) return 0;
  const std::string reference = block_part(first);
  bool row_same = true, column_same = true;
  for (std::size_t i = 1; i < clip.entries.size(); ++i) {
    const aed_clip_entry& e = clip.entries[i];
    if (cell_or_bin(first)) {
      if (!cell_or_bin(e)) continue;  // a pin or I/O cell is passed over
      const std::string text = block_part(e);
      if (by_block) {
        if (part_of(text, 0, 11) != part_of(reference, 0, 11)) return 0;
      } else if (by_row_or_column) {
        row_same = row_same && part_of(text, 0, 1) == part_of(reference, 0, 1);
        column_same = column_same && part_of(text, 1, 11) == part_of(reference, 1, 11);
        if (!row_same && !column_same) return 0;
      }
    } else if (e.outside_kind != first.outside_kind) {
      return 0;
    }
  }
  return 1;
}

int aed_is_valid_paste(const aed_clip_data& clip, int target_kind, int target_bin_kind) {
  if (clip.entries.empty()) return 0;
  const aed_clip_entry& first = clip.entries.front();
  if (target_kind == AEDE_REC_BIN) {
    switch (target_bin_kind) {
      case 0:
        if (clip.single_object) return first.outside_kind != AEDE_REC_BIN || first.bin_kind == 0;
        return cell_or_bin(first) && aed_check_clipboard(clip, 0, 1);
      case 1:
      case 2:
      case 3:
      case 4: return clip.single_object || aed_check_clipboard(clip, 1, 0);
      case 5: return 1;
      default: return 0;
    }
  }
  return clip.single_object && first.outside_kind != AEDE_REC_BIN ? 1 : 0;
}

aed_clip_data aed_copy_selection(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_clip_data clip;
  if (d->db_id == nullptr) return clip;
  clip.single_object = aed_is_single_object_selected(d->db_id, d->view_type) != 0;
  char chosen[AEDC_NODE_NAME_SIZE] = "";
  const bool single_name = !aed_all_assignments_selected(d, chosen, sizeof chosen);
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id)) {
    for (aed_name* n = aed_object_get_next_assignment(o, nullptr); n != nullptr; n = aed_object_get_next_assignment(o, n)) {
      std::string text = std::string(aed_name_get_text(n)).substr(0, 1024);
      if (single_name && strcasecmp(text.c_str(), chosen) != 0) continue;
      aed_clip_entry e;
      e.name = text;
      e.outside_kind = aed_obj_get_type(d->db_id, o);
      e.bin_kind = e.outside_kind == AEDE_REC_BIN ? aed_obj_get_bin_type(d->db_id, o) : 6;
      if (e.outside_kind == AEDE_REC_CELL) {
        char name[AEDC_NODE_NAME_SIZE] = "";
        aed_obj_get_name(d->db_id, o, name, sizeof name);
        e.location = name;
        if (e.location.find('_') == std::string::npos) {
          char lab[AEDC_NODE_NAME_SIZE] = "";
          aed_obj_get_lab_name(d->db_id, o, lab, sizeof lab);
          e.location += std::string(":") + lab;
        }
      } else if (e.outside_kind == AEDE_REC_BIN) {
        char name[AEDC_NODE_NAME_SIZE] = "";
        aed_obj_get_name(d->db_id, o, name, sizeof name);
        e.location = name;
      }
      e.name_type = aed_name_get_type(n);
      e.unrouted = aed_name_is_unrouted(n) != 0;
      // Each new entry goes first: the chain lists the names last copied first.
      clip.entries.insert(clip.entries.begin(), e);
    }
  }
  return clip;
}

namespace {

HGLOBAL global_of(const void* data, std::size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(size));
  if (h == nullptr) return nullptr;
  void* p = GlobalLock(h);
  if (p != nullptr) std::memcpy(p, data, size);
  GlobalUnlock(h);
  return h;
}

}  // namespace

int aed_copy_to_clipboard(int dsp_id) {
  const aed_clip_data clip = aed_copy_selection(dsp_id);
  if (clip.entries.empty()) return 0;
  const std::vector<std::uint8_t> block = aed_clip_block(clip);
  const std::string text = aed_clip_text(clip);
  HGLOBAL assignments = global_of(block.data(), block.size());
  HGLOBAL plain = global_of(text.c_str(), text.size() + 1);
  if (assignments == nullptr || plain == nullptr) {
    if (assignments != nullptr) GlobalFree(assignments);
    if (plain != nullptr) GlobalFree(plain);
    return 0;
  }
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_ASSIGNMENTS, assignments);
  clp_cut_data(CLP_TEXT, plain);
  return static_cast<int>(clip.entries.size());
}

void aed_cut_to_clipboard(int dsp_id) {
  if (aed_copy_to_clipboard(dsp_id) == 0) return;
  aed_display* d = aed_get_display(dsp_id);
  d->drag_mode = 2;
  aed_process_lbtn_up_in_list(d->child_hwnd[AEDC_CHILD_LIST], 0, nullptr);
}

void aed_paste_from_clipboard(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  AEDS_OBJECT* target = d->db_id != nullptr ? aed_get_first_selected_rec_id(d->db_id) : nullptr;
  bool pasted = false;
  if (target != nullptr && aed_obj_get_type(d->db_id, target) == AEDE_REC_PIN &&
      !aed_obj_is_assignable_pin(d->db_id, target)) {
    aed_message(AED_S_PIN_NOT_ASSIGNABLE);
    aed_update_selected_asgn_display(d);
    return;
  }
  if (target != nullptr && aed_is_single_object_selected(d->db_id, d->view_type)) {
    HANDLE h = clp_retrieve_data(CLP_QLS_ASSIGNMENTS);
    if (h == nullptr) {  // the clipboard module has said why
      aed_update_selected_asgn_display(d);
      return;
    }
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(static_cast<HGLOBAL>(h)));
    aed_clip_data clip;
    const bool read = aed_clip_parse(data, GlobalSize(h), &clip);
    GlobalUnlock(static_cast<HGLOBAL>(h));
    const int kind = aed_obj_get_type(d->db_id, target);
    if (read && aed_is_valid_paste(clip, kind, kind == AEDE_REC_BIN ? aed_obj_get_bin_type(d->db_id, target) : 6)) {
      for (const aed_clip_entry& e : clip.entries) {
        // A name from another chip or project is no name of this one: it is left out, and said so.
        if (d->name_table_id == nullptr ||
            aed_name_table_hash_table_lookup_by_text(d->name_table_id, e.name.c_str(), AEDE_ANY_NAME) == nullptr) {
          aed_message(AED_S_PASTE_UNKNOWN_NAME, e.name.c_str());
          continue;
        }
        aed_add_assignment_by_name(dsp_id, target, e.unrouted ? 1 : 0, e.name_type, e.name.c_str());
      }
      aed_set_list_vertical_scroll(d);
      HWND list = d->child_hwnd[AEDC_CHILD_LIST];
      if (list != nullptr) {
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
      }
      aed_update_source_window(dsp_id, target);
      pasted = true;
    }
  }
  if (!pasted) aed_message(AED_S_PASTE_NOT_ALLOWED);
  aed_update_selected_asgn_display(d);
}
