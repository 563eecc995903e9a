// What ran short when a row/column fit fails.  The failures a routing or
// partitioning phase leaves (a router entry per unreachable destination, a
// partitioner error per cell that did not fit a row or LAB) are grouped by
// the resource and the place that ran short and told once each: how many
// the place needs and the part has, and the first few signals by the names
// the design gave them, with how many more.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fitter/fit_internal.h"

namespace {

constexpr int kNamesShown = 3;

bool generated(const std::string& name) {
  return name.empty() || name[0] == ':' || name[0] == '~' || name[0] == '_' ||
         name.find('~') != std::string::npos;
}

// The cell's own name when the design gave it; a name the synthesis made
// from a design name ("q3~1") gives that name back.
std::string own_design_name(const fit_cell* c) {
  if (c == nullptr || c->name == nullptr) return "";
  const std::string name = c->name;
  if (!generated(name)) return name;
  const std::size_t cut = name.find('~');
  if (cut != std::string::npos && cut > 0 && !generated(name.substr(0, cut))) return name.substr(0, cut);
  return "";
}

}  // namespace

std::string fit_design_name(const fit_cell* c) {
  if (std::string own = own_design_name(c); !own.empty()) return own;
  // Logic the synthesis made (":166", "~90~1") is named after the nearest
  // design signal it feeds, else the nearest that feeds it.
  for (fit_cell** fit_cell::*list : {&fit_cell::olist, &fit_cell::ilist}) {
    std::vector<const fit_cell*> level{c};
    std::set<const fit_cell*> seen{c};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
      std::vector<const fit_cell*> next;
      for (const fit_cell* x : level)
        for (fit_cell* const* o = x->*list; o != nullptr && *o != nullptr; ++o) {
          if (!seen.insert(*o).second) continue;
          if (std::string n = own_design_name(*o); !n.empty()) return n;
          next.push_back(*o);
        }
      level = std::move(next);
    }
  }
  return "";
}

std::string fit_joined_names(const std::vector<std::string>& names, int unnamed) {
  const int shown = std::min<int>(kNamesShown, static_cast<int>(names.size()));
  const int more = static_cast<int>(names.size()) - shown + unnamed;
  std::string text;
  for (int k = 0; k < shown; ++k) {
    if (k > 0) text += k + 1 == shown && more == 0 ? " and " : ", ";
    text += names[static_cast<std::size_t>(k)];
  }
  if (shown == 0) return std::to_string(more) + (more == 1 ? " signal" : " signals");
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

bool fit_name_before(const std::string& a, const std::string& b) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (!digit(a[i]) || !digit(b[j])) {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i, ++j;
      continue;
    }
    // Leading zeros aside, a longer run of digits is the larger number.
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    std::size_t ea = i, eb = j;
    while (ea < a.size() && digit(a[ea])) ++ea;
    while (eb < b.size() && digit(b[eb])) ++eb;
    if (ea - i != eb - j) return ea - i < eb - j;
    if (const int c = a.compare(i, ea - i, b, j, eb - j); c != 0) return c < 0;
    i = ea, j = eb;
  }
  return a.size() - i < b.size() - j;
}

void fit_add_signal_share(std::vector<fit_signal_share>& shares, const std::string& name, int amount,
                          std::int32_t first) {
  auto it =
      std::find_if(shares.begin(), shares.end(), [&](const fit_signal_share& s) { return s.name == name; });
  if (it == shares.end()) it = shares.insert(shares.end(), fit_signal_share{name, 0, first});
  it->amount += amount;
}

std::string fit_largest_shares_text(std::vector<fit_signal_share>& shares, int unnamed) {
  std::stable_sort(shares.begin(), shares.end(), [](const fit_signal_share& a, const fit_signal_share& b) {
    return a.amount != b.amount ? a.amount > b.amount : fit_name_before(a.name, b.name);
  });
  std::vector<std::string> names;
  for (const fit_signal_share& s : shares)
    names.push_back("'" + s.name + "' (" + std::to_string(s.amount) + ")");
  return fit_joined_names(names, unnamed);
}

