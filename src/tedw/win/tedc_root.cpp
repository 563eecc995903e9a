// The text editor's module entry: attributes with the toolbar and combo-box
// tables, the window class, the menus and keys, and the debug entry.

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_resource.h"
#include "mw/mw_rsrc.h"
#include "tedw/win/tedc_internal.h"

namespace {

constexpr std::uint32_t kCommand = 0x111;  // WM_COMMAND
constexpr UINT kPopup = MF_POPUP;
constexpr UINT kEnd = MF_END;
constexpr UINT kString = MF_STRING;
constexpr MwMenuItemDef kSep{MF_SEPARATOR, 0, nullptr};

void register_resources(HINSTANCE instance) {
  MwRegisterMenu(instance, "qlsmenu",
                 {{kPopup, 0, "&File"},
                  {kString, 0x4001, "Create Default &Symbol"},
                  {kString, 0x4003, "Create Default &Include File"},
                  {kString, 0x4002, "&Edit Symbol"},
                  kSep,
                  {kString, 0x4004, "Hierarchy &Up"},
                  {kString, 0x4005, "Hierarchy &Down"},
                  {kString, 0x4007, "Hierarchy To&p"},
                  {kString | kEnd, 0x4006, "Hierarchy Project T&op"},
                  {kPopup | kEnd, 0, "&Edit"},
                  {kString, 0x4101, "&Undo\tCtrl+Z"},
                  kSep,
                  {kString, 0x4102, "Cu&t\tCtrl+X"},
                  {kString, 0x4103, "&Copy\tCtrl+C"},
                  {kString, 0x4104, "&Paste\tCtrl+V"},
                  {kString | kEnd, 0x4105, "&Delete\tDel"}});
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'Z', 0x4101},
                          {FVIRTKEY | FCONTROL, 'X', 0x4102},
                          {FVIRTKEY | FCONTROL, 'C', 0x4103},
                          {FVIRTKEY | FCONTROL, 'V', 0x4104}});
}

}  // namespace

#define TED_BUTTON(id, bitmap, keyword, toggle) \
  tlm_tool_desc { id, bitmap, keyword, toggle, kCommand, id, 0 }

const tlm_tool_desc ted_buttons[] = {
    TED_BUTTON(0x4702, "autoindent", "TED Options Auto-Indent", 1),
    TED_BUTTON(0x4003, "def_inc", "TED File Create Default Include File", 0),
    TED_BUTTON(0x4203, "tpl_ins", "TED Templates", 0),
    TED_BUTTON(0x4102, "cut", "TED Edit Cut", 0),
    TED_BUTTON(0x4103, "copy", "TED Edit Copy", 0),
    TED_BUTTON(0x4104, "paste", "TED Edit Paste", 0),
    TED_BUTTON(0x4101, "undo", "TED Edit Undo", 0),
    TED_BUTTON(0x4010, "fprint", "TED File Print", 0),
    TED_BUTTON(0x4403, "find_node", "TED Utilities Find Node in Design File", 0),
    TED_BUTTON(0x4411, "find_fled", "TED Utilities Find Node in Floorplan", 0),
    TED_BUTTON(0x4408, "find_text", "TED Utilities Find Text...", 0),
    TED_BUTTON(0x4409, "replace", "TED Utilities Search & Replace...", 0),
    TED_BUTTON(0x5051, "inc_indent", "TED Edit Increase Indent", 0),
    TED_BUTTON(0x5052, "dec_indent", "TED Edit Decrease Indent", 0),
    tlm_tool_desc{},
};

#undef TED_BUTTON

const tlm_cbox_desc ted_combo_boxes[] = {
    {0x4900, 0, "TED Options Font", "", {""}, 1, 1, kCommand, 0x4900},
    {0x4901, 0, "TED Options Text Size", "10", {"10", ""}, 0, 1, kCommand, 0x4901},
    tlm_cbox_desc{},
};

int ted_DllEntry() { return 1; }

int ted_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = 32;
  record->version = 1;
  record->module_type = MAPP_TYPE_EDITOR;
  record->editor_kind = 1;
  record->file_types[0] = 39;
  record->several_copies = 1;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  ge_strncpy(record->menu_text, "&Text Editor", sizeof record->menu_text);
  ge_strncpy(record->prefix, "TED", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "ted", sizeof record->bitmap_name);
  record->toolbar_buttons = ted_buttons;
  record->combo_boxes = ted_combo_boxes;
  record->palette_buttons = nullptr;
  return 1;
}

int ted_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  (void)frame;
  (void)client;
  ted_current_instance = instance;
  register_resources(instance);
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = ted_c_proc_main;
  wc.cbWndExtra = TED_WINDOW_EXTRA_BYTES;
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "icon");
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = TED_CLASS_NAME;
  const ATOM atom = RegisterClass(&wc);
  ted_c_sys_init();
  return atom != 0 ? 1 : 0;
}

HWND ted_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  ted_mdi_frame_window = frame;
  ted_mdi_client_window = client;
  ted_current_instance = instance;
  MDICREATESTRUCT create{};
  create.szClass = TED_CLASS_NAME;
  create.szTitle = "Text Editor";
  create.hOwner = instance;
  create.x = CW_USEDEFAULT;
  create.y = CW_USEDEFAULT;
  create.cx = CW_USEDEFAULT;
  create.cy = CW_USEDEFAULT;
  create.style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
  create.lParam = 0;
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

int ted_qls_exit() {
  ted_c_sys_end();
  return 1;
}

int ted_qls_debug() {
  MessageBox(ted_mdi_frame_window, "Debug me!", "Text Editor", MB_ICONHAND);
  return 1;
}
