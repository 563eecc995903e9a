// Assignment texts on the drawing: the texts a symbol instance shows for
// the project's assignments of its node, made when a window takes the
// drawing and handed over or removed when it lets go, how they follow a move onto
// another symbol, leave a copied symbol, stay bound to a window's file
// record, and the report of pin symbols whose equal names make assignments
// ambiguous.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gedw/obj/gedo_internal.h"
#include "acf/acf.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"

using gedo::slot;

namespace {

// Keeps the assignment texts under symbols in step with the project's hierarchy. Loading iterates
// the assignments of a window's node, finds the symbol for each and creates or extends a text
// bound to that window's file record; unloading hides, deletes or rebinds those texts. After an
// edit, the undo entries are replayed to the hierarchy inside a begin and end pair, with removals
// and additions told apart by each record's visible status. The names of ambiguous pins collect in
// this one shared list, which the report shows and then empties.
std::vector<std::string>& pin_names() {
  static std::vector<std::string> names;
  return names;
}

constexpr const char* kIspFont = "Arial,7";

// Yields a null id when no display is current, and the callers that edit the hierarchy return
// early on it.
hdb_hid window_hid() { return ged_dsp_id_current != 0 ? ged_d_draw_get_hrw_id(ged_dsp_id_current) : 0; }

// Kind 41 is not accepted, which is why the assignment iterator steps from 40 straight to 42.
bool is_isp_kind(int kind) { return kind == 40 || (kind >= 42 && kind <= 45); }

// Measuring needs a display's font metrics, so without a current display the stored size is left
// as it is.
void measure_stacked(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return;
  ged_size size{};
  ged_d_text_get_stacked_size(ged_dsp_id_current, gio_text_get_text(ged_db_id, type, id),
                              gio_text_get_attr_font(ged_db_id, type, id),
                              gio_text_get_attr_font_string(ged_db_id, type, id), &size);
  gio_text_set_attr_size(ged_db_id, type, id, size);
}

}  // namespace

void ged_o_isp_init() { ged_isp_modified_flag = 0; }

void ged_o_isp_end() {
  ged_isp_modified_flag = 0;
  pin_names().clear();
  pin_names().shrink_to_fit();
}

int ged_o_isp_get_modified_flag() { return ged_isp_modified_flag; }
void ged_o_isp_set_modified_flag(int flag) { ged_isp_modified_flag = flag; }

// Both ends of the range count: 22 and 36 are assignment commands, 21 and 37 are not.
int ged_o_isp_is_assign_command() {
  const int t = gio_db_get_undo_command_type(ged_db_id);
  return t >= 22 && t <= 36 ? 1 : 0;
}

// Splits a hierarchical name by peeling fields off its right end: "|top|alu:12.data" gives pin
// "data", number "12" and base "alu". Absent fields come back empty and a null name empties all
// three. Each output pointer may be null, otherwise it must have room for 1025 bytes.
const char* ged_o_isp_name_string_to_fields(const char* name, char* base, char* number, char* pin) {
  std::string s = name != nullptr ? name : "";
  // With at most 1024 characters left, no field can overflow a 1025-byte buffer that also holds
  // the terminator.
  if (s.size() > 1024) s.resize(1024);
  // Takes the first run of characters free of blanks and tabs; a field of blanks alone becomes
  // empty.
  auto word = [](const std::string& t) {
    std::size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    std::size_t b = t.find_first_of(" \t", a);
    return t.substr(a, b == std::string::npos ? std::string::npos : b - a);
  };
  std::string rest = s, p, n;
  const std::size_t dot = rest.rfind('.');
  // A dot with a closing bracket after it belongs to an index, as in "bus[3.0]", and does not
  // start a pin name.
  if (dot != std::string::npos && rest.find(']', dot) == std::string::npos) {
    p = word(rest.substr(dot + 1));
    rest = rest.substr(0, dot);
  }
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    n = word(rest.substr(colon + 1));
    rest = rest.substr(0, colon);
  }
  const std::size_t bar = rest.rfind('|');
  const std::string b = word(bar != std::string::npos ? rest.substr(bar + 1) : rest);
  if (base != nullptr) std::snprintf(base, 1025, "%s", b.c_str());
  if (number != nullptr) std::snprintf(number, 1025, "%s", n.c_str());
  if (pin != nullptr) std::snprintf(pin, 1025, "%s", p.c_str());
  return name;
}