std::string fit_name_list(const std::vector<const fit_cell*>& cells) {
  std::vector<std::string> names;
  int unnamed = 0;
  for (const fit_cell* c : cells) {
    const std::string n = fit_design_name(c);
    if (n.empty()) {
      ++unnamed;
    } else if (const std::string quoted = "'" + n + "'"; std::find(names.begin(), names.end(), quoted) == names.end()) {
      names.push_back(quoted);
    }
  }
  return fit_joined_names(names, unnamed);
}

// ---- Demand and capacity of the places that run short
// -----------------------------------------------------------
namespace {

std::string lab_name(int row, int col) {
  char text[24];
  std::snprintf(text, sizeof text, "LAB %c%d", static_cast<char>('A' + row - 1), col);
  return text;
}

// Distinct signals the LAB's cells read over LAB inputs: those from outside
// the LAB, and on a part without LAB-local feedback (Loom) its own cells'
// outputs too.
int lab_input_demand(int row, int col) {
  if (fit_mask_any(0x80)) return fit_bme_lab_inputs_of(row, col);
  std::set<const fit_cell*> sources;
  for (fit_cell* const* m = fit_bme_col_rec(row, col)->members.data(); m != nullptr && *m != nullptr; ++m)
    for (fit_cell* const* f = (*m)->ilist; f != nullptr && *f != nullptr; ++f)
      if (*f != *m && (*f)->bme != nullptr) sources.insert(*f);
  return static_cast<int>(sources.size());
}

// The word of the row-line resource a row's signals compete for.
const char* row_line_word() {
  return fit_is_loom() ? "lines into the row (through and dedicated-input lines)" : "row lines";
}

int row_line_demand(int row) {
  return fit_is_loom() ? fit_bme_loom_row_inputs(row) : fit_bme_gh_row_count(row, 0, 1);
}

// Signals that leave column `col` on its column lines: its cells' outputs
// read in another row, and the input pins on the column's pins and the
// read-backs of its bidirectional pins (a line of their own beside the
// line their driver takes).  Counted from the design (what the router
// routed or not), so that a message gives what the column needs, not what
// it was given.
int column_line_demand(int col) {
  int n = 0;
  for (int row = 1; row <= fit_bme_rows(); ++row)
    for (fit_cell* const* m = fit_bme_col_rec(row, col)->members.data(); m != nullptr && *m != nullptr; ++m)
      for (fit_cell* const* o = (*m)->olist; o != nullptr && *o != nullptr; ++o) {
        const fit_bme_cell* ob = (*o)->bme;
        if (ob != nullptr && ob->row > 0 && ob->row != row) {
          ++n;
          break;
        }
      }
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    const bool read = (c->rdfbits & RDFINP) || ((c->rdfbits & RDFIO) && c->olist != nullptr && c->olist[0] != nullptr);
    if (read && fit_is_pin_cell(c) && c->pin > 0 && fit_vp(c->pin).col == col - 1) ++n;
  }
  return n;
}

// ---- Routing failures
// -----------------------------------------------------------------------------------------------
enum class Kind {
  LabInputs,
  RowLines,
  ColumnLines,
  ToPlace,
  ToPins,
  Periphery,
  SinglePin,
  User,
  InputRows,
  Pin,
  Cell
};

// A failure as the router told it: the cell, the place it did not reach
// and why.
struct Failure {
  const fit_cell* cell;
  std::string place, why;
  bool operator==(const Failure&) const = default;
};

struct Group {
  std::vector<const fit_cell*> cells;
  std::string place;
  std::vector<Failure> failures;
  Group& add(const fit_cell* c) {
    if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
    return *this;
  }
  void tell(const Failure& f) {
    if (std::find(failures.begin(), failures.end(), f) == failures.end()) failures.push_back(f);
  }
};

std::map<std::tuple<Kind, int, std::string>, Group> groups;

