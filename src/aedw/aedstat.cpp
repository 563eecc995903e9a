// The Routing Statistics dialog: the use the last compilation made of the
// routing around the selection (its names, fan-in and fan-out, chains,
// shared expanders, the interconnect of its LAB or EAB and the channels of
// its row and column), and the most congested LAB or EAB, column, half row
// and full row of the device.

#include <cstdio>
#include <cstring>
#include <string>

#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_rout.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_windows.h"

namespace {

// This name ties registration to use: register_template stores the template under it, and
// aed_routing_statistics_dialog_box opens the dialog by it.
constexpr const char* kTemplate = "AED_ROUTING_STATISTICS_DLG";
constexpr const char* kUnit = "aedstat";
// kCongested is the push button that starts the device-wide search. kGlobalArea is the group box
// around its results, which resize measures to know how much of the window to cut off.
constexpr int kCongested = 24675, kGlobalArea = 24656;

// One line of the upper part of the dialog: the control ids of its label and its value, and the
// label text used when the caller gives no other.
struct slot_row {
  int label, value;
  const char* text;
};
// The index is the contract here. The fill functions pass it as a literal to pair, and
// register_template derives the vertical position from it, so inserting or reordering entries
// means changing those literals too. With 16 entries the last starts at 6 + 15 * 11 = 171 and ends
// at 180, just above the group box at 184.
const slot_row kSlots[16] = {
    {24648, 24649, "Name is:"},
    {24647, 24645, "Number is:"},
    {24644, 24643, "LAB is:"},
    {24646, 24642, "Row is:"},
    {24641, 24640, "Column is:"},
    {24632, 24631, "Fan-In:"},
    {24630, 24629, "Fan-Out:"},
    {24625, 24624, "Carry-Out:"},
    {24617, 24616, "Cascade-Out:"},
    {24627, 24628, "Cell Total Shared Expanders Used:"},
    {24677, 24676, "Embedded Cell Depth (Bits):"},
    {24626, 24615, "LAB Total Shared Expanders Used:"},
    {24614, 24613, "External Interconnect Used:"},
    {24612, 24611, "Column Interconnect Channels Used:"},
    {24610, 24609, "Full Row Interconnect Channels Used:"},
    {24680, 24681, "Half Row Interconnect Channels Used:"},
};

// The four groups of the most congested areas: their controls, text and value.
struct group_row {
  // Only the first count entries are used; the zeros in the half row entry are padding, not
  // control ids. The text and value controls appear here as well, so they are enabled and disabled
  // with their captions.
  int controls[4];
  int count, text, value;
};
// Callers pick a group by literal index, and the full row (2) comes before the half row (3).
const group_row kGroups[4] = {
    {{24673, 24674, 24665, 24672}, 4, 24673, 24665},  // interconnect of a LAB or EAB
    {{24659, 24660, 24657, 24658}, 4, 24659, 24657},  // column
    {{24663, 24664, 24661, 24662}, 4, 24663, 24661},  // full row
    {{24678, 24679, 0, 0}, 2, 24679, 24678},          // half row
};

// Display the open dialog belongs to, kept because WM_COMMAND does not carry it. 0 means the
// window had no display, and then nothing is computed.
int dialog_display = 0;
// Window measurements in pixels, taken once by resize and kept for later openings. A full_height
// of 0 means not measured yet.
int full_height = 0, full_width = 0, area_height = 0;

void set(HWND dialog, int id, const std::string& text) { SetDlgItemText(dialog, id, text.c_str()); }

// Turns a slot on and fills it. Slots start disabled, so a statistic that does not apply is left
// out simply by not calling this. A null label selects the default text from kSlots.
void pair(HWND dialog, int slot, const char* label, const std::string& value) {
  EnableWindow(GetDlgItem(dialog, kSlots[slot].label), TRUE);
  EnableWindow(GetDlgItem(dialog, kSlots[slot].value), TRUE);
  set(dialog, kSlots[slot].label, label != nullptr ? label : kSlots[slot].text);
  set(dialog, kSlots[slot].value, value);
}

// Puts back the default label as well as clearing the value, because pair may have replaced it
// with a more specific one such as "Pin Fan-In:".
void disable_slot(HWND dialog, int slot) {
  EnableWindow(GetDlgItem(dialog, kSlots[slot].label), FALSE);
  EnableWindow(GetDlgItem(dialog, kSlots[slot].value), FALSE);
  set(dialog, kSlots[slot].label, kSlots[slot].text);
  set(dialog, kSlots[slot].value, "");
}

// Switches a whole group and blanks its result in both directions, so a caller that turns a group
// on must write the text and value afterwards.
void group(HWND dialog, int g, bool on) {
  for (int i = 0; i < kGroups[g].count; ++i) EnableWindow(GetDlgItem(dialog, kGroups[g].controls[i]), on);
  set(dialog, kGroups[g].text, "");
  set(dialog, kGroups[g].value, "");
}

// Row numbers count from 1, and 64 is the code before 'A': row 1 gives "A", row 3 gives "C". One
// letter covers rows 1 to 26.
std::string row_letter(AEDS_OBJECT* row, const aed_object_table* t) {
  const std::uint32_t n = aed_object_table_get_row_number_for_object(t, row);
  return std::string(1, static_cast<char>(n + 64));
}

// 0xFFFF is the mark of aed_get_adjusted_column_number_for_object for the EAB column, which has no
// number of its own to show.
std::string column_text(int dsp_id, AEDS_OBJECT* o) {
  const int c = aed_get_adjusted_column_number_for_object(dsp_id, o);
  return c == 0xFFFF ? "EAB" : std::to_string(c);
}

// Builds the template in code and registers it once per instance. A null instance is never taken
// as already registered, so it registers again on each call.
void register_template(HINSTANCE instance) {
  static HINSTANCE done = nullptr;
  if (done == instance && instance != nullptr) return;
  done = instance;
  std::vector<MwDlgItem> items;
  for (int i = 0; i < 16; ++i) {
    // Lines are 11 units apart and the controls 9 high, which leaves a gap of 2 units between
    // them.
    const short y = static_cast<short>(6 + i * 11);
    items.push_back({"STATIC", kSlots[i].text, kSlots[i].label, SS_LEFT, 6, y, 150, 9});
    // SS_NOPREFIX keeps an ampersand in a node name as a plain character instead of turning it
    // into an underline.
    items.push_back({"STATIC", "", kSlots[i].value, SS_LEFT | SS_NOPREFIX, 160, y, 110, 9});
  }
  // The box has to stay at the bottom of the dialog, since resize hides it by shortening the
  // window. It ends at 184 + 60 = 244, inside the height of 250.
  items.push_back({"BUTTON", "Most Congested Areas", kGlobalArea, BS_GROUPBOX, 6, 184, 264, 60});
  items.push_back({"STATIC", "LAB/EAB:", 24674, SS_LEFT, 12, 196, 90, 9});
  items.push_back({"STATIC", "", 24673, SS_LEFT, 104, 196, 60, 9});
  items.push_back({"STATIC", "Used:", 24672, SS_LEFT, 168, 196, 30, 9});
  items.push_back({"STATIC", "", 24665, SS_LEFT, 200, 196, 66, 9});
  items.push_back({"STATIC", "Column:", 24660, SS_LEFT, 12, 207, 90, 9});
  items.push_back({"STATIC", "", 24659, SS_LEFT, 104, 207, 60, 9});
  items.push_back({"STATIC", "Used:", 24658, SS_LEFT, 168, 207, 30, 9});
  items.push_back({"STATIC", "", 24657, SS_LEFT, 200, 207, 66, 9});
  items.push_back({"STATIC", "Row:", 24664, SS_LEFT, 12, 218, 90, 9});
  items.push_back({"STATIC", "", 24663, SS_LEFT, 104, 218, 60, 9});
  items.push_back({"STATIC", "Used:", 24662, SS_LEFT, 168, 218, 30, 9});
  items.push_back({"STATIC", "", 24661, SS_LEFT, 200, 218, 66, 9});
  // The half row result has no caption; it sits below the full row line, and the "(Half)" in its
  // text tells the two apart.
  items.push_back({"STATIC", "", 24679, SS_LEFT, 104, 229, 60, 9});
  items.push_back({"STATIC", "", 24678, SS_LEFT, 200, 229, 66, 9});
  // The buttons as wide as "Most Congested Areas" needs on one line.
  items.push_back({"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 278, 6, 92, 14});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 278, 24, 92, 14});
  items.push_back({"BUTTON", "&Most Congested Areas", kCongested, BS_PUSHBUTTON | WS_TABSTOP, 278, 42, 92, 14});
  MwRegisterDialog(instance, kTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 376, 250,
                                 "Routing Statistics"},
                   std::span<const MwDlgItem>(items));
}

}  // namespace

// Formats used and total with a whole percentage, rounded down: 2 of 3 gives "2/3 (66%)". The
// product is formed in 64 bits because used * 100 would overflow 32 bits above about 21 million.
std::string aed_usage_ratio(std::int32_t used, std::int32_t total) {
  char text[64];
  // A total of 0 gives no percentage.
  if (total == 0)
    std::snprintf(text, sizeof text, "%d/%d", used, total);
  else
    std::snprintf(text, sizeof text, "%d/%d (%d%%)", used, total, static_cast<int>(static_cast<std::int64_t>(used) * 100 / total));
  return text;
}

// Numbers the columns as if the EAB column were not there. With the EAB column at 4, column 3
// stays 3, column 4 gives 0xFFFF and column 5 becomes 4. The result is 0 without a database or
// object, and a column of 0 passes through unchanged, so callers can read 0 as no column.
int aed_get_adjusted_column_number_for_object(int dsp_id, AEDS_OBJECT* object) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr || object == nullptr) return 0;
  const auto c = static_cast<std::uint16_t>(aed_object_table_get_column_number_for_object(d->db_id->object_table, object));
  const int eab = aed_db_get_device_ram_col(d->db_id);
  if (eab <= 0 || c == 0) return c;
  if (c == eab) return 0xFFFF;
  return c > eab ? c - 1 : c;
}

