// The Select Nodes dialog of Enter Nodes from SNF: names of the netlist
// matching a pattern are listed by kind (input, output, buried), with the
// netlist's groups and memory words or bits, and moved to the chosen list.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "wedw/weds2s_internal.h"

namespace {

constexpr msg_id kWedListFull = 0x53220022;      // S 34/34
constexpr msg_id kWedNothingChosen = 0x51220028; // Q 34/40
// Bounds both the matches gathered for one listing and the sum of picked and chosen lines that may
// be merged.
constexpr int kMaxEntries = 4096;
// Put in front of a synonym line when it is listed and stripped again by the same prefix when the
// line is added, so both sides must use this one constant.
constexpr const char* kSynonymMark = " -> ";
constexpr int kKindBoxes[] = {WED_S2S_INPUTS, WED_S2S_OUTPUTS, WED_S2S_REGISTERED, WED_S2S_COMBINATORIAL};
// Unlike the four kind boxes, these can be disabled by init_dialog, so the code for the All box
// tests whether each is enabled before using it.
constexpr int kOptionalBoxes[] = {WED_S2S_GROUPS, WED_S2S_MEMORY_BITS, WED_S2S_MEMORY_WORDS};

// Set by wed_s2s_select_nodes_dlg just for the time the dialog runs. The dialog procedure reads
// the choices from here and ignores its LPARAM, so two of these dialogs cannot be open at once.
s2s_choices* current_choices = nullptr;

void register_template() {
  // The template stays registered between openings of the dialog, so later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
  constexpr DWORD kList =
      WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL;
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  // In the captions a single & marks the shortcut letter, while && shows one ampersand.
  MwRegisterDialog(MwModuleInstance("wed"), "WED_SELECT_NODES_DLG",
                   {kModal, 0, 0, 372, 232, "Enter Nodes from SNF"},
                   {{"STATIC", "Node &Name:", -1, SS_LEFT, 8, 8, 48, 10},
                    {"EDIT", "", WED_S2S_PATTERN, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 58, 6, 200, 12},
                    {"BUTTON", "&List", WED_S2S_LIST, kButton, 264, 5, 40, 14},
                    {"STATIC", "A&vailable Nodes && Groups:", -1, SS_LEFT, 8, 24, 150, 10},
                    {"LISTBOX", "", WED_S2S_AVAILABLE, kList, 8, 36, 150, 120},
                    {"BUTTON", "A&dd ->", WED_S2S_ADD, kButton, 164, 60, 40, 14},
                    {"BUTTON", "<- Re&move", WED_S2S_REMOVE, kButton, 164, 80, 40, 14},
                    {"BUTTON", "Clea&r", WED_S2S_CLEAR, kButton, 164, 100, 40, 14},
                    {"STATIC", "&Selected Nodes && Groups:", -1, SS_LEFT, 210, 24, 150, 10},
                    {"LISTBOX", "", WED_S2S_CHOSEN, kList, 210, 36, 150, 120},
                    {"BUTTON", "&Inputs", WED_S2S_INPUTS, kCheck | WS_GROUP, 8, 162, 80, 10},
                    {"BUTTON", "&Outputs", WED_S2S_OUTPUTS, kCheck, 8, 174, 80, 10},
                    {"BUTTON", "Registered &Buried", WED_S2S_REGISTERED, kCheck, 8, 186, 90, 10},
                    {"BUTTON", "&Combinatorial Buried", WED_S2S_COMBINATORIAL, kCheck, 8, 198, 90, 10},
                    {"BUTTON", "&Groups", WED_S2S_GROUPS, kCheck, 110, 162, 80, 10},
                    {"BUTTON", "Memory &Words", WED_S2S_MEMORY_WORDS, kCheck, 110, 174, 80, 10},
                    {"BUTTON", "Memory Bi&ts", WED_S2S_MEMORY_BITS, kCheck, 110, 186, 80, 10},
                    {"BUTTON", "&All", WED_S2S_ALL_KINDS, kCheck, 110, 198, 80, 10},
                    {"BUTTON", "Show S&ynonyms", WED_S2S_SYNONYMS, kCheck, 210, 162, 90, 10},
                    {"BUTTON", "&Keep Existing Nodes", WED_S2S_KEEP, kCheck, 210, 174, 100, 10},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 260, 212, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kButton, 314, 212, 50, 14}});
}

