// The system popups of every menu bar: File with Project inside it, Assign,
// Options, Window and Help with the active tool's help inside it.  A popup
// of the same name that the tool's own menu has is completed rather than
// duplicated: its items that repeat a system item are grayed, and the system
// items go in before (head) and after (tail) the tool's items.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_menu_internal.h"

namespace {

// The condition under which an item is inserted, decided by item_shown: editor_items and
// other_items exclude each other, and new_popup holds when the tool's menu had no such popup.
enum class shown { always, editor_items, other_items, new_popup };

// An id of 0 makes insert_items add a separator and ignore the text. Items without a condition are
// inserted every time.
struct sys_item {
  UINT id;           // 0: a separator
  const char* text;  // "%s" is the product name
  shown when = shown::always;
};

// A popup's system items and the tool items it grays.
struct popup_spec {
  // May hold "%s", as the tool-help title does; complete therefore takes the finished title as a
  // separate argument.
  const char* title;
  std::vector<sys_item> head;           // in front of the tool's items
  std::vector<sys_item> tail;           // after them
  std::vector<const char*> gray;        // always
  std::vector<const char*> gray_editor; // with an editor menu
  std::vector<const char*> gray_other;  // without one
};

// Usable wherever a separator has no condition; conditional ones are written out in the tables.
constexpr sys_item kSeparator{0, nullptr};

// The head starts with a separator because the Project popup normally stands above it. In the
// tail, the first separator and Hierarchy Project Top come and go together, so an editor's File
// menu ends in one separator and Exit. A text changed in head or tail must be changed in the gray
// lists too, or the tool's duplicate stays enabled.
const popup_spec kFile{
    "&File",
    {kSeparator, {6929, "&New..."}, {6930, "&Open...\tCtrl+O"}, {6931, "Delete File..."},
     {6932, "Retrie&ve...", shown::editor_items}, {6933, "&Close\tCtrl+F4", shown::editor_items},
     {6934, "&Save\tCtrl+S", shown::editor_items}, {6935, "Save &As...", shown::editor_items},
     {6936, "&Info...\tCtrl+I", shown::editor_items}},
    {{0, nullptr, shown::other_items}, {6937, "Hierarchy Project &Top\tCtrl+T", shown::other_items}, kSeparator,
     {6938, "E&xit %s\tAlt+F4"}},
    {"&New...", "&Open...\tCtrl+O", "Delete File...", "E&xit %s\tAlt+F4"},
    {"Retrie&ve...", "&Close\tCtrl+F4", "&Save\tCtrl+S", "Save &As...", "&Info...\tCtrl+I"},
    {"Hierarchy Project &Top\tCtrl+T"},
};

// The closing separator of the head sets these items off from the tool's own items below. The two
// texts in gray_editor have no entry in this popup's head; Back-Annotate Project is offered under
// Assign instead.
const popup_spec kProject{
    "Pro&ject",
    {{6912, "&Name...\tCtrl+J"}, {6913, "S&et Project to Current File\tCtrl+Shift+J"},
     {6914, "Save && Chec&k\tCtrl+K"}, {6915, "&Save && Compile\tCtrl+L"},
     {6916, "Sa&ve && Simulate\tCtrl+Shift+L"}, {6917, "Save, &Compile && Simulate\tCtrl+Shift+K"}, kSeparator,
     {6920, "&Archive..."}, kSeparator},
    {},
    {"&Name...\tCtrl+J", "S&et Project to Current File\tCtrl+Shift+J", "Save && Chec&k\tCtrl+K",
     "&Save && Compile\tCtrl+L", "Sa&ve && Simulate\tCtrl+Shift+L", "Save, &Compile && Simulate\tCtrl+Shift+K",
     "&Archive..."},
    {"Bac&k-Annotate Project...", "&Clear Assignments..."},
    {},
};

// The tail's first separator appears just in a popup made here, between head and tail. In a tool's
// own Assign popup the tail follows the tool's items directly.
const popup_spec kAssign{
    "&Assign",
    {{7680, "&Device..."}, {7681, "&Pin/Location/Chip..."}, {7682, "&Timing Requirements..."},
     {7683, "&Clique..."}, {7684, "Logic &Options..."}, {7685, "Pro&be..."}, {7686, "Co&nnected Pins..."}},
    {{0, nullptr, shown::new_popup}, {7687, "&Global Project Device Options..."},
     {7688, "G&lobal Project Parameters..."}, {7689, "Global Project Timing &Requirements..."},
     {7690, "Global Project Logic &Synthesis..."}, kSeparator, {7691, "&Ignore Project Assignments..."},
     {7692, "Cl&ear Project Assignments..."}, {7693, "Bac&k-Annotate Project..."}, kSeparator,
     {7694, "Convert Obsolete Assignment &Format"}},
    {"&Device...", "&Pin/Location/Chip...", "&Timing Requirements...", "&Clique...", "Logic &Options...",
     "Pro&be...", "Co&nnected Pins...", "&Global Project Device Options...", "G&lobal Project Parameters...",
     "Global Project Timing &Requirements...", "Global Project Logic &Synthesis...",
     "&Ignore Project Assignments...", "Cl&ear Project Assignments...", "Bac&k-Annotate Project..."},
    {},
    {},
};

// With an empty head, all the system items go below the tool's own.
const popup_spec kOptions{
    "&Options",
    {},
    {{7936, "&User Libraries..."}, {7937, "Color Pal&ette..."}, kSeparator, {7938, "Preference&s..."}},
    {"&User Libraries...", "Color Pal&ette...", "Preference&s..."},
    {},
    {},
};

// New Window depends on the editor condition and is grayed in the tool's popup just with an editor
// menu; the arranging commands are present for all tools.
const popup_spec kWindow{
    "&Window",
    {{8192, "&New Window", shown::editor_items}, {8193, "&Tile Horizontally\tShift+F4"}, {8194, "Tile &Vertically"},
     {8195, "&Cascade\tShift+F5"}, {8196, "&Arrange Icons"}},
    {},
    {"&Tile Horizontally\tShift+F4", "Tile &Vertically", "&Cascade\tShift+F5", "&Arrange Icons"},
    {"&New Window"},
    {},
};

// Help's items before the tool-help popup ...
const std::vector<sys_item> kHelpFirst{{12290, "&Search for Help on..."}, kSeparator,
                                       {12291, "Qu&ellis Table of Contents"}};
// ... and after it.
const popup_spec kHelp{
    "&Help",
    {kSeparator, {12299, "OH&DL"}, {12300, "&VHDL"}, {12301, "Megaf&unctions/LPM"},
     {12302, "Old-Style Macro&functions"}, {12303, "&Primitives"}, {12304, "Devi&ces && Adapters"}, kSeparator,
     {12305, "&Messages"}, {12306, "&Glossary"}, kSeparator, {12307, "&READ.ME"},
     {12308, "&New Features in This Release"}, {12309, "How &to Use %s Help"}, kSeparator,
     {12310, "&How to Use Help"}, {12311, "&About %s..."}},
    {},
    {"&Search for Help on...", "Qu&ellis Table of Contents", "OH&DL", "&VHDL", "Megaf&unctions/LPM",
     "Old-Style Macro&functions", "&Primitives", "Devi&ces && Adapters", "&Messages", "&Glossary", "&READ.ME",
     "&New Features in This Release", "How &to Use %s Help", "&How to Use Help", "&About %s..."},
    {},
    {},
};

// The title takes the active tool's name, while the item texts are fixed.
const popup_spec kToolHelp{
    "%s He&lp",
    {{12292, "&Table of Contents"}, {12293, "&Introduction"}, {12294, "&Basic Tools"}, {12295, "&Commands"},
     {12296, "&Procedures"}, {12297, "G&olden Rules"}, {12298, "&Shortcuts"}},
    {},
    {"&Table of Contents", "&Introduction", "&Basic Tools", "&Commands", "&Procedures", "G&olden Rules",
     "&Shortcuts"},
    {},
    {},
};

// A text with its "%s" filled.
std::string filled(const char* text, const char* name) {
  // Text without "%s" is returned untouched and never used as a format, so a percent sign in it
  // does no harm. Text with it may hold that one conversion and no other: "E&xit %s\tAlt+F4"
  // becomes "E&xit Quellis\tAlt+F4". The result is cut at 299 characters.
  if (text == nullptr || std::strstr(text, "%s") == nullptr) return text != nullptr ? text : "";
  char buffer[300];
  std::snprintf(buffer, sizeof buffer, text, name);
  return buffer;
}

// The buffer starts empty, so a separator reads as "". Texts beyond 256 characters are cut.
std::string menu_text(HMENU menu, int position) {
  char text[257] = "";
  GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// ok reports the insertion of a new popup or of items. A matching item that is no popup leaves ok
// true and popup null, so callers test both before going on.
struct popup_place {
  HMENU popup = nullptr;
  bool created = false;
  bool ok = true;
};

// Finds the popup of that title in the parent or makes it at position.
popup_place find_or_create(HMENU parent, const std::string& title, int position) {
  // Walks the whole menu instead of stopping at the first match, so that duplicates are noticed.
  // With several matches the error is reported and the last one is used.
  popup_place place;
  int matches = 0;
  const int count = GetMenuItemCount(parent);
  for (int i = 0; i < count; ++i) {
    if (!qls_menu_texts_match(menu_text(parent, i).c_str(), title.c_str())) continue;
    ++matches;
    place.popup = GetSubMenu(parent, i);
  }
  // The copy without ampersands serves the error messages; the menu itself gets the title with its
  // access key.
  char stripped[1001];
  std::snprintf(stripped, sizeof stripped, "%s", title.c_str());
  qls_strip_ampersands(stripped);
  if (matches > 1) qls_internal_error("Internal Error: More than one %s menu item in menu.", stripped);
  if (matches == 1 && place.popup == nullptr) qls_internal_error("Internal Error: Existent %s menu item is not a popup.", stripped);
  // Position -1 appends the new popup to the parent.
  if (matches == 0) {
    place.popup = qls_create_popup_menu();
    place.created = true;
    place.ok = qls_insert_menu(parent, position, MF_POPUP, reinterpret_cast<std::uintptr_t>(place.popup), title.c_str());
  }
  return place;
}

// Works by position, since the command ids of the tool's items are not known here. Texts are
// matched by their letters, after the product name has been filled in as it is for insertion.
void gray_tool_items(HMENU popup, const std::vector<const char*>& texts) {
  const int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const std::string item = menu_text(popup, i);
    // Separators have no text to compare.
    if (item.empty()) continue;
    for (const char* text : texts)
      if (qls_menu_texts_match(item.c_str(), filled(text, "Quellis").c_str()))
        EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
  }
}

bool item_shown(const sys_item& item, bool editor_items, bool created) {
  switch (item.when) {
    case shown::editor_items: return editor_items;
    case shown::other_items: return !editor_items;
    case shown::new_popup: return created;
    default: return true;
  }
}

// Inserts items from position (-1 appends) while the insertions succeed; the
// position after the last item placed.
bool insert_items(HMENU popup, const std::vector<sys_item>& items, int* position, bool editor_items, bool created) {
  // Items whose condition fails are skipped and do not move the position. Starting at 0, three
  // inserted items leave it at 3; a position of -1 stays -1, so the next item is appended as well.
  // On a failure the items already placed remain.
  for (const sys_item& item : items) {
    if (!item_shown(item, editor_items, created)) continue;
    const std::string text = filled(item.text, "Quellis");
    const bool ok = item.id == 0 ? qls_insert_menu(popup, *position, MF_SEPARATOR, 0, nullptr)
                                 : qls_insert_menu(popup, *position, MF_STRING, item.id, text.c_str());
    if (!ok) return false;
    if (*position >= 0) ++*position;
  }
  return true;
}

// Completes one popup; head items from first_position.
popup_place complete(HMENU parent, const popup_spec& spec, const std::string& title, int new_position,
                     int editor_menu, bool editor_items, int first_position = 0) {
  // Finds or makes the popup, grays the tool's duplicates, then inserts the system items.
  popup_place place = find_or_create(parent, title, new_position);
  if (!place.ok || place.popup == nullptr) return place;
  // Graying has to come before the insertion: afterwards the system's items would match the same
  // texts and be grayed themselves. A popup made here is still empty and needs none.
  if (!place.created) {
    gray_tool_items(place.popup, spec.gray);
    // editor_menu chooses the gray list, while editor_items decides which items are inserted. The
    // two differ when the floorplan editor is active.
    gray_tool_items(place.popup, editor_menu ? spec.gray_editor : spec.gray_other);
  }
  int head = first_position;
  int tail = -1;
  place.ok = insert_items(place.popup, spec.head, &head, editor_items, place.created) &&
             insert_items(place.popup, spec.tail, &tail, editor_items, place.created);
  return place;
}

// The editor items (Retrieve ... Info, New Window) belong to editors other
// than the floorplan editor.
bool editor_items_shown(int editor_menu) {
  return editor_menu != 0 && qls_active_module_type() != MAPP_TYPE_FLOORPLAN_EDITOR;
}

}  // namespace