// Reduces the selection to one code that decides which statistics make sense. A single object
// gives its own type; several give 5 for one LAB, 6 for one EAB, 7 for a shared column, 8 for a
// shared row, or 9 for nothing in common. 0 means no database or no selection.
int aed_get_type_of_selection(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return 0;
  AEDS_OBJECT* first = aed_get_first_selected_rec_id(d->db_id);
  if (first == nullptr) return 0;
  int t = first->base.type;
  const aed_object_table* table = d->db_id->object_table;
  // On these devices the code can only widen as objects are added. Two logic cells of one LAB turn
  // 3 into 5, a third in the same column but another row gives 7, and a fourth in another column
  // gives 9, which ends the loop.
  if (aed_is_lattix(dsp_id)) {
    const std::uint32_t row = aed_object_table_get_row_number_for_object(table, first);
    const int column = aed_get_adjusted_column_number_for_object(dsp_id, first);
    // The selection is walked through a position held behind the database id, so nothing in the
    // loop body may start another walk over it.
    for (AEDS_OBJECT* o = aed_get_next_selected_rec_id(d->db_id); o != nullptr && t != 9; o = aed_get_next_selected_rec_id(d->db_id)) {
      const int ot = o->base.type;
      const bool same_row = aed_object_table_get_row_number_for_object(table, o) == row;
      const bool same_column = aed_get_adjusted_column_number_for_object(dsp_id, o) == column;
      // Pins and IO cells need a nonzero column or row to match, otherwise two objects that both
      // lack one would count as sharing it. When both match, the column wins.
      if (t == 1 || t == 2) {
        t = same_column && column != 0 ? 7 : same_row && row != 0 ? 8 : 9;
      } else if (t == 3 || t == 5) {
        t = (ot == 3 || ot == 5) && same_column && same_row ? 5 : same_column ? 7 : same_row ? 8 : 9;
      } else if (t == 4 || t == 6) {
        t = (ot == 4 || ot == 6) && same_column && same_row ? 6 : same_column ? 7 : same_row ? 8 : 9;
      } else if (t == 7) {
        // From here only the column is compared. An object that shares just the row with the first
        // one gives 9, not 8.
        if (!same_column) t = 9;
      } else if (t == 8) {
        if (!same_row) t = 9;
      } else {
        t = 9;
      }
    }
    return t;
  }
  // The other devices have no column or row result: the selection either stays within the LAB of
  // the first object or becomes 9.
  AEDS_OBJECT* lab = aed_object_get_parent_of_type(first, AEDE_LAB_OBJECT);
  for (AEDS_OBJECT* o = aed_get_next_selected_rec_id(d->db_id); o != nullptr && t != 9; o = aed_get_next_selected_rec_id(d->db_id)) {
    const int ot = o->base.type;
    const bool kinds = (t == 1 || t == 3 || t == 5) && (ot == 1 || ot == 3 || ot == 5);
    t = kinds && aed_object_get_parent_of_type(o, AEDE_LAB_OBJECT) == lab ? 5 : 9;
  }
  return t;
}