// Finds a symbol's text of the same kind at exactly the same start point, or 0. An assignment text
// must also be bound to the window's node, so texts of another node at that point don't match; a
// property text carries no such condition.
gio_record_id ged_o_isp_exist_isp(gio_record_type type, int kind, gio_point at, gio_record_id symbol) {
  const hdb_hid hid = window_hid();
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, type); t != 0;
       t = gio_rec_next(ged_db_id, type, t)) {
    if (gio_text_get_attr_type(ged_db_id, type, t) != kind) continue;
    if (!gedo::same(gio_text_get_start_point(ged_db_id, type, t), at)) continue;
    if (type == GIO_PROPTEXT || hrw_is_same_node(gio_text_get_hrw_id(ged_db_id, t), hid) != 0) return t;
  }
  return 0;
}

// Makes an assignment text owned by the symbol and bound to the current window's file record,
// whichever record the caller is working for. Text longer than GIO_TEXT_MAX is cut. The offset is
// stored as given; loading uses it for the length of the part that came from kind 45.
gio_record_id ged_o_isp_create_isp(int kind, const char* text, gio_point at, gio_record_id symbol,
                                   std::int32_t offset) {
  std::string s = text != nullptr ? text : "";
  if (s.size() > static_cast<std::size_t>(GIO_TEXT_MAX)) s.resize(GIO_TEXT_MAX);
  const gio_record_id t = gio_text_create(ged_db_id, GIO_ASGTEXT, at, 1, 0, 8, 1, 1, kind, 0, kIspFont, s.c_str());
  gio_text_set_hrw_id(ged_db_id, t, window_hid());
  gio_text_set_offset(ged_db_id, GIO_ASGTEXT, t, offset);
  gio_rec_set_parent(ged_db_id, GIO_ASGTEXT, t, GIO_SYMBOL, symbol);
  measure_stacked(GIO_ASGTEXT, t);
  gio_rec_connect(ged_db_id, GIO_ASGTEXT, t, true);
  ged_o_obj_note_created(GIO_ASGTEXT, t);
  return t;
}

// Rebinds the texts of all symbols whose id denotes the same node as the old one, even where the
// handle itself differs.
void ged_o_isp_change_hrw_id(hdb_hid old_id, hdb_hid new_id) {
  if (ged_db_id == 0) return;
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s))
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_ASGTEXT); t != 0;
         t = gio_rec_next(ged_db_id, GIO_ASGTEXT, t))
      if (hrw_is_same_node(gio_text_get_hrw_id(ged_db_id, t), old_id) != 0) gio_text_set_hrw_id(ged_db_id, t, new_id);
}

// A text counts when it belongs to the window's node and the display shows its kind. Without a
// display there is no such setting, so belonging is enough.
int ged_o_isp_is_valid_isp(gio_record_type type, gio_record_id id) {
  bool belongs = false;
  if (type == GIO_ASGTEXT) belongs = hrw_is_same_node(gio_text_get_hrw_id(ged_db_id, id), window_hid()) != 0;
  else if (type == GIO_PROPTEXT) belongs = true;
  if (!belongs) return 0;
  if (ged_dsp_id_current == 0) return 1;
  return ged_d_text_get_isp_flag(ged_dsp_id_current, gio_text_get_attr_type(ged_db_id, type, id)) != 0 ? 1 : 0;
}

// Tells whether a record matters to the hierarchy. The flag is cleared for symbols and symbol
// texts even when the answer is 0, and is otherwise left as the caller set it, so the caller must
// initialise it.
int ged_o_isp_is_hrw_object(gio_record_type type, gio_record_id id, int* assignments_only) {
  if (type == GIO_SYMBOL) {
    // Symbols are left out under command type 2, as they are in ged_o_isp_update_hrw_tree; the
    // flag stays untouched here.
    if (gio_db_get_undo_command_type(ged_db_id) == 2) return 0;
    *assignments_only = 0;
    return gio_rec_first_kid(ged_db_id, GIO_SYMBOL, id, GIO_ASGTEXT) != 0 ||
                   gedo::component_type(id, nullptr) == 2 ||
                   gio_rec_first_kid(ged_db_id, GIO_SYMBOL, id, GIO_PROPTEXT) != 0
               ? 1
               : 0;
  }
  // Of a symbol's own texts, a pin name matters, and then only if the symbol carries assignment or
  // property texts that depend on that name.
  if (type == GIO_SYMTEXT) {
    *assignments_only = 0;
    if (gio_text_get_attr_type(ged_db_id, type, id) != GIO_ATTR_PIN_NAME) return 0;
    gio_record_type pt = 0;
    const gio_record_id s = gio_rec_get_parent(ged_db_id, type, id, &pt);
    return s != 0 && (gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_ASGTEXT) != 0 ||
                      gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_PROPTEXT) != 0)
               ? 1
               : 0;
  }
  return type == GIO_ASGTEXT || type == GIO_PROPTEXT ? 1 : 0;
}

