// Net construction: the drawing's lines become wire entries, its symbols
// component entries with one stub per used port, and every pin name, port
// name, bus name, line label and title-block field a name entry.  The
// drawing's parameters and constants and each subdesign's parameter
// assignments are collected, every port is tied to the wire its pin end
// touches, and a pin that touches no line gets a zero-length wire.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "g2cw/g2c_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"

// Builds the wire, component, stub and name tables in an order that lets each step rely on the one
// before. Wires come first, since a port is tied to a wire as soon as its stub is made. Symbols
// are walked twice: the first walk creates the components and collects the drawing's parameters,
// which are then resolved, and the second makes stubs and names with those values at hand. Line
// labels come last and are attached to the wires. Damaged records leave through g2c_d_db_damaged,
// which does not return, while faulty names are reported and the walk goes on.
int g2c_use_aux_table = 0;

namespace {

// Text roles the extractor reads (beyond those gio.h names).
constexpr int kAttrDefault = 7;
constexpr int kAttrLocation = 8;
constexpr int kAttrConstName = 51;
constexpr int kAttrConstValue = 52;
constexpr int kAttrParamValue = 54;
constexpr int kAttrDevice = 16;
constexpr int kAttrFirstFlag = 17;
constexpr int kAttrSecondFlag = 18;
constexpr int kAttrLast = 55;

constexpr std::size_t kTitleMax = 80;
constexpr std::size_t kNameTextMax = 1023;

// Body texts of a symbol (record type 7) and instance texts (record type 8).
template <class Visit>
void each_text(gio_drawing_handle h, gio_record_id symbol, gio_record_type type, Visit visit) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, type); t != 0; t = gio_rec_next(h, type, t))
    visit(t, gio_text_get_attr_type(h, type, t));
}

std::string text_of(gio_drawing_handle h, gio_record_type type, gio_record_id t) {
  const char* s = gio_text_get_text(h, type, t);
  // A null text counts as empty, because a std::string must not be built from a null pointer.
  return s != nullptr ? s : "";
}

// The text, or its alternative text when it has one.
std::string alt_text_of(gio_drawing_handle h, gio_record_id t) {
  const char* alt = gio_text_get_alt_text(h, GIO_TEXT, t);
  return alt != nullptr && alt[0] != '\0' ? alt : text_of(h, GIO_TEXT, t);
}

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

std::int32_t store_text(const std::string& s) { return g2c_n_name_text_create(s.c_str(), s.size()); }

// --- Wires --------------------------------------------------------------------------------------

struct LineKind {
  gio_record_type type;
  int direction;
};
constexpr LineKind kLines[] = {
    {GIO_HLINE, G2C_DIR_HORIZONTAL}, {GIO_VLINE, G2C_DIR_VERTICAL}, {GIO_DLINE, G2C_DIR_OTHER}, {GIO_ARC, G2C_DIR_OTHER}};

// --- Symbols ---------------------------------------------------------------------------------------

// The net id of a symbol instance, which every instance the drawing
// editor writes carries as a text of its own.
std::int32_t net_id_of(gio_drawing_handle h, gio_record_id symbol) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_NET_ID) return gio_sym_get_net_id(h, symbol);
  // Ends in a throw, so there is no value to return on this path.
  g2c_d_db_damaged("a symbol has no net id");
}

void g2c_c_snet_proc_param_const(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id key = 0, value = 0;
  bool constant = false;
  // Stops once both a name and a value are found. The checks for a second one therefore apply only
  // while the other is still missing.
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0 && (key == 0 || value == 0);
       t = gio_rec_next(h, GIO_SYMTEXT, t)) {
    const int attr = gio_text_get_attr_type(h, GIO_SYMTEXT, t);
    if (attr == kAttrConstName || attr == GIO_ATTR_PARAM_NAME) {
      if (key != 0) g2c_d_db_damaged("a parameter symbol has two names");
      key = t;
      constant = attr == kAttrConstName;
    } else if (attr == kAttrConstValue || attr == kAttrParamValue) {
      if (value != 0) g2c_d_db_damaged("a parameter symbol has two values");
      value = t;
      constant = attr == kAttrConstValue;
    }
  }
  if (key == 0) g2c_d_db_damaged("a parameter symbol has no name");
  // Cut to fit the G2C_VALUE_SIZE buffers that names and values are copied into during resolution.
  const std::string name = cut(text_of(h, GIO_SYMTEXT, key), G2C_VALUE_SIZE - 1);
  // A missing value is allowed and stored empty; only the name is required.
  const std::string text = value != 0 ? cut(text_of(h, GIO_SYMTEXT, value), G2C_VALUE_SIZE - 1) : "";
  g2c_parameter_table_add(&g2c_parameter_table, net_id_of(h, symbol), name.c_str(), text.c_str(),
                          constant ? G2C_PARAM_CONSTANT : 0, 1);
}