namespace {

// Shows a name only when the whole selection carries exactly one. Objects without a name are
// passed over, and a second name, on the same object or another, replaces the value with the
// multiple items text. With no name at all the slot stays disabled.
void node_name(HWND dialog, aed_display* d) {
  std::string value;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id)) {
    aed_name* n = aed_object_get_next_assignment(o, nullptr);
    if (n == nullptr) continue;
    if (!value.empty() || aed_object_get_next_assignment(o, n) != nullptr) {
      value = "**-Multiple Items-**";
      break;
    }
    // Limits the shown name to its first 128 characters.
    value = std::string(aed_name_get_text(n)).substr(0, 128);
  }
  if (!value.empty()) pair(dialog, 0, nullptr, value);
}

// Fills the slots that describe a single object, so it is called only for selection types 1 to 4.
// A negative count from the helpers means there is no figure, and its slot is left disabled.
void cell_and_pin(HWND dialog, int dsp_id, aed_display* d, AEDS_OBJECT* o) {
  pair(dialog, 1, nullptr, aed_object_get_text(o));
  static const char* const kFan[][2] = {{"Pin Fan-In:", "Pin Fan-Out:"},
                                        {"IOC Fan-In:", "IOC Fan-Out:"},
                                        {"Logic Cell Fan-In:", "Logic Cell Fan-Out:"},
                                        {"Embedded Cell Fan-In:", "Embedded Cell Fan-Out:"}};
  // Types 1 to 4 are pin, IO cell, logic cell and embedded cell, in the order of kFan, hence the
  // index type - 1.
  const int type = o->base.type;
  if (type >= 1 && type <= 4) {
    const std::int32_t in = aed_get_fan_in_count_for_object(dsp_id, o);
    const std::int32_t out = aed_get_fan_out_count_for_object(dsp_id, o);
    if (in >= 0) pair(dialog, 5, kFan[type - 1][0], std::to_string(in));
    if (out >= 0) pair(dialog, 6, kFan[type - 1][1], std::to_string(out));
  }
  if (type == AEDE_LCELL_OBJECT && aed_is_lattix(dsp_id)) {
    const std::int32_t chains = aed_get_chain_out_type_for_object(dsp_id, o);
    // The chain result is a bit mask: bit 0 is carry and bit 1 is cascade. A value of 2 shows
    // carry "No" and cascade "Yes"; values outside 0 to 3 show neither.
    if (chains >= 0 && chains <= 3) {
      pair(dialog, 7, "Logic Cell Carry-Out:", (chains & 1) != 0 ? "Yes" : "No");
      pair(dialog, 8, "Logic Cell Cascade-Out:", (chains & 2) != 0 ? "Yes" : "No");
    }
  }
  const std::int32_t expanders = aed_get_lab_expander_count(d->db_id);
  // A device count of 0 means its LABs have no shared expanders, so the line is dropped instead of
  // showing a ratio over 0.
  if (type == AEDE_LCELL_OBJECT && expanders != 0) {
    const std::int32_t used = aed_get_expander_count_for_object(dsp_id, o);
    if (used >= 0) pair(dialog, 9, "Logic Cell Total Shared Expanders Used:", aed_usage_ratio(used, expanders));
  }
  const std::int32_t per_eab = aed_get_number_of_ecs_per_eab(d->db_id);
  // The test on per_eab also guards the division below. The depth is the share of one cell times
  // the cells of the RAM: with 2048 bits, 8 cells per EAB and 2 cells used, 2048 / 8 * 2 = 512.
  if (type == AEDE_EC_OBJECT && per_eab != 0) {
    if (aed_name* n = aed_object_get_next_assignment(o, nullptr)) {
      // Starts at 0 so that a name for which no RAM cells are reported leaves the slot disabled.
      std::uint32_t cells = 0;
      aed_get_ram_cells(d->name_db_id, aed_name_get_text(n), &cells);
      if (cells > 0)
        pair(dialog, 10, "Embedded Cell Depth (Bits):",
             std::to_string(aed_db_device_eab_max_bits(d->db_id) / per_eab * static_cast<std::int32_t>(cells)));
    }
  }
}

