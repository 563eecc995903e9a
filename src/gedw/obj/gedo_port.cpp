// Ports, parameters, pin names and net ids of symbol instances: the Edit
// Ports/Parameters result applied to an instance or to the edited symbol,
// parameters merged when a symbol file is replaced, pin names between
// their logical names and pin numbers, and the node locator's searches.

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "database/db.h"
#include "gedw/obj/gedo_internal.h"
#include "gedw/obj/lpm_pmf.h"
#include "genlib/ge_alloc.h"

using gedo::slot;

namespace {

// The compiler database look-ups, bound by ged_o_sym_init.
std::int32_t (*ged_db_symbol_type)(const char*) = nullptr;
int (*ged_db_stub_index)(std::int32_t, const char*) = nullptr;
const char* (*ged_db_stub_name)(std::int32_t, int) = nullptr;
const db_record_info_t* ged_db_record_info = nullptr;

// Tested against a database record's flags in row_skips_second; where it is set, an input index of
// 1 or more maps to a different pin number.
constexpr std::uint32_t kSkipsSecondInput = 1u << 25;
// Longest parameter text, in characters, accepted without asking the user; the newline that joins
// declared and added parameters counts too.
constexpr std::size_t kParamsMax = 2046;
constexpr const char* kParamFont = "Arial,7";

// ged_db_record_info is not part of this test, because row_skips_second checks that pointer itself
// and falls back to plain numbering.
bool bound() { return ged_db_symbol_type != nullptr && ged_db_stub_index != nullptr && ged_db_stub_name != nullptr; }

// Rows count from 1 to DB_NUMBER_OF_TYPES - 1. A row outside that range, or a table that is not
// there yet, answers false instead of indexing the array.
bool row_skips_second(std::int32_t row) {
  return ged_db_record_info != nullptr && row > 0 && row < DB_NUMBER_OF_TYPES &&
         (ged_db_record_info[row].flags & kSkipsSecondInput) != 0;
}

bool is_param_attr(int attr) { return attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN; }

// A null text becomes an empty string, since a std::string must not be built from a null pointer.
std::string text_of(gio_record_type type, gio_record_id id) {
  const char* t = gio_text_get_text(ged_db_id, type, id);
  return t != nullptr ? t : "";
}

bool same_nocase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Without a current display there is nothing to measure with, so the stored size stays as it was.
// It also stays when the display gives no size.
void measure(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return;
  ged_size size{};
  if (ged_d_text_obj_get_size(ged_dsp_id_current, type, id, -1, &size) != nullptr)
    gio_text_set_attr_size(ged_db_id, type, id, size);
}

using pairs = std::vector<std::pair<std::string, std::string>>;

// Yields name/value pairs in text order. The parser takes a writable char buffer, so it works on a
// terminated copy and the caller's string stays untouched. The array alternates name and value; a
// trailing name without a value slot is dropped by the k + 1 < count test.
pairs split_params(const std::string& text) {
  pairs out;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  int count = 0;
  char** array = gio_text_param_str_to_arr(buffer.data(), &count);
  for (int k = 0; array != nullptr && k + 1 < count; k += 2)
    out.emplace_back(array[k] != nullptr ? array[k] : "", array[k + 1] != nullptr ? array[k + 1] : "");
  // The array may be released here because the loop has already copied the strings into out.
  if (array != nullptr) ge_free_alloc_ptr(&array);
  return out;
}

// The first symbol text of the instance tied to the stub (of an attribute,
// or any but bubbles).
gio_record_id stub_text(gio_record_id symbol, gio_record_id stub, int attr) {
  // A negative attr accepts whatever is not a bubble, which is how ged_o_sym_update_one_port finds
  // the pin's name text; an attr of 0 or more must match exactly. The result is 0 when no text
  // fits.
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t)) {
    if (gio_text_get_pinstub_rec_id(ged_db_id, GIO_SYMTEXT, t) != stub) continue;
    const int a = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t);
    if (attr >= 0 ? a == attr : a != GIO_ATTR_BUBBLE) return t;
  }
  return 0;
}

}  // namespace

