// The New Node dialogs: one for waveform design files (name, default
// value, I/O and node type, secondary inputs) and one for channel files
// (name, default value, I/O type and a filtered list of the simulator
// netlist's names), with the dialog utilities they and the group, count,
// sort and find dialogs share.

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_rsrc.h"
#include "wedw/wed_wave.h"
#include "wedw/wedc_dlg_internal.h"
#include "wedw/weds2s_internal.h"

namespace {

// OK and Cancel have their own ids here, not the system's 1 and 2. The dialog manager still sends
// 2 for Escape and the close box, so both dialog procedures take kEscape as a second Cancel.
constexpr int kOk = 256;
constexpr int kCancel = 257;
constexpr int kEscape = 2;

enum : int {
  // Ids the code computes with must stay consecutive: kIoInput to kIoBuried follow I/O types 1 to
  // 3, and kTypeInput to kTypeComb follow node types 1 to 4. wdf_proc also relies on 263 to 269
  // being one unbroken run of radio buttons.
  kName = 259,
  kNameLabel = 146,
  kDefault = 262,
  kIoInput = 263,
  kIoOutput = 264,
  kIoBuried = 265,
  kIoFrame = 135,
  kTypeInput = 266,
  kTypeMachine = 267,
  kTypeReg = 268,
  kTypeComb = 269,
  kTypeFrame = 261,
  kSecond1 = 270,
  // The second and third secondary inputs are not in numeric order (270, 272, 271), so code that
  // walks them lists the ids instead of adding an index to kSecond1.
  kSecond2 = 272,
  kSecond3 = 271,
  kList = 137,
};

constexpr const char* kSection = "Waveform Editor";
// Indexed directly by the I/O type, so slot 0 is a filler for "none checked"; kTypeWords does the
// same for node types.
constexpr const char* kIoWords[] = {"", "INPUT", "OUTPUT", "BURIED"};
constexpr const char* kTypeWords[] = {"", "INPUT", "MACHINE", "REG", "COMB"};
constexpr int kNameChars = 128;
constexpr int kValueChars = 1024;

// The one edit record of both dialogs and what they work on.
struct edit_node {
  std::uint16_t node_id = 0;
  scf_node_info node{};
  // Filled from the caller's value on entry and replaced by the typed text only once OK has passed
  // its checks.
  char default_value[WED_NAME_SIZE] = "";
  int is_new = 0;
  // Nonzero when several nodes are edited at once: the name field is closed, and the names in the
  // record are neither read from the dialog nor replaced.
  int multi = 0;
  // Channel files only: nonzero opens the netlist name list and makes OK look the typed name up
  // among the netlist's groups.
  int netlist = 0;
  int types_editable = 0;
  // Result for the caller: 1 when the accepted name was found as a netlist group.
  int group = 0;
  wed_db_id db_id = WED_NULL_INST;
  sca_handle scf_handle = WED_NULL_SCF;
  int is_wdf = 0;
  // Owns the storage param.groups points into, so it must not be resized while the dialog is up.
  std::vector<s2s_group_choice> groups;
  s2s_dlg_param param{};
};
// The dialog procedures receive no context of their own and reach everything through this record.
// dialog_scope and take_arguments fill it before the dialog opens, and the scope's destructor
// resets it, so only one node dialog can be up at a time.
edit_node wed_edit_node;

// The document the group, count, sort and find dialogs work on.
wed_db_id dlg_db_id = WED_NULL_INST;
// Changes together with dlg_db_id. It is also the fallback file for
// wed_c_dlg_fill_combo_with_node_names when no node dialog is active.
sca_handle dlg_scf_handle = WED_NULL_SCF;

// Reads at most size characters. The buffer has one more for the terminator, which GetDlgItemText
// counts in its limit, and the string is then cut to the length really read. An empty or absent
// control gives "".
std::string item_text(HWND dialog, int id, int size = kValueChars) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Sets one button and clears the other two; iob 2, for instance, checks 264 and clears 263 and
// 265. A value outside 1 to 3 clears all three.
void check_io(HWND dialog, int iob) {
  for (int i = 1; i <= 3; ++i) CheckDlgButton(dialog, kIoInput + i - 1, i == iob ? BST_CHECKED : BST_UNCHECKED);
}
void check_type(HWND dialog, int type) {
  for (int t = 1; t <= 4; ++t) CheckDlgButton(dialog, kTypeInput + t - 1, t == type ? BST_CHECKED : BST_UNCHECKED);
}
// Inverse of check_io: 1 to 3, or 0 when no button is checked.
int checked_io(HWND dialog) {
  for (int i = 1; i <= 3; ++i)
    if (checked(dialog, kIoInput + i - 1)) return i;
  return 0;
}
int checked_type(HWND dialog) {
  for (int t = 1; t <= 4; ++t)
    if (checked(dialog, kTypeInput + t - 1)) return t;
  return 0;
}

// Each id goes through wed_c_dlg_enable_control with the same flag, so frames and labels turn grey
// along with their fields.
void enable_all(HWND dialog, std::initializer_list<int> ids, int enable) {
  for (int id : ids) wed_c_dlg_enable_control(dialog, id, enable);
}

// Only a new node gets a preselected level: X for a machine, 0 otherwise. For an existing node the
// field starts empty, and both OK handlers accept it empty in that case.
void fill_default_combo(HWND dialog) {
  SendDlgItemMessage(dialog, kDefault, CB_LIMITTEXT, kValueChars, 0);
  for (const char* level : {"0", "1", "X", "Z"})
    SendDlgItemMessage(dialog, kDefault, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
  if (wed_edit_node.is_new)
    SendDlgItemMessage(dialog, kDefault, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(wed_edit_node.node.attributes == WED_MACHINE_ITEM ? "X" : "0"));
}

// The template's caption is "Insert Node"; it is replaced when several nodes are edited or when
// the record already has a name. With several nodes the name field is closed before any name is
// put in it.
void start_name(HWND dialog, const char* caption_when_edit) {
  if (wed_edit_node.multi) {
    enable_all(dialog, {kName, kNameLabel}, 0);
    SetWindowText(dialog, caption_when_edit);
    return;
  }
  SendDlgItemMessage(dialog, kName, EM_LIMITTEXT, kNameChars, 0);
  SetDlgItemText(dialog, kName, wed_edit_node.node.name);
  if (wed_edit_node.node.name[0] != '\0') SetWindowText(dialog, caption_when_edit);
}

// Stores the choice in the record and remembers it in the configuration as the words behind
// WED_IO_TYPE and WED_NODE_TYPE. A type of 0 is stored in the record but leaves the configuration
// entry as it was. The OK handlers call this before their checks, so the entries change even when
// the name or value is then refused.
void save_types(int iob, int type) {
  wed_edit_node.node.iob_type = iob;
  wed_edit_node.node.attributes = type;
  if (iob >= 1 && iob <= 3) ge_put_app_cfg(kSection, "WED_IO_TYPE", kIoWords[iob]);
  if (type >= 1 && type <= 4) ge_put_app_cfg(kSection, "WED_NODE_TYPE", kTypeWords[type]);
}

// The shared checks of the name; 1 when taken.
bool name_ok(HWND dialog) {
  // The check reads the name, I/O type and node type from the record, not from the controls, so
  // take_name and save_types must have run first.
  const scf_node_info& n = wed_edit_node.node;
  if (wed_b_node_is_valid_node_name(wed_edit_node.db_id, wed_edit_node.scf_handle, n.name, n.iob_type, n.attributes,
                                    wed_edit_node.node_id, wed_edit_node.is_new, 1, wed_edit_node.multi))
    return true;
  wed_c_dlg_select_and_set_focus(dialog, kName);
  return false;
}

// Reports the error with the typed text and returns to the value field. The dialog stays open
// because the caller returns without EndDialog.
void refuse_value(HWND dialog, int err_code, const std::string& text) {
  wed_u_err_ask_user(err_code, text.c_str());
  wed_c_dlg_select_and_set_focus(dialog, kDefault);
}

// --- Waveform design files ---------------------------------------------------------------------

void wdf_init(HWND dialog) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
  start_name(dialog, "Edit Node");
  // A node with a nonzero group_count can't be turned into a machine here. No later click reopens
  // this button, since wdf_button only switches kTypeInput on and off.
  if (wed_edit_node.node.group_count > 0) wed_c_dlg_enable_control(dialog, kTypeMachine, 0);
  fill_default_combo(dialog);
  check_io(dialog, wed_edit_node.node.iob_type);
  check_type(dialog, wed_edit_node.node.attributes);
  for (int i = 0; i < 3; ++i) {
    // The index follows secondary_names, not the ids; kSecond1 + i would swap the second and third
    // inputs.
    const int id = i == 0 ? kSecond1 : i == 1 ? kSecond2 : kSecond3;
    // The list is filled before the text is set, so the node's present secondary name ends up in
    // the field even when it matches no entry.
    wed_c_dlg_fill_combo_with_node_names(dialog, id);
    SendDlgItemMessage(dialog, id, CB_LIMITTEXT, kValueChars, 0);
    SetDlgItemText(dialog, id, wed_edit_node.node.secondary_names[i]);
  }
  const int type = wed_edit_node.node.attributes;
  // INPUT and COMB nodes have no secondary inputs; only MACHINE and REG keep these fields open.
  if (type == 1 || type == 4) wed_c_dlg_enable_secondaries(dialog, 0);
  // Comes last so that it overrides whatever the node type left enabled.
  if (!wed_edit_node.types_editable) {
    wed_c_dlg_enable_attributes(dialog, 0);
    wed_c_dlg_enable_secondaries(dialog, 0);
    wed_c_dlg_enable_iob(dialog, 0);
  }
  ge_reset_hourglass();
  wed_c_dlg_select_and_set_focus(dialog, kName);
}

// Keeps the I/O type and node type consistent after each click. The buttons don't check
// themselves, so every case sets the state explicitly. INPUT as node type goes only with Input as
// I/O type, REG and COMB only with Output or Buried, and MACHINE with any of the three.
void wdf_button(HWND dialog, int id) {
  const bool editable = wed_edit_node.types_editable != 0;
  const int type = checked_type(dialog);
  switch (id) {
    case kIoInput:
      CheckRadioButton(dialog, kIoInput, kIoBuried, kIoInput);
      if (!editable) break;
      // REG and COMB can't be inputs, so they fall back to INPUT; a MACHINE stays as it is.
      if (type == 3 || type == 4) {
        check_type(dialog, 1);
        wed_c_dlg_enable_secondaries(dialog, 0);
      }
      wed_c_dlg_enable_control(dialog, kTypeInput, 1);
      break;
    case kIoOutput:
    case kIoBuried:
      CheckRadioButton(dialog, kIoInput, kIoBuried, id);
      if (!editable) break;
      // An INPUT that becomes an output or buried node turns into COMB. The secondary fields need
      // no change, as they are closed for both types.
      if (type == 1) check_type(dialog, 4);
      wed_c_dlg_enable_control(dialog, kTypeInput, 0);
      break;
    case kTypeInput:
      check_type(dialog, 1);
      wed_c_dlg_enable_secondaries(dialog, 0);
      check_io(dialog, 1);
      break;
    case kTypeMachine: {
      check_type(dialog, 2);
      wed_c_dlg_enable_secondaries(dialog, 1);
      const std::string value = item_text(dialog, kDefault);
      // A plain level or an empty field is replaced by X, the level a machine may start with; any
      // other text, such as a state name, is kept.
      if (value.empty() || value == "0" || value == "1" || value == "Z" || value == "X")
        SendDlgItemMessage(dialog, kDefault, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("X"));
      break;
    }
    case kTypeReg:
    case kTypeComb:
      // REG opens the secondary inputs and COMB closes them. If the I/O type was Input it moves to
      // Output, and the INPUT node type is closed to match.
      check_type(dialog, id == kTypeReg ? 3 : 4);
      wed_c_dlg_enable_secondaries(dialog, id == kTypeReg ? 1 : 0);
      if (checked_io(dialog) == 1) {
        check_io(dialog, 2);
        wed_c_dlg_enable_control(dialog, kTypeInput, 0);
      }
      break;
    default: break;
  }
}

// A default value for the node type: 0 when taken, else the error code.
int check_default_value(const std::string& text, int node_type, int is_new, int multi, wed_db_id db_id,
                        sca_handle h) {
  const bool machine = node_type == WED_MACHINE_ITEM;
  // An empty value is refused only for a single new machine; everywhere else it is taken.
  if (text.empty()) return machine && is_new && !multi ? WED_ERR_BAD_NODE_VALUE : 0;
  // Text that reads as a level suits a machine only when it is WED_LEVEL_X or 32 and above. Text
  // that doesn't read as a level is the reverse case: taken for a machine, refused for every other
  // type.
  std::int16_t level = -1;
  if (wed_b_node_string_to_value(db_id, h, text.c_str(), &level)) {
    if (machine && level != WED_LEVEL_X && level < 32) return WED_ERR_BAD_NODE_VALUE;
    return 0;
  }
  return machine ? 0 : WED_ERR_BAD_NEW_NODE_VALUE;
}

// The name typed; several nodes edited at once keep theirs.
void take_name(HWND dialog) {
  if (wed_edit_node.multi) return;
  ge_strncpy(wed_edit_node.node.name, item_text(dialog, kName).c_str(), sizeof wed_edit_node.node.name);
}

// Copies the controls into the record first and checks afterwards, because the checks read the
// record. Any refusal returns with the dialog still open; EndDialog with 1 is what lets the entry
// point copy the record back to the caller.
void wdf_ok(HWND dialog) {
  take_name(dialog);
  save_types(checked_io(dialog), checked_type(dialog));
  scf_node_info& n = wed_edit_node.node;
  // For REG and MACHINE the count is 3 even when some fields are blank, so each name keeps its
  // position. For the other types the names are cleared too, so none survives a change of type.
  if (n.attributes == 3 || n.attributes == 2) {
    const int ids[3] = {kSecond1, kSecond2, kSecond3};
    for (int i = 0; i < 3; ++i)
      ge_strncpy(n.secondary_names[i], item_text(dialog, ids[i]).c_str(), sizeof n.secondary_names[i]);
    n.secondary_count = 3;
  } else {
    n.secondary_count = 0;
    for (auto& s : n.secondary_names) s[0] = '\0';
  }
  if (!name_ok(dialog)) return;
  const std::string value = item_text(dialog, kDefault);
  if (const int err = check_default_value(value, n.attributes, wed_edit_node.is_new, wed_edit_node.multi,
                                          wed_edit_node.db_id, wed_edit_node.scf_handle)) {
    refuse_value(dialog, err, value);
    return;
  }
  ge_strncpy(wed_edit_node.default_value, value.c_str(), sizeof wed_edit_node.default_value);
  EndDialog(dialog, 1);
}

std::intptr_t wdf_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  // FALSE tells the dialog manager to leave the focus alone, as the init routine has already put
  // it on the name field.
  if (message == WM_INITDIALOG) {
    wdf_init(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  if (id == kCancel || id == kEscape) {
    EndDialog(dialog, 0);
  } else if (id == kOk) {
    wdf_ok(dialog);
  } else if (id >= kIoInput && id <= kTypeComb && HIWORD(wparam) == BN_CLICKED) {
    wdf_button(dialog, id);
  }
  return TRUE;
}

// --- Channel files -----------------------------------------------------------------------------

void scf_init(HWND dialog) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
  start_name(dialog, "Edit Node");
  fill_default_combo(dialog);
  check_io(dialog, wed_edit_node.node.iob_type);
  if (!wed_edit_node.types_editable) wed_c_dlg_enable_iob(dialog, 0);
  if (!wed_edit_node.netlist) {
    wed_c_dlg_enable_list_box(dialog, 0);
  } else {
    SetDlgItemText(dialog, WED_S2S_PATTERN, "*");
    SendDlgItemMessage(dialog, WED_S2S_PATTERN, EM_LIMITTEXT, kValueChars, 0);
    // A list box shows its horizontal scroll bar only once it has an extent wider than itself, so
    // long names need this.
    SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, 1000, 0);
    for (int box : {WED_S2S_INPUTS, WED_S2S_OUTPUTS}) CheckDlgButton(dialog, box, BST_CHECKED);
    for (int box : {WED_S2S_REGISTERED, WED_S2S_COMBINATORIAL, WED_S2S_ALL_KINDS, WED_S2S_MEMORY_BITS,
                    WED_S2S_MEMORY_WORDS})
      CheckDlgButton(dialog, box, BST_UNCHECKED);
    // Group and memory filters are offered only when the netlist has something for them: a
    // nonempty group list, or a RAM count above zero.
    const bool groups = !wed_edit_node.groups.empty();
    CheckDlgButton(dialog, WED_S2S_GROUPS, groups ? BST_CHECKED : BST_UNCHECKED);
    wed_c_dlg_enable_control(dialog, WED_S2S_GROUPS, groups);
    const bool memory = wed_s2s_get_snf_ram_count() > 0;
    wed_c_dlg_enable_control(dialog, WED_S2S_MEMORY_BITS, memory);
    wed_c_dlg_enable_control(dialog, WED_S2S_MEMORY_WORDS, memory);
  }
  ge_reset_hourglass();
  wed_c_dlg_select_and_set_focus(dialog, kName);
}