// Describes the LAB around the object or, when there is none, its EAB. An object in neither leaves
// these slots disabled.
void block(HWND dialog, int dsp_id, aed_display* d, AEDS_OBJECT* o) {
  AEDS_OBJECT* b = aed_object_get_parent_of_type(o, AEDE_LAB_OBJECT);
  const bool eab = b == nullptr;
  if (eab) b = aed_object_get_parent_of_type(o, AEDE_EAB_OBJECT);
  if (b == nullptr) return;
  pair(dialog, 2, eab ? "EAB is:" : "LAB is:", aed_object_get_text(b));
  const std::int32_t expanders = aed_get_lab_expander_count(d->db_id);
  if (expanders != 0) {
    const std::int32_t used = aed_get_expander_count_for_object(dsp_id, b);
    if (used >= 0) pair(dialog, 11, nullptr, aed_usage_ratio(used, expanders));
  }
  const std::int32_t total = aed_get_lab_pia_count(d->db_id);
  if (total != 0) {
    // In the resource calls the last argument selects the figure: 0 is the amount used, 1 the
    // amount available. The total for a LAB or EAB comes from the device instead.
    const std::int32_t used = aed_object_get_resource_count(b, 1, 0);
    if (used >= 0)
      pair(dialog, 12, eab ? "EAB External Interconnect Used:" : "LAB External Interconnect Used:",
           aed_usage_ratio(used, total));
  }
}

