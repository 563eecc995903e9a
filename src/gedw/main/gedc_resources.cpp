// The editors' resources: the menus of the Graphic Editor and the Symbol
// Editor (the shell completes them with its own popups: the product menu
// goes first, so Edit stands at 2 and Options at 7), their keys, and the
// command layer's cursors.

#include "gedw/main/gedc_internal.h"

namespace {

// The menus are flat lists. A popup entry is followed directly by its items, and the item with
// kEnd closes that level, so what comes next belongs to the level above.
constexpr UINT kPopup = MF_POPUP;
// Put on the last entry of a level. A new last item must take the flag over from the old one, or
// the entries after it land in the wrong menu.
constexpr UINT kEnd = MF_END;
constexpr UINT kString = MF_STRING;
// An entry without id or text. It carries no kEnd, so it cannot be the last entry of a level.
constexpr MwMenuItemDef kSep{MF_SEPARATOR, 0, nullptr};

// The Options menu, the same in both editors: Font, Text Size and Line
// Style first.  The font submenu holds the built-in face until the faces
// are added at run time.
#define GED_OPTIONS_MENU(last_flags)                                                                           \
  {kPopup | (last_flags), 0, "&Options"}, {kPopup, 0, "&Font"}, {kString | kEnd, 16800, "Ovanti"},            \
      {kPopup, 0, "&Text Size"}, {kString, 16768, "6"}, {kString, 16769, "7"}, {kString, 16770, "8"},          \
      {kString, 16771, "9"}, {kString, 16772, "10"}, {kString, 16773, "11"}, {kString, 16774, "12"},          \
      {kString, 16775, "13"}, {kString, 16776, "14"}, {kString, 16777, "15"}, {kString, 16778, "16"},         \
      {kString, 16779, "17"}, {kString, 16780, "18"}, {kString, 16781, "19"}, {kString, 16782, "20"},         \
      {kString, 16783, "21"}, {kString, 16784, "22"}, {kString, 16785, "23"}, {kString, 16786, "24"},         \
      {kString, 16787, "36"}, {kString, 16788, "48"}, {kString, 16789, "72"}, {kString | kEnd, 16790, "96"},  \
      {kPopup, 0, "&Line Style"}, {kString, 16726, "&Solid"}, {kString, 16727, "&Dashed"},                     \
      {kString, 16728, "D&otted"}, {kString, 16729, "Dash-Do&t"}, {kString, 16730, "Dash-Dot-Do&t"},           \
      {kString | kEnd, 16731, "&Bus"}, kSep, {kString, 0x4163, "&Rubberbanding"}, kSep,                       \
      {kString, 0x4164, "Show &Probes"}, {kString, 0x4165, "Show P&ins/Locations/Chips"},                     \
      {kString, 0x4166, "Show &Cliques && Timing Requirements"}, {kString, 0x4167, "Show Logic &Options"},    \
      {kString, 0x4169, "Show Para&meters"}, {kString, 0x4168, "Show &All"}, kSep,                            \
      {kString, 0x4171, "Show &Guidelines"}, {kString, 0x4172, "Gui&deline Spacing..."}, kSep,                \
      {kString | kEnd, 0x4170, "S&nap to Grid"}

// Shared by both editors, so an id changed here changes in both menus. Fit in Window, Zoom In and
// Zoom Out have the ids of the palette buttons in gedc_root.cpp, which therefore send the same
// commands.
#define GED_VIEW_MENU                                                                                         \
  {kPopup, 0, "&View"}, {kString, 0x4122, "&Fit in Window\tCtrl+W"}, {kString, 0x4123, "Zoom &In"},           \
      {kString, 0x4124, "Zoom &Out"}, {kString, 0x4125, "&Normal Size\tCtrl+1"},                               \
      {kString, 0x4126, "&Maximum Size\tCtrl+2"}, kSep, {kString | kEnd, 0x4121, "&Go To..."}

// Also shared by both menus. 0x4143 and 0x4144 are the ids that register_keys binds to Ctrl+N and
// Ctrl+Shift+N, so menu and keys must be changed together.
#define GED_UTILITIES_MENU                                                                                    \
  {kPopup, 0, "&Utilities"}, {kString, 0x4139, "&Find Text..."},                                              \
      {kString, 0x4140, "Find &Node in Design File"}, {kString, 0x4300, "Find Node in Fl&oorplan"},            \
      {kString, 0x4141, "Find &Source"}, {kString, 0x4142, "Find &Destination"}, kSep,                        \
      {kString, 0x4143, "Find Ne&xt"}, {kString, 0x4144, "Find &Previous"}, {kString, 0x4145, "Find &Last Edit"}, \
      kSep, {kString | kEnd, 0x4146, "Search && &Replace..."}

// The bar holds seven popups, File at 0 to Options at 6. With the product menu in front of them
// each moves up by one, which gives Edit at 2 and Options at 7; a popup added or removed before
// Options breaks these positions.
void register_graphic_menu(HINSTANCE instance) {
  // Rotate carries both kPopup and kEnd: it is the last entry of Edit and opens a level of its
  // own. Its item for 270 degrees closes that level, and the View popup after it is back on the
  // bar. Options is the last popup of the bar, so its macro gets kEnd as argument; without it the
  // list would have no end at the top level.
  MwRegisterMenu(instance, "qlsmenu",
                 {{kPopup, 0, "&File"},
                  {kString, 0x4101, "Create Default Sym&bol"},
                  {kString, 0x4103, "Create Default Include &File"},
                  {kString, 0x4102, "&Edit Symbol"},
                  kSep,
                  {kString, 0x4104, "Hierarchy &Up"},
                  {kString, 0x4105, "Hierarchy &Down"},
                  {kString, 0x4106, "&Hierarchy Top"},
                  {kString, 0x4107, "Hierarchy Project &Top"},
                  kSep,
                  {kString, 0x4100, "Si&ze..."},
                  kSep,
                  {kString, 0x4109, "&Print...\tCtrl+P"},
                  {kString | kEnd, 0x410a, "P&rint Setup..."},
                  {kPopup, 0, "&Edit"},
                  {kString, 0x4110, "&Undo\tCtrl+Z"},
                  kSep,
                  {kString, 0x4111, "Cu&t\tCtrl+X"},
                  {kString, 0x4112, "&Copy\tCtrl+C"},
                  {kString, 0x4113, "&Paste\tCtrl+V"},
                  {kString, 0x4114, "&Delete\tDel"},
                  kSep,
                  {kString, 0x4115, "Toggle Connection D&ot"},
                  kSep,
                  {kString, 0x4116, "Flip &Horizontal"},
                  {kString, 0x4117, "Flip &Vertical"},
                  {kPopup | kEnd, 0, "&Rotate"},
                  {kString, 0x4118, "&90\xB0"},
                  {kString, 0x4119, "&180\xB0"},
                  {kString | kEnd, 0x4120, "&270\xB0"},
                  GED_VIEW_MENU,
                  {kPopup, 0, "&Symbol"},
                  {kString, 0x4127, "&Enter Symbol..."},
                  {kString, 0x4128, "&Update Symbol..."},
                  {kString | kEnd, 0x412a, "Edit &Ports/Parameters...\tCtrl+M"},
                  {kPopup, 0, "&Assign"},
                  {kString, 0x4130, "&Device..."},
                  {kString, 0x4133, "&Pin/Location/Chip..."},
                  {kString, 0x4138, "&Timing Requirements..."},
                  {kString, 0x4134, "&Clique..."},
                  {kString, 0x4135, "Logic &Options..."},
                  {kString, 0x4132, "Pro&be..."},
                  {kString, 0x4131, "Co&nnected Pins..."},
                  kSep,
                  {kString, 0x419a, "&Global Project Device Options..."},
                  {kString, 0x419b, "G&lobal Project Parameters..."},
                  {kString, 0x4137, "Global Project Timing &Requirements..."},
                  {kString, 0x4136, "Global Project Logic &Synthesis..."},
                  kSep,
                  {kString, 0x419c, "&Ignore Project Assignments..."},
                  {kString, 0x419d, "Cl&ear Project Assignments..."},
                  {kString, 0x419e, "Bac&k-Annotate Project..."},
                  kSep,
                  {kString | kEnd, 0x419f, "Convert Obsolete Assignment &Format"},
                  GED_UTILITIES_MENU,
                  GED_OPTIONS_MENU(kEnd)});
}

// Has seven popups like the Graphic Editor's menu, with Element in the place of Assign. Edit and
// Options therefore stand at the same positions in both editors, and code that finds a menu by
// position works for either.
void register_symbol_menu(HINSTANCE instance) {
  // The resource name is the one the Graphic Editor uses too; the two menus are told apart by the
  // instance they are registered for. Items common to both editors keep the same ids, so one
  // command handler can serve both.
  MwRegisterMenu(instance, "qlsmenu",
                 {{kPopup, 0, "&File"},
                  {kString, 0x4100, "Si&ze..."},
                  kSep,
                  {kString, 0x4109, "&Print...\tCtrl+P"},
                  {kString | kEnd, 0x410a, "P&rint Setup..."},
                  {kPopup, 0, "&Edit"},
                  {kString, 0x4110, "&Undo\tCtrl+Z"},
                  kSep,
                  {kString, 0x4111, "Cu&t\tCtrl+X"},
                  {kString, 0x4112, "&Copy\tCtrl+C"},
                  {kString, 0x4113, "&Paste\tCtrl+V"},
                  {kString, 0x4114, "&Delete\tDel"},
                  kSep,
                  {kString, 0x4116, "Flip &Horizontal"},
                  {kString, 0x4117, "Flip &Vertical"},
                  {kPopup | kEnd, 0, "&Rotate"},
                  {kString, 0x4118, "&90\xB0"},
                  {kString, 0x4119, "&180\xB0"},
                  {kString | kEnd, 0x4120, "&270\xB0"},
                  GED_VIEW_MENU,
                  {kPopup, 0, "&Symbol"},
                  {kString | kEnd, 0x412a, "Edit &Parameters...\tCtrl+M"},
                  {kPopup, 0, "E&lement"},
                  {kString | kEnd, 0x4129, "&Enter Pin Stub..."},
                  GED_UTILITIES_MENU,
                  GED_OPTIONS_MENU(kEnd)});
}

// The ids are those of the menu items, so a key arrives as the same WM_COMMAND as a choice from
// the menu. Both editors get this one table.
void register_keys(HINSTANCE instance) {
  // With FVIRTKEY the letters are virtual key codes, which equal the upper-case characters; a
  // lower-case letter would name another key. Ctrl+N and Ctrl+Shift+N are separate entries because
  // the modifiers must match exactly, so the shifted key does not trigger the plain one.
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'Z', 0x4110},
                          {FVIRTKEY | FCONTROL, 'X', 0x4111},
                          {FVIRTKEY | FCONTROL, 'C', 0x4112},
                          {FVIRTKEY | FCONTROL, 'V', 0x4113},
                          {FVIRTKEY, VK_DELETE, 0x4114},
                          {FVIRTKEY | FCONTROL, 'P', 0x4109},
                          {FVIRTKEY | FCONTROL, 'N', 0x4143},
                          {FVIRTKEY | FCONTROL | FSHIFT, 'N', 0x4144}});
}