// Moves the selected list line into the record and the controls. A negative index (nothing
// selected) or a failed read leaves both as they were.
void scf_take_list_line(HWND dialog) {
  const LRESULT index = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  if (index < 0) return;
  std::string line(static_cast<std::size_t>(kValueChars) + 8, '\0');
  const LRESULT n = SendDlgItemMessage(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(line.data()));
  if (n < 0) return;
  line.resize(std::strlen(line.c_str()));
  wed_c_dlg_parse_list_line(line.c_str(), wed_edit_node.node.name, sizeof wed_edit_node.node.name,
                            &wed_edit_node.node.iob_type);
  SetDlgItemText(dialog, kName, wed_edit_node.node.name);
  check_io(dialog, wed_edit_node.node.iob_type);
  // The picked name starts out as an ordinary node; scf_ok looks it up again and sets the flag if
  // it is a group.
  wed_edit_node.group = 0;
}

void scf_ok(HWND dialog) {
  scf_node_info& n = wed_edit_node.node;
  take_name(dialog);
  const int iob = checked_io(dialog);
  // Channel files have no node type buttons, so the type follows from the I/O type: Input gives
  // INPUT (1), anything else COMB (4).
  save_types(iob, iob == 1 ? 1 : 4);
  n.secondary_count = 0;
  // The lookup makes sense only for one named node with a netlist behind it; several nodes keep
  // their names, so the flag stays 0 for them.
  if (n.name[0] != '\0' && !wed_edit_node.multi && wed_edit_node.netlist) {
    int tag = -1, group = 0;
    if (wed_s2s_get_snf_grp(n.name, &tag, &group)) wed_edit_node.group = 1;
  }
  if (!name_ok(dialog)) return;
  const std::string value = item_text(dialog, kDefault);
  // Stricter than the design file dialog: text that isn't a level, or a level of 32 and above, is
  // refused, so state names can't be entered here. An empty value is taken.
  if (!value.empty()) {
    std::int16_t level = -1;
    if (!wed_b_node_string_to_value(wed_edit_node.db_id, wed_edit_node.scf_handle, value.c_str(), &level) ||
        level >= 32) {
      refuse_value(dialog, WED_ERR_BAD_NEW_NODE_VALUE, value);
      return;
    }
  }
  ge_strncpy(wed_edit_node.default_value, value.c_str(), sizeof wed_edit_node.default_value);
  EndDialog(dialog, 1);
}