// Returns 1 when a record in the undo entries matters to the hierarchy. The flag ends as 1 if no
// symbol or symbol text was met, except that a command with no result that is no assignment
// command ends with 0.
int ged_o_isp_is_hrw_command(int* assignments_only) {
  *assignments_only = 1;
  const int t = gio_db_get_undo_command_type(ged_db_id);
  const bool examined = t == 0 || t == 1 || t == 2 || t == 4 || t == 7 || t == 9 || t == 10 || t == 20 ||
                        (t == 38 && ged_editor == GED_GRAPHIC);
  int result = 0;
  if (examined) {
    // The entries read in one pass: nothing here changes them.
    static thread_local std::vector<gio_his_records> entries;
    gio_his_entries(ged_db_id, GIO_UNDO, &entries);
    // The scan does not stop at the first hit, because a later symbol may still have to clear the
    // flag. Slots whose record has since been freed are skipped.
    for (const gio_his_records& e : entries)
      for (const slot& s : {slot{e.saved_type, e.saved}, slot{e.object_type, e.object}})
        if (s.id != 0 && gio_rec_is_allocated(ged_db_id, s.type, s.id) &&
            ged_o_isp_is_hrw_object(s.type, s.id, assignments_only) != 0)
          result = 1;
  }
  if (result == 0 && ged_o_isp_is_assign_command() == 0) *assignments_only = 0;
  return result;
}

// Passes a sub-design instance on to the hierarchy: visible status 0 adds it, any other status
// deletes it. Records that are no sub-design return 1, meaning carry on. On 0 the hierarchy
// refused the addition and the record has been deleted, so the caller must not use its id again.
int ged_o_isp_update_hrw_tree(hdb_hid hid, gio_record_type type, gio_record_id id) {
  if (type != GIO_SYMBOL || gio_db_get_undo_command_type(ged_db_id) == 2) return 1;
  if (!gio_rec_is_allocated(ged_db_id, type, id) || gedo::component_type(id, nullptr) != 2) return 1;
  hrw_location location{};
  const char* name = gio_sym_get_name(ged_db_id, id);
  std::snprintf(location.design_name, sizeof location.design_name, "%s", name != nullptr ? name : "");
  location.instance = gio_sym_get_net_id(ged_db_id, id);
  // The hierarchy takes a sub-design by its name in `reserved` and its
  // number in `net` (the symbol's net id when it has that attribute), as
  // the drawing's load gives them; without them it met a nameless node.
  std::snprintf(location.reserved, sizeof location.reserved, "%s", name != nullptr ? name : "");
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, id, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == GIO_ATTR_NET_ID) {
      location.net = gio_sym_get_net_id(ged_db_id, id);
      break;
    }
  location.hierarchy_node = hid;
  if (gio_obj_get_visible_status(ged_db_id, type, id) == 0) {
    if (hrw_editor_add_sub_design(&location) != 1) {
      ged_o_obj_delete_record(type, id);
      return 0;
    }
  } else {
    hrw_delete_sub_design(&location);
  }
  return 1;
}

void ged_o_isp_delete_assignments(hdb_hid, const char*, int kind, const char*) {
  gedo::must(is_isp_kind(kind), "an assignment of an unknown kind");
}

void ged_o_isp_add_assignments(hdb_hid, const char*, int kind, const char*) {
  gedo::must(is_isp_kind(kind), "an assignment of an unknown kind");
}

// Finds the pin stub lying exactly at the probe's start point. The buffer must hold 2048 bytes. A
// stub without a text still returns its id with an empty name, so test the id, not the name, for
// success.
gio_record_id ged_o_isp_probe_stub_name(gio_record_id symbol, gio_record_id probe, char* name) {
  name[0] = '\0';
  const gio_point at = gio_text_get_start_point(ged_db_id, GIO_ASGTEXT, probe);
  for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PINSTUB); k != 0;
       k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    if (!gedo::same(gio_pinstub_get_loc(ged_db_id, k), at)) continue;
    const gio_record_id t = gio_pinstub_get_text_rec_id(ged_db_id, k);
    const char* text = t != 0 ? gio_text_get_text(ged_db_id, GIO_TEXT, t) : nullptr;
    std::snprintf(name, 2048, "%s", text != nullptr ? text : "");
    return k;
  }
  return 0;
}