#undef GED_OPTIONS_MENU
#undef GED_VIEW_MENU
#undef GED_UTILITIES_MENU

}  // namespace

// The cross cursor stands for the whole set: if it is found, all four count as registered and a
// second call does nothing. A cursor added to the set must be registered here along with the
// others. This has to run before ged_c_proc_set_cursor first loads its cursors.
void ged_c_register_resources(HINSTANCE instance) {
  if (FindResource(instance, "ged_cross_cursor", RT_CURSOR) != nullptr) return;
  MwRegisterCursor(instance, "ged_cross_cursor", 8, 8);
  MwRegisterCursor(instance, "ged_copy_cursor", 1, 1);
  MwRegisterCursor(instance, "ged_textt_cursor", 4, 8);
  MwRegisterCursor(instance, "ged_move_cursor", 8, 8);
}

// May be called again for the same instance, as ged_qls_entry does through ged_qls_init: a menu
// that is already there ends the call, and neither the menu nor the keys are registered twice.
// Without an instance nothing happens.
void ged_c_register_menus(HINSTANCE instance, int editor) {
  if (instance == nullptr || FindResource(instance, "qlsmenu", RT_MENU) != nullptr) return;
  // Any editor value other than GED_GRAPHIC gets the symbol menu.
  if (editor == GED_GRAPHIC) register_graphic_menu(instance);
  else register_symbol_menu(instance);
  register_keys(instance);
}