std::intptr_t scf_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    scf_init(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  switch (id) {
    case kCancel:
    case kEscape: EndDialog(dialog, 0); break;
    case kOk: scf_ok(dialog); break;
    case WED_S2S_LIST: wed_s2s_fill_names_list(dialog, &wed_edit_node.param); break;
    case kList:
      // Needs LBS_NOTIFY on the list box in the template. With several nodes selected a pick is
      // ignored, since one name can't apply to them all.
      if (HIWORD(wparam) == LBN_SELCHANGE && !wed_edit_node.multi) scf_take_list_line(dialog);
      break;
    case WED_S2S_INPUTS: case WED_S2S_OUTPUTS: case WED_S2S_REGISTERED: case WED_S2S_COMBINATORIAL:
    case WED_S2S_GROUPS: case WED_S2S_MEMORY_BITS: case WED_S2S_MEMORY_WORDS: case WED_S2S_ALL_KINDS:
      // These are automatic check boxes, so the clicked box already shows its new state when this
      // command arrives.
      wed_s2s_set_filter(dialog, id);
      break;
    // The radio buttons are not automatic, so the click takes effect only through this call.
    case kIoInput: case kIoOutput: case kIoBuried: CheckRadioButton(dialog, kIoInput, kIoBuried, id); break;
    default: break;
  }
  return TRUE;
}

