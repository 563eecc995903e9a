// The clipboard module (library module 36, prefix CLP): where every tool
// meets the system clipboard.  Each kind of data is named by a one-bit
// data-type code (clp_data_type), so one status word answers what the
// clipboard holds; the handles are global memory blocks that the tools fill
// and read themselves.  Every call opens the clipboard for the frame window
// and closes it before it returns.
#pragma once

#include "msgw/msg_id.h"
#include "mw/mw_types.h"

struct mapp_attrib_rec;

// The one-bit data-type codes.
enum clp_data_type : unsigned {
  CLP_BITMAP = 0x1,
  CLP_QLS_GDF = 0x2,
  CLP_METAFILEPICT = 0x4,
  CLP_QLS_SCF = 0x8,
  CLP_TEXT = 0x10,
  CLP_DIB = 0x20,
  CLP_DIF = 0x40,
  CLP_DSPBITMAP = 0x80,
  CLP_DSPMETAFILEPICT = 0x100,
  CLP_DSPTEXT = 0x200,
  CLP_OEMTEXT = 0x400,
  CLP_PALETTE = 0x800,
  CLP_SYLK = 0x1000,
  CLP_TIFF = 0x2000,
  CLP_QLS_SYM = 0x4000,
  CLP_QLS_BLKTXT = 0x8000,
  CLP_QLS_ASSIGNMENTS = 0x10000,
};

// Messages (all internal errors of module 36).
inline constexpr msg_id CLP_I_NOT_OPEN = 0x49240002;        // I 36/2
inline constexpr msg_id CLP_I_NOT_REGISTERED = 0x49240003;  // I 36/3
inline constexpr msg_id CLP_I_BAD_FORMAT = 0x49240004;      // I 36/4: the code's name or "unknown"
inline constexpr msg_id CLP_I_NO_HANDLE = 0x49240007;       // I 36/7
inline constexpr msg_id CLP_I_NO_DATA = 0x4924000A;         // I 36/10: the code's name

// The frame and MDI client windows and the instance given at start-up.
extern HWND clp_mdi_frame_window;
extern HWND clp_mdi_client_window;
extern HINSTANCE clp_current_instance;
// The numbers of the five private formats (0 until registered).
extern UINT clp_cf_qls_gdf;
extern UINT clp_cf_qls_scf;
extern UINT clp_cf_qls_sym;
extern UINT clp_cf_qls_blktxt;
extern UINT clp_cf_qls_assignments;

int clp_DllEntry();                               // 1
int clp_qls_attributes(mapp_attrib_rec* record);  // library module 36, prefix "CLP"; 1
// Stores the windows and the instance; registers the formats except in
// command-line mode (then 1 without registering).
int clp_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Registers the five private formats: 1, or 0 when any failed.
int clp_init();
void clp_register_string_table();

// The union of the codes of the formats on the clipboard; 0 when it can't be opened.
unsigned clp_check_clipboard_status();
// Empties the clipboard (the frame window becomes its owner); returns value.
int clp_clear_clipboard(int value);
// Puts the handle on the clipboard under the code's format (the clipboard
// owns it from then on); returns the code.
unsigned clp_cut_data(unsigned code, HANDLE handle);
// The clipboard's handle of the code's format (the clipboard's: only read
// it), or null after an internal error.
HANDLE clp_retrieve_data(unsigned code);
// The same without a message when the format is not (or no longer) there
// or the owner gave nothing in time: null then.  For callers that asked the
// status first and must take "gone meanwhile" as "nothing to paste".
HANDLE clp_try_retrieve_data(unsigned code);
// The name of a code in messages; null for a code outside the table.
const char* clp_code_name(unsigned code);