// Builds the name under which the project knows the assignment: symbol "alu" with net id 12 gives
// "alu:12", and a probe on its pin "data" gives "alu:12." followed by the logical stub name. A
// given pin text replaces the lookup of the stub, which matters when a pin is renamed and the stub
// no longer tells the name meant.
void ged_o_isp_update_one_isp(hdb_hid hid, gio_record_id symbol, gio_record_id text, int removed,
                              const char* pin_text) {
  const int kind = gio_text_get_attr_type(ged_db_id, GIO_ASGTEXT, text);
  std::string name = gio_sym_get_name(ged_db_id, symbol) != nullptr ? gio_sym_get_name(ged_db_id, symbol) : "";
  name += ":" + std::to_string(gio_sym_get_net_id(ged_db_id, symbol));
  if (kind == GIO_ATTR_PROBE) {
    static char pin[2048], logical[2048];
    if (pin_text != nullptr) {
      std::snprintf(pin, sizeof pin, "%s", pin_text);
    } else {
      // A null pin text demands a stub under the probe; none there raises an internal error.
      gedo::must(ged_o_isp_probe_stub_name(symbol, text, pin) != 0, "a probe without a pin stub");
    }
    ged_o_sym_log_stub_name(symbol, pin, logical);
    name += std::string(".") + logical;
  }
  const char* string = gio_text_get_text(ged_db_id, GIO_ASGTEXT, text);
  if (removed != 0) ged_o_isp_delete_assignments(hid, name.c_str(), kind, string);
  else ged_o_isp_add_assignments(hid, name.c_str(), kind, string);
  ged_isp_modified_flag = 1;
}

// Reports the assignments touched by one changed record. A nonzero visible status is passed on as
// a removal and 0 as an addition, so the two records of an undo entry yield the old state's
// removal and the new state's addition. A record already freed is ignored.
void ged_o_isp_update_isp(hdb_hid hid, gio_record_type type, gio_record_id id) {
  if (!gio_rec_is_allocated(ged_db_id, type, id)) return;
  const int r = type == GIO_SYMTEXT || type == GIO_ASGTEXT || type == GIO_SYMBOL
                    ? gio_obj_get_visible_status(ged_db_id, type, id)
                    : 0;
  if (type == GIO_SYMBOL) {
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, id, GIO_ASGTEXT); t != 0;
         t = gio_rec_next(ged_db_id, GIO_ASGTEXT, t))
      ged_o_isp_update_one_isp(hid, id, t, r, nullptr);
    // Property texts have no assignment to pass on, so they just raise the modified flag.
    if (gio_rec_first_kid(ged_db_id, GIO_SYMBOL, id, GIO_PROPTEXT) != 0) ged_isp_modified_flag = 1;
  } else if (type == GIO_ASGTEXT) {
    gio_record_type pt = 0;
    const gio_record_id s = gio_rec_get_parent(ged_db_id, type, id, &pt);
    if (s != 0) ged_o_isp_update_one_isp(hid, s, id, r, nullptr);
  } else if (type == GIO_PROPTEXT) {
    ged_isp_modified_flag = 1;
  } else if (type == GIO_SYMTEXT && gio_text_get_attr_type(ged_db_id, type, id) == GIO_ATTR_PIN_NAME) {
    gio_record_type pt = 0;
    const gio_record_id s = gio_rec_get_parent(ged_db_id, type, id, &pt);
    const char* pin = gio_text_get_text(ged_db_id, type, id);
    if (s != 0)
      for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_ASGTEXT); t != 0;
           t = gio_rec_next(ged_db_id, GIO_ASGTEXT, t))
        ged_o_isp_update_one_isp(hid, s, t, r, pin != nullptr ? pin : "");
  }
}

// Replays the finished command from the undo list to the hierarchy, in the graphic editor alone.
// The return value tells whether the command concerned nothing but assignments, not whether the
// update succeeded.
int ged_o_isp_update_hrw() {
  if (ged_editor != GED_GRAPHIC) return 0;
  int assignments_only = 0;
  if (ged_o_isp_is_hrw_command(&assignments_only) == 0) return assignments_only;
  const hdb_hid hid = window_hid();
  if (hid == nullptr) return assignments_only;
  hrw_begin_edit(hid);
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_UNDO); e != 0;) {
    // The successor is read first because the entry may be deleted below.
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_UNDO, e);
    slot o = gedo::object_of(GIO_UNDO, e), s = gedo::saved_of(GIO_UNDO, e);
    // An object with status 1 is on its way out, so it is handled before the saved record: its
    // removal reaches the hierarchy ahead of the other's addition.
    const bool object_first = o.id != 0 && gio_rec_is_allocated(ged_db_id, o.type, o.id) &&
                              gio_obj_get_visible_status(ged_db_id, o.type, o.id) == 1;
    const slot first = object_first ? o : s, second = object_first ? s : o;
    bool refused = false;
    if (first.id != 0) {
      refused = ged_o_isp_update_hrw_tree(hid, first.type, first.id) == 0;
      if (!refused) ged_o_isp_update_isp(hid, first.type, first.id);
    }
    if (refused) {
      // The refused record has already been deleted, and an entry still naming it would make undo
      // reach a freed record.
      gio_rec_delete(ged_db_id, GIO_UNDO, e);
    } else if (second.id != 0 && ged_o_isp_update_hrw_tree(hid, second.type, second.id) != 0) {
      ged_o_isp_update_isp(hid, second.type, second.id);
    }
    e = next;
  }
  // If the refusals emptied the list, nothing is left to undo.
  if (gio_rec_first(ged_db_id, GIO_UNDO) == 0) gio_db_set_undo_status(ged_db_id, 0);
  hrw_end_edit(hid);
  return assignments_only;
}