// Until this has run, bound() is false and the two pin name conversions below return names of
// database symbols unchanged. The record table is registered by the address of the pointer, which
// therefore starts out null.
void ged_o_sym_init() {
  ged_db_symbol_type = db_symbol_type;
  ged_db_stub_index = db_stub_index;
  ged_db_stub_name = db_stub_name;
  ged_db_record_info = nullptr;
  db_register_ptr_db_record_info(&ged_db_record_info);
}

// Clears the table pointer together with the functions, so that no look-up goes through a binding
// that has ended.
void ged_o_sym_unbind() {
  ged_db_symbol_type = nullptr;
  ged_db_stub_index = nullptr;
  ged_db_stub_name = nullptr;
  ged_db_record_info = nullptr;
}

// Entries are separated by a newline, put in only when text is already there: "A=1" followed by B
// and 2 gives "A=1\nB=2". An entry without a name is stored as its bare value. After the call the
// optional holds a value even if the string is empty, which ged_o_sym_new_param_rec treats
// differently from no value.
void ged_o_sym_append_param_text(std::optional<std::string>* text, const std::string& name, const std::string& value) {
  std::string s = text->value_or("");
  if (!s.empty()) s += '\n';
  if (!name.empty()) s += name + "=" + value;
  else s += value;
  *text = s;
}

// The last argument of the property iterator picks the list: 0 for declared parameters, 1 for
// added ones. Added ones are read only for a symbol instance (GIO_PROPTEXT). A result of 0 means
// the user turned the overlong text down, and both outputs are then empty, so callers must stop
// before they change the drawing.
int ged_o_sym_get_params_from_dbox(lpm_pmf* result, gio_record_type type, std::optional<std::string>* declared,
                                   std::optional<std::string>* added) {
  declared->reset();
  if (added != nullptr) added->reset();
  const char* name = nullptr;
  const char* value = nullptr;
  int has = 0;
  for (lpm_pmf_prop* p = lpm_pmf_get_next_property(result, nullptr, &name, &value, &has, 0); p != nullptr;
       p = lpm_pmf_get_next_property(result, p, &name, &value, &has, 0))
    ged_o_sym_append_param_text(declared, name, value);
  if (type == GIO_PROPTEXT && added != nullptr)
    for (lpm_pmf_prop* p = lpm_pmf_get_next_property(result, nullptr, &name, &value, &has, 1); p != nullptr;
         p = lpm_pmf_get_next_property(result, p, &name, &value, &has, 1))
      ged_o_sym_append_param_text(added, name, value);
  // Counts the length the joined text will have in ged_o_sym_new_param_rec, including its newline.
  // With 1500 declared and 545 added characters the total is 1500 + 545 + 1 = 2046, which still
  // passes; one more brings up the question.
  std::size_t total = declared->has_value() ? declared->value().size() : 0;
  if (added != nullptr && added->has_value()) total += added->value().size() + (declared->has_value() ? 1 : 0);
  if (total > kParamsMax && ged_u_err_ask_user(ged_err_id_current, GED_ST_PARAMS_TOO_LONG) != 0) {
    declared->reset();
    if (added != nullptr) added->reset();
    return 0;
  }
  return 1;
}