bool checked(HWND dialog, int box) { return IsDlgButtonChecked(dialog, box) == BST_CHECKED; }
void check(HWND dialog, int box, bool on) { CheckDlgButton(dialog, box, on ? BST_CHECKED : BST_UNCHECKED); }
bool enabled(HWND dialog, int box) { return IsWindowEnabled(GetDlgItem(dialog, box)) != 0; }
LRESULT list_message(HWND dialog, int list, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessage(dialog, list, message, wparam, lparam);
}

// Returns an empty string when the list reports an error for the index, because LB_ERR is
// negative.
std::string list_text(HWND dialog, int list, int index) {
  const auto length = list_message(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return std::string();
  // LB_GETTEXT also writes a terminating zero that LB_GETTEXTLEN does not count, hence the extra
  // byte; the resize below drops it again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  list_message(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Appends a text to a list: false (after the message) when the list refuses it.
bool list_append(HWND dialog, int list, const std::string& text) {
  if (list_message(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) >= 0) return true;
  msg_msg(0, kWedListFull);
  return false;
}

std::vector<int> selected_items(HWND dialog, int list) {
  const auto count = list_message(dialog, list, LB_GETSELCOUNT);
  // An error count is negative and is treated as no selection.
  std::vector<int> items(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!items.empty())
    list_message(dialog, list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

// Kind first (input, output, buried), then names from the last to the first
// in natural order.
bool kind_then_name(int kind_a, const char* a, int kind_b, const char* b) {
  if (kind_a != kind_b) return kind_a < kind_b;
  // Equal names give false both ways round, which the sorts need from a strict ordering. For kinds
  // that match, the greater name comes first.
  return ge_lexcmp(a, b) > 0;
}

// One entry stands for one matching name under one kind. A node that is both input and output
// yields two entries per name, and with synonyms on, a node can also have entries for several
// names.
struct name_entry {
  std::string name;  // the node's own full name
  std::uint32_t node;
  std::uint32_t name_id;  // the name that matched the pattern
  int kind;
};

std::string name_of_id(std::uint32_t name_id) {
  char text[SNA_MAX_NAME + 1] = "";
  sna_name_from_name_id(name_id, text, wed_snf_handle);
  return text;
}

// Bit 0 of this word marks a node as already gathered during a listing. The result can be null, so
// callers test it before use.
std::uint32_t* mark_of(std::uint32_t node) {
  return static_cast<std::uint32_t*>(sna_get_node_data(node, wed_snf_handle));
}

// Listing, first: the nodes whose names match; false when the
// candidate array is full.
bool collect_nodes(const char* pattern, const s2s_filter& filter, bool synonyms, std::vector<name_entry>* entries) {
  // Starting from 0 asks for the first match, each found id continues the search, and 0 ends it.
  for (std::uint32_t name = sna_find_name(0, pattern, wed_snf_handle); name != 0;
       name = sna_find_name(name, pattern, wed_snf_handle)) {
    const snf_name* record = sna_map_name(name, wed_snf_handle);
    if (record == nullptr) continue;
    const std::uint32_t node = record->node;
    const int kinds = wed_s2s_node_kinds(node, filter);
    std::uint32_t* mark = mark_of(node);
    // With synonyms off, a marked node was already gathered under another of its names and is
    // passed over, so it is listed once. With synonyms on, further names are let through to become
    // lines of their own.
    if (kinds == 0 || mark == nullptr || ((*mark & 1u) != 0 && !synonyms)) continue;
    char own[SNA_MAX_NAME + 1] = "";
    if (!sna_node_name(node, own, wed_snf_handle)) msg_msg(0, 0x4922002F, static_cast<int>(node));
    *mark |= 1u;
    for (int kind = WED_S2S_INPUT; kind <= WED_S2S_BURIED; ++kind) {
      // Kind k is held in bit k - 1, so kind 1 tests mask 1 and kind 3 tests mask 4.
      if ((kinds & (1 << (kind - 1))) == 0) continue;
      if (entries->size() == kMaxEntries) {
        msg_msg(0, kWedListFull);
        // What has been gathered so far stays in the vector, and the caller still shows it.
        return false;
      }
      entries->push_back({own, node, name, kind});
    }
  }
  return true;
}

// Listing, then: the entries sorted and shown, their marks cleared.
bool show_nodes(HWND dialog, std::vector<name_entry>& entries, bool synonyms) {
  // Entries for the same node and kind compare equal, and the stable sort leaves them in the order
  // in which their names matched.
  std::stable_sort(entries.begin(), entries.end(), [](const name_entry& a, const name_entry& b) {
    return kind_then_name(a.kind, a.name.c_str(), b.kind, b.name.c_str());
  });
  bool ok = true;
  // Each pass handles a run of entries sharing node and kind. If three names of one input matched,
  // the run is three long: one line for the own name, then lines for its synonyms.
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i;
    while (end < entries.size() && entries[end].node == entries[i].node && entries[end].kind == entries[i].kind) ++end;
    // Done even after the list has refused a line, which is why the loop goes on instead of
    // breaking. A mark left set would hide the node from the next listing without synonyms.
    if (std::uint32_t* mark = mark_of(entries[i].node)) *mark &= ~1u;
    const char* suffix = wed_s2s_kind_suffix(entries[i].kind);
    // The node's own name is shown even if only a synonym matched the pattern.
    ok = ok && list_append(dialog, WED_S2S_AVAILABLE, entries[i].name + suffix);
    const snf_node* node = sna_map_node(entries[i].node, wed_snf_handle);
    // The entry that matched through the node's first_name gets no synonym line. The others carry
    // the kind suffix too, so the kind is still readable once the line is moved to the chosen
    // list.
    for (std::size_t k = i; ok && synonyms && k < end; ++k)
      if (node != nullptr && entries[k].name_id != node->first_name)
        ok = list_append(dialog, WED_S2S_AVAILABLE, kSynonymMark + name_of_id(entries[k].name_id) + suffix);
    i = end;
  }
  return ok;
}

// A group gets one line for each kind reported for it, so one with inputs and buried nodes appears
// twice. The input, output and buried check boxes have no influence here.
bool show_groups(HWND dialog, const s2s_dlg_param* param, const char* pattern) {
  for (int g = 0; g < param->group_count; ++g) {
    const char* name = param->groups[g].name;
    if (!ge_wildcard_text_compare(pattern, name)) continue;
    const int kinds = wed_s2s_group_kinds(static_cast<std::uint32_t>(g));
    for (int kind = WED_S2S_INPUT; kind <= WED_S2S_BURIED; ++kind)
      if ((kinds & (1 << (kind - 1))) != 0 && !list_append(dialog, WED_S2S_AVAILABLE, name + std::string(wed_s2s_kind_suffix(kind))))
        return false;
  }
  return true;
}

// For a block R of depth 2 and width 4, words gives R0_[3..0] and R1_[3..0], while bits gives R0_0
// to R0_3 and R1_0 to R1_3.
bool show_memory(HWND dialog, const char* pattern, bool words) {
  const int blocks = wed_s2s_get_snf_ram_count();
  for (int b = 0; b < blocks; ++b) {
    char name[SNA_MAX_NAME + 1] = "";
    std::uint32_t depth = 0;
    std::uint16_t width = 0;
    if (sna_get_ram_info(wed_snf_handle, static_cast<std::uint16_t>(b), name, &depth, &width) != SNA_OK) continue;
    for (std::uint32_t word = 0; word < depth; ++word) {
      // A word needs a single line, so the bit loop runs once in that mode.
      for (int bit = 0; bit < (words ? 1 : width); ++bit) {
        char text[SNA_MAX_NAME + 40];
        if (words)
          std::snprintf(text, sizeof text, "%s%u_[%d..0]", name, word, width - 1);
        else
          std::snprintf(text, sizeof text, "%s%u_%d", name, word, bit);
        // The pattern is compared before the suffix is added, so it need not allow for the kind.
        // Memory lines are listed as buried throughout.
        if (ge_wildcard_text_compare(pattern, text) &&
            !list_append(dialog, WED_S2S_AVAILABLE, text + std::string(wed_s2s_kind_suffix(WED_S2S_BURIED))))
          return false;
      }
    }
  }
  return true;
}

// Works out the three buttons afresh from the lists, so it has to run after anything that changes
// a selection or the chosen list.
void wed_s2s_enable_select_nodes_dlg(HWND dialog) {
  wed_c_dlg_enable_control(dialog, WED_S2S_ADD, list_message(dialog, WED_S2S_AVAILABLE, LB_GETSELCOUNT) > 0);
  wed_c_dlg_enable_control(dialog, WED_S2S_REMOVE, list_message(dialog, WED_S2S_CHOSEN, LB_GETSELCOUNT) > 0);
  wed_c_dlg_enable_control(dialog, WED_S2S_CLEAR, list_message(dialog, WED_S2S_CHOSEN, LB_GETCOUNT) > 0);
}

// Moves the selected available texts into the chosen list, which stays
// sorted and free of repeats.
void wed_s2s_add_nodes(HWND dialog) {
  const std::vector<int> picked = selected_items(dialog, WED_S2S_AVAILABLE);
  const auto chosen = static_cast<int>(list_message(dialog, WED_S2S_CHOSEN, LB_GETCOUNT));
  // Repeats are counted before they are dropped: 4000 chosen and 96 picked lines make 4096 and are
  // refused, even if the picked ones are already chosen.
  if (static_cast<int>(picked.size()) + chosen >= kMaxEntries) {
    msg_msg(0, kWedListFull);
    return;
  }
  std::vector<std::string> texts;
  for (int i : picked) {
    std::string text = list_text(dialog, WED_S2S_AVAILABLE, i);
    // " -> CLK (I)" becomes "CLK (I)". With the mark left on, the text would begin with a blank,
    // and both the kind test and the cut at the first blank would go wrong.
    if (text.rfind(kSynonymMark, 0) == 0) text.erase(0, std::strlen(kSynonymMark));
    texts.push_back(text);
  }
  // The old chosen lines must be read before the list is emptied below, since it is rebuilt from
  // this vector.
  for (int i = 0; i < chosen; ++i) texts.push_back(list_text(dialog, WED_S2S_CHOSEN, i));
  std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return kind_then_name(wed_s2s_get_iob_type(a.c_str()), a.c_str(), wed_s2s_get_iob_type(b.c_str()), b.c_str());
  });
  list_message(dialog, WED_S2S_CHOSEN, LB_RESETCONTENT);
  // Only neighbours are compared, so dropping repeats relies on the sort having put equal texts
  // side by side.
  for (std::size_t i = 0; i < texts.size(); ++i)
    if ((i == 0 || texts[i] != texts[i - 1]) && !list_append(dialog, WED_S2S_CHOSEN, texts[i])) break;
  // An index of -1 applies the change to every line, here clearing the whole selection.
  list_message(dialog, WED_S2S_AVAILABLE, LB_SETSEL, FALSE, -1);
}

void wed_s2s_delete_nodes(HWND dialog) {
  std::vector<int> picked = selected_items(dialog, WED_S2S_CHOSEN);
  // Sorting through reverse iterators gives descending indices. Deleting a line moves the later
  // ones up: with 2 and 5 picked, removing 2 first would turn 5 into 4.
  std::sort(picked.rbegin(), picked.rend());
  for (int i : picked) list_message(dialog, WED_S2S_CHOSEN, LB_DELETESTRING, static_cast<WPARAM>(i));
}

// OK: the chosen texts as nodes, group kinds and memory elements; false
// keeps the dialog open.
bool wed_s2s_get_selected_names_list(HWND dialog, s2s_choices* choices) {
  ge_set_hourglass();
  const bool replace = !checked(dialog, WED_S2S_KEEP);
  const auto count = static_cast<int>(list_message(dialog, WED_S2S_CHOSEN, LB_GETCOUNT));
  // The question is asked only when an empty list would replace the existing nodes. Any answer but
  // Cancel goes on with no names, and with Keep Existing Nodes checked nothing is asked.
  if (count == 0 && replace && msg_msg(0, kWedNothingChosen) == MSG_ANSWER_CANCEL) {
    ge_unset_hourglass();
    return false;
  }
  choices->nodes.clear();
  // One place more than the chosen lines, for the blank entry added at the end.
  choices->nodes.reserve(static_cast<std::size_t>(count) + 1);
  choices->memory.clear();
  for (int i = 0; i < count; ++i) {
    const std::string text = list_text(dialog, WED_S2S_CHOSEN, i);
    // The name ends at the first blank, so "CLK (I)" gives "CLK".
    const std::string name = text.substr(0, text.find(' '));
    const int kind = wed_s2s_get_iob_type(text.c_str());
    // The order of the tests decides what a name is: a name found in the netlist is a node,
    // otherwise a group matched without regard to case, and what is left is taken as a memory word
    // or bit.
    if (sna_find_name(0, name.c_str(), wed_snf_handle) != 0) {
      s2s_node_choice c{};
      ge_strncpy(c.name, name.c_str(), sizeof c.name);
      c.kind = kind;
      choices->nodes.push_back(c);
      continue;
    }
    auto group = std::find_if(choices->groups.begin(), choices->groups.end(), [&](const s2s_group_choice& g) {
      return strcasecmp(g.name, name.c_str()) == 0;
    });
    if (group == choices->groups.end()) {
      choices->memory.push_back(name);
      continue;
    }
    (kind == WED_S2S_INPUT ? group->input : kind == WED_S2S_OUTPUT ? group->output : group->buried) = 1;
  }
  std::stable_sort(choices->nodes.begin(), choices->nodes.end(), [](const s2s_node_choice& a, const s2s_node_choice& b) {
    return kind_then_name(a.kind, a.name, b.kind, b.name);
  });
  // A zeroed entry closes the node array, so it must be added after the sort.
  choices->nodes.push_back(s2s_node_choice{});
  choices->param.replace = replace ? 1 : 0;
  // Comes after the node and memory vectors have received their final contents.
  choices->bind();
  ge_unset_hourglass();
  return true;
}

void init_dialog(HWND dialog, s2s_choices* choices) {
  choices->bind();
  wed_c_dlg_center_window(dialog);
  TEXTMETRIC metrics{};
  HDC dc = GetDC(dialog);
  GetTextMetrics(dc, &metrics);
  ReleaseDC(dialog, dc);
  // A list box scrolls sideways only as far as this extent, given in pixels; here it is 1024
  // average characters.
  for (int list : {WED_S2S_AVAILABLE, WED_S2S_CHOSEN})
    list_message(dialog, list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(1024 * metrics.tmAveCharWidth));
  SetDlgItemText(dialog, WED_S2S_PATTERN, "*");
  check(dialog, WED_S2S_INPUTS, true);
  check(dialog, WED_S2S_OUTPUTS, true);
  check(dialog, WED_S2S_KEEP, true);
  // Without groups the box is both cleared and disabled, which keeps it out of the All test.
  const bool groups = !choices->groups.empty();
  check(dialog, WED_S2S_GROUPS, groups);
  wed_c_dlg_enable_control(dialog, WED_S2S_GROUPS, groups);
  choices->has_memory = wed_s2s_get_snf_ram_count() > 0;
  wed_c_dlg_enable_control(dialog, WED_S2S_MEMORY_WORDS, choices->has_memory);
  wed_c_dlg_enable_control(dialog, WED_S2S_MEMORY_BITS, choices->has_memory);
  wed_s2s_enable_select_nodes_dlg(dialog);
  wed_c_dlg_select_and_set_focus(dialog, WED_S2S_PATTERN);
}

void on_command(HWND dialog, int id, int notification) {
  s2s_choices* choices = current_choices;
  switch (id) {
    case WED_S2S_LIST: wed_s2s_fill_names_list(dialog, &choices->param); break;
    case WED_S2S_AVAILABLE:
      if (notification == LBN_DBLCLK) wed_s2s_add_nodes(dialog);
      break;
    case WED_S2S_CHOSEN:
      if (notification == LBN_DBLCLK) wed_s2s_delete_nodes(dialog);
      break;
    case WED_S2S_ADD: wed_s2s_add_nodes(dialog); break;
    case WED_S2S_REMOVE: wed_s2s_delete_nodes(dialog); break;
    case WED_S2S_CLEAR:
      list_message(dialog, WED_S2S_CHOSEN, LB_RESETCONTENT);
      // Emptying the chosen list also lists the available names again with the current pattern and
      // boxes.
      wed_s2s_fill_names_list(dialog, &choices->param);
      break;
    case IDOK:
    case 256:
      // A false result leaves the dialog open with its lists untouched.
      if (wed_s2s_get_selected_names_list(dialog, choices)) EndDialog(dialog, 1);
      break;
    case IDCANCEL:
    case 257: EndDialog(dialog, 0); return;
    case WED_S2S_INPUTS: case WED_S2S_OUTPUTS: case WED_S2S_REGISTERED: case WED_S2S_COMBINATORIAL:
    case WED_S2S_GROUPS: case WED_S2S_MEMORY_BITS: case WED_S2S_MEMORY_WORDS: case WED_S2S_ALL_KINDS:
      // Only the All box and its companions are brought into line. The available list keeps its
      // lines until List or Clear is pressed, so the buttons need no update.
      wed_s2s_set_filter(dialog, id);
      return;
    default: break;
  }
  // Reached by plain selection changes as well, since LBS_NOTIFY makes the lists report them; that
  // keeps Add and Remove in step with the selection.
  wed_s2s_enable_select_nodes_dlg(dialog);
}

std::intptr_t select_nodes_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_dialog(dialog, current_choices);
    return FALSE;  // the focus is set
  }
  if (message == WM_COMMAND) {
    on_command(dialog, LOWORD(wparam), HIWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// Reads back the kind written by wed_s2s_kind_suffix. The search starts at the first blank, so
// letters of the name do not count: "INA (O)" is an output despite its I. Text without a blank
// counts as buried.
int wed_s2s_get_iob_type(const char* text) {
  const char* blank = std::strchr(text, ' ');
  if (blank == nullptr) return WED_S2S_BURIED;
  if (std::strchr(blank, 'I') != nullptr) return WED_S2S_INPUT;
  if (std::strchr(blank, 'O') != nullptr) return WED_S2S_OUTPUT;
  return WED_S2S_BURIED;
}

const char* wed_s2s_kind_suffix(int kind) {
  switch (kind) {
    case WED_S2S_INPUT: return " (I)";
    case WED_S2S_OUTPUT: return " (O)";
    default: return " (B)";
  }
}

// Works in both directions: a click on All sets the other boxes to its new state, and a click on
// any other box recomputes All.
void wed_s2s_set_filter(HWND dialog, int control) {
  if (control == WED_S2S_ALL_KINDS) {
    const bool on = checked(dialog, WED_S2S_ALL_KINDS);
    for (int box : kKindBoxes) check(dialog, box, on);
    for (int box : kOptionalBoxes)
      if (enabled(dialog, box)) check(dialog, box, on);
    return;
  }
  bool all = std::all_of(std::begin(kKindBoxes), std::end(kKindBoxes), [&](int box) { return checked(dialog, box); });
  // A disabled box does not stand in the way: in a netlist without memory, the four kind boxes and
  // Groups are enough to check All.
  for (int box : kOptionalBoxes) all = all && (checked(dialog, box) || !enabled(dialog, box));
  check(dialog, WED_S2S_ALL_KINDS, all);
}

void wed_s2s_fill_names_list(HWND dialog, s2s_dlg_param* param) {
  ge_set_hourglass();
  wed_c_dlg_disable_list_update(dialog, WED_S2S_AVAILABLE);
  list_message(dialog, WED_S2S_AVAILABLE, LB_RESETCONTENT);
  char pattern[WED_NAME_SIZE] = "";
  GetDlgItemText(dialog, WED_S2S_PATTERN, pattern, sizeof pattern);
  const s2s_filter filter{checked(dialog, WED_S2S_INPUTS), checked(dialog, WED_S2S_OUTPUTS),
                          checked(dialog, WED_S2S_REGISTERED), checked(dialog, WED_S2S_COMBINATORIAL)};
  const bool synonyms = checked(dialog, WED_S2S_SYNONYMS);
  std::vector<name_entry> entries;
  bool ok = collect_nodes(pattern, filter, synonyms, &entries);
  // show_nodes stands on the left of && so that it runs even after collect_nodes has failed; it
  // shows the partial result and clears the marks of the gathered nodes.
  ok = show_nodes(dialog, entries, synonyms) && ok;
  if (ok && checked(dialog, WED_S2S_GROUPS)) ok = show_groups(dialog, param, pattern);
  if (ok && checked(dialog, WED_S2S_MEMORY_WORDS)) ok = show_memory(dialog, pattern, true);
  if (ok && checked(dialog, WED_S2S_MEMORY_BITS)) show_memory(dialog, pattern, false);
  // Without synonyms every line starts out selected, so Add can take the whole result at once.
  // With synonyms the user picks, as one node may have several lines.
  if (!synonyms) list_message(dialog, WED_S2S_AVAILABLE, LB_SETSEL, TRUE, -1);
  wed_c_dlg_enable_list_update(dialog, WED_S2S_AVAILABLE);
  ge_unset_hourglass();
}

int wed_s2s_select_nodes_dlg(HWND owner, s2s_choices* choices) {
  register_template();
  current_choices = choices;
  const int result = ge_dialog_box_param(MwModuleInstance("wed"), "WED_SELECT_NODES_DLG", owner, select_nodes_proc,
                                         reinterpret_cast<LPARAM>(choices));
  current_choices = nullptr;
  // Only the value passed to EndDialog by OK counts as success; Cancel or any other result gives
  // 0.
  return result == 1 ? 1 : 0;
}