// Accepts a row itself or an object that lies in one. Resource 2 holds the full row channels, 4
// and 1 those of the left and right half.
void row(HWND dialog, aed_display* d, AEDS_OBJECT* o) {
  AEDS_OBJECT* r = o->base.type == AEDE_ROW_OBJECT ? o : aed_object_get_associated_row(o);
  if (r == nullptr) return;
  pair(dialog, 3, nullptr, row_letter(r, d->db_id->object_table));
  const std::int32_t full = aed_object_get_resource_count(r, 2, 1);
  if (full != 0) pair(dialog, 14, nullptr, aed_usage_ratio(aed_object_get_resource_count(r, 2, 0), full));
  // Both halves are added into one figure here, unlike the global statistics, which report the
  // fuller half alone. A sum of 0 means no half row channels, and the slot stays disabled.
  const std::int32_t half = aed_object_get_resource_count(r, 4, 1) + aed_object_get_resource_count(r, 1, 1);
  if (half != 0)
    pair(dialog, 15, nullptr,
         aed_usage_ratio(aed_object_get_resource_count(r, 4, 0) + aed_object_get_resource_count(r, 1, 0), half));
}

void column(HWND dialog, int dsp_id, AEDS_OBJECT* o) {
  AEDS_OBJECT* c = aed_object_get_parent_of_type(o, AEDE_COLUMN_OBJECT);
  if (c == nullptr) return;
  pair(dialog, 4, nullptr, column_text(dsp_id, c));
  const std::int32_t total = aed_object_get_resource_count(c, 1, 1);
  if (total != 0) pair(dialog, 13, nullptr, aed_usage_ratio(aed_object_get_resource_count(c, 1, 0), total));
}