// --- Templates ---------------------------------------------------------------------------------

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// The drop-down style keeps an editable field, so values and names that aren't in the list can be
// typed.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL;
// Not the automatic kind: a click only sends a command, and the handlers decide which buttons end
// up checked. kCheck below does toggle by itself.
constexpr DWORD kRadio = BS_RADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kFrame = BS_GROUPBOX;
constexpr DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// Runs at every entry but registers once: both templates are added together, so finding the first
// means both are there. Nothing happens before wed_instance is set.
void register_templates() {
  if (wed_instance == nullptr || FindResource(wed_instance, "WED_NEW_NODE_DLG", RT_DIALOG) != nullptr) return;
  // WS_GROUP on the first button of each radio set separates the I/O types from the node types for
  // the arrow keys. The ids must match the enum, and 260 and 278 to 280 the literals in
  // wed_c_dlg_enable_secondaries.
  MwRegisterDialog(wed_instance, "WED_NEW_NODE_DLG", {kModal, 0, 0, 260, 190, "Insert Node"},
                   {{"STATIC", "&Name:", kNameLabel, SS_LEFT, 8, 10, 50, 10},
                    {"EDIT", "", kName, kField, 64, 8, 130, 12},
                    {"STATIC", "&Default Value:", -1, SS_LEFT, 8, 26, 55, 10},
                    {"COMBOBOX", "", kDefault, kCombo, 64, 24, 130, 60},
                    {"BUTTON", "I/O Type", kIoFrame, kFrame, 8, 42, 70, 56},
                    {"BUTTON", "&Input", kIoInput, kRadio | WS_GROUP, 14, 54, 60, 10},
                    {"BUTTON", "&Output", kIoOutput, kRadio, 14, 66, 60, 10},
                    {"BUTTON", "&Buried", kIoBuried, kRadio, 14, 78, 60, 10},
                    {"BUTTON", "Node Type", kTypeFrame, kFrame, 86, 42, 80, 68},
                    {"BUTTON", "I&NPUT", kTypeInput, kRadio | WS_GROUP, 92, 54, 70, 10},
                    {"BUTTON", "&MACHINE", kTypeMachine, kRadio, 92, 66, 70, 10},
                    {"BUTTON", "&REG", kTypeReg, kRadio, 92, 78, 70, 10},
                    {"BUTTON", "&COMB", kTypeComb, kRadio, 92, 90, 70, 10},
                    {"BUTTON", "Secondary Inputs", 260, kFrame, 8, 114, 186, 70},
                    {"STATIC", "&1:", 278, SS_LEFT, 14, 128, 12, 10},
                    {"COMBOBOX", "", kSecond1, kCombo, 28, 126, 160, 60},
                    {"STATIC", "&2:", 279, SS_LEFT, 14, 144, 12, 10},
                    {"COMBOBOX", "", kSecond2, kCombo, 28, 142, 160, 60},
                    {"STATIC", "&3:", 280, SS_LEFT, 14, 160, 12, 10},
                    {"COMBOBOX", "", kSecond3, kCombo, 28, 158, 160, 60},
                    {"BUTTON", "OK", kOk, kDefaultButton, 204, 8, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 204, 26, 50, 14}});
  // Id 261 (kTypeFrame) frames the netlist names here, where the other form has its node types;
  // wed_c_dlg_enable_list_box relies on that.
  MwRegisterDialog(wed_instance, "WED_NEW_SCF_NODE_DLG", {kModal, 0, 0, 340, 200, "Insert Node"},
                   {{"STATIC", "&Name:", kNameLabel, SS_LEFT, 8, 10, 50, 10},
                    {"EDIT", "", kName, kField, 64, 8, 150, 12},
                    {"STATIC", "&Default Value:", -1, SS_LEFT, 8, 26, 55, 10},
                    {"COMBOBOX", "", kDefault, kCombo, 64, 24, 150, 60},
                    {"BUTTON", "I/O Type", kIoFrame, kFrame, 8, 42, 70, 56},
                    {"BUTTON", "&Input", kIoInput, kRadio | WS_GROUP, 14, 54, 60, 10},
                    {"BUTTON", "&Output", kIoOutput, kRadio, 14, 66, 60, 10},
                    {"BUTTON", "&Buried", kIoBuried, kRadio, 14, 78, 60, 10},
                    {"BUTTON", "Netlist Names", kTypeFrame, kFrame, 86, 42, 248, 152},
                    {"STATIC", "Node Name &Filter:", 150, SS_LEFT, 92, 54, 70, 10},
                    {"EDIT", "", WED_S2S_PATTERN, kField, 164, 52, 110, 12},
                    {"BUTTON", "&List", WED_S2S_LIST, kPush, 280, 51, 48, 14},
                    {"STATIC", "Names:", 151, SS_LEFT, 92, 70, 70, 10},
                    {"LISTBOX", "", kList, WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | WS_TABSTOP, 92, 80,
                     160, 108},
                    {"BUTTON", "Inputs", WED_S2S_INPUTS, kCheck, 258, 80, 72, 10},
                    {"BUTTON", "Outputs", WED_S2S_OUTPUTS, kCheck, 258, 92, 72, 10},
                    {"BUTTON", "Registered", WED_S2S_REGISTERED, kCheck, 258, 104, 72, 10},
                    {"BUTTON", "Combinatorial", WED_S2S_COMBINATORIAL, kCheck, 258, 116, 72, 10},
                    {"BUTTON", "Groups", WED_S2S_GROUPS, kCheck, 258, 128, 72, 10},
                    {"BUTTON", "Memory Bits", WED_S2S_MEMORY_BITS, kCheck, 258, 140, 72, 10},
                    {"BUTTON", "Memory Words", WED_S2S_MEMORY_WORDS, kCheck, 258, 152, 72, 10},
                    {"BUTTON", "All", WED_S2S_ALL_KINDS, kCheck, 258, 164, 72, 10},
                    {"BUTTON", "Synonyms", WED_S2S_SYNONYMS, kCheck, 258, 176, 72, 10},
                    {"BUTTON", "OK", kOk, kDefaultButton, 8, 120, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 8, 138, 50, 14}});
}