void ged_o_isp_undo_hrw() {
  if (ged_editor != GED_GRAPHIC) return;
  int assignments_only = 0;
  const hdb_hid hid = window_hid();
  if (hid == nullptr) return;
  // Assignment commands are asked about separately because ged_o_isp_is_hrw_command does not
  // examine types 22 to 36.
  if (ged_o_isp_is_hrw_command(&assignments_only) != 0 || ged_o_isp_is_assign_command() != 0) hrw_undo(hid);
}

// For the drag the text takes an absolute start point in place of its stored one;
// ged_o_isp_move_end later overwrites it with the stub's location or with 0,0.
void ged_o_isp_move_start(gio_record_type type, gio_record_id id) {
  gio_record_type pt = 0;
  const gio_record_id s = gio_rec_get_parent(ged_db_id, type, id, &pt);
  gio_text_set_start_point(ged_db_id, type, id, gio_text_get_abs_start_point(ged_db_id, type, id, s));
}

// Gives each moved text the symbol it was dropped on, found from the text's border. Returns 0 at
// the first text that finds no owner; texts handled before it already have their new symbol by
// then.
int ged_o_isp_move_end() {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const slot x = gedo::object_of(GIO_HISTORY, e);
    if (x.type != GIO_ASGTEXT && x.type != GIO_PROPTEXT) continue;
    // Status 2 marks the records being moved; history entries with other objects are passed over.
    if (gio_obj_get_visible_status(ged_db_id, x.type, x.id) != 2) continue;
    const int kind = gio_text_get_attr_type(ged_db_id, x.type, x.id);
    const gio_rect b = gedo::db_border(x.type, x.id);
    gio_point anchor{};
    // The corner that points at the symbol depends on the kind: for a border from 10,20 to 50,30,
    // kind 40 uses 10,20, kind 42 uses 50,30, kind 43 uses 50,20 and kind 44 uses 10,30.
    switch (kind) {
      case 40:
      case 50:
      case 55: anchor = {b.x1, b.y1}; break;
      case 42: anchor = {b.x2, b.y2}; break;
      case 43:
      case 45: anchor = {b.x2, b.y1}; break;
      case 44: anchor = {b.x1, b.y2}; break;
      default: gedo::must(false, "an assignment text of an unknown kind");
    }
    gio_record_type ft = 0;
    gio_record_id owner = 0;
    gio_point at{0, 0};
    if (kind == 40) {
      // A probe may touch its symbol with another corner, so two more are tried before giving up.
      for (gio_point p : {anchor, gio_point{b.x2, b.y1}, gio_point{b.x1, b.y2}}) {
        owner = gio_find_record(ged_db_id, GIO_SYMBOL, p, &ft);
        if (owner != 0) break;
      }
      gio_record_id stub = 0;
      // A probe belongs to a pin, so a symbol without a stub at the anchor does not count as an
      // owner.
      if (owner != 0 && ged_o_trc_find_stub(owner, anchor, &stub, 0)) at = gio_pinstub_get_loc(ged_db_id, stub);
      else owner = 0;
    } else {
      owner = gio_find_record(ged_db_id, GIO_SYMBOL, anchor, &ft);
      // Other kinds settle for a symbol found by the whole border when none lies under the anchor.
      if (owner == 0) owner = gio_find_record_area(ged_db_id, GIO_SYMBOL, b, false, &ft);
    }
    if (owner != 0 && ged_o_sym_is_title_block(owner) != 0) owner = 0;
    if (owner == 0) return 0;
    const gio_record_id there = ged_o_isp_exist_isp(x.type, kind, at, owner);
    // An equal text already at the target gives way to the moved one. It is recorded before its
    // status changes, unless it is active already, so that the history holds its earlier state.
    if (there != 0 && there != x.id) {
      if (gio_obj_is_active(ged_db_id, x.type, there) == 0) ged_o_obj_record(x.type, there);
      gio_obj_set_visible_status(ged_db_id, x.type, there, 1);
    }
    // The border must be read before the text changes, as the search index needs the old rectangle
    // to update its entry.
    const gio_rect old = gedo::db_border(x.type, x.id);
    // The text leaves the old symbol's list while its parent is still that symbol, and joins the
    // new list after the parent is set.
    gio_rec_disconnect(ged_db_id, x.type, x.id);
    gio_rec_set_parent(ged_db_id, x.type, x.id, GIO_SYMBOL, owner);
    gio_rec_connect(ged_db_id, x.type, x.id, true);
    gio_text_set_start_point(ged_db_id, x.type, x.id, at);
    gio_find_update_rec(ged_db_id, x.type, x.id, &old);
    gio_obj_set_visible_status(ged_db_id, x.type, x.id, 2);
  }
  return 1;
}