// The pointer starts as null, so when no active window is delivered the answer is 0.
int qls_active_module_type() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  return active != nullptr ? qls_window_module_type(active) : 0;
}

int qls_add_sys_file_menu_items(HMENU menu, int editor_menu) {
  // Does the steps of complete itself, because the Project popup has to go in between graying and
  // inserting the File items.
  popup_place file = find_or_create(menu, kFile.title, 0);
  if (!file.ok || file.popup == nullptr) return 0;
  if (!file.created) {
    gray_tool_items(file.popup, kFile.gray);
    gray_tool_items(file.popup, editor_menu ? kFile.gray_editor : kFile.gray_other);
  }
  // Taken before the Project step to learn whether a popup was added. If the count grows from 5 to
  // 6, the head items start at 1, below Project; if the tool had its own Project popup, the count
  // stays and they start at 0.
  const int project_count = GetMenuItemCount(file.popup);
  if (!qls_add_sys_project_menu_items(file.popup, editor_menu)) return 0;
  // A new Project popup went to the top; the file items follow it.
  int head = GetMenuItemCount(file.popup) > project_count ? 1 : 0;
  int tail = -1;
  const bool editor_items = editor_items_shown(editor_menu);
  return insert_items(file.popup, kFile.head, &head, editor_items, file.created) &&
                 insert_items(file.popup, kFile.tail, &tail, editor_items, file.created)
             ? 1
             : 0;
}