int g2c_c_snet_proc_sym_text_list(gio_drawing_handle h, gio_record_id symbol, std::int32_t* cnf_type, int* comp_type) {
  *cnf_type = 0;
  *comp_type = G2C_COMP_IGNORED;  // a symbol without a name text is left out
  bool param = false, decided = false;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_TEXT); t != 0 && !decided;
       t = gio_rec_next(h, GIO_TEXT, t)) {
    const int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    const std::string text = text_of(h, GIO_TEXT, t);
    if (attr == GIO_ATTR_COMPONENT_NAME && (g2c_u_gen_str_equal(text.c_str(), "param") ||
                                            g2c_u_gen_str_equal(text.c_str(), "constant"))) {
      // Collects the parameter once, even if the symbol carries such a name text twice. The scan
      // goes on, so a later component or symbol name can still decide the type.
      if (!param) g2c_c_snet_proc_param_const(h, symbol);
      param = true;
      *comp_type = G2C_COMP_IGNORED;
    } else if (attr == GIO_ATTR_COMPONENT_NAME) {
      *cnf_type = g2c_u_gen_find_cnf_record_type(text.c_str());
      *comp_type = g2c_u_gen_find_comp_type(*cnf_type);
      if (*comp_type == 0) g2c_d_db_damaged(("the component name " + text + " names no kind of symbol").c_str());
      decided = true;
    } else if (attr == GIO_ATTR_SYMBOL_NAME) {
      *comp_type = G2C_COMP_SUBDESIGN;
      decided = true;
    }
  }
  return param && !decided ? 0 : 1;
}

void g2c_c_snet_make_comp_entry(gio_drawing_handle h, std::int32_t cnf_type, int comp_type, gio_record_id symbol) {
  // Each symbol gets an entry, ignored ones included, because second_pass steps through symbols
  // and components side by side.
  const std::int32_t c = g2c_n_comp_create(comp_type);
  g2c_comp(c).record_type = cnf_type;
  // Holds the net id of the symbol, not its record id in the drawing.
  g2c_comp(c).symbol_id = net_id_of(h, symbol);
}

// Unused ports count like used ones. A result of 0 means that the attribute is not a port, which
// g2c_c_snet_proc_sub_schem_comp uses as its test.
int port_stub_type(int attr) {
  switch (attr) {
    case GIO_ATTR_INPUT: case GIO_ATTR_UNUSED_INPUT: return G2C_STUB_INPUT;
    case GIO_ATTR_OUTPUT: case GIO_ATTR_UNUSED_OUTPUT: return G2C_STUB_OUTPUT;
    case GIO_ATTR_BIDIR: case GIO_ATTR_UNUSED_BIDIR: return G2C_STUB_BIDIR;
    default: return 0;
  }
}

void g2c_c_snet_proc_pin_comp(gio_drawing_handle h, gio_record_id symbol, std::int32_t comp) {
  std::string pin, location = "000";
  gio_record_id default_text = 0;
  // The instance texts are read first, because the stubs made from the body texts below already
  // need the pin name.
  each_text(h, symbol, GIO_SYMTEXT, [&](gio_record_id t, int attr) {
    if (attr == GIO_ATTR_PIN_NAME) pin = text_of(h, GIO_SYMTEXT, t);
    if (attr == kAttrDefault) default_text = t;
    if (attr == kAttrLocation) location = text_of(h, GIO_SYMTEXT, t);
  });
  std::int32_t last = 0;
  each_text(h, symbol, GIO_TEXT, [&](gio_record_id t, int attr) {
    const std::string text = alt_text_of(h, t);
    if (attr == GIO_ATTR_COMPONENT_NAME) g2c_comp(comp).name = store_text(text);
    if (attr < GIO_ATTR_INPUT || attr > GIO_ATTR_BIDIR) return;
    int type = port_stub_type(attr);
    // A bidirectional port whose text is 2 becomes a connected stub. It is kept out of last, so
    // location and default value go to another stub of the pin.
    if (attr == GIO_ATTR_BIDIR && g2c_u_gen_str_equal(text.c_str(), "2")) type = G2C_STUB_CONNECTED;
    const std::int32_t s = g2c_c_snet_make_stub_entry(h, type, pin.c_str(), t, symbol, comp);
    if (s != 0 && type != G2C_STUB_CONNECTED) last = s;
  });
  // Without such a stub there is nothing to carry the location and the default value, and both are
  // dropped.
  if (last == 0) return;
  g2c_stub(last).pin_text = g2c_n_name_ctxt_create(location.c_str(), location.size());
  if (default_text == 0) return;
  const std::string value = text_of(h, GIO_SYMTEXT, default_text);
  const int reserved = g2c_u_gen_is_reserved_name(value.c_str());
  // Code 4 is reported, but the code is stored with the stub in either case.
  g2c_u_err_should(reserved != 4, 2, comp, value.c_str());
  g2c_n_stub_set_def_record_id(last, reserved);
}