int ged_o_isp_name_already_saved(const char* name) {
  for (const std::string& n : pin_names())
    if (n == name) return 1;
  return 0;
}

// Equal names are kept once, so a name shared by three pins is reported a single time.
void ged_o_isp_save_obj_name(const char* name) {
  if (name != nullptr && ged_o_isp_name_already_saved(name) == 0) pin_names().emplace_back(name);
}

// Removes the assignment texts from a copied symbol. If it is a pin symbol that had any, its name
// is noted for the ambiguity report, because the copy shares it with the source.
void ged_o_isp_remove_after_copy(gio_record_id symbol) {
  static char pin[2048];
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_ASGTEXT); t != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_ASGTEXT, t);
    ged_o_obj_delete_record(GIO_ASGTEXT, t);
    pin[0] = '\0';
    if (gedo::component_type(symbol, pin) == 3) ged_o_isp_save_obj_name(pin);
    t = next;
  }
}

// Shows one message for all collected names, then empties the list so the next check starts
// afresh. No names means no message.
void ged_o_isp_display_amb_assn() {
  std::vector<std::string>& names = pin_names();
  if (names.empty()) return;
  if (names.size() == 1) {
    ged_u_err_make_msg(GED_ST_AMBIGUOUS_ONE, names[0].c_str());
  } else if (names.size() == 2) {
    ged_u_err_make_msg(GED_ST_AMBIGUOUS_MANY, names[0].c_str(), names[1].c_str());
  } else {
    std::string list;
    std::size_t k = 0;
    // The last name goes into the message separately: A, B and C give the list "A, B," and the
    // final name "C". When the list would reach 2048 characters the loop stops, the name that did
    // not fit becomes the final one and the rest go unmentioned.
    for (; k + 1 < names.size(); ++k) {
      if (list.size() + names[k].size() + 2 >= 2048) break;
      list += (k == 0 ? "" : " ") + names[k] + ",";
    }
    ged_u_err_make_msg(GED_ST_AMBIGUOUS_MANY, list.c_str(), names[k].c_str());
  }
  ged_u_err_display_last_msg(ged_err_id_current);
  names.clear();
  names.shrink_to_fit();
}

// Compares each pin symbol with those after it in the list, so a pair is met once. The work grows
// with the square of the symbol count.
void ged_o_isp_check_amb_assn() {
  static char a[2048], b[2048];
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s)) {
    a[0] = '\0';
    if (gedo::component_type(s, a) != 3) continue;
    for (gio_record_id o = gio_rec_next(ged_db_id, GIO_SYMBOL, s); o != 0; o = gio_rec_next(ged_db_id, GIO_SYMBOL, o)) {
      b[0] = '\0';
      if (gedo::component_type(o, b) == 3 && std::strcmp(a, b) == 0) ged_o_isp_save_obj_name(b);
    }
  }
  ged_o_isp_display_amb_assn();
}

void ged_o_isp_convert_isp_data(hdb_hid) {
  // The first title block found gets its graph replaced; later ones are left alone.
  bool title_done = false;
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_SYMBOL, s);
    const int kind = gedo::component_type(s, nullptr);
    if (kind == 3) {
      for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0;
           t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
        if (gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == 8) {
          // The loop must end here, since stepping on would read the successor of a deleted
          // record.
          gio_rec_delete(ged_db_id, GIO_SYMTEXT, t);
          break;
        }
    } else if (!title_done && kind == 1 && ged_o_sym_is_title_block(s) != 0) {
      title_done = true;
      ged_o_sym_replace_graph(gio_sym_get_graph_rec_id(ged_db_id, s), 0);
    }
    s = next;
  }
}

// --- The texts of the project's assignments ----------------------------------------------------

