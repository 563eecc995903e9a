// The table of display instances: ids 1 to 4 of one block of five records,
// a used list in creation order and a free list, both through `next`.

#include <memory>

#include "hrw/ddsp/hrw_ddsp_internal.h"

namespace {

constexpr int kRecords = 5;  // record 0 is never handed out

// Allocated by the first creation and kept until hrw_d_inst_end. The records do not move in
// between, so a pointer to one stays valid for that time.
std::unique_ptr<hrw_dsp_info[]> hrw_dsp_inst;
std::uint16_t first_used = 0;
std::uint16_t last_used = 0;
std::uint16_t first_free = 0;

// The first creation obtains the table: id 1 is taken, 2 to 4 are free.
bool obtain_table() {
  if (hrw_dsp_inst) return true;
  hrw_dsp_inst = std::make_unique<hrw_dsp_info[]>(kRecords);
  // Links 2 to 3 and 3 to 4; record 4 is left as the end of the free list.
  for (std::uint16_t i = 2; i < kRecords - 1; ++i) hrw_dsp_inst[i].next = static_cast<std::uint16_t>(i + 1);
  first_free = 1;
  hrw_dsp_inst[1].next = 2;
  return true;
}

// Pops the head of the free list, resets the record and appends it to the used list. Returns 0
// when all four ids are in use.
std::uint16_t take_free() {
  if (!obtain_table() || first_free == 0) return 0;
  const std::uint16_t id = first_free;
  // The link must be read before the next line wipes the record.
  first_free = hrw_dsp_inst[id].next;
  hrw_dsp_inst[id] = hrw_dsp_info{};
  if (last_used != 0) hrw_dsp_inst[last_used].next = id;
  else first_used = id;
  last_used = id;
  return id;
}

// Walks the list with a trailing id, since the links run one way. Returns false for an id that is
// not in use, which is how a second deletion is noticed.
bool unlink_used(std::uint16_t id) {
  std::uint16_t previous = 0;
  for (std::uint16_t i = first_used; i != 0; previous = i, i = hrw_dsp_inst[i].next) {
    if (i != id) continue;
    const std::uint16_t after = hrw_dsp_inst[i].next;
    if (previous != 0) hrw_dsp_inst[previous].next = after;
    else first_used = after;
    if (last_used == id) last_used = previous;
    return true;
  }
  return false;
}

}  // namespace

std::uint16_t hrw_d_inst_create_inst(HWND window, HDC device_context, int kind) {
  const std::uint16_t id = take_free();
  // Other kinds get back a reset record with no device set; only a window is initialised here.
  if (id == 0 || kind != HRW_DSP_WINDOW) return id;
  hrw_dsp_info& d = hrw_dsp_inst[id];
  d.window = window;
  d.device_context = device_context;
  d.kind = HRW_DSP_WINDOW;
  d.can_blit = 1;
  d.next = 0;
  // These three calls look the record up by id and read its kind, window and device context, so
  // the fields above must be filled first.
  hrw_d_font_init_inst(id);
  hrw_d_map_init_inst(id);
  hrw_d_obj_pen_init(id);
  return id;
}

std::uint16_t hrw_d_inst_duplicate_inst(std::uint16_t id, int kind, HDC device_context) {
  const hrw_dsp_info* source = hrw_d_inst_get_dsp_info(id);
  if (source == nullptr) return 0;
  // Copied by value before take_free changes the links.
  const hrw_dsp_info copy = *source;
  const std::uint16_t duplicate = take_free();
  if (duplicate == 0) return 0;
  hrw_dsp_info& d = hrw_dsp_inst[duplicate];
  // The duplicate's own link must survive the assignment of the whole record, or the used list
  // would follow the source's link.
  const std::uint16_t next = d.next;
  d = copy;
  d.next = next;
  d.kind = kind;
  d.device_context = device_context;
  d.can_blit = kind != HRW_DSP_PRINTER && (GetDeviceCaps(device_context, RASTERCAPS) & RC_BITBLT) != 0 ? 1 : 0;
  hrw_d_font_init_inst(duplicate);
  hrw_d_map_init_inst(duplicate);
  // Gives the duplicate its own pens, so deleting it leaves those of the source intact.
  hrw_d_obj_pen_init(duplicate);
  return duplicate;
}

void hrw_d_inst_delete_inst(std::uint16_t id) {
  if (!hrw_dsp_inst || id == 0 || id >= kRecords || !unlink_used(id)) {
    hrw_d_display_error("hrw_d_inst_delete_inst");
    return;
  }
  hrw_dsp_inst[id].next = first_free;
  first_free = id;
  // The record is already on the free list here but still holds its data: the lookup checks the
  // range of the id, not whether it is in use.
  hrw_d_map_end_inst(id);
  hrw_d_obj_pen_end(id);
}

hrw_dsp_info* hrw_d_inst_get_dsp_info(std::uint16_t id) {
  if (id == 0 || id >= kRecords || !hrw_dsp_inst) {
    hrw_d_display_error("hrw_d_inst_get_dsp_info");
    return nullptr;
  }
  return &hrw_dsp_inst[id];
}

std::uint16_t hrw_d_inst_get_dsp_id() { return first_used; }

// Drops the records alone. Pens are freed and settings saved by hrw_d_inst_delete_inst, so that
// must have run for the open instances first.
void hrw_d_inst_end() {
  hrw_dsp_inst.reset();
  first_used = last_used = first_free = 0;
}
