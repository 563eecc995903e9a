// The clipboard module: its entry points, the registration of the private
// formats, and the exchange of handles with the system clipboard by
// data-type code.

#include <iterator>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "mw/mw_clip.h"
#include "mw/mw_windows.h"

// Puts handles on the system clipboard and fetches them again under the program's own data-type
// codes, which one table translates into clipboard formats. clp_init has to register the private
// formats first; until then their numbers are 0 and requests for them are refused like unknown
// codes. Each exchange opens the clipboard for the frame window and closes it again before it
// returns. Failures are reported through the module's string table.
HWND clp_mdi_frame_window = nullptr;
HWND clp_mdi_client_window = nullptr;
HINSTANCE clp_current_instance = nullptr;
UINT clp_cf_qls_gdf = 0;
UINT clp_cf_qls_scf = 0;
UINT clp_cf_qls_sym = 0;
UINT clp_cf_qls_blktxt = 0;
UINT clp_cf_qls_assignments = 0;

namespace {

// private_ points at the variable instead of holding the number, because the table exists before
// clp_init has registered anything.
struct code_row {
  unsigned code;
  UINT standard;   // the standard format, 0 for a private one
  UINT* private_;  // the registered number of a private format
  const char* name;
};

const code_row kCodes[] = {
    {CLP_BITMAP, CF_BITMAP, nullptr, "bitmap"},
    {CLP_QLS_GDF, 0, &clp_cf_qls_gdf, "Quellis GDF"},
    {CLP_METAFILEPICT, CF_METAFILEPICT, nullptr, "metafile picture"},
    {CLP_QLS_SCF, 0, &clp_cf_qls_scf, "Quellis SCF"},
    {CLP_TEXT, CF_TEXT, nullptr, "text"},
    {CLP_DIB, CF_DIB, nullptr, "bitmap bits"},
    {CLP_DIF, CF_DIF, nullptr, "Software Art's Data Interchange Format"},
    {CLP_DSPBITMAP, CF_DSPBITMAP, nullptr, "display bitmap"},
    {CLP_DSPMETAFILEPICT, CF_DSPMETAFILEPICT, nullptr, "display metafile picture"},
    {CLP_DSPTEXT, CF_DSPTEXT, nullptr, "display text"},
    {CLP_OEMTEXT, CF_OEMTEXT, nullptr, "OEM text"},
    {CLP_PALETTE, CF_PALETTE, nullptr, "palette"},
    {CLP_SYLK, CF_SYLK, nullptr, "Microsoft Symbolic Link Format"},
    {CLP_TIFF, CF_TIFF, nullptr, "Tag Image File Format"},
    {CLP_QLS_SYM, 0, &clp_cf_qls_sym, "Quellis SYM"},
    {CLP_QLS_BLKTXT, 0, &clp_cf_qls_blktxt, "Quellis BLOCK TEXT"},
    {CLP_QLS_ASSIGNMENTS, 0, &clp_cf_qls_assignments, "Quellis ASSIGNMENTS"},
};

// The match is exact, so a union of codes such as 0x3 finds no row and gives null.
const code_row* row_of_code(unsigned code) {
  for (const code_row& r : kCodes)
    if (r.code == code) return &r;
  return nullptr;
}

// Reads a private number at the time of the call; 0 means that the format has not been registered.
UINT format_of(const code_row& r) { return r.private_ != nullptr ? *r.private_ : r.standard; }

void internal_error(msg_id id, const char* argument = nullptr) {
  // The texts have to be in place before the message is raised; after the first call this returns
  // at once.
  clp_register_string_table();
  msg_msg(0, id, argument);
}

bool open_clipboard() {
  if (OpenClipboard(clp_mdi_frame_window)) return true;
  internal_error(CLP_I_NOT_OPEN);
  return false;
}

}  // namespace

int clp_DllEntry() { return 1; }

int clp_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 36, 0x8000, 0x8000, "CLP");
  return 1;
}