// Switches between the window with and without the congested areas by changing its height only.
// The controls below the edge still exist; they are just out of sight.
void resize(HWND dialog, bool compact) {
  // The measuring has to happen before the first size change, while the window still has the size
  // of its template. Measuring later would take the shortened height for the full one.
  if (full_height == 0) {
    RECT r{}, a{};
    GetWindowRect(dialog, &r);
    GetWindowRect(GetDlgItem(dialog, kGlobalArea), &a);
    full_height = r.bottom - r.top;
    full_width = r.right - r.left;
    area_height = a.bottom - a.top;
  }
  SetWindowPos(dialog, nullptr, 0, 0, full_width, compact ? full_height - area_height - 10 : full_height,
               SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

// Fills the upper part for the current selection. Returns 1 when something was described and 0
// when the selection is empty or has nothing in common, which makes the caller show the
// device-wide part.
int aed_init_individual_routing_statistics(HWND dialog, int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  for (int i = 0; i < 16; ++i) disable_slot(dialog, i);
  if (d->db_id == nullptr) return 0;
  const int type = aed_get_type_of_selection(dsp_id);
  // Fetched after the type is known, because finding the type walks the selection to its end or to
  // the first mismatch.
  AEDS_OBJECT* first = aed_get_first_selected_rec_id(d->db_id);
  switch (type) {
    case 1:
    case 2:
      node_name(dialog, d);
      cell_and_pin(dialog, dsp_id, d, first);
      row(dialog, d, first);
      column(dialog, dsp_id, first);
      // On the column and row devices pins and IO cells get no LAB lines; elsewhere the LAB around
      // the pin is shown.
      if (!aed_is_lattix(dsp_id)) block(dialog, dsp_id, d, first);
      return 1;
    case 3:
    case 4:
      node_name(dialog, d);
      cell_and_pin(dialog, dsp_id, d, first);
      block(dialog, dsp_id, d, first);
      row(dialog, d, first);
      column(dialog, dsp_id, first);
      return 1;
    case 5:
    case 6:
      node_name(dialog, d);
      block(dialog, dsp_id, d, first);
      row(dialog, d, first);
      column(dialog, dsp_id, first);
      return 1;
    // The objects share only their column, so the first one stands for all of them and row and
    // block figures are left out.
    case 7:
      node_name(dialog, d);
      column(dialog, dsp_id, first);
      return 1;
    case 8:
      node_name(dialog, d);
      row(dialog, d, first);
      return 1;
    default: return 0;
  }
}

// Fills the lower part from the whole device, independent of the selection. Every group is
// disabled first and turned on only when a result for it exists.
void aed_init_global_routing_statistics(HWND dialog, int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  for (int g = 0; g < 4; ++g) group(dialog, g, false);
  if (d->db_id == nullptr) return;
  const aed_object_table* t = d->db_id->object_table;
  const std::int32_t pia = aed_get_lab_pia_count(d->db_id);
  if (pia != 0) {
    AEDS_OBJECT* lab = aed_get_object_with_highest_resource_count(dsp_id, 1, AEDE_LAB_OBJECT);
    AEDS_OBJECT* eab = aed_get_object_with_highest_resource_count(dsp_id, 1, AEDE_EAB_OBJECT);
    if (lab != nullptr || eab != nullptr) {
      group(dialog, 0, true);
      // A missing LAB or EAB counts as 0 used, so the comparison below works for devices that have
      // only one kind.
      const std::int32_t lab_used = lab != nullptr ? aed_object_get_resource_count(lab, 1, 0) : 0;
      const std::int32_t eab_used = eab != nullptr ? aed_object_get_resource_count(eab, 1, 0) : 0;
      // The LAB wins a tie.
      AEDS_OBJECT* winner = eab != nullptr && (lab == nullptr || eab_used > lab_used) ? eab : lab;
      set(dialog, kGroups[0].text, aed_object_get_text(winner));
      set(dialog, kGroups[0].value, aed_usage_ratio(winner == eab ? eab_used : lab_used, pia));
    }
  }
  // Column and row groups apply only to these devices; on the others they stay disabled.
  if (!aed_is_lattix(dsp_id)) return;
  if (AEDS_OBJECT* c = aed_get_object_with_highest_resource_count(dsp_id, 1, AEDE_COLUMN_OBJECT)) {
    group(dialog, 1, true);
    set(dialog, kGroups[1].text, column_text(dsp_id, c));
    set(dialog, kGroups[1].value, aed_usage_ratio(aed_object_get_resource_count(c, 1, 0), aed_object_get_resource_count(c, 1, 1)));
  }
  // Remembers whether a half row result is on show, since only then does the full row need
  // "(Full)" after its letter.
  bool half_shown = false;
  const int e = aed_db_get_device_ram_col(d->db_id);
  // Rows have separate halves only when there is an EAB column, which is the dividing point.
  if (e > 0) {
    AEDS_OBJECT* left = aed_get_object_with_highest_resource_count(dsp_id, 4, AEDE_ROW_OBJECT);
    AEDS_OBJECT* right = aed_get_object_with_highest_resource_count(dsp_id, 1, AEDE_ROW_OBJECT);
    if (left != nullptr || right != nullptr) {
      group(dialog, 3, true);
      half_shown = true;
      const std::int32_t l = left != nullptr ? aed_object_get_resource_count(left, 4, 0) : 0;
      const std::int32_t r = right != nullptr ? aed_object_get_resource_count(right, 1, 0) : 0;
      char text[64];
      // The right half must be strictly fuller to win. Otherwise left is shown, and it cannot be
      // null there, because at least one of the two exists.
      if (right != nullptr && (left == nullptr || r > l)) {
        const std::string letter = row_letter(right, t);
        std::snprintf(text, sizeof text, "%s%d-%s%d (Half)", letter.c_str(), e + 1, letter.c_str(), (e - 1) * 2);
        set(dialog, kGroups[3].text, text);
        set(dialog, kGroups[3].value, aed_usage_ratio(r, aed_object_get_resource_count(right, 1, 1)));
      } else {
        const std::string letter = row_letter(left, t);
        // The left half runs from column 1 to the one before the EAB column: with the EAB column
        // at 12 in row A the text is "A1-A11 (Half)".
        std::snprintf(text, sizeof text, "%s%d-%s%d (Half)", letter.c_str(), 1, letter.c_str(), e - 1);
        set(dialog, kGroups[3].text, text);
        set(dialog, kGroups[3].value, aed_usage_ratio(l, aed_object_get_resource_count(left, 4, 1)));
      }
    }
  }
  AEDS_OBJECT* full = aed_get_object_with_highest_resource_count(dsp_id, 2, AEDE_ROW_OBJECT);
  // A row can be returned even though it has no full row channels; a total of 0 then leaves the
  // group disabled.
  if (full != nullptr && aed_object_get_resource_count(full, 2, 1) != 0) {
    group(dialog, 2, true);
    set(dialog, kGroups[2].text, row_letter(full, t) + (half_shown ? " (Full)" : ""));
    set(dialog, kGroups[2].value,
        aed_usage_ratio(aed_object_get_resource_count(full, 2, 0), aed_object_get_resource_count(full, 2, 1)));
  }
}

// Runs from the button, or at once when the selection gives nothing to show. The results are
// written before the window grows, so they are in place when the area appears.
void aed_calculate_most_congested_areas(HWND dialog, int dsp_id) {
  ge_set_hourglass();
  aed_init_global_routing_statistics(dialog, dsp_id);
  resize(dialog, false);
  // The figures do not depend on the selection, so one search per opening is enough. Focus moves
  // to OK because a disabled button that keeps it would leave the dialog without keyboard input.
  EnableWindow(GetDlgItem(dialog, kCongested), FALSE);
  SetFocus(GetDlgItem(dialog, IDOK));
  // A clicked push button takes over the default border; this gives it back to OK and redraws it.
  SendMessage(GetDlgItem(dialog, IDOK), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  ge_unset_hourglass();
}

// Starts in the short form, which also takes the measurements on first use. The device-wide search
// is left to the button unless the selection has nothing to describe. The hourglass calls nest
// here, each set paired with its own unset.
void aed_init_routing_statistics_dialog(HWND dialog, int dsp_id) {
  ge_set_hourglass();
  resize(dialog, true);
  if (!aed_init_individual_routing_statistics(dialog, dsp_id)) aed_calculate_most_congested_areas(dialog, dsp_id);
  ge_unset_hourglass();
}

namespace {

// Handles the dialog's messages and returns TRUE for those it deals with. Failures are caught here
// because an exception must not pass through the window system's callback; the dialog then closes
// with 0, as on Cancel.
std::intptr_t statistics_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    if (message == WM_INITDIALOG) {
      ge_dlg_center_window(dialog);
      // The caller's window arrives as the creation parameter and is turned into a display id
      // once, for use by later commands.
      dialog_display = aed_get_display_id_from_window(reinterpret_cast<HWND>(lparam));
      if (dialog_display != 0) aed_init_routing_statistics_dialog(dialog, dialog_display);
      return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wparam)) {
      case IDOK: EndDialog(dialog, 1); return TRUE;
      case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      case kCongested:
        if (dialog_display != 0) aed_calculate_most_congested_areas(dialog, dialog_display);
        return TRUE;
      default: return FALSE;
    }
  } catch (const aed_internal_failure&) {
    EndDialog(dialog, 0);
    return TRUE;
  }
}

}  // namespace

// Registers the template before opening, as the dialog is looked up by name. The main frame owns
// the dialog, while the window to report on travels as the parameter. OK ends it with 1, Cancel or
// an internal failure with 0.
int aed_routing_statistics_dialog_box(HWND window) {
  register_template(aed_current_instance);
  return ge_dialog_box_param(aed_current_instance, kTemplate, aed_mdi_frame_window, statistics_proc,
                             reinterpret_cast<LPARAM>(window));
}

void aed_routing_statistics_dialog(HWND window) { aed_routing_statistics_dialog_box(window); }