// Binds the shared record and the dialog document to one editor window for the length of a call.
// Callers must test reading before opening the dialog and copy results out before the scope ends,
// because the destructor wipes them.
struct dialog_scope {
  explicit dialog_scope(wed_ctrl_inst* ctrl) {
    wed_edit_node.db_id = ctrl->db_id;
    wed_edit_node.scf_handle = ctrl->scf_handle;
    wed_edit_node.is_wdf = wed_b_inst_get_file_type(ctrl->db_id) == WED_WDF_FILE;
    dlg_db_id = ctrl->db_id;
    dlg_scf_handle = ctrl->scf_handle;
    // The dialogs read node records and check names: under a read session
    // of their own (nested in the caller's when it has one).
    reading = wed_request_read_scf(ctrl->db_id, ctrl->scf_handle, 0) != 0;
  }
  ~dialog_scope() {
    // The session is ended first, while the record still holds the handles it was opened with, and
    // only if it was granted.
    if (reading) wed_end_request_read_scf(wed_edit_node.db_id, wed_edit_node.scf_handle, 0);
    wed_edit_node = edit_node{};
    // Set to null, not to what was there before: a document chosen earlier with
    // wed_c_dlg_set_dlg_db_id must be set again after a node dialog.
    dlg_db_id = WED_NULL_INST;
    dlg_scf_handle = WED_NULL_SCF;
  }
  dialog_scope(const dialog_scope&) = delete;
  dialog_scope& operator=(const dialog_scope&) = delete;
  bool reading = false;
};