// Joins both halves into one text and remembers the length of the added tail as the record's
// offset, which ged_o_sym_update_params later uses to split them again. Declared "A=1" and added
// "B=22" give "A=1\nB=22" with offset 4. For GIO_TEXT the added half is ignored. The result is 0,
// with no record made, when there is nothing to store.
gio_record_id ged_o_sym_new_param_rec(gio_record_type type, const std::optional<std::string>& declared,
                                      const std::optional<std::string>& added) {
  std::string text;
  std::int32_t offset = 0;
  if (type != GIO_TEXT && added.has_value()) {
    text = declared.has_value() ? declared.value() + "\n" + added.value() : added.value();
    offset = static_cast<std::int32_t>(added.value().size());
  } else if (declared.has_value()) {
    text = declared.value();
  } else {
    return 0;
  }
  if (text.size() > static_cast<std::size_t>(GIO_TEXT_MAX)) text.resize(GIO_TEXT_MAX);
  const gio_record_id t =
      gio_text_create(ged_db_id, type, gio_point{0, 0}, 1, 0, 8, 1, 1, GIO_ATTR_PARAMETERS, 0, kParamFont, text.c_str());
  // Parameters are drawn one per line, so the size is that of the stacked text; it is set only
  // when a display can measure it.
  if (ged_dsp_id_current != 0) {
    ged_size size{};
    ged_d_text_get_stacked_size(ged_dsp_id_current, text.c_str(), 0, kParamFont, &size);
    gio_text_set_attr_size(ged_db_id, type, t, size);
  }
  if (type != GIO_TEXT) gio_text_set_offset(ged_db_id, type, t, offset);
  return t;
}

// Only an instance's text gets the symbol as its parent, and it gets it before it is connected. A
// GIO_TEXT record belongs to the edited drawing itself, so symbol is unused there. When both
// halves are absent nothing is created and 0 comes back.
gio_record_id ged_o_sym_attach_params(gio_record_id symbol, gio_record_type type,
                                      const std::optional<std::string>& declared,
                                      const std::optional<std::string>& added) {
  const gio_record_id t = ged_o_sym_new_param_rec(type, declared, added);
  if (t == 0) return 0;
  if (type == GIO_PROPTEXT) gio_rec_set_parent(ged_db_id, type, t, GIO_SYMBOL, symbol);
  gio_rec_connect(ged_db_id, type, t, true);
  ged_o_obj_note_created(type, t);
  return t;
}

// The size, the parent and the stub are set before the text is placed and connected. The tie to
// the stub matters afterwards as well: stub_text finds the bubble again through it.
gio_record_id ged_o_sym_add_bubble_text(gio_record_id symbol, gio_record_id stub, const char* text) {
  const gio_record_id t =
      gio_text_create(ged_db_id, GIO_SYMTEXT, gio_point{0, 0}, 0, 0, 4, 1, 1, GIO_ATTR_BUBBLE, 0, kParamFont, text);
  if (t == 0) return 0;
  measure(GIO_SYMTEXT, t);
  gio_rec_set_parent(ged_db_id, GIO_SYMTEXT, t, GIO_SYMBOL, symbol);
  gio_text_set_pinstub_rec_id(ged_db_id, GIO_SYMTEXT, t, stub);
  gio_text_set_bubble_text_loc(ged_db_id, symbol, stub, t);
  gio_rec_connect(ged_db_id, GIO_SYMTEXT, t, false);
  return t;
}