// Name and value of each line of a property text.
void g2c_c_snet_proc_parameter_list(g2c_param_table* table, gio_drawing_handle h, gio_record_id symbol,
                                    std::int32_t comp) {
  const std::int32_t net_id = g2c_comp(comp).symbol_id;
  each_text(h, symbol, GIO_PROPTEXT, [&](gio_record_id t, int) {
    const std::string text = text_of(h, GIO_PROPTEXT, t);
    std::size_t start = 0;
    // After the final line start is size + 1, which ends the loop. A=1, CR, LF, B gives the lines
    // A=1 and B, the CR being removed below.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      // Only the first equals sign splits: F=A=B assigns A=B to F. A line without one is all name,
      // since substr takes npos as the whole rest.
      const std::size_t eq = line.find('=');
      const std::string name = cut(line.substr(0, eq), G2C_VALUE_SIZE - 1);
      // An empty value is later filled from the drawing's parameter of the same name, see
      // entry_text.
      const std::string value = eq == std::string::npos ? "" : cut(line.substr(eq + 1), G2C_VALUE_SIZE - 1);
      g2c_parameter_table_add(table, net_id, name.c_str(), value.c_str(), 0, 0);
      g2c_n_comp_add_prop(comp, name.c_str(), value.c_str());
    }
  });
  // Runs after all lines are entered, so an assignment may use one that stands further down. Names
  // not assigned here are looked up in the drawing's table.
  g2c_parameter_table_resolve_variables(table, &g2c_parameter_table, 0);
  // Copies the results to the properties, so it must follow the resolution and come before the
  // table is released.
  g2c_n_comp_set_prop_value_ctxt_id(comp, table);
}

void g2c_c_snet_proc_sub_schem_comp(gio_drawing_handle h, gio_record_id symbol, std::int32_t comp) {
  // The table lives for one symbol only, and the flag is set after init and cleared after exit. If
  // an exception leaves in between, g2c_c_end does both.
  g2c_parameter_table_init(&g2c_aux_param_table);
  g2c_use_aux_table = 1;
  // The assignments are resolved before any port name of the symbol is parsed.
  g2c_c_snet_proc_parameter_list(&g2c_aux_param_table, h, symbol, comp);
  bool named = false;
  each_text(h, symbol, GIO_TEXT, [&](gio_record_id t, int attr) {
    if (attr < 0 || attr > kAttrLast)
      g2c_d_db_damaged("a symbol text is of no known kind");
    const std::string text = alt_text_of(h, t);
    if (const int type = port_stub_type(attr)) {
      g2c_c_snet_make_stub_entry(h, type, text.c_str(), t, symbol, comp);
    } else if (attr == GIO_ATTR_SYMBOL_NAME && !named) {
      // The first symbol name becomes the subdesign's name; further ones are only reported.
      const std::int32_t n = g2c_n_name_create(G2C_NM_SUBDESIGN, comp);
      g2c_n_name_set_name(n, text.c_str(), text.size());
      named = true;
    } else if (attr == GIO_ATTR_SYMBOL_NAME) {
      g2c_u_err_haveto(0, 15, comp, text.c_str());
    }
  });
  g2c_parameter_table_exit(&g2c_aux_param_table);
  g2c_use_aux_table = 0;
  g2c_u_err_should(named, 6, comp);
}

void g2c_c_snet_proc_primitive_comp(gio_drawing_handle h, gio_record_id symbol, std::int32_t comp) {
  each_text(h, symbol, GIO_TEXT, [&](gio_record_id t, int attr) {
    const std::string text = alt_text_of(h, t);
    if (attr == GIO_ATTR_COMPONENT_NAME) g2c_comp(comp).name = store_text(text);
    if (attr >= GIO_ATTR_INPUT && attr <= GIO_ATTR_BIDIR)
      g2c_c_snet_make_stub_entry(h, port_stub_type(attr), text.c_str(), t, symbol, comp);
  });
}

