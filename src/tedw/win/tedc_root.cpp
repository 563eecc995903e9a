// The text editor's module entry: attributes with the toolbar and combo-box
// tables, the window class, the menus and keys, and the debug entry.

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_resource.h"
#include "mw/mw_rsrc.h"
#include "tedw/win/tedc_internal.h"

namespace {

// Describes the text editor to the program that hosts it, then registers, opens and closes it.
// ted_qls_attributes hands out the static toolbar and combo-box tables, whose entries post
// WM_COMMAND numbers from the same family as the menus and keys. ted_qls_init registers the
// resources and the window class, and has to succeed before ted_qls_entry can create an MDI child
// of that class. The frame and client handles reach the rest of the editor through globals set in
// ted_qls_entry, while ted_qls_exit ends what ted_c_sys_init began.
constexpr std::uint32_t kCommand = 0x111;  // WM_COMMAND
constexpr UINT kPopup = MF_POPUP;
constexpr UINT kEnd = MF_END;
constexpr UINT kString = MF_STRING;
// Carries no kEnd flag, so it cannot be the last entry of a menu level; a string or pop-up entry
// has to close it.
constexpr MwMenuItemDef kSep{MF_SEPARATOR, 0, nullptr};

// The Options menu: Font first, then Text Size (the editor finds both by
// position), then the three switches.  The font menu is filled with the
// faces at run time.
void register_menus(HINSTANCE instance) {
  // The nesting is written as a flat list, in the manner of a Windows menu template: kPopup opens
  // a level and kEnd marks the last entry of the current one. On "&Options" kEnd therefore closes
  // the menu bar, not the Options menu, whose own end is "S&yntax Coloring". A new last entry must
  // take kEnd over from the old one. Text Size ids are 0x4600 plus the size, so 0x460A is 10 and
  // 0x4660 is 96; a new size must keep to that sum. "&&" shows as one ampersand.
  MwRegisterMenu(instance, "qlsmenu",
                 {{kPopup, 0, "&File"},
                  {kString, 0x4001, "Create Default Sym&bol"},
                  {kString, 0x4003, "Create Default Include &File"},
                  {kString, 0x4002, "&Edit Symbol"},
                  kSep,
                  {kString, 0x4004, "Hierarchy &Up"},
                  {kString, 0x4005, "Hierarchy &Down"},
                  {kString, 0x4007, "&Hierarchy Top"},
                  {kString, 0x4006, "Hierarchy Project &Top"},
                  kSep,
                  {kString, 0x4008, "&Print...\tCtrl+P"},
                  {kString | kEnd, 0x4009, "P&rint Setup..."},
                  {kPopup, 0, "&Edit"},
                  {kString, 0x4101, "&Undo\tCtrl+Z"},
                  kSep,
                  {kString, 0x4102, "Cu&t\tCtrl+X"},
                  {kString, 0x4103, "&Copy\tCtrl+C"},
                  {kString, 0x4104, "&Paste\tCtrl+V"},
                  {kString, 0x4105, "&Delete\tDel"},
                  kSep,
                  {kString, 0x5051, "&Increase Indent"},
                  {kString, 0x5052, "D&ecrease Indent"},
                  kSep,
                  {kString | kEnd, 0x4451, "Insert Page &Break"},
                  {kPopup, 0, "&Templates"},
                  {kString, 0x4201, "&OHDL Templates..."},
                  {kString | kEnd, 0x4202, "&VHDL Templates..."},
                  {kPopup, 0, "&Assign"},
                  {kString, 0x5013, "&Device..."},
                  {kString, 0x5000, "&Pin/Location/Chip..."},
                  {kString, 0x5012, "&Timing Requirements..."},
                  {kString, 0x5011, "&Clique..."},
                  {kString, 0x5010, "Logic &Options..."},
                  {kString, 0x5009, "Pro&be..."},
                  {kString, 0x5002, "Co&nnected Pins..."},
                  kSep,
                  {kString, 0x5008, "&Global Project Device Options..."},
                  {kString, 0x5014, "G&lobal Project Parameters..."},
                  {kString, 0x5007, "Global Project Timing &Requirements..."},
                  {kString, 0x5001, "Global Project Logic &Synthesis..."},
                  kSep,
                  {kString, 0x5006, "&Ignore Project Assignments..."},
                  {kString, 0x5005, "Cl&ear Project Assignments..."},
                  {kString, 0x5004, "Bac&k-Annotate Project..."},
                  kSep,
                  {kString | kEnd, 0x5003, "Convert Obsolete Assignment &Format"},
                  {kPopup, 0, "&Utilities"},
                  {kString, 0x4401, "&Go To...\tCtrl+G"},
                  kSep,
                  {kString, 0x4402, "&Find Text..."},
                  {kString, 0x4403, "Find &Node in Design File"},
                  {kString, 0x4410, "Find Node in Fl&oorplan"},
                  kSep,
                  {kString, 0x4404, "Find Ne&xt\tF3"},
                  {kString, 0x4405, "Find &Previous\tShift+F3"},
                  {kString, 0x4406, "Find &Last Edit"},
                  kSep,
                  {kString, 0x4407, "Search && &Replace..."},
                  kSep,
                  {kString, 0x5050, "&Match Brace\tCtrl+B"},
                  kSep,
                  {kString, 0x4501, "Delay &Source"},
                  {kString, 0x4502, "Delay &Target"},
                  {kString, 0x4503, "Delay &Cut"},
                  {kString, 0x4504, "Delay Pr&edict"},
                  {kString | kEnd, 0x4505, "Delay Cle&ar"},
                  {kPopup | kEnd, 0, "&Options"},
                  {kPopup, 0, "&Font"},
                  {kString | kEnd, 0x4800, "Fixedsys"},
                  {kPopup, 0, "&Text Size"},
                  {kString, 0x4606, "6"},
                  {kString, 0x4607, "7"},
                  {kString, 0x4608, "8"},
                  {kString, 0x4609, "9"},
                  {kString, 0x460A, "10"},
                  {kString, 0x460B, "11"},
                  {kString, 0x460C, "12"},
                  {kString, 0x460D, "13"},
                  {kString, 0x460E, "14"},
                  {kString, 0x460F, "15"},
                  {kString, 0x4610, "16"},
                  {kString, 0x4611, "17"},
                  {kString, 0x4612, "18"},
                  {kString, 0x4613, "19"},
                  {kString, 0x4614, "20"},
                  {kString, 0x4615, "21"},
                  {kString, 0x4616, "22"},
                  {kString, 0x4617, "23"},
                  {kString, 0x4618, "24"},
                  {kString, 0x4624, "36"},
                  {kString, 0x4630, "48"},
                  {kString, 0x4648, "72"},
                  {kString | kEnd, 0x4660, "96"},
                  kSep,
                  {kString, 0x4701, "Ta&b Stops..."},
                  {kString, 0x4702, "&Auto-Indent"},
                  {kString | kEnd, 0x4703, "S&yntax Coloring"}});
  // The right-button pop-up: its first sub-menu is shown.
  MwRegisterMenu(instance, "ted_right_button_menu",
                 {{kPopup | kEnd, 0, "Text"},
                  {kString, 0x4102, "Cu&t"},
                  {kString, 0x4103, "&Copy"},
                  {kString, 0x4104, "&Paste"},
                  {kString, 0x4105, "&Delete"},
                  kSep,
                  {kString, 0x4401, "&Go To..."},
                  {kString, 0x4403, "Find &Node in Design File"},
                  {kString, 0x4410, "Find Node in Fl&oorplan"},
                  kSep,
                  {kString, 0x4501, "Delay &Source"},
                  {kString, 0x4502, "Delay Ta&rget"},
                  {kString, 0x4503, "Delay C&ut"},
                  {kString, 0x4504, "Delay Pr&edict"},
                  {kString | kEnd, 0x4505, "Delay C&lear"}});
  // The key names after the tab in the menu texts are only text; these entries make the keys work,
  // so a changed key must be changed in both places. Each entry sends the id of its menu item, as
  // Ctrl+Z and Undo share 0x4101. With FVIRTKEY the capital letter is a virtual-key code, so Caps
  // Lock makes no difference, and FSHIFT alone separates Find Previous from Find Next.
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'Z', 0x4101},
                          {FVIRTKEY | FCONTROL, 'X', 0x4102},
                          {FVIRTKEY | FCONTROL, 'C', 0x4103},
                          {FVIRTKEY | FCONTROL, 'V', 0x4104},
                          {FVIRTKEY | FCONTROL, 'P', 0x4008},
                          {FVIRTKEY | FCONTROL, 'G', 0x4401},
                          {FVIRTKEY | FCONTROL, 'B', 0x5050},
                          {FVIRTKEY, VK_F3, 0x4404},
                          {FVIRTKEY | FSHIFT, VK_F3, 0x4405}});
}