// Applies one port's settings to the instance. bubble_kind 0 asks for the default bubble text, 1
// for no bubble and 2 for the given text; other kinds leave the bubble's text alone. A stub
// without a name text is skipped entirely.
void ged_o_sym_update_one_port(gio_record_id symbol, gio_record_id stub, int used, int bubble_kind,
                               const char* bubble_text) {
  const gio_record_id name = stub_text(symbol, stub, -1);
  if (name == 0) return;
  int attr = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, name);
  // The name's attribute type carries the used state: 2 to 4 for a used port, 46 to 48 for an
  // unused one, 44 apart. Type 3 becomes 47 and returns to 3. Types outside the two ranges stay,
  // so repeating the same setting changes nothing.
  if (used == 0) {
    if (attr >= 2 && attr <= 4) attr += 44;
  } else if (attr >= 46 && attr <= 48) {
    attr -= 44;
  }
  gio_text_set_attr_type(ged_db_id, GIO_SYMTEXT, name, attr);
  gio_record_id bubble = stub_text(symbol, stub, GIO_ATTR_BUBBLE);
  std::string x = bubble_text != nullptr ? bubble_text : "";
  // The default depends on whether the pin is a bus, judged by a '[' with a ']' after it:
  // "D[7..0]" gets "F*", "CLK" gets "1". The alternative text, where there is one, takes
  // precedence over the shown name.
  if (bubble_kind == 0) {
    const char* alt = gio_text_get_alt_text(ged_db_id, GIO_SYMTEXT, name);
    const std::string pin = alt != nullptr && alt[0] != '\0' ? alt : text_of(GIO_SYMTEXT, name);
    const std::size_t open = pin.find('[');
    x = open != std::string::npos && pin.find(']', open) != std::string::npos ? "F*" : "1";
  }
  if (bubble_kind == 0 || bubble_kind == 2) {
    // A bubble that already reads the same, ignoring case, is kept with its position; a different
    // one is replaced by a new record.
    if (bubble != 0 && !same_nocase(text_of(GIO_SYMTEXT, bubble), x)) {
      gio_rec_delete(ged_db_id, GIO_SYMTEXT, bubble);
      bubble = 0;
    }
    if (bubble == 0) bubble = ged_o_sym_add_bubble_text(symbol, stub, x.c_str());
  } else if (bubble_kind == 1 && bubble != 0) {
    gio_rec_delete(ged_db_id, GIO_SYMTEXT, bubble);
    bubble = 0;
  }
  // The bubble is shown or hidden along with the port, whether it was kept or has just been made.
  if (bubble != 0) gio_text_set_attr_display(ged_db_id, GIO_SYMTEXT, bubble, used);
}

void ged_o_sym_get_ports_from_dbox(lpm_pmf* result, gio_record_id symbol) {
  for (lpm_pmf_port* p = lpm_pmf_get_first_changed_port(result); p != nullptr;
       p = lpm_pmf_get_next_changed_port(result, p)) {
    std::uint16_t stub = 0;
    int kind = 0, used = 0;
    const char* mask = nullptr;
    if (lpm_pmf_get_changed_port(result, p, nullptr, &stub, &kind, &mask, &used) == 1 && stub != 0)
      ged_o_sym_update_one_port(symbol, stub, used, kind, mask);
  }
}

// Edits a duplicate and keeps the original, hidden, for the history. The parameters are read first
// because the user may still refuse them, and at that point nothing has been touched.
int ged_o_sym_update_ports_n_params(lpm_pmf* result, gio_record_id symbol) {
  std::optional<std::string> declared, added;
  if (ged_o_sym_get_params_from_dbox(result, GIO_PROPTEXT, &declared, &added) == 0) return 0;
  gio_rect b = gedo::db_border(GIO_SYMBOL, symbol);
  const gio_record_id n = gio_rec_duplicate(ged_db_id, GIO_SYMBOL, symbol);
  // The duplicate brings its parameter texts along; they go, since ged_o_sym_attach_params adds
  // the complete new text. The next record is fetched before the current one is deleted.
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, n, GIO_PROPTEXT); t != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_PROPTEXT, t);
    gio_rec_delete(ged_db_id, GIO_PROPTEXT, t);
    t = next;
  }
  gio_rec_connect(ged_db_id, GIO_SYMBOL, n, true);
  ged_o_obj_note_created(GIO_SYMBOL, n);
  const gio_record_id e = ged_o_obj_record(GIO_SYMBOL, n);
  ged_o_obj_record(GIO_SYMBOL, symbol);
  gio_obj_set_visible_status(ged_db_id, GIO_SYMBOL, symbol, 1);
  gio_obj_set_select_status(ged_db_id, GIO_SYMBOL, symbol, 0);
  // An existing selection entry is pointed at the duplicate, so the user's selection carries over
  // to the record that is now visible.
  const gio_record_id entry = ged_o_obj_is_selected(GIO_SYMBOL, symbol);
  if (entry != 0) {
    gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, entry, GIO_SYMBOL, n);
    gio_obj_set_select_status(ged_db_id, GIO_SYMBOL, n, 1);
  }
  ged_o_sym_get_ports_from_dbox(result, n);
  ged_o_sym_attach_params(n, GIO_PROPTEXT, declared, added);
  b.x1 += 8;
  gio_find_update_rec(ged_db_id, GIO_SYMBOL, n, &b);
  // Computed only after ports and parameters are in place, so that the redrawn area takes in their
  // new texts.
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e, gedo::drawn_border(GIO_SYMBOL, n));
  gio_db_set_command_type(ged_db_id, 38);
  gio_db_set_command_status(ged_db_id, 3);
  return 1;
}