// Tells by how many places the bar's popups are shifted: 1 if the system menu of a maximized child
// stands first, otherwise 0. A missing frame, bar or window also gives 0.
int ged_c_menu_offset(HWND window) {
  HMENU bar = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  if (bar == nullptr || window == nullptr || (GetWindowLong(window, GWL_STYLE) & WS_MAXIMIZE) == 0) return 0;
  // A maximized child's system menu takes the bar's first place only where
  // the frame puts it there; this window layer shows it beside the bar.
  HMENU first = GetSubMenu(bar, 0);
  // The handles are compared instead of relying on the maximized style alone. GetSystemMenu with
  // FALSE just returns the window's menu handle and does not reset the menu.
  return first != nullptr && first == GetSystemMenu(window, FALSE) ? 1 : 0;
}

// The position counts from the product menu at 0, without a child's system menu. Position 2 gives
// Edit: the lookup uses 2 as it stands, or 3 if the system menu takes the first place.
HMENU ged_c_menu_at(int position) {
  if (ged_frame_hwnd == nullptr) return nullptr;
  HMENU bar = GetMenu(ged_frame_hwnd);
  if (bar == nullptr) return nullptr;
  // Callers must be ready for null: it comes back without a frame or bar, and GetSubMenu returns
  // it when the position has no popup.
  return GetSubMenu(bar, position + ged_c_menu_offset(ged_main_hwnd));
}