// Everything is registered under the one module instance and a name, so code that loads a menu,
// key table or cursor has to use the same pair.
void register_resources(HINSTANCE instance) {
  register_menus(instance);
  MwRegisterCursor(instance, "ted_copy_cursor", 0, 0);
  MwRegisterCursor(instance, "ted_drag_drop_copy_cursor", 0, 0);
  MwRegisterCursor(instance, "ted_drag_drop_move_cursor", 0, 0);
  MwRegisterCursor(instance, "ted_margin_cursor", 0, 0);
  ted_w_dlg_register_templates(instance);
}

}  // namespace

// The id is used twice, to identify the button and as the command it sends. WM_COMMAND with the id
// and a final 0 has the shape of a menu choice, so the window procedure can treat a click and a
// menu item alike.
#define TED_BUTTON(id, bitmap, keyword, toggle) \
  tlm_tool_desc { id, bitmap, keyword, toggle, kCommand, id, 0 }

// Cut, Copy, Paste and Undo reuse their menu ids, but some buttons have ids of their own: print is
// 0x4010 here and 0x4008 in the menu, and find text is 0x4408 against 0x4402. A change to such a
// command has to cover both numbers. Only auto-indent sets the toggle value. The table is handed
// over as a bare pointer, so the empty last entry must stay last.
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