// Counterpart of ged_o_sym_update_ports_n_params for the symbol being edited, whose parameters are
// loose GIO_TEXT records. The old texts are hidden and recorded rather than deleted.
int ged_o_sym_update_symbol_params(lpm_pmf* result, gio_record_id symbol) {
  std::optional<std::string> declared;
  if (ged_o_sym_get_params_from_dbox(result, GIO_TEXT, &declared, nullptr) == 0) return 0;
  gio_rect r{0, 0, 0, 0};
  std::vector<gio_record_id> hidden;
  for (gio_record_id t = gio_rec_first(ged_db_id, GIO_TEXT); t != 0; t = gio_rec_next(ged_db_id, GIO_TEXT, t)) {
    if (!is_param_attr(gio_text_get_attr_type(ged_db_id, GIO_TEXT, t))) continue;
    r = gedo::unite(r, gedo::drawn_border(GIO_TEXT, t));
    hidden.push_back(t);
  }
  for (gio_record_id t : hidden) {
    gio_obj_set_visible_status(ged_db_id, GIO_TEXT, t, 1);
    gio_obj_set_select_status(ged_db_id, GIO_TEXT, t, 0);
  }
  const gio_record_id made = ged_o_sym_attach_params(symbol, GIO_TEXT, declared, std::nullopt);
  gio_record_id e = 0;
  // The entry that carries the redraw area belongs to the new text, or to the last hidden one when
  // the dialog left no parameters. With neither old nor new text there is no entry at all, yet the
  // result is still 1.
  if (made != 0) {
    e = ged_o_obj_record(GIO_TEXT, made);
    r = gedo::unite(r, gedo::drawn_border(GIO_TEXT, made));
  } else if (!hidden.empty()) {
    e = ged_o_obj_record(GIO_TEXT, hidden.back());
    hidden.pop_back();
  }
  if (e != 0) {
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e, r);
    // The last old text shares the new text's entry and leaves the list, so it is not recorded
    // twice. With three old texts and a new one, the other two get entries of their own.
    if (made != 0 && !hidden.empty()) {
      gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, GIO_TEXT, hidden.back());
      hidden.pop_back();
    }
    for (gio_record_id t : hidden) ged_o_obj_record(GIO_TEXT, t);
  }
  gio_db_set_command_type(ged_db_id, 38);
  gio_db_set_command_status(ged_db_id, 3);
  return 1;
}