// Must follow dialog_scope, which supplies the document. The node is copied whole, so the caller's
// record stays untouched until OK; a null value counts as empty text.
void take_arguments(std::uint16_t node_id, const scf_node_info* node, const char* value, int types_editable,
                    int is_new, int multi) {
  wed_edit_node.node_id = node_id;
  wed_edit_node.node = *node;
  ge_strncpy(wed_edit_node.default_value, value != nullptr ? value : "", sizeof wed_edit_node.default_value);
  wed_edit_node.types_editable = types_editable;
  wed_edit_node.is_new = is_new;
  wed_edit_node.multi = multi;
}

wed_ctrl_inst* ctrl_of(HWND window) { return wed_c_inst_get_ctrl_id(window); }

}  // namespace

// --- Utilities -----------------------------------------------------------------------------------

void wed_c_dlg_enable_secondaries(HWND dialog, int enable) {
  // Covers the frame (260), the three fields and their labels (278 to 280).
  enable_all(dialog, {260, kSecond1, 278, kSecond3, 279, kSecond2, 280}, enable);
}
void wed_c_dlg_enable_attributes(HWND dialog, int enable) {
  enable_all(dialog, {kTypeFrame, kTypeInput, kTypeMachine, kTypeReg, kTypeComb}, enable);
}
void wed_c_dlg_enable_iob(HWND dialog, int enable) { enable_all(dialog, {kIoFrame, kIoInput, kIoOutput, kIoBuried}, enable); }
void wed_c_dlg_enable_list_box(HWND dialog, int enable) {
  enable_all(dialog, {261, 141, 142, 145, 290, 291, 114, 144, 147, 143, 136, 150, 134, 151, 137}, enable);
}