Group& group(Kind k, int where, const std::string& place) {
  Group& g = groups[{k, where, place}];
  g.place = place;
  return g;
}

// The rows the signal of an input pin is read in.
int rows_fed(const fit_cell* pin) {
  std::set<int> rows;
  for (fit_cell* const* o = pin->olist; o != nullptr && *o != nullptr; ++o)
    if ((*o)->bme != nullptr && (*o)->bme->row > 0) rows.insert((*o)->bme->row);
  return static_cast<int>(rows.size());
}

int input_pins_feeding_rows() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if (fit_is_pin_cell(*p) && ((*p)->rdfbits & RDFINP) && !((*p)->rdfbits & RDFOUT) && rows_fed(*p) > 1) ++n;
  return n;
}

int column_pins() { return fit_bme_columns() * fit_mux_hdr.io_per_col; }

// A pin cell the placement gave no pin.
bool unplaced_pin(const fit_cell* c) {
  if (!fit_is_pin_cell(c)) return false;
  return c->pin <= 0 || c->pin > fit_hdr().VPNum || fit_ddf.vp == nullptr || !(fit_ddf.vp[c->pin].mask & 0x1);
}

// The lines a pin's signal runs on: an input's one row, an output's driver's
// row and column.
std::string pin_lines(const fit_cell* pin) {
  char text[64] = "";
  const bool input = (pin->rdfbits & RDFINP) && !(pin->rdfbits & RDFOUT);
  if (input) {
    for (fit_cell* const* o = pin->olist; o != nullptr && *o != nullptr; ++o)
      if ((*o)->bme != nullptr && (*o)->bme->row > 0) {
        std::snprintf(text, sizeof text, "the lines of row %c", static_cast<char>('A' + (*o)->bme->row - 1));
        return text;
      }
  } else if (pin->ilist != nullptr && pin->ilist[0] != nullptr && pin->ilist[0]->bme != nullptr &&
             pin->ilist[0]->bme->row > 0 && pin->ilist[0]->bme->col > 0) {
    const fit_bme_cell& b = *pin->ilist[0]->bme;
    std::snprintf(text, sizeof text, "the lines of row %c and column %d", static_cast<char>('A' + b.row - 1),
                  b.col);
    return text;
  }
  return "its signal's lines";
}

// What a place of a group of line failures needs and what the part has
// there; both 0 for a group of another kind.
struct Figures {
  int demand = 0, capacity = 0;
  const char* word = "";
  bool ran_short() const { return demand > capacity; }
};

Figures figures(Kind kind, int where) {
  switch (kind) {
    case Kind::LabInputs: {
      const int cols = fit_bme_columns();
      const int row = (where - 2) / cols + 1, col = (where - 2) % cols + 1;
      return {lab_input_demand(row, col), fit_ddf.hdr.MaxLABIn, "LAB inputs"};
    }
    case Kind::RowLines: return {row_line_demand(where), fit_bme_row_input_lines(), row_line_word()};
    case Kind::ColumnLines:
      return {std::max(column_line_demand(where), fit_bme_gv_col_count(where)), fit_mux_hdr.gv_per_col, "column lines"};
    default: return {};
  }
}

// Where the place needs more lines than the part has, that is what ran
// short.  Where it does not, no line ran out: the router found the paths
// these signals could take used, and each failure is told as it was found,
// the signal by the name the design gave it as in the other messages.
void print_capacity_group(const Group& g, const Figures& f) {
  if (f.ran_short()) {
    fit_msg(FIT_E_SHORT_ROUTED, g.place.c_str(), f.demand, f.word, f.capacity, fit_name_list(g.cells).c_str());
    return;
  }
  std::set<std::tuple<std::string, std::string, std::string>> told;
  for (const Failure& x : g.failures) {
    std::string name = fit_design_name(x.cell);
    if (name.empty()) name = x.cell->name != nullptr ? x.cell->name : "";
    if (!told.insert({name, x.place, x.why}).second) continue;
    fit_locate_pin_assignment(x.cell);
    fit_msg(FIT_E_ROUTE_FIT, name.c_str(), x.place.c_str(), x.why.c_str());
  }
}

}  // namespace