// Values set on the instance win over the new file's defaults. With new file "W=8, D=4", old file
// "W=8, M=1", declared "W=16, M=2" and added "X=5", the result declares W=16 and D=4 and adds M=2
// and X=5. Had M still been 1, its old default, it would have been dropped.
gio_record_id ged_o_sym_merge_params(const std::string& file_new, const std::string& file_old,
                                     const std::string& old_declared, const std::string& old_added) {
  pairs fresh = split_params(file_new);
  const pairs old_file = split_params(file_old);
  std::vector<bool> taken(fresh.size(), false);
  std::optional<std::string> nd, na;
  // Claims one not yet claimed parameter of the new file by name, ignoring case. Whatever stays
  // unclaimed is filled in from the file at the end.
  auto take = [&](const std::string& n) -> bool {
    for (std::size_t k = 0; k < fresh.size(); ++k)
      if (!taken[k] && same_nocase(fresh[k].first, n)) {
        taken[k] = true;
        return true;
      }
    return false;
  };
  for (const auto& [n, v] : split_params(old_declared)) {
    if (n.empty() || take(n)) {
      ged_o_sym_append_param_text(&nd, n, v);
      continue;
    }
    // The new file no longer declares this name. It survives as an added parameter only if its
    // value differs from the old file's default.
    for (const auto& [fn, fv] : old_file)
      if (same_nocase(fn, n)) {
        if (!same_nocase(fv, v)) ged_o_sym_append_param_text(&na, n, v);
        break;
      }
  }
  // An added parameter that the new file now declares moves over to the declared half.
  for (const auto& [n, v] : split_params(old_added)) {
    if (!n.empty() && take(n)) ged_o_sym_append_param_text(&nd, n, v);
    else ged_o_sym_append_param_text(&na, n, v);
  }
  for (std::size_t k = 0; k < fresh.size(); ++k)
    if (!taken[k]) ged_o_sym_append_param_text(&nd, fresh[k].first, fresh[k].second);
  return ged_o_sym_new_param_rec(GIO_PROPTEXT, nd, na);
}

// The new instance's own parameter text is discarded and rebuilt from the old instance's values
// and both symbol bodies.
void ged_o_sym_update_params(gio_drawing_handle, gio_record_id symbol, gio_record_id old_symbol) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PROPTEXT); t != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_PROPTEXT, t);
    gio_rec_delete(ged_db_id, GIO_PROPTEXT, t);
    t = next;
  }
  auto body_params = [](gio_record_id s) {
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_TEXT); t != 0;
         t = gio_rec_next(ged_db_id, GIO_TEXT, t))
      if (is_param_attr(gio_text_get_attr_type(ged_db_id, GIO_TEXT, t))) return text_of(GIO_TEXT, t);
    return std::string();
  };
  const std::string fresh = body_params(symbol), old_file = body_params(old_symbol);
  std::string declared, added;
  const gio_record_id old_text = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, old_symbol, GIO_PROPTEXT);
  if (old_text != 0) {
    const std::string s = text_of(GIO_PROPTEXT, old_text);
    const std::int32_t k = gio_text_get_offset(ged_db_id, GIO_PROPTEXT, old_text);
    // Undoes the join of ged_o_sym_new_param_rec. "A=1\nB=22" with offset 4 has cut 8 - 4 = 4, so
    // added is "B=22" and declared the 3 characters before the newline. An offset of 0 or beyond
    // the text makes the whole text declared.
    if (k > 0 && static_cast<std::size_t>(k) <= s.size()) {
      added = s.substr(s.size() - static_cast<std::size_t>(k));
      const std::size_t cut = s.size() - static_cast<std::size_t>(k);
      declared = s.substr(0, cut > 0 ? cut - 1 : 0);
    } else {
      declared = s;
    }
  }
  const gio_record_id t = ged_o_sym_merge_params(fresh, old_file, declared, added);
  if (t == 0) return;
  gio_rec_set_parent(ged_db_id, GIO_PROPTEXT, t, GIO_SYMBOL, symbol);
  gio_rec_connect(ged_db_id, GIO_PROPTEXT, t, true);
}

// In the symbol editor the parameters are texts of the drawing and symbol is ignored; elsewhere
// they are children of the instance.
int ged_o_sym_has_params(gio_record_id symbol) {
  if (ged_editor == GED_SYMBOL) {
    for (gio_record_id t = gio_rec_first(ged_db_id, GIO_TEXT); t != 0; t = gio_rec_next(ged_db_id, GIO_TEXT, t))
      if (is_param_attr(gio_text_get_attr_type(ged_db_id, GIO_TEXT, t))) return 1;
    return 0;
  }
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PROPTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_PROPTEXT, t))
    if (is_param_attr(gio_text_get_attr_type(ged_db_id, GIO_PROPTEXT, t))) return 1;
  return 0;
}