namespace {

constexpr int kFileTypes = 1;  // the project's assignment file
constexpr std::size_t kNameSize = 1025;

// The buffer starts empty, so a lookup that writes nothing yields an empty keyword.
std::string variable_keyword(int variable) {
  char buffer[256] = "";
  hrw_acf_get_variable_name(variable, buffer, sizeof buffer);
  return buffer;
}

// Joins chip and value with "@": chip "U1" and value "12" give "U1@12", with a prefix before the
// value for variables 49 to 53. An empty value or variable 44 leaves the chip alone.
std::string chip_text(const char* chip, int variable, const char* value) {
  std::string c = chip != nullptr ? chip : "";
  if (value == nullptr || value[0] == '\0' || variable == 44) return c;
  const char* prefix = variable >= 49 && variable <= 53 ? acf_sem_get_variable_prefix(variable) : "";
  return c + "@" + (prefix != nullptr ? prefix : "") + value;
}

}  // namespace

// Resolves the name to a path and then to a node, and compares that with the window's node. A null
// argument or a failure at either step counts as not in the node.
int ged_o_isp_obj_in_hrw_node(hdb_hid hid, hrw_hnode_id, const char* name) {
  if (hid == nullptr || name == nullptr) return 0;
  hrw_location location{};
  std::snprintf(location.node_path, sizeof location.node_path, "%s", name);
  if (hrw_location_to_hpath(hid, &location) == 0) return 0;
  if (hrw_hpath_to_hid(hid, &location) == 0) return 0;
  return hrw_is_same_node(static_cast<hdb_hid>(location.hierarchy_node), hid);
}

// Iterates the node's assignments kind by kind: 40, 42, 43, 44, 45. The caller passes back the
// returned position along with the kind, unchanged between calls; a null position restarts at kind
// 40. Null is returned once kind 45 is exhausted.
const void* ged_o_isp_get_next_assignment(hdb_hid hid, const void* previous, char* name, int name_size, int* kind,
                                          char* text, int text_size) {
  const hrw_hnode_id node = hrw_b_ied_get_inode_id(hid);
  if (previous == nullptr) *kind = 40;
  const void* at = previous;
  static char a[kNameSize], b[kNameSize], n[kNameSize];
  while (*kind <= 45) {
    int source = 0, variable = 0;
    n[0] = a[0] = b[0] = '\0';
    switch (*kind) {
      case 40:
        at = hrw_asg_get_next_probe(at, node, kFileTypes, 0, "", "", &source, n, kNameSize, a, kNameSize);
        break;
      case 42:
        at = hrw_asg_get_next_chip_spec(at, node, kFileTypes, 0, "", "", 0, "", &source, n, kNameSize, a, kNameSize,
                                        &variable, b, kNameSize);
        break;
      case 43:
        at = hrw_asg_get_next_clique(at, node, kFileTypes, 0, "", 0, "", &source, n, kNameSize, &variable, b,
                                     kNameSize);
        break;
      case 44:
        at = hrw_asg_get_next_logic_option(at, node, kFileTypes, 0, 0, "", 0, "", &source, n, kNameSize, &variable, b,
                                           kNameSize);
        break;
      default:
        at = hrw_asg_get_next_timing(at, node, kFileTypes, 0, "", 0, "", &source, n, kNameSize, &variable, b,
                                     kNameSize);
        break;
    }
    // The exhausted query leaves the position null, which is just what starts the next kind from
    // its beginning.
    if (at == nullptr) {
      *kind = *kind == 40 ? 42 : *kind + 1;
      continue;
    }
    // Assignments of other nodes are skipped, and the search continues from their position.
    if (ged_o_isp_obj_in_hrw_node(hid, node, n) == 0) continue;
    std::string t;
    if (*kind == 40) t = a;
    else if (*kind == 42) t = chip_text(a, variable, b);
    else t = variable_keyword(variable) + "=" + b;
    if (t.size() > static_cast<std::size_t>(GIO_TEXT_MAX)) t.resize(GIO_TEXT_MAX);
    std::snprintf(name, static_cast<std::size_t>(name_size), "%s", n);
    std::snprintf(text, static_cast<std::size_t>(text_size), "%s", t.c_str());
    return at;
  }
  return nullptr;
}

// Looks for another file record of the same inode that denotes the same node, with no file or one
// of the same type. Unloading hands texts to it; null means no other holds the node.
hdb_hid ged_o_isp_next_hrw_id(hdb_hid hid) {
  if (hid == nullptr || hid->inode == nullptr) return nullptr;
  const std::int32_t type = hid->file != nullptr ? hid->file->file_type : 0;
  for (hdb_hid r = hrw_b_ied_get_inode_id(hid); r != nullptr; r = r->next_of_inode)
    if (r != hid && hrw_is_same_node(r, hid) != 0 && (r->file == nullptr || r->file->file_type == type)) return r;
  return nullptr;
}

