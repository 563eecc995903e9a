// Display instances: the global list of displays (index 0 means none), one
// per editor window plus short-lived copies for printing and the clipboard
// pictures, and the display module's entry points.

#include <cstring>

#include "clrw/clr.h"
#include "gedw/dsp/gedd_internal.h"
#include "gedw/dsp/gedd_prt.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_artwork.h"
#include "genlib/ge_string.h"

// The count starts at 1 because index 0 stands for no display. The storage is null until the first
// display is allocated, and records are then handed out by index through the in-use and free
// lists.
ged_dsp_table ged_d_table{nullptr, 1};

namespace {

// Head and tail of the in-use list, head of the free list (the record
// count is ged_d_table's).
struct dsp_list_info {
  // Both lists are chained through the records' own next field, so a record can be in just one of
  // them at a time. 0 ends a list.
  ged_dsp_id head = 0;
  ged_dsp_id tail = 0;
  ged_dsp_id free_head = 0;
};

dsp_list_info list_info;
// An alias for the table's pointer, so updating one updates the other.
ged_dsp_inst*& ged_dsp_list = ged_d_table.list;
HINSTANCE module_instance = nullptr;

const char* const ged_icon_name[2] = {"ged_icon", "sed_icon"};
pict_info* ged_icon_info[2] = {nullptr, nullptr};

constexpr int kGrowth = 10;

// Fetches the base address again after the storage has grown. Take references to records after
// allocating, not before, as ged_d_draw_create_inst and ged_d_draw_duplicate_inst do.
void refresh_table() {
  ged_dsp_list = static_cast<ged_dsp_inst*>(ged_u_mem_get_storage(0, GED_MEM_DISPLAY_INST));
}

// Takes a record from the free list, or grows the table, and appends it to the in-use list. A
// reused record still holds its old contents apart from next, so the caller must fill it.
ged_dsp_id ged_d_draw_alloc_inst() {
  ged_dsp_id id = list_info.free_head;
  if (id != 0) {
    list_info.free_head = ged_dsp_list[id].next;
  } else {
    ged_u_mem_set_unit_size(GED_MEM_DISPLAY_INST, sizeof(ged_dsp_inst));
    const std::int32_t first = ged_d_table.count;
    ged_u_mem_grow_global_to(GED_MEM_DISPLAY_INST, first + kGrowth);
    refresh_table();
    ged_d_table.count = first + kGrowth;
    std::memset(static_cast<void*>(&ged_dsp_list[first]), 0, sizeof(ged_dsp_inst) * kGrowth);
    id = static_cast<ged_dsp_id>(first);
    // The first growth adds records 1 to 10: 1 is returned, 2 to 10 are chained as free, and the
    // next of 10 is 0.
    for (std::int32_t i = first + 1; i < ged_d_table.count; ++i)
      ged_dsp_list[i].next = i + 1 < ged_d_table.count ? static_cast<ged_dsp_id>(i + 1) : 0;
    list_info.free_head = static_cast<ged_dsp_id>(first + 1);
  }
  ged_dsp_list[id].next = 0;
  if (list_info.head == 0) list_info.head = id;
  else ged_dsp_list[list_info.tail].next = id;
  list_info.tail = id;
  return id;
}

// Moves a record from the in-use list to the front of the free list, so its index is the next one
// handed out. An index kept after deletion may soon name another display.
void unlink(ged_dsp_id id) {
  ged_dsp_inst& p = ged_dsp_list[id];
  if (list_info.head == id) {
    list_info.head = p.next;
    if (list_info.tail == id) list_info.tail = 0;
  } else {
    ged_dsp_id before = list_info.head;
    while (before != 0 && ged_dsp_list[before].next != id) before = ged_dsp_list[before].next;
    // The walk ran off the end, so the record is not in use. Going on would put it on the free
    // list twice.
    ged_d_must(id, before != 0, "ged_d_draw_delete_inst: display not in use");
    ged_dsp_list[before].next = p.next;
    if (list_info.tail == id) list_info.tail = before;
  }
  p.next = list_info.free_head;
  list_info.free_head = id;
}

// The window class's icon, set once from the editor's picture.
void set_class_icon(HWND hwnd) {
  // The icon belongs to the window class, not the window, so the first window that finds none sets
  // it for all windows of its class.
  if (hwnd == nullptr || GetClassLong(hwnd, GCL_HICON) != 0) return;
  char name[32] = "";
  GetClassName(hwnd, name, 31);
  pict_info* pict = ged_icon_info[std::strcmp(name, "OVANTI_PRIMARY_ged_class") == 0 ? 0 : 1];
  if (pict != nullptr) SetClassLong(hwnd, GCL_HICON, static_cast<LONG>(reinterpret_cast<std::intptr_t>(pict->handles[0])));
}

// Draws the save list into a duplicate of kind on dc, sized to the picture.
void draw_picture(ged_dsp_id source, int kind, HDC dc, ged_size size) {
  // The changes below go to the copy, so the window's own size and device stay as they were. The
  // copy is deleted before returning, while the caller's dc is still valid.
  const ged_dsp_id copy = ged_d_draw_duplicate_inst(source, kind, dc);
  ged_dsp_inst& p = ged_d_inst(copy);
  p.phy_win_size = size;
  p.sheet_size = size;
  if (kind == GED_DSP_CLP_BITMAP) {
    // A new bitmap has undefined contents and needs a white ground first; a metafile only records
    // the drawing.
    PatBlt(dc, 0, 0, size.width, size.height, WHITENESS);
    SetROP2(dc, R2_COPYPEN);
  }
  ged_d_draw_save_list(copy);
  ged_d_draw_delete_inst(copy);
}

// The editors' icons, drawn once: a sheet with a gate on it (Graphic
// Editor) or a symbol body with its pins (Symbol Editor).
void register_icons(HINSTANCE instance) {
  // The first icon's presence stands for both: if the module already carries it as a resource,
  // neither is drawn.
  if (instance == nullptr || FindResource(instance, ged_icon_name[0], RT_ICON) != nullptr) return;
  constexpr COLORREF kClear = RGB(255, 0, 255);
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  constexpr COLORREF kPaper = RGB(255, 255, 224);
  constexpr COLORREF kWire = RGB(0, 0, 160);
  {
    ge_canvas c(32, 32, kClear);
    c.fill(RECT{3, 2, 29, 30}, kPaper);
    c.frame(RECT{3, 2, 29, 30}, kBlack);
    c.frame(RECT{12, 10, 21, 22}, kBlack);
    c.line(6, 13, 12, 13, kWire);
    c.line(6, 19, 12, 19, kWire);
    c.line(21, 16, 27, 16, kWire);
    c.register_icon(instance, ged_icon_name[0], kClear);
  }
  {
    ge_canvas c(32, 32, kClear);
    c.fill(RECT{9, 5, 23, 27}, kPaper);
    c.frame(RECT{9, 5, 23, 27}, kBlack);
    for (int y : {9, 15, 21}) c.line(3, y, 9, y, kWire);
    for (int y : {12, 18}) c.line(23, y, 29, y, kWire);
    c.register_icon(instance, ged_icon_name[1], kClear);
  }
}

}  // namespace