void fit_bme_short_begin() { groups.clear(); }

void fit_bme_short_lab(fit_cell* c, int lab, int reason, bool user, const char* target, const char* why) {
  const int cols = fit_bme_columns();
  const int row = cols > 0 ? (lab - 2) / cols + 1 : 0, col = cols > 0 ? (lab - 2) % cols + 1 : 0;
  const std::string place = lab_name(row, col);
  const Failure told{c, target, why};
  if (!user && reason < 3 && unplaced_pin(c)) {
    // An input the router found no pin for: every pin that reaches its
    // readers' row is taken.
    group(Kind::Pin, 0, pin_lines(c)).add(c);
  } else if (user) {
    group(Kind::User, lab, place).add(c);
  } else if (reason == 5) {
    group(Kind::LabInputs, lab, place).add(c).tell(told);
  } else if (reason == 4) {
    group(Kind::RowLines, row, std::string("Row ") + static_cast<char>('A' + row - 1)).add(c).tell(told);
  } else if (reason == 3 && c->bme != nullptr && c->bme->col > 0) {
    group(Kind::ColumnLines, c->bme->col, "Column " + std::to_string(c->bme->col)).add(c).tell(told);
  } else {
    group(Kind::ToPlace, lab, place).add(c);
  }
}

void fit_bme_short_place(fit_cell* c, const char* place, bool user) {
  group(user ? Kind::User : Kind::ToPlace, 0, place).add(c);
}

void fit_bme_short_pins(fit_cell* c) { group(Kind::ToPins, 0, "").add(c); }
void fit_bme_short_periphery(fit_cell* c) { group(Kind::Periphery, 0, "").add(c); }
void fit_bme_short_single_pin(fit_cell* c) { group(Kind::SinglePin, 0, "").add(c); }

void fit_bme_short_position(fit_cell* c) {
  if (!fit_is_pin_cell(c)) {
    group(Kind::Cell, 0, "").add(c);
  } else if ((c->rdfbits & RDFINP) && !(c->rdfbits & RDFOUT) && rows_fed(c) > 1) {
    group(Kind::InputRows, 0, "").add(c);
  } else {
    group(Kind::Pin, 0, pin_lines(c)).add(c);
  }
}

namespace {

// The kinds of routing resource the groups tell of: lines only where they
// ran short.
unsigned short_kinds() {
  unsigned kinds = 0;
  for (const auto& [key, g] : groups) {
    const Kind kind = std::get<0>(key);
    const bool lines_short = figures(kind, std::get<1>(key)).ran_short();
    switch (kind) {
      case Kind::ColumnLines: kinds |= lines_short ? FIT_SHORT_COLUMN_LINES : 0; break;
      case Kind::RowLines: kinds |= lines_short ? FIT_SHORT_ROW_LINES : 0; break;
      case Kind::LabInputs: kinds |= lines_short ? FIT_SHORT_LAB_INPUTS : 0; break;
      case Kind::InputRows: case Kind::Pin: case Kind::ToPins: kinds |= FIT_SHORT_PINS; break;
      default: break;
    }
  }
  return kinds;
}

}  // namespace