// The boxes send 0x4900 and 0x4901, not the 0x48xx and 0x46xx ids of the Font and Text Size menus,
// so a choice made here arrives as a different command. The size "10" is written twice in its row;
// keep the two in step.
const tlm_cbox_desc ted_combo_boxes[] = {
    {0x4900, 0, "TED Options Font", "", {""}, 1, 1, kCommand, 0x4900},
    {0x4901, 0, "TED Options Text Size", "10", {"10", ""}, 0, 1, kCommand, 0x4901},
    tlm_cbox_desc{},
};

int ted_DllEntry() { return 1; }

// Clears the whole record first, so any field not set below reads as zero or null, whatever the
// caller left in it. It needs no earlier call, since it uses only constants and static tables.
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
  // sizeof gives the room in the destination only while these members are arrays; were one made a
  // pointer, the limit would become the pointer's size.
  ge_strncpy(record->menu_text, "&Text Editor", sizeof record->menu_text);
  ge_strncpy(record->prefix, "TED", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "ted", sizeof record->bitmap_name);
  // Only the addresses are stored, so the tables must outlive the record; being static, they last
  // as long as the module is loaded.
  record->toolbar_buttons = ted_buttons;
  record->combo_boxes = ted_combo_boxes;
  record->palette_buttons = nullptr;
  return 1;
}

// Returns 1 only if the window class was registered. RegisterClass also fails when the class
// already exists for this instance, so a repeated call would return 0. ted_c_sys_init runs
// whatever the outcome, and its own result does not affect the return value.
int ted_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  (void)frame;
  (void)client;
  ted_current_instance = instance;
  register_resources(instance);
  // Zeroing leaves the class without a menu name, so registering "qlsmenu" does not by itself
  // attach it to the editor's windows.
  WNDCLASS wc{};
  // CS_OWNDC gives each window a private device context, so a selected font or colour stays in
  // force between uses. CS_DBLCLKS is needed for double-click messages to arrive at all, and the
  // two redraw styles repaint the whole window when its size changes.
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = ted_c_proc_main;
  // Each window gets this many bytes of its own, zeroed at creation; offsets used to reach them
  // must stay below this size.
  wc.cbWndExtra = TED_WINDOW_EXTRA_BYTES;
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "icon");
  // The null instance is required for a system cursor such as the I-beam.
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  // With the null brush Windows erases nothing, so the painting code must cover the whole client
  // area or old pixels remain. A stock object must not be deleted.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = TED_CLASS_NAME;
  const ATOM atom = RegisterClass(&wc);
  ted_c_sys_init();
  return atom != 0 ? 1 : 0;
}

// Creates one editor window and returns its handle, or null if creation fails, for instance
// because ted_qls_init has not registered the class. A later call overwrites the stored frame,
// client and instance.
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
  // SendMessage returns only after the client has handled the request, so the structure can live
  // on the stack. During creation the new window can reach it through lpCreateParams, but must not
  // keep that pointer afterwards.
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

int ted_qls_exit() {
  ted_c_sys_end();
  return 1;
}

// The message box is modal: the call returns only once it is dismissed. Its owner is the frame
// stored by ted_qls_entry; with a null handle the box would have no owner.
int ted_qls_debug() {
  MessageBox(ted_mdi_frame_window, "Debug me!", "Text Editor", MB_ICONHAND);
  return 1;
}