// None of the Project items depends on the editor condition, so false is passed for it;
// editor_menu still selects the gray list.
int qls_add_sys_project_menu_items(HMENU file_popup, int editor_menu) {
  return complete(file_popup, kProject, kProject.title, 0, editor_menu, false).ok ? 1 : 0;
}

int qls_add_sys_assign_menu_items(HMENU menu) { return complete(menu, kAssign, kAssign.title, -1, 0, false).ok ? 1 : 0; }

int qls_add_sys_options_menu_items(HMENU menu) {
  return complete(menu, kOptions, kOptions.title, -1, 0, false).ok ? 1 : 0;
}

// Answers the popup's handle instead of 1 or 0. A menu with no items, or one whose count cannot be
// read, gets no Window popup.
HMENU qls_add_sys_window_menu_items(HMENU menu, int editor_menu) {
  if (GetMenuItemCount(menu) <= 0) return nullptr;
  return complete(menu, kWindow, kWindow.title, -1, editor_menu, editor_items_shown(editor_menu)).popup;
}

// The title is built on each call because it follows the active tool. A popup not yet present goes
// to the top of Help.
int qls_add_sys_app_help_menu_items(HMENU help_popup) {
  const std::string title = filled(kToolHelp.title, qls_get_active_app_name());
  return complete(help_popup, kToolHelp, title, 0, 0, false).ok ? 1 : 0;
}

// The order matters: the tool-help popup is placed first, kHelpFirst is then inserted at the top
// and pushes it down, and the remaining items go in behind it.
int qls_add_sys_help_menu_items(HMENU menu) {
  popup_place help = find_or_create(menu, kHelp.title, -1);
  if (!help.ok || help.popup == nullptr) return 0;
  if (!help.created) gray_tool_items(help.popup, kHelp.gray);
  if (!qls_add_sys_app_help_menu_items(help.popup)) return 0;
  int head = 0;
  if (!insert_items(help.popup, kHelpFirst, &head, false, help.created)) return 0;
  // The rest follows the tool-help popup.
  const std::string tool_help = filled(kToolHelp.title, qls_get_active_app_name());
  // The tool-help popup is searched for again, since in a tool's own Help menu it can stand
  // anywhere. In a new Help popup it has moved from 0 to 3 behind the three first items, so the
  // rest starts at 4.
  const int count = GetMenuItemCount(help.popup);
  for (int i = 0; i < count; ++i)
    if (qls_menu_texts_match(menu_text(help.popup, i).c_str(), tool_help.c_str())) head = i + 1;
  return insert_items(help.popup, kHelp.head, &head, false, help.created) ? 1 : 0;
}
