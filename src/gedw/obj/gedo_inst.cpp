// The editor instance table and the current-instance globals.  The table is
// global table 5 of the drawing utilities; it grows by blocks of ten
// records and never shrinks.

#include <cstring>

#include "gedw/obj/gedo.h"

// Keeps the current-instance globals of the editor, plus the record count and free-list head of an
// instance table that itself lives in utility storage. The table pointer is fetched anew on each
// access, so the local count is what bounds an index. Clearing resets the count and head here and
// does not touch the storage.
int ged_editor = 0;
std::int16_t ged_module_id = GED_MODULE_ID;
HWND ged_main_hwnd = nullptr;
gio_drawing_handle ged_db_id = 0;
ged_dsp_id ged_dsp_id_current = 0;
ged_io_id ged_io_id_current = 0;
ged_mem_id ged_mem_id_current = 0;
ged_err_id ged_err_id_current = 0;
int ged_line_style = 0;
int ged_line_width = 0;
int ged_text_style = 1;
char ged_font_string[64] = "";
int ged_rub_flag = 1;
int ged_tool_type = GED_TOOL_SELECT;
int ged_isp_modified_flag = 0;
int ged_find_type = 0;
gio_point ged_save_point{0, 0};
gio_point ged_find_point{0, 0};
HBITMAP ged_line_style_bmp[GED_LINE_STYLES] = {};

std::uint16_t ged_ctrl_id = 0;
int ged_instance_count = 0;

namespace {

constexpr int kBlock = 10;
std::int32_t record_count = 0;
std::uint16_t free_head = 0;

}  // namespace

ged_inst* ged_inst_list() { return static_cast<ged_inst*>(ged_u_mem_get_storage(0, GED_MEM_COMMAND_INST)); }
std::int32_t ged_inst_count() { return record_count; }

// An empty table refuses index 0 too, since the count is then 0.
ged_inst& ged_inst_rec(std::uint16_t index) {
  if (index >= record_count) ged_u_err_must_fail(0, GED_ST_INTERNAL_COMMAND, "no such editor instance");
  return ged_inst_list()[index];
}

std::int32_t ged_inst_grow() {
  ged_u_mem_set_unit_size(GED_MEM_COMMAND_INST, sizeof(ged_inst));
  ged_u_mem_grow_global_to(GED_MEM_COMMAND_INST, record_count + kBlock);
  // Zeroing starts at the old count, so the count must rise afterwards: from 10 records this
  // clears 10 to 19 and returns 20.
  std::memset(static_cast<void*>(ged_inst_list() + record_count), 0, sizeof(ged_inst) * kBlock);
  record_count += kBlock;
  return record_count;
}

void ged_inst_clear() {
  record_count = 0;
  free_head = 0;
}

std::uint16_t ged_inst_free_head() { return free_head; }
void ged_inst_set_free_head(std::uint16_t index) { free_head = index; }