void g2c_c_snet_proc_vcc_gnd_comp(gio_drawing_handle h, gio_record_id symbol, std::int32_t comp) {
  each_text(h, symbol, GIO_TEXT, [&](gio_record_id t, int attr) {
    const std::string text = alt_text_of(h, t);
    if (attr == GIO_ATTR_COMPONENT_NAME) g2c_comp(comp).name = store_text(text);
    if (attr != GIO_ATTR_OUTPUT) return;
    const std::int32_t s = g2c_c_snet_make_stub_entry(h, G2C_STUB_OUTPUT, text.c_str(), t, symbol, comp);
    // Marks the constant level on the stub: 1 for VCC, -1 for GND.
    if (s != 0) g2c_stub(s).record_id = g2c_comp(comp).kind == G2C_COMP_VCC ? 1 : -1;
  });
}

// Title-block fields: attribute, name kind, label form (else value form).
struct TitleField {
  int attr;
  int kind;
  bool label;
};
constexpr TitleField kTitleFields[] = {{1, 1, true},   {20, 2, false}, {21, 3, true},  {22, 4, false},
                                       {23, 5, true},  {24, 6, false}, {30, 7, true},  {31, 8, false},
                                       {32, 9, true},  {33, 10, false}};

void enter_title_name(std::int32_t comp, int kind, const std::string& text) {
  const std::int32_t n = g2c_n_name_create(kind, comp);
  g2c_n_name_set_name(n, text.c_str(), text.size());
}

// Only the first letter stays upper case: TITLE becomes "Title: ", with the colon and a blank
// added.
std::string label_form(const std::string& text) {
  std::string s = text;
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(s[i]))
                                    : std::tolower(static_cast<unsigned char>(s[i])));
  return s + ": ";
}

void title_text(std::int32_t comp, int attr, const std::string& whole) {
  // The limit of 80 characters applies to the table's fields only. Device and flag texts below are
  // tested and stored whole.
  const std::string text = cut(whole, kTitleMax);
  for (const TitleField& f : kTitleFields)
    if (f.attr == attr) return enter_title_name(comp, f.kind, f.label ? label_form(text) : text + "\n");
  if (attr == kAttrDevice) {
    if (ge_generic_part_name(whole.c_str()) != nullptr) return enter_title_name(comp, G2C_NM_DEVICE, whole);
    // An unknown device is a stricter message in the top-level design than in a design used by
    // another.
    if (g2c_u_gen_is_top_level_design()) g2c_u_err_haveto(0, 20, comp, whole.c_str());
    else g2c_u_err_should(0, 3, comp, whole.c_str());
  } else if (attr == kAttrFirstFlag || attr == kAttrSecondFlag) {
    // Only the results 0 and 1 are accepted, and the text itself is entered. Anything else is
    // reported and leaves no name.
    const int flag = g2c_u_gen_is_flag_name(whole.c_str());
    if (flag == 0 || flag == 1) return enter_title_name(comp, attr == kAttrFirstFlag ? 12 : 13, whole);
    g2c_u_err_should(0, attr == kAttrFirstFlag ? 4 : 5, comp, whole.c_str());
  }
}

void g2c_c_snet_proc_title_comp(gio_drawing_handle h, gio_record_id symbol, std::int32_t comp,
                                gio_record_type text_type, int) {
  each_text(h, symbol, text_type, [&](gio_record_id t, int attr) { title_text(comp, attr, text_of(h, text_type, t)); });
}

void second_pass(gio_drawing_handle h) {
  std::int32_t comp = g2c_n_db_first_entry(G2C_TBL_COMP);
  bool title_done = false;
  // Relies on the first walk having created one component per symbol in the same order. A symbol
  // skipped there would shift every later pair.
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0 && comp != 0;
       s = gio_rec_next(h, GIO_SYMBOL, s), comp = g2c_n_db_next_entry(G2C_TBL_COMP, comp)) {
    switch (g2c_comp(comp).kind) {
      case G2C_COMP_PIN: g2c_c_snet_proc_pin_comp(h, s, comp); break;
      case G2C_COMP_SUBDESIGN: g2c_c_snet_proc_sub_schem_comp(h, s, comp); break;
      case G2C_COMP_PRIMITIVE: g2c_c_snet_proc_primitive_comp(h, s, comp); break;
      case G2C_COMP_TITLE:
        // Leaves the switch, not the loop: further title blocks are passed over while the walk
        // continues.
        if (title_done) break;
        g2c_c_snet_proc_title_comp(h, s, comp, GIO_TEXT, 1);
        g2c_c_snet_proc_title_comp(h, s, comp, GIO_SYMTEXT, 0);
        title_done = true;
        break;
      case G2C_COMP_VCC: case G2C_COMP_GND: g2c_c_snet_proc_vcc_gnd_comp(h, s, comp); break;
      case 7: case G2C_COMP_IGNORED: break;
      default: g2c_u_err_must(0, '-');
    }
  }
}

