// The Edit Ports/Parameters dialogs.  The full dialog shows a symbol
// instance's ports (used or not, and the bit mask that restricts each) and
// its parameters; the parameters-only dialog shows a symbol's own parameter
// list.  Every edit goes into the record at once; the caller applies the
// record only after OK.  The state is program-wide: one dialog at a time.

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gedw/main/gedc_ports.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"

namespace {

// Runs two modal dialogs that edit the record returned by lpm_pmf_current. The init functions set
// the shared state and fill the lists; after that each dialog procedure offers a command to
// parameter_command first and handles the rest itself. Ports are tied to their list rows by
// list_index, parameters by the name at the start of the row, so the rows must be rewritten
// whenever a port or parameter changes. Text typed in the parameter fields is committed when
// another row is chosen or OK is pressed. The lpm_ helpers convert masks and format rows without
// touching a dialog.
constexpr int kModule = 200, kPortName = 201, kUsed = 203, kUnused = 204, kNone = 205, kMask = 206, kAll = 207,
              kValue = 208, kPorts = 209, kParamName = 210, kParamValue = 211, kParams = 214, kAddChange = 215,
              kDeleteClear = 216, kRadix = 219, kHelp = 220, kDescription = 221;
// Longest name or value read from the parameter fields; item_text adds one more place for the
// terminating zero.
constexpr int kFieldMax = 149;
constexpr const char* kNoValue = "<none>";

// Dialog state.
lpm_pmf_port* current_port = nullptr;
lpm_pmf_prop* current_prop = nullptr;
const hlp_lpm_function* current_param_info = nullptr;
// Holds an LPM_RADIX_ constant and not the numeric base; base_of gives the number that strtol
// needs. It outlives the dialog until init_full sets it back to hexadecimal.
int mask_base = LPM_RADIX_HEX;
int add_button_mode = 1;     // 1 Change, 2 Add
int delete_button_mode = 3;  // 3 Clear, 4 Delete
// 0 while the full dialog runs, 1 for the parameters-only dialog. The init functions must set it
// before a parameter is shown, since change_buttons chooses captions by it.
int no_change_button_mode = 0;
// Becomes 1 when the name field gets the focus and 0 when a list row is chosen. It keeps
// follow_typed_name from reacting to names that the dialog itself writes into the field.
int displaying = 0;
bool rendering = false;  // the mask field is being written by the dialog itself

lpm_pmf* record() { return lpm_pmf_current(); }
bool full_dialog() { return no_change_button_mode == 0; }
int dialog_origin() { return full_dialog() ? 1 : 0; }

std::string item_text(HWND dialog, int id, int limit = kFieldMax) {
  std::string text(static_cast<std::size_t>(limit) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), limit + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Gives an empty string for a negative index or a row that would not fit the buffer. LB_GETTEXTLEN
// does not count the terminating zero, hence the limit of 511 for 512 bytes.
std::string list_line(HWND dialog, int id, LRESULT at) {
  char text[512] = "";
  if (at >= 0 && SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) < 511)
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

bool same_name(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
void read_only(HWND dialog, int id, bool on) { SendDlgItemMessage(dialog, id, EM_SETREADONLY, on ? TRUE : FALSE, 0); }

// SetDlgItemText raises EN_CHANGE before it returns, and the rendering flag tells the dialog
// procedure to ignore it. Clearing the modify flag matters as well: save_port_changes takes a set
// flag as an edit by the user.
void set_mask_text(HWND dialog, const std::string& text) {
  rendering = true;
  SetDlgItemText(dialog, kMask, text.c_str());
  SendDlgItemMessage(dialog, kMask, EM_SETMODIFY, FALSE, 0);
  rendering = false;
}

std::string to_binary(unsigned long v) {
  // The loop below produces nothing for zero, so zero needs its own answer. For 10 the loop puts
  // 0, 1, 0 and 1 in front one after another and gives 1010.
  if (v == 0) return "0";
  std::string out;
  while (v != 0 && out.size() < 130) {
    out.insert(out.begin(), static_cast<char>('0' + (v & 1)));
    v >>= 1;
  }
  return out;
}

// strtol with the 32-bit saturation of the mask values.
long read_number(const char* text, int base) {
  long v = std::strtol(text, nullptr, base);
  // Where long has 64 bits, strtol alone would let larger values through: 4294967295 comes back as
  // 2147483647 here.
  return std::min(std::max(v, static_cast<long>(INT_MIN)), static_cast<long>(INT_MAX));
}

int base_of(int radix) { return radix == LPM_RADIX_BIN ? 2 : radix == LPM_RADIX_DEC ? 10 : radix == LPM_RADIX_OCT ? 8 : 16; }

// --- Ports --------------------------------------------------------------------------------------

lpm_pmf_port* lookup_port(int index) {
  for (lpm_pmf_port* p = record() != nullptr ? record()->ports : nullptr; p != nullptr; p = p->next)
    if (p->list_index == index) return p;
  return nullptr;
}

void fill_port_list(HWND dialog) {
  SendDlgItemMessage(dialog, kPorts, LB_RESETCONTENT, 0, 0);
  for (lpm_pmf_port* p = record()->ports; p != nullptr; p = p->next) {
    const std::string line = lpm_port_line(*p);
    SendDlgItemMessage(dialog, kPorts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  // A second pass reads the rows back and looks for each port's text, so the row numbers come from
  // the list box itself and do not rest on the order of insertion.
  for (lpm_pmf_port* p = record()->ports; p != nullptr; p = p->next) {
    const std::string line = lpm_port_line(*p);
    const auto n = static_cast<int>(SendDlgItemMessage(dialog, kPorts, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (list_line(dialog, kPorts, i) == line) {
        p->list_index = i;
        break;
      }
  }
}

void render_mask(HWND dialog) {
  if (current_port == nullptr) return;
  bool fixed = false;
  // fixed comes back true when the value cannot be written in the chosen radix. The field then
  // holds a message in place of a number and must not be typed into.
  set_mask_text(dialog, lpm_convert_port_mask(current_port->mask, mask_base, &fixed));
  read_only(dialog, kMask, fixed);
}

void show_port(HWND dialog, lpm_pmf_port* port) {
  if (port == nullptr) return;
  SetDlgItemText(dialog, kPortName, port->name.c_str());
  CheckRadioButton(dialog, kUsed, kUnused, port->used != 0 ? kUsed : kUnused);
  enable(dialog, kMask, false);
  enable(dialog, kRadix, false);
  CheckDlgButton(dialog, kNone, BST_UNCHECKED);
  CheckDlgButton(dialog, kAll, BST_UNCHECKED);
  CheckDlgButton(dialog, kValue, BST_UNCHECKED);
  // Kind 0 is All and 1 is None, where the mask text plays no part and the field stays empty and
  // disabled. Any other kind shows the stored mask, and only then are the field and the radix list
  // enabled again.
  if (port->mask_kind == 0 || port->mask_kind == 1) {
    CheckDlgButton(dialog, port->mask_kind == 0 ? kAll : kNone, BST_CHECKED);
    set_mask_text(dialog, "");
    read_only(dialog, kMask, true);
  } else {
    CheckDlgButton(dialog, kValue, BST_CHECKED);
    render_mask(dialog);
    enable(dialog, kMask, true);
    enable(dialog, kRadix, true);
  }
}

// Brings the current port's line up to date.
void save_port_changes(HWND dialog) {
  if (current_port == nullptr) return;
  // Checked before the status, so that a typed mask turns an untouched port into a changed one and
  // its row gets rewritten.
  if (SendDlgItemMessage(dialog, kMask, EM_GETMODIFY, 0, 0) != 0) current_port->status = 1;
  if (current_port->status == 3) return;
  const std::string line = lpm_port_line(*current_port);
  const int at = current_port->list_index;
  // A list box cannot change the text of a row, so the row is deleted and inserted again at the
  // same index. That keeps list_index right for this port and the others, but loses the selection,
  // which is set again afterwards.
  SendDlgItemMessage(dialog, kPorts, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  SendDlgItemMessage(dialog, kPorts, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(line.c_str()));
  SendDlgItemMessage(dialog, kPorts, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void mark_port_changed(HWND dialog) {
  if (current_port == nullptr) return;
  // Status 3 is the untouched state, in which save_port_changes leaves the row alone. It has to
  // become 1 first, or the new setting would not show in the list; other states are kept.
  if (current_port->status == 3) current_port->status = 1;
  save_port_changes(dialog);
}

void mask_entered(HWND dialog) {
  if (current_port == nullptr) return;
  const std::string text = item_text(dialog, kMask, 129);
  // The message for values that are too big is not a mask. Parsing it would overwrite the stored
  // mask, so the field is locked and the record stays as it is.
  if (same_name(text, LPM_TOO_BIG)) {
    enable(dialog, kMask, false);
    read_only(dialog, kMask, true);
    return;
  }
  current_port->mask = lpm_mask_of_text(text, mask_base);
  save_port_changes(dialog);
}

void choose_mask_value(HWND dialog) {
  if (current_port == nullptr) return;
  // None, All and Mask are plain radio buttons, which do not move the mark when clicked, so the
  // handlers set all three themselves.
  CheckRadioButton(dialog, kNone, kValue, kValue);
  CheckDlgButton(dialog, kNone, BST_UNCHECKED);
  CheckDlgButton(dialog, kAll, BST_UNCHECKED);
  CheckDlgButton(dialog, kValue, BST_CHECKED);
  current_port->mask_kind = 2;
  enable(dialog, kMask, true);
  enable(dialog, kRadix, true);
  // The field stays locked while it shows the too-big message; otherwise the user could edit the
  // message as if it were a number.
  read_only(dialog, kMask, same_name(item_text(dialog, kMask, 129), LPM_TOO_BIG));
  mark_port_changed(dialog);
}

void choose_all_or_none(HWND dialog, int id) {
  if (current_port == nullptr) return;
  CheckDlgButton(dialog, kNone, id == kNone ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kAll, id == kAll ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kValue, BST_UNCHECKED);
  // Only the kind changes. The stored mask text stays in the record, but lpm_port_line ignores it
  // for kinds 0 and 1.
  current_port->mask_kind = id == kNone ? 1 : 0;
  set_mask_text(dialog, "");
  enable(dialog, kMask, false);
  enable(dialog, kRadix, false);
  read_only(dialog, kMask, true);
  mark_port_changed(dialog);
}

void on_port_list(HWND dialog) {
  const LRESULT at = SendDlgItemMessage(dialog, kPorts, LB_GETCURSEL, 0, 0);
  lpm_pmf_port* port = lookup_port(static_cast<int>(at));
  if (port == nullptr) return;
  // Has to come before show_port, because render_mask reads the mask from current_port and not
  // from the port passed in.
  current_port = port;
  show_port(dialog, port);
  SendDlgItemMessage(dialog, kPorts, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(port->name.c_str()));
  SendDlgItemMessage(dialog, kMask, EM_SETMODIFY, FALSE, 0);
}

// --- Parameters ---------------------------------------------------------------------------------

lpm_pmf_prop* lookup_prop(const std::string& name) {
  for (lpm_pmf_prop* p = record() != nullptr ? record()->props : nullptr; p != nullptr; p = p->next)
    if (same_name(p->name, name)) return p;
  return nullptr;
}

void fill_prop_list(HWND dialog) {
  SendDlgItemMessage(dialog, kParams, LB_RESETCONTENT, 0, 0);
  for (lpm_pmf_prop* p = record()->props; p != nullptr; p = p->next) {
    const std::string line = lpm_prop_line(*p);
    SendDlgItemMessage(dialog, kParams, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

// Caption and mode are set together because the mode decides what a click does in the full dialog,
// and add_button_mode also decides how commit_typed treats the typed fields.
void set_buttons(HWND dialog, const char* add, const char* del, int add_mode, int delete_mode) {
  SetDlgItemText(dialog, kAddChange, add);
  SetDlgItemText(dialog, kDeleteClear, del);
  add_button_mode = add_mode;
  delete_button_mode = delete_mode;
}
void add_mode_buttons(HWND dialog) { set_buttons(dialog, "&Add", "&Delete", 2, 4); }
// The Change captions of a parameter's origin; shown is set when it was
// shown from the list.
void change_buttons(HWND dialog, const lpm_pmf_prop& p, bool shown) {
  // A parameter with origin 1, the value the full dialog gives to those added in it, can be
  // deleted. Others can only be cleared in the full dialog, while the parameters-only dialog
  // offers Delete for them too.
  if (p.origin == 1) set_buttons(dialog, shown ? "&Change" : "C&hange", "&Delete", 1, 4);
  else if (full_dialog()) set_buttons(dialog, "C&hange", "C&lear", 1, 3);
  else set_buttons(dialog, "C&hange", "&Delete", 1, 4);
}

void fill_description(HWND dialog, const lpm_pmf_prop& p, bool with_values) {
  // Emptying a combo box also clears its edit field. show_prop therefore calls this function first
  // and writes the value afterwards; the other way round the value would vanish.
  if (GetDlgItem(dialog, kParamValue) != nullptr) SendDlgItemMessage(dialog, kParamValue, CB_RESETCONTENT, 0, 0);
  SetDlgItemText(dialog, kDescription, "Parameter Description:  not available");
  enable(dialog, kDescription, false);
  if (current_param_info == nullptr) return;
  for (int i = 0; i < current_param_info->count; ++i) {
    const hlp_lpm_param& d = current_param_info->params[i];
    // Unlike lookup_prop, this comparison is exact, including case.
    if (d.name == nullptr || p.name != d.name) continue;
    char text[600];
    std::snprintf(text, sizeof text, "Parameter Description:  %s", d.description != nullptr ? d.description : "");
    SetDlgItemText(dialog, kDescription, text);
    enable(dialog, kDescription, true);
    // The suggested values end at the first null or empty entry, or at HLP_LPM_MAX_VALUES if the
    // table is full.
    if (with_values)
      for (int v = 0; v < HLP_LPM_MAX_VALUES && d.values[v] != nullptr && d.values[v][0] != '\0'; ++v)
        SendDlgItemMessage(dialog, kParamValue, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.values[v]));
    return;
  }
}

void show_prop(HWND dialog, lpm_pmf_prop* p, bool with_values) {
  if (p == nullptr) return;
  fill_description(dialog, *p, with_values);
  SetDlgItemText(dialog, kParamName, p->name.c_str());
  SetDlgItemText(dialog, kParamValue, p->value.empty() ? kNoValue : p->value.c_str());
  change_buttons(dialog, *p, true);
}

// Starting at -1 searches the whole list. LB_FINDSTRING ignores case and accepts any row that
// begins with the text, so a hit can belong to a parameter with a longer name.
LRESULT find_prefix(HWND dialog, const std::string& name) {
  return SendDlgItemMessage(dialog, kParams, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
}

// Brings a parameter's line up to date.
void display_prop(HWND dialog, lpm_pmf_prop* p) {
  change_buttons(dialog, *p, false);
  const std::string line = lpm_prop_line(*p);
  const LRESULT at = find_prefix(dialog, p->name);
  // A prefix hit counts only if the row's full name agrees. When WID is added while only WIDTH is
  // listed, the search lands on WIDTH; without this check its row would be overwritten, but
  // instead WID gets a row of its own.
  if (at >= 0 && same_name(lpm_extract_name(list_line(dialog, kParams, at)), p->name)) {
    SendDlgItemMessage(dialog, kParams, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SendDlgItemMessage(dialog, kParams, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(line.c_str()));
  } else {
    SendDlgItemMessage(dialog, kParams, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    p->status = 2;
  }
}

void add_property(HWND dialog, int origin) {
  const std::string name = item_text(dialog, kParamName);
  std::string value = item_text(dialog, kParamValue);
  int has_value = 1;
  // An empty field and the placeholder both mean that the parameter has no value. The placeholder
  // itself is never stored; the field shows it and the record holds an empty string with has_value
  // 0.
  if (value.empty()) {
    SetDlgItemText(dialog, kParamValue, kNoValue);
    has_value = 0;
  } else if (value == kNoValue) {
    value.clear();
    has_value = 0;
  }
  if (name.empty()) return;
  lpm_pmf_prop* p = lookup_prop(name);
  // A name that already exists is updated and not added twice, so this function also serves as
  // Change in the parameters-only dialog.
  if (p != nullptr) {
    p->value = value;
    p->has_value = has_value;
    p->status = 1;
  } else {
    lpm_pmf_add_property(record(), name.c_str(), value.c_str(), has_value, origin);
    // The new entry is picked up at the head of the list, so this depends on lpm_pmf_add_property
    // inserting at the front.
    p = record()->props;
    p->status = 2;
  }
  display_prop(dialog, p);
}

// Works on the parameter whose name is in the field, not on the selected row. An empty or unknown
// name does nothing, where add_property would create an entry for an unknown one.
void change_property(HWND dialog) {
  const std::string name = item_text(dialog, kParamName);
  std::string value = item_text(dialog, kParamValue);
  lpm_pmf_prop* p = name.empty() ? nullptr : lookup_prop(name);
  if (p == nullptr) return;
  if (value == kNoValue) {
    value.clear();
    p->has_value = 0;
  } else {
    p->has_value = 1;
    if (value.empty()) SetDlgItemText(dialog, kParamValue, kNoValue);
  }
  p->value = value;
  p->status = 1;
  display_prop(dialog, p);
}

// The parameter stays in the record and in the list, only without a value; delete_property is the
// one that removes it.
void clear_property(HWND dialog) {
  const std::string name = item_text(dialog, kParamName);
  lpm_pmf_prop* p = name.empty() ? nullptr : lookup_prop(name);
  if (p == nullptr) return;
  p->value.clear();
  p->has_value = 0;
  SetDlgItemText(dialog, kParamValue, kNoValue);
  p->status = 1;
  display_prop(dialog, p);
}

void delete_property(HWND dialog) {
  const std::string name = item_text(dialog, kParamName);
  lpm_pmf_prop* p = name.empty() ? nullptr : lookup_prop(name);
  if (p == nullptr) return;
  // Walks the links rather than the entries, so removing the first parameter needs no special
  // case: the link is then record()->props itself.
  for (lpm_pmf_prop** link = &record()->props; *link != nullptr; link = &(*link)->next)
    if (*link == p) {
      *link = p->next;
      break;
    }
  // The row is looked up through p->name, so this has to happen before the entry is freed below.
  const LRESULT at = find_prefix(dialog, p->name);
  if (at >= 0) SendDlgItemMessage(dialog, kParams, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  delete p;
  current_prop = nullptr;
  SetDlgItemText(dialog, kParamName, "");
  SetDlgItemText(dialog, kParamValue, "");
}

// Commits what is typed in the parameter fields.
void commit_typed(HWND dialog) {
  // The mode left by the last shown or typed name decides: Change updates an existing parameter,
  // Add may create one. With the name field empty neither stores anything.
  if (add_button_mode == 1) change_property(dialog);
  else add_property(dialog, dialog_origin());
}

void follow_typed_name(HWND dialog) {
  std::string name = item_text(dialog, kParamName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) {
    SendDlgItemMessage(dialog, kParams, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    add_mode_buttons(dialog);
    return;
  }
  // A prefix is enough to move the selection while typing. With WIDTH in the list, typing WID
  // selects its row, but lookup_prop finds no parameter of that exact name, so the buttons stay at
  // Add; the final letters switch them to Change.
  const LRESULT at = find_prefix(dialog, name);
  if (at < 0) {
    SendDlgItemMessage(dialog, kParams, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    add_mode_buttons(dialog);
    return;
  }
  SendDlgItemMessage(dialog, kParams, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  if (lpm_pmf_prop* p = lookup_prop(name); p != nullptr) {
    display_prop(dialog, p);
    // display_prop may have deleted and reinserted the row, which drops the selection, so the row
    // is searched for and selected again.
    const LRESULT again = find_prefix(dialog, p->name);
    if (again >= 0) SendDlgItemMessage(dialog, kParams, LB_SETCURSEL, static_cast<WPARAM>(again), 0);
  } else {
    add_mode_buttons(dialog);
  }
}

void on_prop_list(HWND dialog) {
  // Must be cleared before show_prop writes the name field; otherwise the resulting EN_CHANGE
  // would run follow_typed_name in the middle of the update.
  displaying = 0;
  // Saves what was typed for the previous parameter before show_prop overwrites the fields. The
  // chosen row is read only after this, as the commit can rewrite or add rows.
  commit_typed(dialog);
  const LRESULT at = SendDlgItemMessage(dialog, kParams, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  lpm_pmf_prop* p = lookup_prop(lpm_extract_name(list_line(dialog, kParams, at)));
  if (p == nullptr) return;
  current_prop = p;
  show_prop(dialog, p, full_dialog());
  const LRESULT line = find_prefix(dialog, p->name);
  if (line >= 0) SendDlgItemMessage(dialog, kParams, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendDlgItemMessage(dialog, kParamName, EM_SETMODIFY, FALSE, 0);
  SendDlgItemMessage(dialog, kParamValue, EM_SETMODIFY, FALSE, 0);
}

void show_first_prop(HWND dialog, bool with_values) {
  current_prop = nullptr;
  if (record()->props == nullptr) return;
  // Takes the parameter from the top row of the list box, so the lists must be filled first. If
  // none is found, current_prop stays null and the init functions switch the buttons to Add.
  current_prop = lookup_prop(lpm_extract_name(list_line(dialog, kParams, 0)));
  show_prop(dialog, current_prop, with_values);
  SendDlgItemMessage(dialog, kParams, LB_SETCURSEL, 0, 0);
}

void look_up_module() {
  // This is a reference, so the name in the record itself becomes upper case. The description is
  // then looked up under that spelling.
  std::string& name = record()->module_name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  current_param_info = hlp_get_lpm_param_description(name.c_str());
}

void init_full(HWND dialog) {
  ge_dlg_center_window(dialog);
  // Both dialogs share the state, so whatever the last one left is reset here before any helper
  // reads it.
  no_change_button_mode = 0;
  displaying = 0;
  current_port = nullptr;
  current_prop = nullptr;
  SetDlgItemText(dialog, kModule, record()->module_name.c_str());
  if (hlp_is_macrofunction(record()->module_name.c_str()) != 0) {
    char caption[200];
    std::snprintf(caption, sizeof caption, "Help on %s", record()->module_name.c_str());
    SetDlgItemText(dialog, kHelp, caption);
  } else {
    SetDlgItemText(dialog, kHelp, "Help");
  }
  look_up_module();
  // The limit applies to typing only; text that the dialog sets itself may be longer.
  SendDlgItemMessage(dialog, kMask, EM_LIMITTEXT, 64, 0);
  enable(dialog, kDescription, false);
  int stop = 160;
  SendDlgItemMessage(dialog, kParams, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  int port_stops[2] = {160, 200};
  SendDlgItemMessage(dialog, kPorts, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(port_stops));
  SendDlgItemMessage(dialog, kRadix, CB_RESETCONTENT, 0, 0);
  for (const char* r : {"bin", "dec", "hex", "oct"})
    SendDlgItemMessage(dialog, kRadix, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r));
  // Index 2 is hex in the list above and must agree with mask_base on the next line, or the first
  // mask would be shown in a different radix than the one selected.
  SendDlgItemMessage(dialog, kRadix, CB_SETCURSEL, 2, 0);
  mask_base = LPM_RADIX_HEX;
  if (record()->ports != nullptr) {
    fill_port_list(dialog);
    // Row 0 exists only because fill_port_list has just numbered the rows. current_port is set
    // before show_port for the same reason as in on_port_list.
    current_port = lookup_port(0);
    show_port(dialog, current_port);
    SendDlgItemMessage(dialog, kPorts, LB_SETCURSEL, 0, 0);
  } else {
    enable(dialog, kMask, false);
    enable(dialog, kRadix, false);
  }
  fill_prop_list(dialog);
  show_first_prop(dialog, true);
  // With no parameter to show, the captions and modes would still be those of the previous dialog.
  if (current_prop == nullptr) add_mode_buttons(dialog);
}

void init_params_only(HWND dialog) {
  ge_dlg_center_window(dialog);
  // Makes full_dialog false, which gives added parameters origin 0 and offers Delete where the
  // full dialog has Clear.
  no_change_button_mode = 1;
  displaying = 0;
  current_port = nullptr;
  enable(dialog, kDescription, false);
  look_up_module();
  int stop = 160;
  SendDlgItemMessage(dialog, kParams, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  fill_prop_list(dialog);
  show_first_prop(dialog, false);
  if (current_prop == nullptr) add_mode_buttons(dialog);
}

void end_ok(HWND dialog) {
  // Text typed but not yet added or changed by its button is taken over too. This comes before the
  // sort so that a new parameter is sorted in with the rest.
  commit_typed(dialog);
  lpm_sort_property_list(record());
  record()->result = 1;
  EndDialog(dialog, 1);
}

void end_cancel(HWND dialog) {
  // Nothing is undone here: edits made so far remain in the record, and result 3 tells the caller
  // to disregard them.
  record()->result = 3;
  EndDialog(dialog, 0);
}

// Commands both dialogs share: the parameter fields and list, OK, Cancel.
bool parameter_command(HWND dialog, int id, int notification) {
  switch (id) {
    case kParamName:
      if (notification == EN_SETFOCUS) displaying = 1;
      else if (notification == EN_CHANGE && displaying != 0) follow_typed_name(dialog);
      return true;
    case kParams:
      if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK) on_prop_list(dialog);
      return true;
    case IDOK: end_ok(dialog); return true;
    case IDCANCEL: end_cancel(dialog); return true;
    default: return false;
  }
}

// Each access key names one control, whatever captions the parameter
// buttons show: N is the parameter's name (never Unused, which would mark the
// shown port unused), L is Clear; All, with no letter of its own left, is
// reached from None with an arrow key and Space.
void register_full(HINSTANCE instance) {
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  // LBS_USETABSTOPS is what makes the tabs in the formatted rows line up as columns, at the stops
  // set by the init functions.
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS;
  MwRegisterDialog(
      instance, "LPM_PMF_DLG",
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 380, 276, "Edit Ports/Parameters"},
      {{"STATIC", "", kModule, SS_LEFT, 6, 6, 300, 10},
       {"STATIC", "Ports:", -1, SS_LEFT, 6, 20, 60, 10},
       {"LISTBOX", "", kPorts, kList, 6, 32, 250, 70},
       {"STATIC", "", kPortName, SS_LEFT, 264, 32, 110, 10},
       {"BUTTON", "&Used", kUsed, kRadio | WS_GROUP | WS_TABSTOP, 264, 46, 50, 10},
       {"BUTTON", "Unus&ed", kUnused, kRadio, 318, 46, 50, 10},
       {"BUTTON", "N&one", kNone, BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 264, 60, 50, 10},
       {"BUTTON", "All", kAll, BS_RADIOBUTTON, 318, 60, 50, 10},
       {"BUTTON", "&Mask:", kValue, BS_RADIOBUTTON, 264, 74, 40, 10},
       {"EDIT", "", kMask, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 264, 88, 70, 12},
       {"COMBOBOX", "", kRadix, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 338, 88, 36, 60},
       {"STATIC", "Parameters:", -1, SS_LEFT, 6, 110, 60, 10},
       {"LISTBOX", "", kParams, kList, 6, 122, 250, 80},
       {"STATIC", "&Name:", -1, SS_LEFT, 6, 208, 30, 10},
       {"EDIT", "", kParamName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 206, 110, 12},
       {"STATIC", "&Value:", -1, SS_LEFT, 156, 208, 30, 10},
       {"COMBOBOX", "", kParamValue, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 190, 206, 110, 80},
       {"STATIC", "", kDescription, SS_LEFT, 6, 224, 368, 20},
       {"BUTTON", "&Add", kAddChange, BS_PUSHBUTTON | WS_TABSTOP, 264, 122, 56, 14},
       {"BUTTON", "&Delete", kDeleteClear, BS_PUSHBUTTON | WS_TABSTOP, 264, 140, 56, 14},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 84, 254, 56, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 150, 254, 56, 14},
       {"BUTTON", "Help", kHelp, BS_PUSHBUTTON | WS_TABSTOP, 216, 254, 80, 14}});
}

// Uses the same control numbers as the full dialog, so the parameter helpers work on either one
// without knowing which is open.
void register_params_only(HINSTANCE instance) {
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS;
  MwRegisterDialog(
      instance, "LPM_PMF_ENTER_PARAM_DLG",
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 330, 170, "Edit Parameters"},
      {{"LISTBOX", "", kParams, kList, 6, 6, 250, 90},
       {"STATIC", "&Name:", -1, SS_LEFT, 6, 104, 30, 10},
       {"EDIT", "", kParamName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 102, 100, 12},
       {"STATIC", "&Value:", -1, SS_LEFT, 146, 104, 30, 10},
       {"COMBOBOX", "", kParamValue, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 180, 102, 90, 80},
       {"STATIC", "", kDescription, SS_LEFT, 6, 122, 318, 20},
       {"BUTTON", "&Add", kAddChange, BS_PUSHBUTTON | WS_TABSTOP, 264, 6, 56, 14},
       {"BUTTON", "&Delete", kDeleteClear, BS_PUSHBUTTON | WS_TABSTOP, 264, 24, 56, 14},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 148, 56, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 170, 148, 56, 14}});
}

}  // namespace

// --- Pure helpers -------------------------------------------------------------------------------

std::string lpm_convert_port_mask(const std::string& mask, int radix, bool* fixed) {
  *fixed = false;
  // A stored mask has the form H"digits". Anything that does not start with H is shown as it
  // stands and stays editable.
  if (mask.empty() || mask[0] != 'H') return mask;
  // Drops the H, the opening quote and the closing quote. H"1F" has 5 characters, so 2 are taken
  // from index 2, giving 1F; that reads as 31 and shows as 11111 in binary, 31 in decimal or 37 in
  // octal.
  const std::string digits = mask.size() >= 3 ? mask.substr(2, mask.size() - 3) : std::string();
  long v = std::strtol(digits.c_str(), nullptr, 16);
  if (v > 0x7FFFFFFFL) v = 0x7FFFFFFFL;
  // The limit itself counts as too big, since a saturated value cannot be told from a real
  // 7FFFFFFF. Hexadecimal needs no conversion and returns the digits unchanged, however long; the
  // other radices return the message and set fixed.
  if (v >= 0x7FFFFFFFL) {
    if (radix == LPM_RADIX_HEX) return digits;
    *fixed = true;
    return LPM_TOO_BIG;
  }
  char text[140];
  switch (radix) {
    case LPM_RADIX_BIN: std::snprintf(text, sizeof text, "%s", to_binary(static_cast<unsigned long>(v)).c_str()); break;
    case LPM_RADIX_DEC: std::snprintf(text, sizeof text, "%d", static_cast<int>(v)); break;
    case LPM_RADIX_OCT: std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(v)); break;
    default: std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v)); break;
  }
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Inverse of lpm_convert_port_mask: the result is in the stored form whatever the radix. Decimal
// 31 becomes H"1F" and an empty field becomes H"0". Hexadecimal text is taken as typed, so it can
// be longer than 32 bits.
std::string lpm_mask_of_text(const std::string& text, int radix) {
  std::string digits;
  if (text.empty()) {
    digits = "0";
  } else if (radix == LPM_RADIX_HEX) {
    digits = text;
  } else {
    char out[16];
    // Larger input saturates: decimal 9999999999 is stored as H"7FFFFFFF", which
    // lpm_convert_port_mask then reports as too big for decimal. Eight digits at most, so 16 bytes
    // are enough.
    std::snprintf(out, sizeof out, "%X", static_cast<unsigned>(read_number(text.c_str(), base_of(radix))));
    digits = out;
  }
  return "H\"" + digits + "\"";
}

std::string lpm_port_line(const lpm_pmf_port& port) {
  std::string column = port.mask_kind == 0 ? "All" : port.mask_kind == 1 ? "None" : port.mask;
  // A mask of 30 characters keeps its first 23 and gets three dots and a closing quote, 27 in all,
  // exactly what the last column below prints at most.
  if (column.size() > 22) column = column.substr(0, 23) + "...\"";
  char line[200];
  std::snprintf(line, sizeof line, "%-36.35s\t%-7.6s\t%-28.27s", port.name.c_str(), port.used != 0 ? "Used" : "Unused",
                column.c_str());
  return line;
}

std::string lpm_prop_line(const lpm_pmf_prop& prop) {
  std::string column = prop.value.empty() || prop.has_value == 0 ? kNoValue : prop.value;
  // A value of 40 characters keeps 30 and gets three dots, which makes 33, the most that the
  // column prints.
  if (column.size() > 33) column = column.substr(0, 30) + "...";
  char line[200];
  // The name is padded to 32 but cut at 31, so at least one blank always follows it;
  // lpm_extract_name uses that blank as the end of the name.
  std::snprintf(line, sizeof line, "%-32.31s\t%-34.33s", prop.name.c_str(), column.c_str());
  return line;
}

// Recovers the name from a row made by lpm_prop_line: leading blanks are skipped and reading stops
// at the first blank or tab, or after 150 characters. An empty row gives an empty name.
std::string lpm_extract_name(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t end = i;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && end - i < 150) ++end;
  return line.substr(i, end - i);
}

// Insertion sort that relinks the existing entries, so pointers to them stay valid. Comparison is
// by strcmp, so upper case sorts before lower case, and equal names keep their order because the
// search moves past them. B, A, C grows as B, then A B, then A B C.
void lpm_sort_property_list(lpm_pmf* record) {
  if (record == nullptr) return;
  lpm_pmf_prop* sorted = nullptr;
  lpm_pmf_prop* p = record->props;
  while (p != nullptr) {
    // Read before p is linked into the sorted list, since that overwrites p->next.
    lpm_pmf_prop* next = p->next;
    lpm_pmf_prop** link = &sorted;
    while (*link != nullptr && std::strcmp((*link)->name.c_str(), p->name.c_str()) <= 0) link = &(*link)->next;
    p->next = *link;
    *link = p;
    p = next;
  }
  record->props = sorted;
}

int lpm_mask_base() { return mask_base; }

// --- The dialogs --------------------------------------------------------------------------------

void lpm_w_register_templates(HINSTANCE instance) {
  // Both templates are registered together, so finding the first one means there is nothing left
  // to do and repeated calls are harmless.
  if (instance == nullptr || FindResource(instance, "LPM_PMF_DLG", RT_DIALOG) != nullptr) return;
  register_full(instance);
  register_params_only(instance);
}

int lpm_w_pmf_dlg_enter(HINSTANCE instance, HWND parent) {
  // The dialog procedures use the record without checking it, so the dialog must not open without
  // one. A result of 1 means OK; Cancel, a missing record and a failure to open all give 0.
  if (record() == nullptr) return 0;
  return ge_dialog_box(instance, "LPM_PMF_DLG", parent, lpm_w_dlg_pmf_enter_proc) == 1 ? 1 : 0;
}

int lpm_w_pmf_enter_param_dlg(HINSTANCE instance, HWND parent) {
  if (record() == nullptr) return 0;
  return ge_dialog_box(instance, "LPM_PMF_ENTER_PARAM_DLG", parent, lpm_w_dlg_pmf_enter_param_proc) == 1 ? 1 : 0;
}

std::intptr_t lpm_w_dlg_pmf_enter_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_full(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam), notification = HIWORD(wparam);
  if (parameter_command(dialog, id, notification)) return TRUE;
  switch (id) {
    case kAddChange:
      if (add_button_mode == 1) change_property(dialog);
      else add_property(dialog, 1);
      return TRUE;
    case kDeleteClear:
      // The same button clears or deletes according to the mode that set_buttons stored along with
      // its caption.
      if (delete_button_mode == 3) clear_property(dialog);
      else delete_property(dialog);
      return TRUE;
    case kPorts:
      if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK) on_port_list(dialog);
      return TRUE;
    case kUsed:
    case kUnused:
      if (current_port == nullptr) return TRUE;
      current_port->used = id == kUsed ? 1 : 0;
      CheckRadioButton(dialog, kUsed, kUnused, id);
      mark_port_changed(dialog);
      return TRUE;
    case kNone:
    case kAll: choose_all_or_none(dialog, id); return TRUE;
    case kValue: choose_mask_value(dialog); return TRUE;
    case kMask:
      // Changes that set_mask_text makes are skipped; taking them as input would store the text
      // again and mark the port as changed merely because it was shown.
      if (notification == EN_CHANGE && !rendering) {
        // Typing into the field also selects the Mask option. This runs first so that mask_kind is
        // already 2 when mask_entered rewrites the row; otherwise the row would still say All or
        // None.
        if (GetFocus() == GetDlgItem(dialog, kMask)) choose_mask_value(dialog);
        mask_entered(dialog);
      }
      return TRUE;
    case kRadix:
      if (notification == CBN_SELCHANGE) {
        // The list holds bin, dec, hex and oct in that order, so index plus one has to match the
        // LPM_RADIX_ constants: hex at index 2 gives 3. Reordering the list would break this.
        mask_base = static_cast<int>(SendDlgItemMessage(dialog, kRadix, CB_GETCURSEL, 0, 0)) + 1;
        // Hexadecimal can show a mask of any length, so a field that was locked by the too-big
        // message is opened again before the mask is drawn.
        if (mask_base == LPM_RADIX_HEX) {
          enable(dialog, kMask, true);
          read_only(dialog, kMask, false);
        }
        render_mask(dialog);
      }
      return TRUE;
    case kHelp: {
      const std::string& name = record()->module_name;
      hlp_display_help_topic(hlp_is_macrofunction(name.c_str()) != 0 ? name.c_str() : "GED Edit Ports/Parameters");
      return TRUE;
    }
    default: return FALSE;
  }
}

std::intptr_t lpm_w_dlg_pmf_enter_param_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_params_only(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam), notification = HIWORD(wparam);
  if (parameter_command(dialog, id, notification)) return TRUE;
  switch (id) {
    // No mode check is needed, since add_property updates a parameter that exists and creates one
    // that does not. Origin 0 is what dialog_origin gives for this dialog as well.
    case kAddChange: add_property(dialog, 0); return TRUE;
    case kDeleteClear: delete_property(dialog); return TRUE;
    default: return FALSE;
  }
}