// --- Records ------------------------------------------------------------------------------

void ged_d_inst_missing() { ged_u_err_must_fail(0, GED_ST_INTERNAL_DISPLAY, "no such display"); }

void ged_d_must(ged_dsp_id d, bool condition, const char* where) {
  if (condition) return;
  // This may be reached with a bad index, so the index is checked before the record is read for
  // its error id; otherwise error id 0 is used.
  const ged_err_id err = d != 0 && d < ged_d_table.count && ged_dsp_list != nullptr ? ged_dsp_list[d].err_id : 0;
  ged_u_err_must_fail(err, GED_ST_INTERNAL_DISPLAY, where);
}

ged_dsp_id ged_d_first_display() { return list_info.head; }
// Valid only for a display in use; returns 0 after the last one. When deleting displays in a loop,
// fetch the next one first, because deletion reuses this link for the free list.
ged_dsp_id ged_d_next_display(ged_dsp_id d) { return ged_dsp_list[d].next; }
HINSTANCE ged_d_module_instance() { return module_instance; }

// --- Module entry points -------------------------------------------------------------------

int geddsp_DllEntry() { return 1; }

int geddsp_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = 49;
  record->version = 1;
  record->module_type = MAPP_TYPE_LIBRARY;
  record->init_priority = 32768;
  record->exit_priority = 32768;
  ge_strncpy(record->prefix, "GED", sizeof record->prefix);
  return 1;
}