// --- Names -------------------------------------------------------------------------------------------

struct Parsed {
  int kind = 0;
  int more = 0;
  char base[G2C_NAME_SIZE] = "";
  char msb[G2C_INDEX_SIZE] = "";
  char lsb[G2C_INDEX_SIZE] = "";
  char msb2[G2C_INDEX_SIZE] = "";
  char lsb2[G2C_INDEX_SIZE] = "";
};

void parse(const char* text, int* position, Parsed* p) {
  p->more = g2c_u_gen_parse_name_size(text, position, &p->kind, p->base, p->msb, p->lsb, p->msb2, p->lsb2);
}

// Rebuilds one text from the parsed parts and keeps it beside the stored name.
void set_full_name(std::int32_t name, const Parsed& p) {
  char full[G2C_NAME_SIZE];
  g2c_u_gen_restore_name(p.base, p.msb, p.lsb, p.msb2, p.lsb2, full, sizeof full);
  g2c_name(name).restored = g2c_n_name_ctxt_create(full, std::strlen(full));
}

std::int32_t single_name(int kind, std::int32_t owner, const char* text) {
  const std::int32_t n = g2c_n_name_create(kind, owner);
  g2c_n_name_set_name(n, text, std::strlen(text));
  return n;
}

int count_digits(std::int32_t v) {
  // Starts at 1, so 0 counts as one digit; 255 gives 3.
  int d = 1;
  for (v = std::abs(v); v >= 10; v /= 10) ++d;
  return d;
}

std::int32_t power10(int d) {
  std::int32_t p = 1;
  while (d-- > 0) p *= 10;
  return p;
}

// Both ends are included, and from is the larger one in a falling range.
struct Run {
  std::int32_t from;
  std::int32_t to;
  int digits;
};

// The runs of a range: one per number of digits the bit numbers take.
std::vector<Run> runs_of(std::int32_t s, std::int32_t e, int low, int high) {
  std::vector<Run> runs;
  // 8 to 11 with low 1 and high 2 gives 8 to 9 with one digit, then 10 to 11 with two. The last
  // run ends at e instead of at a power of ten.
  if (s < e) {
    std::int32_t start = s;
    for (int d = low; d <= high; ++d) {
      const std::int32_t end = d < high ? power10(d) - 1 : e;
      if (start <= end) runs.push_back({start, end, d});
      start = std::max(start, power10(d));
    }
  } else {
    // The mirror case, which also takes s equal to e: 11 to 8 gives 11 to 10, then 9 to 8. A
    // single bit 5 gives one run from 5 to 5.
    std::int32_t start = s;
    for (int d = high; d >= low; --d) {
      const std::int32_t end = d > low ? power10(d - 1) : e;
      if (start >= end) runs.push_back({start, end, d});
      start = std::min(start, power10(d - 1) - 1);
    }
  }
  return runs;
}

}  // namespace

// --- Phase --------------------------------------------------------------------------------------------

void g2c_c_snet(gio_drawing_handle h) {
  // Must come first, as the ports look for the wire their pin end touches.
  g2c_c_snet_make_wire_table(h);
  g2c_u_gen_move_clock();
  g2c_c_snet_make_comp_stub_table(h);
  // Closed only now, because a port that touches no line still adds a wire while the stubs are
  // made.
  g2c_n_db_table_end(h, G2C_TBL_WIRE);
  g2c_u_gen_move_clock();
  g2c_c_snet_enter_wire_names(h);
}

void g2c_c_snet_make_wire_table(gio_drawing_handle h) {
  for (const LineKind& k : kLines)
    for (gio_record_id line = gio_rec_first(h, k.type); line != 0; line = gio_rec_next(h, k.type, line))
      g2c_c_snet_make_wire_entry(h, k.type, line, k.direction);
}