gio_record_id ged_o_sym_find_stub_from_name(gio_record_id symbol, const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PINSTUB); k != 0;
       k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    // In the graphic editor a port that is not present on this instance cannot be found by name.
    if (ged_editor == GED_GRAPHIC && gio_sym_port_is_present(ged_db_id, symbol, k) == 0) continue;
    const gio_record_id t = gio_pinstub_get_text_rec_id(ged_db_id, k);
    if (t != 0 && same_nocase(text_of(GIO_TEXT, t), name)) return k;
  }
  return 0;
}

// Turns a logical name into a pin number. The name itself is written first and remains the answer
// wherever the look-up gives up. out must hold 2048 bytes and must not overlap name.
void ged_o_sym_phy_stub_name(gio_record_id symbol, const char* name, char* out) {
  std::snprintf(out, 2048, "%s", name != nullptr ? name : "");
  const int kind = gedo::component_type(symbol, nullptr);
  if (kind == 3) {
    std::snprintf(out, 2048, "%s", name != nullptr && strcasecmp(name, "CONNECTED") == 0 ? "2" : "1");
  } else if (kind == 1 && bound()) {
    const std::int32_t row = ged_db_symbol_type(gio_sym_get_name(ged_db_id, symbol));
    if (row == 0) return;
    const int i = ged_db_stub_index(row, name);
    if (i == -2) return;
    // Input indexes start at pin 2, so index 0 gives "2" and index 3 gives "5". In a row that
    // skips its second input the later pins close up: index 2 gives "3" and index 3 gives "4".
    std::snprintf(out, 2048, "%d", row_skips_second(row) && i >= 1 ? i + 1 : i + 2);
  }
}

// The reverse of ged_o_sym_phy_stub_name, with the same fallback to the given name and the same
// demands on out.
void ged_o_sym_log_stub_name(gio_record_id symbol, const char* name, char* out) {
  std::snprintf(out, 2048, "%s", name != nullptr ? name : "");
  static char pin[2048];
  // The buffer is static and would otherwise still hold what an earlier call left in it.
  pin[0] = '\0';
  const int kind = gedo::component_type(symbol, pin);
  if (kind == 3) {
    std::snprintf(out, 2048, "%s", pin);
  } else if (kind == 1 && bound() && name != nullptr) {
    const std::int32_t row = ged_db_symbol_type(gio_sym_get_name(ged_db_id, symbol));
    if (row == 0) return;
    const long v = std::strtol(name, nullptr, 10);
    // Pin 5 gives index 3; in a row that skips its second input, pin 3 gives index 2. Text that is
    // no number reads as 0 and leads to index -2, so there is no look-up and the name stays.
    const int i = static_cast<int>(row_skips_second(row) && v - 2 >= 1 ? v - 1 : v - 2);
    const char* stub = i >= 0 ? ged_db_stub_name(row, i) : nullptr;
    if (stub != nullptr) std::snprintf(out, 2048, "%s", stub);
  }
}

// Success depends on the net alone: an empty or unknown pin still returns 1. The pin goes through
// ged_o_sym_phy_stub_name first, because the stubs are searched by their physical names.
int ged_o_sym_find_node(std::int32_t net, const char* pin) {
  const gio_record_id s = ged_o_sym_find_net_id(net);
  if (s == 0) return 0;
  ged_o_obj_save(GIO_SYMBOL, s);
  if (pin != nullptr && pin[0] != '\0') {
    char phy[2048];
    ged_o_sym_phy_stub_name(s, pin, phy);
    const gio_record_id k = ged_o_sym_find_stub_from_name(s, phy);
    if (k != 0) ged_o_trc_lines_in_point(gio_pinstub_get_abs_loc(ged_db_id, k, s));
  }
  return 1;
}