int fit_bme_short_print() {
  int printed = 0;
  const unsigned kinds = short_kinds();
  // Where the design fills a Basalt part, no placement may carry its rows'
  // signals: the figure over every placement is then the design's own,
  // whatever the routing told ran short (the one reported may have failed
  // for pins or places where another failed for column lines).
  bool columns_told = false;
  if (!groups.empty()) {
    const fit_basalt_line_model model = fit_basalt_line_model_of_design();
    fit_basalt_line_bound bound = fit_basalt_column_line_bound(model);
    // The figure is the design's fewest lines over every placement, so the
    // part's own lines tell whether only the lines the enables leave
    // empty make it too large.
    const int lost = model.enable_lines_lost;
    const int cells = static_cast<int>(model.readers.size());
    if (bound.quiet_enables && bound.needs > bound.has) {
      // The figure counts the lines that enable cells sending nothing to
      // the other row leave empty where they fill a line's positions.
      const std::string pins = fit_name_list(model.enable_cell_pins);
      const int enable_cells = static_cast<int>(model.enable_cells.size());
      if (bound.pins)
        fit_msg(FIT_E_COLUMN_LINE_BOUND_ROW_PINS_QUIET_ENABLES, bound.needs, model.row_pins, bound.has,
                enable_cells, pins.c_str());
      else
        fit_msg(FIT_E_COLUMN_LINE_BOUND_QUIET_ENABLES, bound.needs, bound.has, enable_cells, pins.c_str());
      ++printed;
      columns_told = true;
    } else if (lost > 0 && bound.needs > bound.has && bound.needs <= bound.has + lost) {
      const std::string pins = fit_name_list(model.enabled_pins);
      const int drivers = static_cast<int>(model.enable_drivers.size()), all = bound.has + lost;
      if (bound.pins)
        fit_msg(FIT_E_COLUMN_LINE_BOUND_ROW_PINS_ENABLES, bound.needs, model.row_pins, bound.has, lost, all, drivers,
                pins.c_str());
      else
        fit_msg(FIT_E_COLUMN_LINE_BOUND_ENABLES, bound.needs, bound.has, lost, all, drivers, pins.c_str());
      ++printed;
      columns_told = true;
    } else if (bound.needs > bound.has) {
      bound.has += lost;
      if (bound.pins && model.held.empty())
        fit_msg(FIT_E_COLUMN_LINE_BOUND_ROW_PINS, bound.needs, bound.has, model.row_pins, cells);
      else if (bound.pins)
        fit_msg(FIT_E_COLUMN_LINE_BOUND_ROW_PINS_HELD, bound.needs, bound.has, model.row_pins, cells,
                fit_name_list(model.held).c_str());
      else if (model.held.empty())
        fit_msg(FIT_E_COLUMN_LINE_BOUND, bound.needs, bound.has, cells);
      else
        fit_msg(FIT_E_COLUMN_LINE_BOUND_PINS, bound.needs, bound.has, cells, fit_name_list(model.held).c_str());
      ++printed;
      columns_told = true;
    } else if (lost == 0 && bound.column_pins_needed > bound.column_pins_has) {
      // (Where enables leave lines empty, the column-pin figure is one
      // within fewer lines than the part's, which the message does not say.)
      fit_msg(FIT_E_COLUMN_PIN_BOUND, bound.column_pins_needed, bound.column_pins_has, bound.has,
              model.dedicated_inputs, model.row_pins, static_cast<int>(model.readers.size()));
      ++printed;
    }
  }
  // Columns that need more column lines than the part has, each with its
  // count: one message for all of them.
  std::vector<std::pair<int, int>> short_columns;  // column, demand
  for (const auto& [key, g] : groups) {
    if (std::get<0>(key) != Kind::ColumnLines || columns_told) continue;
    const int col = std::get<1>(key);
    if (const Figures f = figures(Kind::ColumnLines, col); f.ran_short()) short_columns.push_back({col, f.demand});
  }
  if (short_columns.size() < 2) short_columns.clear();
  if (!short_columns.empty()) {
    std::string columns, counts;
    std::vector<const fit_cell*> signals;
    for (std::size_t k = 0; k < short_columns.size(); ++k) {
      const char* sep = k == 0 ? "" : k + 1 == short_columns.size() ? " and " : ", ";
      columns += sep + std::to_string(short_columns[k].first);
      counts += sep + std::to_string(short_columns[k].second);
      const Group& g = groups[{Kind::ColumnLines, short_columns[k].first, "Column " + std::to_string(short_columns[k].first)}];
      for (const fit_cell* c : g.cells)
        if (std::find(signals.begin(), signals.end(), c) == signals.end()) signals.push_back(c);
    }
    fit_msg(FIT_E_SHORT_COLUMNS, ("Columns " + columns).c_str(), counts.c_str(), "column lines",
            fit_name_list(signals).c_str(), static_cast<int>(fit_mux_hdr.gv_per_col));
    ++printed;
  }
  for (const auto& [key, g] : groups) {
    const Kind kind = std::get<0>(key);
    const int where = std::get<1>(key);
    if (kind == Kind::ColumnLines &&
        (columns_told || std::find_if(short_columns.begin(), short_columns.end(),
                                      [&](const auto& c) { return c.first == where; }) != short_columns.end()))
      continue;
    const std::string names = fit_name_list(g.cells);
    ++printed;
    switch (kind) {
      case Kind::LabInputs:
      case Kind::RowLines:
      case Kind::ColumnLines:
        print_capacity_group(g, figures(kind, where));
        break;
      case Kind::ToPlace:
        fit_msg(FIT_E_SHORT_TO_PLACE, names.c_str(), g.place.c_str());
        break;
      case Kind::User:
        fit_msg(FIT_E_SHORT_USER, names.c_str(), g.place.c_str());
        break;
      case Kind::ToPins:
        fit_msg(FIT_E_SHORT_TO_PINS, names.c_str());
        break;
      case Kind::Periphery:
        fit_msg(FIT_E_SHORT_PERIPHERY, names.c_str());
        break;
      case Kind::SinglePin:
        fit_msg(FIT_E_SHORT_SINGLE_PIN, names.c_str());
        break;
      case Kind::InputRows:
        fit_msg(FIT_E_SHORT_INPUT_ROWS, input_pins_feeding_rows(), column_pins(),
                static_cast<int>(fit_ddf.hdr.TotalDINum), names.c_str());
        break;
      case Kind::Pin:
        fit_msg(FIT_E_SHORT_PIN, names.c_str(), g.place.c_str());
        break;
      case Kind::Cell:
        fit_msg(FIT_E_SHORT_CELL, names.c_str());
        break;
    }
  }
  groups.clear();
  if (printed > 0) fit_bme_hint_tell(kinds);
  return printed;
}