// Creates the texts for all assignments whose symbol is found on the drawing and silently skips
// the rest. Several assignments of one kind on one symbol are joined into a single text, one line
// each. With record set to 1 the changes also enter the history.
void ged_o_isp_load(hdb_hid hid, int record) {
  if (ged_editor != GED_GRAPHIC || hid == nullptr) return;
  static char name[kNameSize], text[GIO_TEXT_MAX + 1];
  int kind = 40;
  for (const void* a = ged_o_isp_get_next_assignment(hid, nullptr, name, kNameSize, &kind, text, sizeof text);
       a != nullptr; a = ged_o_isp_get_next_assignment(hid, a, name, kNameSize, &kind, text, sizeof text)) {
    char base[kNameSize], number[kNameSize], pin[kNameSize];
    ged_o_isp_name_string_to_fields(name, base, number, pin);
    // The number is tried first as a net id. Without one, or if no symbol has it, the base name is
    // looked up as a pin name.
    gio_record_id symbol = number[0] != '\0' ? ged_o_sym_find_net_id(std::atoi(number)) : 0;
    if (symbol == 0) symbol = ged_o_sym_find_pin_name(base, 0);
    if (symbol == 0) continue;
    gio_point at{0, 0};
    if (kind == 40) {
      // A probe needs a pin and its stub, because the stub's location becomes the text's start
      // point. Other kinds sit at 0,0.
      if (pin[0] == '\0') continue;
      char phy[2048];
      ged_o_sym_phy_stub_name(symbol, pin, phy);
      const gio_record_id stub = ged_o_sym_find_stub_from_name(symbol, phy);
      if (stub == 0) continue;
      at = gio_pinstub_get_loc(ged_db_id, stub);
    }
    // Kinds 43 and 45 share one text of kind 43; its offset keeps apart what came from kind 45.
    const int text_kind = kind == 45 ? 43 : kind;
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
    const gio_record_id there = ged_o_isp_exist_isp(GIO_ASGTEXT, text_kind, at, symbol);
    if (there == 0) {
      const gio_record_id t = ged_o_isp_create_isp(text_kind, text, at, symbol, kind == 45 ? length : 0);
      if (record == 1) ged_o_obj_record(GIO_ASGTEXT, t);
      continue;
    }
    // The match above was by node, so the text may be bound to another file record of that node.
    // Such a text is left alone rather than given the same lines twice.
    if (gio_text_get_hrw_id(ged_db_id, there) != hid) continue;
    const char* old = gio_text_get_text(ged_db_id, GIO_ASGTEXT, there);
    const std::string joined = std::string(old != nullptr ? old : "") + '\n' + text;
    // The offset counts the kind 45 characters at the end, newlines included: lines of 5 and then
    // 7 characters give 5, then 5 + 7 + 1 = 13. The iterator delivers kind 43 before 45, so the 0
    // for other kinds loses no earlier count.
    const std::int32_t offset =
        kind == 45 ? gio_text_get_offset(ged_db_id, GIO_ASGTEXT, there) + length + 1 : 0;
    const gio_record_id entry = record == 1 ? ged_o_obj_is_active(GIO_ASGTEXT, there) : 0;
    gio_rec_disconnect(ged_db_id, GIO_ASGTEXT, there);
    const gio_record_id t = ged_o_isp_create_isp(text_kind, joined.c_str(), at, symbol, offset);
    if (entry != 0) {
      // The history entry is pointed at the new text before the old one is deleted, or it would
      // name a freed record.
      gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, GIO_ASGTEXT, t);
      gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::drawn_border(GIO_ASGTEXT, t));
    }
    gio_rec_delete(ged_db_id, GIO_ASGTEXT, there);
  }
}

// Lets go of the texts of a window's node. With record set to 1 they are recorded and given status
// 1. Otherwise they are deleted when no other file record holds the node, and handed to that
// record when they were bound to this one.
void ged_o_isp_unload(hdb_hid hid, int record) {
  if (ged_db_id == 0 || hid == nullptr) return;
  const hdb_hid other = ged_o_isp_next_hrw_id(hid);
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s)) {
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_ASGTEXT); t != 0;) {
      // Read first, since the text may be deleted below.
      const gio_record_id next = gio_rec_next(ged_db_id, GIO_ASGTEXT, t);
      const hdb_hid bound = gio_text_get_hrw_id(ged_db_id, t);
      if (hrw_is_same_node(bound, hid) != 0) {
        if (record == 1) {
          ged_o_obj_record(GIO_ASGTEXT, t);
          gio_obj_set_visible_status(ged_db_id, GIO_ASGTEXT, t, 1);
        } else if (other == nullptr) {
          ged_o_obj_delete_record(GIO_ASGTEXT, t);
        } else if (bound == hid) {
          gio_text_set_hrw_id(ged_db_id, t, other);
        }
      }
      t = next;
    }
  }
}