int geddsp_qls_init(HWND, HWND, HINSTANCE instance) {
  // In command line mode nothing is set up, yet geddsp_qls_exit still calls ged_d_draw_end, which
  // then meets the initial null handles and pictures.
  if (!ge_in_command_line_mode()) ged_d_draw_init(instance);
  return 1;
}

int geddsp_qls_exit() {
  ged_d_draw_end();
  return 1;
}

void ged_d_draw_init(HINSTANCE instance) {
  module_instance = instance;
  // Drops the lists and the table pointer without freeing anything, so it must not run while
  // displays are in use.
  list_info = dsp_list_info{};
  ged_d_table.count = 1;
  ged_dsp_list = nullptr;
  ged_d_line_init();
  ged_d_text_init();
  ged_d_grid_init();
  ged_d_prt_init();
  // Must come before the loop below, which looks the icons up by the names registered here.
  register_icons(instance);
  for (int i = 0; i < 2; ++i) ged_icon_info[i] = ge_init_pict_info(ged_icon_name[i], 0, 0, instance);
}

// Frees the module's shared resources. Displays still in the list are not deleted here, and their
// pens are left alone.
void ged_d_draw_end() {
  ged_d_text_end();
  ged_d_grid_delete_bitmap();
  for (pict_info*& pict : ged_icon_info) ge_free_pict_info(&pict);
}

// --- Creating and deleting ---------------------------------------------------------------------

ged_dsp_id ged_d_draw_create_inst(HWND hwnd, HDC hdc, gio_drawing_handle db, ged_mem_id, ged_err_id err) {
  const ged_dsp_id d = ged_d_draw_alloc_inst();
  ged_dsp_inst& p = ged_dsp_list[d];
  // The allocator has already linked the record into the in-use list, so its link is carried over
  // the clearing.
  const ged_dsp_id link = p.next;
  std::memset(static_cast<void*>(&p), 0, sizeof p);
  p.next = link;
  p.kind = GED_DSP_WINDOW;
  p.hwnd = hwnd;
  p.hdc = hdc;
  // Fixed at creation from the database's editor. The grid code uses it to decide whether the
  // sheet has a margin.
  p.editor = gio_db_get_editor(db) != 0 ? 1 : 0;
  p.db_id = db;
  p.err_id = err;
  p.pattern_ok = 1;
  ged_d_text_init_inst(d, 1);
  ged_d_map_init_inst(d, 1);
  ged_d_grid_init_inst(d, 1);
  p.sym_border_flag = 1;
  p.sheet_border_flag = 1;
  ged_d_obj_create_pens(d);
  set_class_icon(hwnd);
  return d;
}

ged_dsp_id ged_d_draw_duplicate_inst(ged_dsp_id source, int kind, HDC hdc) {
  const ged_dsp_id d = ged_d_draw_alloc_inst();
  ged_dsp_inst& p = ged_dsp_list[d];
  // Copying the source brings its next along too. Without putting the copy's own link back, the
  // last record would point into the middle of the list and a walk would never end.
  const ged_dsp_id link = p.next;
  p = ged_dsp_list[source];
  p.next = link;
  p.kind = kind;
  p.hdc = hdc;
  // Patterns need a device that can copy bitmaps, so the printer is ruled out and other devices
  // are asked.
  p.pattern_ok = kind != GED_DSP_PRINTER && (GetDeviceCaps(hdc, RASTERCAPS) & RC_BITBLT) != 0 ? 1 : 0;
  // The copied handles belong to the source. Clearing them keeps the two displays from sharing GDI
  // objects, and ged_d_obj_create_pens then makes the copy's own. The grid is not set up again, so
  // the copy shows the source's grid.
  std::memset(p.gdi_objects, 0, sizeof p.gdi_objects);
  ged_d_text_init_inst(d, 0);
  ged_d_map_init_inst(d, 1);
  p.sym_border_flag = 1;
  p.sheet_border_flag = 1;
  ged_d_obj_create_pens(d);
  return d;
}