// ---- Partitioning failures
// ----------------------------------------------------------------------------------------
namespace {

struct Shortage {
  int needs = 0, has = 0;
  std::vector<const fit_cell*> signals;
};
std::map<std::pair<int, std::string>, Shortage> shortages, held_shortages;
fit_error_list* held_errors = nullptr;

const char* resource_word(int code, const std::string& place) {
  const bool row = place.rfind("Row ", 0) == 0, lab = place.rfind("LAB ", 0) == 0;
  switch (code) {
    case 2001:
      return "logic cells";
    case 2002:
      return "product terms";
    case 2003:
      return "bidirectional pin sources";
    case 2004:
      return "output pin sources";
    case 2005:
      return row ? row_line_word() : lab ? "LAB inputs" : "row lines";
    case 2006:
      return "output enable sources";
    case 2007:
      return "expander chains";
    case 2008:
      return "memory bits";
    case 2009:
      return "clocks";
    case 2010:
      return "clear and load signals";
    case 2011:
      return "presets";
    case 2012:
      return "load signals";
    case 2013:
      return "expanders";
    case 2014:
      return "clock enables";
    case 2015:
      return "embedded array inputs";
    default:
      return "resources";
  }
}

}  // namespace

void fit_bme_short_agp_clear() { shortages.clear(); }

void fit_bme_short_agp_hold() {
  held_shortages = std::move(shortages);
  shortages.clear();
  fit_error_list_delete(&held_errors);
  held_errors = fit_agp_elist;
  fit_agp_elist = fit_error_list_new();
}

void fit_bme_short_agp_drop_held() {
  held_shortages.clear();
  fit_error_list_delete(&held_errors);
}