// Names are added per I/O type, inputs first, each search resuming from the last id found. Without
// an open file the list stays empty and the result is still 1. A search that fails ends its I/O
// type just as one that finds nothing more.
int wed_c_dlg_fill_combo_with_node_names(HWND dialog, int id) {
  const sca_handle h = wed_edit_node.scf_handle != WED_NULL_SCF ? wed_edit_node.scf_handle : dlg_scf_handle;
  if (h == WED_NULL_SCF) return 1;
  for (std::int32_t iob : {SCA_INPUT, SCA_OUTPUT, SCA_BURIED}) {
    std::uint16_t at = 0;
    for (;;) {
      std::uint16_t found_id = 0;
      int found = 0;
      if (sca_find_node(h, "*", iob, at, &found_id, &found) != SCA_OK || !found) break;
      scf_node_info info{};
      if (sca_get_node_info(h, found_id, &info) != SCA_OK) return 0;
      SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info.name));
      at = found_id;
    }
  }
  return 1;
}

// The choice holds until it is cleared or replaced, or until a node dialog closes.
void wed_c_dlg_set_dlg_db_id(HWND window) {
  dlg_db_id = wed_c_inst_get_db_id(window);
  dlg_scf_handle = wed_c_inst_get_scf_handle(window);
}
void wed_c_dlg_clear_dlg_db_id() {
  dlg_db_id = WED_NULL_INST;
  dlg_scf_handle = WED_NULL_SCF;
}
wed_db_id wed_c_dlg_get_dlg_db_id() { return dlg_db_id; }
sca_handle wed_c_dlg_get_dlg_scf_handle() { return dlg_scf_handle; }