int clp_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  clp_mdi_frame_window = frame;
  clp_mdi_client_window = client;
  clp_current_instance = instance;
  clp_register_string_table();
  // Batch mode leaves here with the windows and strings set but the private format numbers still
  // 0.
  if (ge_in_command_line_mode()) return 1;
  return clp_init();
}

int clp_init() {
  const char* names[] = {"Quellis Graphics Design File", "Quellis Simulator Channel File",
                         "Quellis Symbol Definition File", "Quellis Block Text Format", "Quellis Assignments"};
  // Paired with names by position: a new format needs its entry at the same index in both arrays.
  UINT* numbers[] = {&clp_cf_qls_gdf, &clp_cf_qls_scf, &clp_cf_qls_sym, &clp_cf_qls_blktxt, &clp_cf_qls_assignments};
  bool all = true;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    *numbers[i] = RegisterClipboardFormat(names[i]);
    // The registration runs before this test, so one failure does not keep the later formats from
    // being tried.
    all = all && *numbers[i] != 0;
  }
  if (all) return 1;
  internal_error(CLP_I_NOT_REGISTERED);
  return 0;
}

const char* clp_code_name(unsigned code) {
  const code_row* r = row_of_code(code);
  return r != nullptr ? r->name : nullptr;
}

unsigned clp_check_clipboard_status() {
  if (!open_clipboard()) return 0;
  unsigned status = 0;
  // The previous format is passed in to get the next, and 0 ends the walk. Text and a metafile
  // picture together give 0x14; formats without a row add no bit.
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
    for (const code_row& r : kCodes)
      if (format_of(r) != 0 && format_of(r) == format) status |= r.code;
  CloseClipboard();
  return status;
}

int clp_clear_clipboard(int value) {
  if (!OpenClipboard(clp_mdi_frame_window)) {
    internal_error(CLP_I_NOT_OPEN);
    return value;
  }
  EmptyClipboard();
  CloseClipboard();
  return value;
}

// Adds to what the clipboard holds, so clp_clear_clipboard must come first when old data should
// go. Once SetClipboardData succeeds the system owns the handle and the caller must not free it.
// The code comes back on every path and does not tell success from failure.
unsigned clp_cut_data(unsigned code, HANDLE handle) {
  if (handle == nullptr) {
    internal_error(CLP_I_NO_HANDLE);
    return code;
  }
  if (!open_clipboard()) return code;
  const code_row* r = row_of_code(code);
  if (r == nullptr || format_of(*r) == 0)
    internal_error(CLP_I_BAD_FORMAT, "unknown");
  else
    SetClipboardData(format_of(*r), handle);
  CloseClipboard();
  return code;
}

// The handle still belongs to the clipboard, so the caller must not free it.
HANDLE clp_retrieve_data(unsigned code) {
  if (!open_clipboard()) return nullptr;
  HANDLE data = nullptr;
  const code_row* r = row_of_code(code);
  if (r == nullptr || format_of(*r) == 0) {
    internal_error(CLP_I_BAD_FORMAT, "unknown");
  } else if (!IsClipboardFormatAvailable(format_of(*r))) {
    internal_error(CLP_I_BAD_FORMAT, r->name);
  } else {
    data = GetClipboardData(format_of(*r));
    if (data == nullptr) internal_error(CLP_I_NO_DATA, r->name);
  }
  CloseClipboard();
  return data;
}

// Differs from clp_retrieve_data in that a format absent from the clipboard gives null without a
// message; an unknown code is still reported.
HANDLE clp_try_retrieve_data(unsigned code) {
  const code_row* r = row_of_code(code);
  if (r == nullptr || format_of(*r) == 0) {
    internal_error(CLP_I_BAD_FORMAT, "unknown");
    return nullptr;
  }
  if (!open_clipboard()) return nullptr;
  HANDLE data = IsClipboardFormatAvailable(format_of(*r)) ? GetClipboardData(format_of(*r)) : nullptr;
  CloseClipboard();
  return data;
}