void ged_d_draw_delete_inst(ged_dsp_id d) {
  ged_d_inst(d);
  unlink(d);
  // The record is already on the free list here, but unlinking changes only its next link, so the
  // handles are still there to delete. Nothing may allocate a display between the two calls.
  ged_d_obj_delete_pens(d);
}

void ged_d_draw_reset_inst(ged_dsp_id d) {
  ged_d_text_init_inst(d, 0);
  ged_d_map_init_inst(d, 0);
  ged_d_grid_init_inst(d, 0);
  ged_d_select(ged_d_inst(d), GED_GDI_NULL_BRUSH);
}

// Swaps only the database and error ids; the editor flag from creation stays, so the new database
// should belong to the same editor.
ged_dsp_id ged_d_draw_assign_new_database(ged_dsp_id d, gio_drawing_handle db, ged_err_id err) {
  ged_dsp_inst& p = ged_d_inst(d);
  p.db_id = db;
  p.err_id = err;
  return d;
}

void ged_d_draw_set_hrw_id(ged_dsp_id d, hdb_hid id) { ged_d_inst(d).hrw_id = id; }
hdb_hid ged_d_draw_get_hrw_id(ged_dsp_id d) { return ged_d_inst(d).hrw_id; }
gio_drawing_handle ged_d_draw_get_db(ged_dsp_id d) { return ged_d_inst(d).db_id; }
HWND ged_d_draw_get_hwnd(ged_dsp_id d) { return ged_d_inst(d).hwnd; }
int ged_d_draw_get_kind(ged_dsp_id d) { return ged_d_inst(d).kind; }

// --- Clipboard pictures ----------------------------------------------------------------------

HGLOBAL ged_d_draw_clp_metafile(ged_dsp_id d, ged_size size) {
  HDC meta = CreateMetaFile(nullptr);
  if (meta == nullptr) return nullptr;
  draw_picture(d, GED_DSP_CLP_METAFILE, meta, size);
  // Closing ends the recording and turns the DC into the metafile handle, so the picture has to be
  // complete by now.
  HMETAFILE mf = CloseMetaFile(meta);
  // The clipboard takes only movable global memory, hence the lock and unlock around filling it
  // in.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  if (block == nullptr) {
    DeleteMetaFile(mf);
    return nullptr;
  }
  auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
  pict->mm = MM_TEXT;
  pict->xExt = size.width;
  pict->yExt = size.height;
  pict->hMF = mf;
  GlobalUnlock(block);
  // The caller owns the block and the metafile in it. Unless the clipboard takes them over, the
  // metafile has to be deleted before the block is freed.
  return block;
}

HBITMAP ged_d_draw_clp_bitmap(ged_dsp_id d, ged_size size) {
  HDC window_dc = ged_d_inst(d).hdc;
  HDC memory = CreateCompatibleDC(window_dc);
  if (memory == nullptr) return nullptr;
  // Made to match the window's DC, not the memory one: a new memory DC holds a one-pixel
  // monochrome bitmap, and matching that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(window_dc, size.width, size.height);
  if (bitmap == nullptr) {
    DeleteDC(memory);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  draw_picture(d, GED_DSP_CLP_BITMAP, memory, size);
  // The bitmap must be out of the DC before it is handed over, since a bitmap selected into a DC
  // cannot be used elsewhere. The caller then owns it.
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}