void fit_bme_short_agp_restore() {
  if (held_errors == nullptr) return;
  shortages = std::move(held_shortages);
  held_shortages.clear();
  fit_error_list_delete(&fit_agp_elist);
  fit_agp_elist = held_errors;
  held_errors = nullptr;
}

void fit_bme_short_agp_note(int code, const std::string& place, int needs, int has,
                            const std::vector<const fit_cell*>& signals) {
  Shortage& s = shortages[{code, place}];
  if (needs >= s.needs) {
    s.needs = needs;
    s.signals = signals;
  }
  s.has = has;
}

void fit_bme_short_print_agp_errors(fit_error_list* list) {
  if (list == nullptr) return;
  std::map<std::pair<int, std::string>, std::vector<const fit_cell*>> by_place;
  std::vector<std::pair<int, std::string>> order;
  for (fit_error* e = list->first; e != nullptr; e = e->next) {
    if (e->id < 2001 || e->id > 2015) {
      fit_error_print(e);
      continue;
    }
    const std::pair<int, std::string> key{e->id, e->text != nullptr ? e->text : ""};
    auto [it, fresh] = by_place.try_emplace(key);
    if (fresh) order.push_back(key);
    if (e->cell != nullptr && std::find(it->second.begin(), it->second.end(), e->cell) == it->second.end())
      it->second.push_back(e->cell);
  }
  // Rows short of one resource, each with its count and signals: one
  // message for all of them.
  std::map<int, std::vector<std::pair<int, std::string>>> rows;  // code -> (order index, place)
  for (std::size_t k = 0; k < order.size(); ++k) {
    auto s = shortages.find(order[k]);
    if (order[k].second.rfind("Row ", 0) == 0 && s != shortages.end() && s->second.needs > s->second.has &&
        !s->second.signals.empty())
      rows[order[k].first].push_back({static_cast<int>(k), order[k].second});
  }
  std::set<std::size_t> told;
  for (auto& [code, places] : rows) {
    if (places.size() < 2) continue;
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::string letters, counts;
    std::vector<const fit_cell*> signals;
    int has = 0;
    for (std::size_t k = 0; k < places.size(); ++k) {
      const char* sep = k == 0 ? "" : k + 1 == places.size() ? " and " : ", ";
      const Shortage& sh = shortages[{code, places[k].second}];
      letters += sep + places[k].second.substr(4);
      counts += sep + std::to_string(sh.needs);
      for (const fit_cell* c : sh.signals)
        if (std::find(signals.begin(), signals.end(), c) == signals.end()) signals.push_back(c);
      has = sh.has;
      told.insert(static_cast<std::size_t>(places[k].first));
    }
    const std::vector<const fit_cell*>& cells =
        by_place[order[static_cast<std::size_t>(places.front().first)]];
    if (!cells.empty()) fit_locate_pin_assignment(cells.front());
    fit_msg(FIT_E_SHORT_ROWS, ("Rows " + letters).c_str(), counts.c_str(), resource_word(code, "Row "),
            fit_name_list(signals).c_str(), has);
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (told.count(k)) continue;
    const auto& key = order[k];
    const std::vector<const fit_cell*>& cells = by_place[key];
    if (!cells.empty()) fit_locate_pin_assignment(cells.front());
    const std::string names = fit_name_list(cells);
    const char* word = resource_word(key.first, key.second);
    auto s = shortages.find(key);
    if (s != shortages.end() && s->second.needs > s->second.has && !s->second.signals.empty())
      fit_msg(FIT_E_SHORT_NEEDED_FOR, key.second.c_str(), s->second.needs, word,
              fit_name_list(s->second.signals).c_str(), s->second.has);
    else if (s != shortages.end() && s->second.needs > s->second.has)
      fit_msg(FIT_E_SHORT_PLACED, key.second.c_str(), s->second.needs, word, s->second.has, names.c_str());
    else
      fit_msg(FIT_E_SHORT_FEW, key.second.c_str(), word, names.c_str());
  }
}