// Drops a leading " -> ", cuts the name at the first blank and takes the letter two places after
// it. " -> q1 (O)" becomes "q1 (O)"; the blank is at 2, so position 4 gives O: name q1, output. B
// gives buried; any other letter, or a line without a blank, gives input.
void wed_c_dlg_parse_list_line(const char* line, char* name, int size, std::int32_t* iob) {
  std::string text = line;
  if (text.rfind(" -> ", 0) == 0) text.erase(0, 4);
  const std::size_t blank = text.find(' ');
  const char letter = blank != std::string::npos && blank + 2 < text.size() ? text[blank + 2] : '\0';
  if (blank != std::string::npos) text.resize(blank);
  ge_strncpy(name, text.c_str(), static_cast<unsigned>(size));
  *iob = letter == 'O' ? SCA_OUTPUT : letter == 'B' ? SCA_BURIED : SCA_INPUT;
}

int wed_c_dlg_check_default_value(const char* text, int node_type, int is_new, int multi, wed_db_id db_id,
                                  sca_handle scf_handle) {
  return check_default_value(text, node_type, is_new, multi, db_id, scf_handle);
}

// --- Entry points --------------------------------------------------------------------------------

int wed_c_dlg_create_wdf_new_node_dlg(HWND window, std::uint16_t node_id, scf_node_info* node, char* value,
                                      int types_editable, int is_new, int multi) {
  wed_register_string_table();
  register_templates();
  wed_ctrl_inst* ctrl = ctrl_of(window);
  if (ctrl == nullptr) return 0;
  const dialog_scope scope(ctrl);
  if (!scope.reading) return 0;
  take_arguments(node_id, node, value, types_editable, is_new, multi);
  // Anything but 1, whether Cancel or a dialog that didn't open, leaves the caller's node and
  // value unchanged.
  if (ge_dialog_box(wed_instance, "WED_NEW_NODE_DLG", window, wdf_proc) != 1) return 0;
  wed_edit_node.node.secondary_count = (wed_edit_node.node.attributes == 3 || wed_edit_node.node.attributes == 2) ? 3 : 0;
  *node = wed_edit_node.node;
  // Copies without a length, so the caller's buffer must hold WED_NAME_SIZE characters.
  std::strcpy(value, wed_edit_node.default_value);
  return 1;
}

// The channel file counterpart of the function above, with the same contract for node and
// value_text. The unnamed pointer argument is ignored, and is_group may be null.
int wed_c_dlg_create_scf_new_node_dlg(wed_ctrl_inst* ctrl, std::uint16_t node_id, scf_node_info* node,
                                      char* value_text, int types_editable, int is_new, int multi, int netlist_used,
                                      void*, int* is_group) {
  wed_register_string_table();
  register_templates();
  if (ctrl == nullptr) return 0;
  const dialog_scope scope(ctrl);
  if (!scope.reading) return 0;
  take_arguments(node_id, node, value_text, types_editable, is_new, multi);
  wed_edit_node.netlist = netlist_used;
  if (netlist_used) {
    // A netlist whose group names can't be read stops the call before any dialog appears. The
    // pointer in param is taken only after the list is complete, since growing the list could move
    // its storage.
    if (!wed_s2s_get_snf_grp_names(&wed_edit_node.groups)) return 0;
    wed_edit_node.param.groups = wed_edit_node.groups.data();
    wed_edit_node.param.group_count = static_cast<int>(wed_edit_node.groups.size());
  }
  if (ge_dialog_box(wed_instance, "WED_NEW_SCF_NODE_DLG", ctrl->window, scf_proc) != 1) return 0;
  wed_edit_node.node.secondary_count = 0;
  *node = wed_edit_node.node;
  std::strcpy(value_text, wed_edit_node.default_value);
  if (is_group != nullptr) *is_group = wed_edit_node.group;
  return 1;
}