std::int32_t g2c_c_snet_make_wire_entry(gio_drawing_handle h, gio_record_type line_type, gio_record_id line,
                                        int direction) {
  const int width = gio_line_get_width(h, line_type, line);
  // Just two widths are known, 0 for a node and 1 for a bus; another one is fatal.
  if (width != 0 && width != 1) g2c_u_err_must(0, '-');
  const int kind = width == 0 ? G2C_WIRE_NODE : G2C_WIRE_BUS;
  const std::int32_t w = g2c_n_wire_create(h, kind, direction, line_type, line);
  gio_point p1{}, p2{};
  gio_line_get_points(h, line_type, line, &p1, &p2);
  g2c_wire(w).p1 = g2c_point{p1.x, p1.y};
  g2c_wire(w).p2 = g2c_point{p2.x, p2.y};
  // Dots are read and stored for buses only.
  if (kind == G2C_WIRE_BUS) {
    int dot1 = 0, dot2 = 0;
    gio_line_get_dots(h, line_type, line, &dot1, &dot2);
    g2c_wire_set_dots(w, dot1, dot2);
  }
  return w;
}

void g2c_c_snet_make_comp_stub_table(gio_drawing_handle h) {
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
    std::int32_t cnf_type = 0;
    int comp_type = 0;
    // The parameter symbols are collected during this walk, so a subdesign can use a parameter
    // whose symbol comes later in the drawing.
    g2c_c_snet_proc_sym_text_list(h, s, &cnf_type, &comp_type);
    g2c_c_snet_make_comp_entry(h, cnf_type, comp_type, s);
  }
  // The values the instantiating design hands down come first, so that the
  // parameters computed from them see them.
  g2c_parameter_table_get_values_from_dbb(&g2c_parameter_table);
  // Settles what it can and stops quietly when a pass brings nothing new.
  g2c_parameter_table_resolve_variables(&g2c_parameter_table, nullptr, 1);
  // Goes over the entries still open and reports those that cannot be evaluated.
  g2c_parameter_table_resolve_variables(&g2c_parameter_table, nullptr, 0);
  second_pass(h);
  g2c_n_db_table_end(h, G2C_TBL_COMP);
  g2c_n_db_table_end(h, G2C_TBL_STUB);
}

std::int32_t g2c_c_snet_make_stub_entry(gio_drawing_handle h, int stub_type, const char* name_text,
                                        gio_record_id port_text, gio_record_id symbol, std::int32_t comp) {
  const gio_record_id pinstub = gio_text_get_pinstub_rec_id(h, GIO_TEXT, port_text);
  const int kind = g2c_comp(comp).kind;
  // A subdesign port that is not present on this instance gets no stub; the caller receives 0.
  if (kind == G2C_COMP_SUBDESIGN && (pinstub == 0 || !gio_sym_port_is_present(h, symbol, pinstub))) return 0;
  const std::int32_t stub = g2c_n_stub_create(stub_type, comp);
  if (kind == G2C_COMP_PRIMITIVE || kind == G2C_COMP_VCC || kind == G2C_COMP_GND) {
    // The ports of these kinds keep their text as it is; no name is parsed and no name entry is
    // made.
    g2c_stub(stub).pin_text = g2c_n_name_text_create(name_text, std::strlen(name_text));
  } else {
    // Must precede the wire search below, since a zero-length wire is created with the stub's
    // first name.
    g2c_c_snet_enter_stub_name(stub, name_text);
  }
  gio_point at{};
  if (pinstub != 0) at = gio_pinstub_get_abs_loc(h, pinstub, symbol);
  const g2c_point point{at.x, at.y};
  std::int32_t wire = g2c_n_trc_connect_stub_to_wire(h, stub, point);
  if (wire == 0) wire = g2c_create_dummy_wire(h, point, point, g2c_stub(stub).first_name);
  g2c_stub(stub).wire_id = wire;
  // An input is a destination. Other stubs take the source place if it is free and the destination
  // place if not, so dest_stub holds the latest one stored.
  if (stub_type == G2C_STUB_INPUT) {
    g2c_wire(wire).dest_stub = stub;
  } else if (g2c_wire(wire).source_stub == 0) {
    g2c_wire(wire).source_stub = stub;
  } else {
    g2c_wire(wire).dest_stub = stub;
  }
  // A pin name wider than one bit needs a bus line; on a node line it is reported.
  if (kind == G2C_COMP_PIN && g2c_n_util_get_name_width(g2c_stub(stub).first_name) > 1 &&
      g2c_wire_kind(wire) == G2C_WIRE_NODE)
    g2c_u_err_haveto(0, 18, stub, name_text);
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t)) {
    // Looks for the bubble text that belongs to this very port. The first match ends the loop, and
    // a port without a pinstub has none.
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) != GIO_ATTR_BUBBLE ||
        gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, t) != pinstub || pinstub == 0)
      continue;
    const std::string text = text_of(h, GIO_SYMTEXT, t);
    // Accepts F* or upper-case hexadecimal digits alone: 0A passes, 0a does not.
    const bool valid = text == "F*" || text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    if (g2c_u_err_haveto(valid, 32, comp, text.c_str())) g2c_n_stub_set_invert_flags(stub, text.c_str());
    break;
  }
  return stub;
}

std::int32_t g2c_c_snet_enter_stub_name(std::int32_t stub, const char* name_text) {
  const std::string text = cut(name_text, kNameTextMax);
  int position = 0;
  Parsed p;
  parse(text.c_str(), &position, &p);
  // A port carries one name, so a comma in the text is treated like a bad character.
  const int kind = p.more ? G2C_NAME_BAD_CHARACTER : p.kind;
  switch (kind) {
    case 0:
      // Here and in case 4 the port gets no name at all, so its stub is marked unusable.
      g2c_n_stub_set_stub_type(stub, G2C_STUB_UNUSABLE);
      g2c_u_err_haveto(0, 17, stub, text.c_str());
      return 0;
    case 1: return single_name(G2C_NM_PORT, stub, p.base);
    case 2: case 3: case 5: {
      const std::int32_t n =
          g2c_c_snet_create_bus_name(G2C_NM_PORT_BUS, stub, text.c_str(), p.base, p.msb, p.lsb, p.msb2, p.lsb2);
      if (kind != 3) set_full_name(n, p);
      return n;
    }
    case 4:
      g2c_n_stub_set_stub_type(stub, G2C_STUB_UNUSABLE);
      g2c_u_err_haveto(0, 14, stub, text.c_str());
      return 0;
    case 6: case 8: case 7: {
      // The whole text is kept as a plain port name in spite of the message, so the stub still has
      // a name.
      const std::int32_t n = single_name(G2C_NM_PORT, stub, text.c_str());
      g2c_u_err_haveto(0, kind == 7 ? 19 : 17, stub, text.c_str());
      return n;
    }
    default:
      g2c_u_err_must(0, '-');
      return 0;
  }
}

std::int32_t g2c_c_snet_create_bus_name(int name_type, std::int32_t owner, const char* written_text, const char* base,
                                        const char* index1, const char* index2, const char* index2_1,
                                        const char* index2_2) {
  g2c_bus_range second{0, 0, 0};
  if (index2_1 != nullptr && index2_1[0] != '\0') {
    // A range without an end is a single index, so its start serves as both ends.
    const char* end2 = index2_2 != nullptr && index2_2[0] != '\0' ? index2_2 : index2_1;
    second = g2c_bus_range{std::atoi(index2_1), std::atoi(end2),
                           static_cast<std::uint8_t>(std::min(std::strlen(index2_1), std::strlen(end2)))};
  }
  const char* end_text = index2 != nullptr && index2[0] != '\0' ? index2 : index1;
  const std::int32_t s = std::atoi(index1), e = std::atoi(end_text);
  // The shorter spelling sets the smallest digit count, and leading zeros count: 00 to 15 is one
  // run of two digits, while 0 to 15 becomes two runs.
  const int low = static_cast<int>(std::min(std::strlen(index1), std::strlen(end_text)));
  const int high = std::max(low, count_digits(std::max(s, e)));
  // All runs of the range share this one label, the text as written.
  const std::int32_t label =
      written_text != nullptr ? g2c_n_name_text_create(written_text, std::strlen(written_text)) : 0;
  std::int32_t first = 0;
  for (Run run : runs_of(s, e, low, high)) {
    std::string stem = base;
    // Moves trailing digits of the base into the bit numbers: A1[7..0] becomes stem A with bits 17
    // to 10. This matches g2c_u_gen_parse_name, which splits A17 into A and 17. The stem keeps at
    // least one character and a bit number at most three digits.
    while (run.digits < 3 && stem.size() >= 2 && std::isdigit(static_cast<unsigned char>(stem.back()))) {
      const std::int32_t add = (stem.back() - '0') * power10(run.digits);
      // Bit numbers stay within 255. A30[7..0] first gives up its 0 and becomes A3 with two-digit
      // bits 07 to 00; moving the 3 would reach 307, so it stays.
      if (run.from + add > 255 || run.to + add > 255) break;
      run.from += add;
      run.to += add;
      ++run.digits;
      stem.pop_back();
    }
    int type = name_type;
    // Runs after the first are entered as continuations, so the owner still shows one bus whose
    // first part is the name returned.
    if (first != 0) {
      if (name_type == G2C_NM_PORT_BUS) type = G2C_NM_PORT_BUS_MORE;
      else if (name_type == G2C_NM_LINE_BUS) type = G2C_NM_LINE_BUS_MORE;
      else if (name_type == G2C_NM_LINE) g2c_u_err_must(0, '-');
    }
    const std::int32_t n = g2c_n_name_create(type, owner);
    g2c_n_name_set_name(n, stem.c_str(), stem.size());
    g2c_name(n).width = g2c_bus_range{run.from, run.to, static_cast<std::uint8_t>(run.digits)};
    g2c_name(n).size = second;
    g2c_name(n).label = label;
    if (first == 0) first = n;
  }
  return first;
}

void g2c_c_snet_enter_wire_names(gio_drawing_handle h) {
  // Labels are read from horizontal and vertical lines only.
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    for (gio_record_id line = gio_rec_first(h, type); line != 0; line = gio_rec_next(h, type, line)) {
      const std::int32_t wire = gio_line_get_wire_id(h, type, line);
      for (gio_record_id t = gio_rec_first_kid(h, type, line, GIO_LINETEXT); t != 0;
           t = gio_rec_next(h, GIO_LINETEXT, t))
        g2c_c_snet_make_wire_name_entry(h, wire, text_of(h, GIO_LINETEXT, t).c_str());
    }
  }
  // Closed last, since ports, title fields and line labels all add names up to here.
  g2c_n_db_table_end(h, G2C_TBL_NAME);
}

void g2c_c_snet_make_wire_name_entry(gio_drawing_handle, std::int32_t wire, const char* line_text) {
  if (wire == 0) return;
  // Serves only to give the messages below a place.
  const std::int32_t stub = g2c_n_util_find_stub(wire);
  const std::string text = cut(line_text, kNameTextMax);
  // Read before this label's own names are entered, so that it speaks of earlier names alone.
  const bool had_name = g2c_wire(wire).first_name != 0;
  std::int32_t total = 0, first = 0;
  int position = 0;
  for (int more = 1; more;) {
    Parsed p;
    parse(text.c_str(), &position, &p);
    more = p.more;
    switch (p.kind) {
      case 1:
        total += 1;
        {
          const std::int32_t n = single_name(first == 0 ? G2C_NM_LINE : G2C_NM_LINE_MORE, wire, p.base);
          if (first == 0) first = n;
        }
        break;
      case 2: case 3: case 5: {
        const char* to = p.lsb[0] != '\0' ? p.lsb : p.msb;
        // Counts both ends in either direction: D[7..0] adds 8, and a single index adds 1.
        total += std::abs(std::atoi(to) - std::atoi(p.msb)) + 1;
        const std::int32_t n = g2c_c_snet_create_bus_name(first == 0 ? G2C_NM_LINE_BUS : G2C_NM_LINE_BUS_MORE, wire,
                                                          text.c_str(), p.base, p.msb, p.lsb, p.msb2, p.lsb2);
        // Stored only when this name is the whole label, not one of a list.
        if (first == 0 && !more && p.kind == 2) set_full_name(n, p);
        if (first == 0) first = n;
        break;
      }
      // The continue goes to the loop's own test, so the remaining names of the list are still
      // read if a comma followed.
      case 0: case 6: case 8: g2c_u_err_haveto(0, 17, stub, text.c_str()); continue;
      case 4: g2c_u_err_haveto(0, 14, stub, text.c_str()); continue;
      case 7: g2c_u_err_haveto(0, 19, stub, text.c_str()); continue;
      default: g2c_u_err_must(0, '-');
    }
    // The width is judged after the last name: D[7..0],CLK makes 9, which a node line cannot
    // carry.
    if (!more && total > 1 && g2c_wire_kind(wire) == G2C_WIRE_NODE) g2c_u_err_haveto(0, 18, stub, text.c_str());
  }
  // Applies only if this label entered at least one name; a label whose names were all rejected
  // leaves the earlier name alone.
  if (had_name && first != 0 && !g2c_n_util_delete_last_name(first)) g2c_u_err_haveto(0, 12, stub, text.c_str());
}
