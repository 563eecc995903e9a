// Partitioning problems as text: reader, writer, generators of problems
// shaped like the engine's levels, and a runner that solves one and prints
// the result (see agp_problem.h).

#include "agp_problem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "agp/agp_internal.h"
#include "genlib/ge_cfg.h"

namespace {

// --- Reading -------------------------------------------------------------------------------

struct line_reader {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  // Counted from 1: agp_problem_parse adds one before it splits a line, so blank and comment lines
  // count too.
  int line = 0;
  // Not owned. It has to be set before the first read, because every failure is written through
  // it.
  std::string* error;

  // Returns false in every case, so a caller can store the message and leave with a single `return
  // r.fail(...)`.
  bool fail(const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  bool more() const { return pos < tokens.size(); }
  bool word(std::string& out) {
    if (!more()) return fail("a value is missing");
    out = tokens[pos++];
    return true;
  }
  // The whole token must be one decimal number within lo..hi, and out keeps its old value on
  // failure. strtoll reports overflow only through errno, hence the reset before the call. A
  // quoted "" gives an empty token, which strtoll would read as 0 with end at the terminator, so
  // it is refused separately. "12x" stops at the x and is refused as well.
  bool number(long long& out, long long lo, long long hi) {
    std::string t;
    if (!word(t)) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || errno != 0) return fail("'" + t + "' is not a number");
    if (v < lo || v > hi) return fail(std::to_string(v) + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi));
    out = v;
    return true;
  }
  // The default bounds fit a 32-bit int, so the cast loses nothing. A caller that passes its own
  // bounds must keep them inside int too.
  bool integer(int& out, long long lo = -1000000000, long long hi = 1000000000) {
    long long v;
    if (!number(v, lo, hi)) return false;
    out = static_cast<int>(v);
    return true;
  }
  // "a,b:c,..." as (a, 0), (b, c)...
  bool pairs(std::vector<std::pair<int, int>>& out, long long max_first) {
    std::string t;
    if (!word(t)) return false;
    std::stringstream items(t);
    std::string item;
    while (std::getline(items, item, ',')) {
      const std::size_t colon = item.find(':');
      char* end = nullptr;
      const long long a = std::strtoll(item.c_str(), &end, 10);
      long long b = 0;
      // Without a colon the number must reach the end of the item; with one it must stop exactly
      // at the colon. So "5" and "5:3" pass, while "5x:3" and the empty item in "1,,2" fail.
      if (end == item.c_str() || (colon == std::string::npos ? *end != '\0' : end != item.c_str() + colon))
        return fail("bad list item '" + item + "'");
      if (colon != std::string::npos) {
        const char* bs = item.c_str() + colon + 1;
        b = std::strtoll(bs, &end, 10);
        if (end == bs || *end != '\0') return fail("bad list item '" + item + "'");
      }
      // strtoll clamps on overflow, and the clamped value lies far outside these bounds, so errno
      // need not be looked at here.
      if (a < 0 || a > max_first || b < -1000000 || b > 1000000) return fail("list item '" + item + "' out of range");
      // Appends without clearing, so a list key given twice for a cell extends the list.
      out.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    return true;
  }
  // Keeps the first number of each item; a ":b" part is still parsed and range checked, then
  // dropped.
  bool ids(std::vector<int>& out, long long max_id) {
    std::vector<std::pair<int, int>> p;
    if (!pairs(p, max_id)) return false;
    for (auto& [a, b] : p) out.push_back(a);
    return true;
  }
};

// Splits at blanks, tabs and carriage returns, so lines with CRLF endings read the same. A '#'
// starts a comment only where a token could begin: in "a#b" it belongs to the token.
std::vector<std::string> split_line(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '#') break;
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string t;
    // Quotes keep blanks inside one token and are dropped themselves. An empty pair still yields
    // an empty token, and a missing closing quote ends the token at the end of the line.
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') t += line[i++];
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t += line[i++];
    }
    tokens.push_back(t);
  }
  return tokens;
}

// Returns a pointer into s, valid as long as s is, or null for a key that is no size.
// parse_cell_line relies on the null to go on to its other keys.
int* size_field(agp_size& s, const std::string& key) {
  static const std::map<std::string, int agp_size::*> fields = {
      {"mcells", &agp_size::mcells},       {"pterms", &agp_size::pterms},
      {"bidir_source", &agp_size::bidir_source}, {"output_source", &agp_size::output_source},
      {"oe_source", &agp_size::oe_source}, {"exp_chain", &agp_size::exp_chain},
      {"ram_bits", &agp_size::ram_bits}};
  auto it = fields.find(key);
  return it == fields.end() ? nullptr : &(s.*(it->second));
}

// The parser, the writer and the report share this table, so a name added here is read, written
// and reported at once. The map is sorted by name, which fixes the output order: aload comes
// first, then bidir_source.
const std::map<std::string, int agp_slot_limits::*>& limit_fields() {
  static const std::map<std::string, int agp_slot_limits::*> fields = {
      {"hard_mcells", &agp_slot_limits::hard_mcells}, {"mcells", &agp_slot_limits::mcells},
      {"expanders", &agp_slot_limits::expanders},     {"inputs", &agp_slot_limits::inputs},
      {"bidir_source", &agp_slot_limits::bidir_source}, {"output_source", &agp_slot_limits::output_source},
      {"oe_source", &agp_slot_limits::oe_source},     {"cell_capacity", &agp_slot_limits::cell_capacity},
      {"clock", &agp_slot_limits::clock},             {"preset", &agp_slot_limits::preset},
      {"aload", &agp_slot_limits::aload},             {"clear_aload", &agp_slot_limits::clear_aload},
      {"ce", &agp_slot_limits::ce},                   {"pterms", &agp_slot_limits::pterms},
      {"exp_chain", &agp_slot_limits::exp_chain},     {"ram_bits", &agp_slot_limits::ram_bits},
      {"ram_input", &agp_slot_limits::ram_input}};
  return fields;
}

// agp_problem_build looks names up with at(), which throws for one that is not here. The parser
// checks them beforehand; a problem filled in by code must use these names as well.
const std::map<std::string, int agp_partition_options::*>& option_fields() {
  static const std::map<std::string, int agp_partition_options::*> fields = {
      {"try_lower_limit", &agp_partition_options::try_lower_limit},
      {"minimize_total", &agp_partition_options::minimize_total},
      {"check_inputs", &agp_partition_options::check_inputs},
      {"check_feedback", &agp_partition_options::check_feedback},
      {"min_input_pin_fanout", &agp_partition_options::min_input_pin_fanout},
      {"net_cost1", &agp_partition_options::net_cost1},
      {"net_cost2", &agp_partition_options::net_cost2},
      {"max_gain", &agp_partition_options::max_gain},
      {"group_threshold", &agp_partition_options::group_threshold},
      {"max_global_pass", &agp_partition_options::max_global_pass},
      {"max_bipartition_pass", &agp_partition_options::max_bipartition_pass},
      {"max_move_candidate", &agp_partition_options::max_move_candidate},
      {"max_move_percentage", &agp_partition_options::max_move_percentage}};
  return fields;
}

const std::map<std::string, std::uint32_t>& flag_names() {
  static const std::map<std::string, std::uint32_t> names = {{"fixed", AGP_FIXED},
                                                             {"always_external", AGP_ALWAYS_EXTERNAL},
                                                             {"extra_output", AGP_EXTRA_OUTPUT},
                                                             {"input_pin", AGP_INPUT_PIN}};
  return names;
}

// Upper bounds for counts taken from the text, checked before those counts size a vector.
constexpr int kMaxCells = 200000, kMaxChips = 5000, kMaxSlot = 200, kMaxCliques = 100000;

// Keys may come in any order. The counts given here size the vectors against which the later cell
// and clique lines check their ids.
bool parse_problem_line(line_reader& r, agp_problem& p) {
  std::string key;
  while (r.more()) {
    r.word(key);
    long long v;
    if (key == "chips") {
      if (!r.number(v, 1, kMaxChips)) return false;
      p.nchips = static_cast<int>(v);
    } else if (key == "cells") {
      if (!r.number(v, 0, kMaxCells)) return false;
      // Ids start at 1 and entry 0 is a placeholder: "cells 3" makes four entries, 0..3. The
      // writer and the builder get the count back as size() - 1.
      p.cells.assign(static_cast<std::size_t>(v) + 1, agp_problem_cell{});
    } else if (key == "cliques") {
      if (!r.number(v, 0, kMaxCliques)) return false;
      p.cliques.assign(static_cast<std::size_t>(v) + 1, {});
    } else if (key == "max_chip_cells") {
      if (!r.integer(p.max_chip_cells, 0, kMaxCells)) return false;
    } else if (key == "positions") {
      if (!r.integer(p.use_positions, 0, 1)) return false;
    } else {
      return r.fail("unknown problem key '" + key + "'");
    }
  }
  return true;
}

// A second line for the same id adds to the cell instead of starting it anew: single values are
// replaced, lists grow and flags are or-ed in. With no cells declared the upper bound is 0, so any
// id is refused.
bool parse_cell_line(line_reader& r, agp_problem& p) {
  int id;
  if (!r.integer(id, 1, static_cast<long long>(p.cells.size()) - 1)) return false;
  agp_problem_cell& c = p.cells[static_cast<std::size_t>(id)];
  const long long ncells = static_cast<long long>(p.cells.size()) - 1;
  std::string key;
  while (r.more()) {
    r.word(key);
    int* field = size_field(c.size, key);
    if (field != nullptr) {
      if (!r.integer(*field, 0, 1000000)) return false;
    } else if (key == "name") {
      if (!r.word(c.name)) return false;
    } else if (key == "slot") {
      if (!r.integer(c.slot, 1, kMaxSlot)) return false;
    } else if (key == "clock" || key == "clear" || key == "aload" || key == "preset" || key == "ce" ||
               key == "ram_input" || key == "group" || key == "expander_count") {
      // The enclosing condition admits just these eight keys, so the last branch can only be
      // expander_count. A key added to the condition needs its own branch here, or its value lands
      // in expander_count.
      int* f = key == "clock" ? &c.clock : key == "clear" ? &c.clear : key == "aload" ? &c.aload
             : key == "preset" ? &c.preset : key == "ce" ? &c.ce : key == "ram_input" ? &c.ram_input
             : key == "group" ? &c.group : &c.expander_count;
      if (!r.integer(*f, 0, 10000)) return false;
    } else if (key == "shared") {
      if (!r.ids(c.shared_expanders, 10000)) return false;
    } else if (key == "fixed" || key == "chip") {
      // Both keys store the chip and only "fixed" sets the flag. Chip 0 is accepted; a negative
      // value, which the text cannot give, is what the writer and the builder take as no chip.
      if (!r.integer(c.chip, 0, p.nchips)) return false;
      if (key == "fixed") c.flags |= AGP_FIXED;
    } else if (key == "flags") {
      std::string t, item;
      if (!r.word(t)) return false;
      std::stringstream items(t);
      while (std::getline(items, item, ',')) {
        auto it = flag_names().find(item);
        if (it == flag_names().end()) return r.fail("unknown flag '" + item + "'");
        c.flags |= it->second;
      }
    } else if (key == "legal_pos") {
      // Bounded by the chip count, so the problem line must have been read first.
      if (!r.pairs(c.legal_pos, p.nchips)) return false;
    } else if (key == "legal_chips") {
      if (!r.ids(c.legal_chips, p.nchips)) return false;
    } else if (key == "fanin") {
      if (!r.pairs(c.fanin, ncells)) return false;
      // pairs lets 0 through as a first number, but entry 0 of the cells is only a placeholder and
      // cannot drive anything.
      for (auto& [s, w] : c.fanin)
        if (s < 1) return r.fail("fan-in from cell 0");
    } else if (key == "gout") {
      // Ids of cells that read this one. agp_problem_build marks the connection to a reader as
      // global when the reader is in this list.
      if (!r.ids(c.global_out, ncells)) return false;
    } else {
      return r.fail("unknown cell key '" + key + "'");
    }
  }
  return true;
}

bool parse_limits_line(line_reader& r, agp_problem& p) {
  std::string range;
  if (!r.word(range)) return false;
  agp_problem_limit l{};
  // "2-5" fills both ends here. For a plain "3" sscanf matches one number only, and the fallback
  // parses the token again as the range 3..3.
  if (std::sscanf(range.c_str(), "%d-%d", &l.first_chip, &l.last_chip) != 2) {
    char* end = nullptr;
    l.first_chip = l.last_chip = static_cast<int>(std::strtol(range.c_str(), &end, 10));
    if (*end != '\0') return r.fail("bad chip range '" + range + "'");
  }
  if (l.first_chip < 0 || l.last_chip > p.nchips || l.first_chip > l.last_chip) return r.fail("bad chip range '" + range + "'");
  std::string key;
  // Slot 1 holds unless the line names another. "slot" is no member of the limits table, so the
  // loop takes it before the lookup.
  l.slot = 1;
  while (r.more()) {
    r.word(key);
    if (key == "slot") {
      if (!r.integer(l.slot, 1, kMaxSlot)) return false;
      continue;
    }
    auto it = limit_fields().find(key);
    if (it == limit_fields().end()) return r.fail("unknown limit '" + key + "'");
    // Limits that the line does not name stay 0 from the initialisation of l. The writer counts on
    // this when it leaves zeros out.
    if (!r.integer(l.limits.*(it->second), -1000000, 1000000)) return false;
  }
  p.limits.push_back(l);
  return true;
}

bool parse_clique_line(line_reader& r, agp_problem& p) {
  int id;
  if (!r.integer(id, 1, static_cast<long long>(p.cliques.size()) - 1)) return false;
  std::string key;
  if (!r.word(key) || key != "members") return r.fail("a clique needs 'members'");
  std::vector<int>& members = p.cliques[static_cast<std::size_t>(id)];
  if (!r.ids(members, static_cast<long long>(p.cells.size()) - 1)) return false;
  // Filled from the whole member list, so if a second line extends the same clique, a cell
  // repeated across the two lines is caught too.
  std::set<int> seen;
  for (int m : members)
    if (m < 1 || !seen.insert(m).second) return r.fail("bad clique member " + std::to_string(m));
  return true;
}

}  // namespace

// Clears p first. On failure it returns false with a message in error, and p holds whatever was
// read up to that point; on success error is left untouched.
bool agp_problem_parse(std::string_view text, agp_problem& p, std::string& error) {
  p = agp_problem{};
  // The placeholder entries exist from the start, so size() - 1 is a valid count of 0 even if the
  // problem line has no "cells" or "cliques" key.
  p.cells.assign(1, agp_problem_cell{});
  p.cliques.assign(1, {});
  line_reader r;
  r.error = &error;
  bool have_problem = false;
  std::size_t start = 0;
  // The <= lets the loop handle a last line without a newline. Text that ends in a newline gives
  // one more empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    r.line += 1;
    r.tokens = split_line(text.substr(start, end - start));
    r.pos = 0;
    start = end + 1;
    if (r.tokens.empty()) continue;
    const std::string kind = r.tokens[r.pos++];
    if (kind == "problem") {
      // Another problem line could resize the cells and cliques and so wipe what had been read
      // into them.
      if (have_problem) return r.fail("a second 'problem' line");
      if (!r.word(p.name)) return false;
      if (p.name.size() > 99) return r.fail("the name is longer than 99 characters");
      if (!parse_problem_line(r, p)) return false;
      have_problem = true;
      continue;
    }
    if (!have_problem) return r.fail("the first line must be 'problem'");
    bool ok = true;
    if (kind == "cell") {
      ok = parse_cell_line(r, p);
    } else if (kind == "limits") {
      ok = parse_limits_line(r, p);
    } else if (kind == "clique") {
      ok = parse_clique_line(r, p);
    } else if (kind == "option") {
      std::string key;
      int v;
      if (!r.word(key)) return false;
      // Refused here with a line number, since the lookup at build time would throw instead.
      if (option_fields().count(key) == 0) return r.fail("unknown option '" + key + "'");
      if (!r.integer(v)) return false;
      p.options.emplace_back(key, v);
    } else if (kind == "ini") {
      std::string key, value;
      if (!r.word(key) || !r.word(value)) return false;
      // rfind with position 0 can match only at the start, so this is a prefix test.
      // agp_problem_run puts these keys into the configuration, and the prefix confines a problem
      // to that family.
      if (key.rfind("agp_", 0) != 0) return r.fail("ini keys of a problem start with 'agp_'");
      p.ini.emplace_back(key, value);
    } else {
      return r.fail("unknown line '" + kind + "'");
    }
    if (!ok) return false;
  }
  if (!have_problem) {
    error = "line 1: no 'problem' line";
    return false;
  }
  // A cell in two cliques is the caller's error the partitioner reports;
  // the text refuses it.
  std::vector<int> clique_of(p.cells.size(), 0);
  for (std::size_t q = 1; q < p.cliques.size(); ++q)
    for (int m : p.cliques[q]) {
      // parse_clique_line has already refused repeats within one clique, so a value other than 0
      // means a different clique. It also checked the range, so m is a valid index.
      if (clique_of[static_cast<std::size_t>(m)] != 0) {
        error = "cell " + std::to_string(m) + " is in two cliques";
        return false;
      }
      clique_of[static_cast<std::size_t>(m)] = static_cast<int>(q);
    }
  return true;
}

// Writes the format agp_problem_parse reads. The problem line comes first because the parser needs
// its counts before any other line, and zero values are mostly left out.
std::string agp_problem_write(const agp_problem& p) {
  std::ostringstream out;
  out << "problem \"" << p.name << "\" chips " << p.nchips << " cells " << p.cells.size() - 1 << " cliques "
      << p.cliques.size() - 1 << " max_chip_cells " << p.max_chip_cells << " positions " << p.use_positions << "\n";
  for (auto& [k, v] : p.options) out << "option " << k << " " << v << "\n";
  for (auto& [k, v] : p.ini) out << "ini " << k << " " << v << "\n";
  for (const agp_problem_limit& l : p.limits) {
    out << "limits " << l.first_chip << "-" << l.last_chip << " slot " << l.slot;
    for (auto& [name, field] : limit_fields())
      if (l.limits.*field != 0) out << " " << name << " " << l.limits.*field;
    out << "\n";
  }
  auto list = [&out](const char* key, const auto& items, auto fmt) {
    // A key with nothing after it would make the parser complain of a missing value, so an empty
    // list drops the key as well.
    if (items.empty()) return;
    out << " " << key << " ";
    for (std::size_t i = 0; i < items.size(); ++i) out << (i ? "," : "") << fmt(items[i]);
  };
  for (std::size_t id = 1; id < p.cells.size(); ++id) {
    const agp_problem_cell& c = p.cells[id];
    out << "cell " << id;
    if (!c.name.empty()) out << " name " << c.name;
    out << " slot " << c.slot;
    // A copy, because size_field wants a reference it can hand out for writing and p is const.
    agp_size s = c.size;
    for (const char* k : {"mcells", "pterms", "bidir_source", "output_source", "oe_source", "exp_chain", "ram_bits"})
      if (*size_field(s, k) != 0) out << " " << k << " " << *size_field(s, k);
    const std::pair<const char*, int> ids[] = {{"clock", c.clock}, {"clear", c.clear}, {"aload", c.aload},
                                               {"preset", c.preset}, {"ce", c.ce}, {"ram_input", c.ram_input},
                                               {"group", c.group}, {"expander_count", c.expander_count}};
    for (auto& [k, v] : ids)
      if (v != 0) out << " " << k << " " << v;
    // A fixed cell with a chip is written as "fixed 3", which carries both facts, and the same
    // cell without the flag as "chip 3". The flag appears in the flags list only when there is no
    // chip to write.
    const bool fixed = (c.flags & AGP_FIXED) != 0;
    if (c.chip >= 0) out << (fixed ? " fixed " : " chip ") << c.chip;
    std::string flags;
    for (auto& [name, bit] : flag_names())
      if ((c.flags & bit) && !(bit == AGP_FIXED && c.chip >= 0)) flags += (flags.empty() ? "" : ",") + name;
    if (!flags.empty()) out << " flags " << flags;
    list("shared", c.shared_expanders, [](int v) { return std::to_string(v); });
    list("legal_pos", c.legal_pos, [](auto pr) { return std::to_string(pr.first) + ":" + std::to_string(pr.second); });
    list("legal_chips", c.legal_chips, [](int v) { return std::to_string(v); });
    // A zero weight is dropped: "4" and "4:0" both read back as (4, 0).
    list("fanin", c.fanin, [](auto pr) {
      return pr.second != 0 ? std::to_string(pr.first) + ":" + std::to_string(pr.second) : std::to_string(pr.first);
    });
    list("gout", c.global_out, [](int v) { return std::to_string(v); });
    out << "\n";
  }
  for (std::size_t q = 1; q < p.cliques.size(); ++q) {
    out << "clique " << q << " members ";
    for (std::size_t i = 0; i < p.cliques[q].size(); ++i) out << (i ? "," : "") << p.cliques[q][i];
    out << "\n";
  }
  return out.str();
}

// --- Generated problems --------------------------------------------------------------------

namespace {

// The standard defines the number sequence of mt19937, and plain remainders are used instead of
// the library's distributions, whose results may differ between implementations. A seed thus gives
// the same problem everywhere.
struct gen {
  std::mt19937 rng;
  explicit gen(unsigned seed) : rng(seed) {}
  // Gives 0..n-1. For n <= 0 it returns 0 without drawing a number.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
  // Each call uses up one draw, so adding, removing or reordering calls changes everything
  // generated after them for the same seed.
  bool chance(int percent) { return below(100) < percent; }
};

// Fan-in mostly from nearby cells, so that a good partition exists.
void local_fanin(gen& g, agp_problem& p, int id, int first_source, int window, int max_fanin, int weight_percent) {
  // The number of attempts, not of sources: attempts can be skipped or merged below, so a cell may
  // end up with fewer or none.
  const int n = 1 + g.below(max_fanin);
  for (int k = 0; k < n; ++k) {
    int s;
    if (g.chance(85)) {
      // For id 50 and a window of 10 this picks 40..49.
      s = id - 1 - g.below(window);
      // Near the start the window reaches below first_source; the source is then drawn again from
      // first_source..id-1. When id is first_source itself the result is id, which the check below
      // drops.
      if (s < first_source) s = first_source + g.below(id - first_source > 0 ? id - first_source : 1);
    } else {
      // The remaining picks range over all cells, later ones included, so the connections may form
      // loops.
      s = first_source + g.below(static_cast<int>(p.cells.size()) - first_source);
    }
    if (s == id || s < 1 || s >= static_cast<int>(p.cells.size())) continue;
    auto& fanin = p.cells[static_cast<std::size_t>(id)].fanin;
    const int w = g.chance(weight_percent) ? 1 + g.below(8) : 0;
    // A source drawn twice keeps one entry and the weights add up, so each source is listed once
    // per cell.
    auto same = std::find_if(fanin.begin(), fanin.end(), [s](const auto& e) { return e.first == s; });
    if (same != fanin.end())
      same->second += w;
    else
      fanin.emplace_back(s, w);
  }
}

// Gives 1 to 5 pterms. The generators set the pterm limit to five times hard_mcells, so cells that
// fit by macrocell count also fit by pterms.
agp_problem_cell logic_cell(gen& g, int id, int slot) {
  agp_problem_cell c;
  c.name = "c" + std::to_string(id);
  c.slot = slot;
  c.size.mcells = 1;
  c.size.pterms = 1 + g.below(5);
  return c;
}

}  // namespace

// The pins take ids 1..pins and the logic cells follow, so the first logic cells already find
// sources behind them. nchips must be at least 1, as it is a divisor.
agp_problem agp_problem_rows(int ncells, int nchips, unsigned seed) {
  gen g(seed);
  agp_problem p;
  p.name = "Rows of Chip";
  p.nchips = nchips;
  const int pins = ncells / 10 + 1;
  p.cells.assign(static_cast<std::size_t>(ncells) + pins + 1, agp_problem_cell{});
  p.cliques.assign(1, {});
  for (int i = 1; i <= pins; ++i) {
    agp_problem_cell& c = p.cells[static_cast<std::size_t>(i)];
    c.name = "pin" + std::to_string(i);
    c.flags = AGP_INPUT_PIN;
  }
  // Rounded up: 100 cells on 3 chips give 34.
  const int per_chip = (ncells + nchips - 1) / nchips;
  for (int i = pins + 1; i <= pins + ncells; ++i) {
    agp_problem_cell c = logic_cell(g, i, 1);
    // Cuts the logic cells into six consecutive parts, 0..5. With 100 cells, offsets 0..16 fall in
    // part 0 and offset 17 starts part 1.
    const int region = (i - pins - 1) * 6 / ncells;  // clocks and clears follow the design's regions
    if (g.chance(70)) c.clock = 1 + (g.chance(85) ? region : g.below(6));
    // Clears use 7..10 and clocks 1..6, so the two sets of numbers do not overlap. Parts 4 and 5
    // share the clears of parts 0 and 1.
    if (g.chance(30)) c.clear = 7 + (g.chance(80) ? region % 4 : g.below(4));
    // Stored before local_fanin runs, because that writes the fan-in into p.cells; storing the
    // cell afterwards would erase it. The other generators keep the same order.
    p.cells[static_cast<std::size_t>(i)] = c;
    local_fanin(g, p, i, 1, per_chip, 4, 10);
  }
  agp_problem_limit l{1, nchips, 1, {}};
  // A little room above the even share: 34 per chip gives a hard limit of 39 and a normal one of
  // 38, so three chips offer 114 places for 100 cells.
  l.limits.hard_mcells = per_chip + per_chip / 8 + 1;
  l.limits.mcells = per_chip + per_chip / 10 + 1;
  l.limits.pterms = l.limits.hard_mcells * 5;
  l.limits.inputs = per_chip * 2 + 8;
  l.limits.clock = 4;
  l.limits.clear_aload = 4;
  l.limits.bidir_source = l.limits.output_source = l.limits.oe_source = 1000;
  l.limits.ram_bits = l.limits.exp_chain = 1000;
  p.limits.push_back(l);
  p.max_chip_cells = l.limits.hard_mcells;
  return p;
}

// Splits several rows between two chips at once. Each row has a slot of its own with its own
// limits, so each has to be divided within those limits.
agp_problem agp_problem_sections(int nrows, int cells_per_row, unsigned seed) {
  gen g(seed);
  agp_problem p;
  p.name = "Sections of Chip";
  p.nchips = 2;
  const int ncells = nrows * cells_per_row;
  p.cells.assign(static_cast<std::size_t>(ncells) + 1, agp_problem_cell{});
  p.cliques.assign(1, {});
  for (int i = 1; i <= ncells; ++i) {
    // With 8 cells per row, ids 1..8 are row 1 and 9..16 row 2.
    const int row = (i - 1) / cells_per_row + 1;
    agp_problem_cell c = logic_cell(g, i, row);
    if (g.chance(60)) c.clock = 1 + g.below(3);
    if (g.chance(20)) c.clear = 4 + g.below(2);
    p.cells[static_cast<std::size_t>(i)] = c;
    local_fanin(g, p, i, 1, cells_per_row, 3, 15);
  }
  for (int row = 1; row <= nrows; ++row) {
    agp_problem_limit l{1, 2, row, {}};
    // Slightly more than half a row: for 8 cells the limits are 6 and 5, so the two chips together
    // have room for the row.
    l.limits.hard_mcells = cells_per_row / 2 + 2;
    l.limits.mcells = cells_per_row / 2 + 1;
    l.limits.pterms = l.limits.hard_mcells * 5;
    l.limits.inputs = cells_per_row * 2;
    l.limits.clock = 2;
    l.limits.clear_aload = 2;
    l.limits.bidir_source = l.limits.output_source = l.limits.oe_source = 1000;
    l.limits.ram_bits = l.limits.exp_chain = 1000;
    p.limits.push_back(l);
  }
  // Large enough for every cell on one chip; the balance comes from the limits per slot.
  p.max_chip_cells = cells_per_row * nrows;
  return p;
}

agp_problem agp_problem_labs(int nchips, int chip_cells, unsigned seed) {
  gen g(seed);
  agp_problem p;
  p.name = "LABs of Row A";
  p.nchips = nchips;
  p.use_positions = 1;
  p.max_chip_cells = chip_cells;
  // Fills three quarters of the places: 10 chips of 16 give 120 cells for 160 places. Multiplying
  // first keeps the division from losing more than the last fraction.
  const int ncells = nchips * chip_cells * 3 / 4;
  p.cells.assign(static_cast<std::size_t>(ncells) + 1, agp_problem_cell{});
  p.cliques.assign(1, {});
  // Chains of three cells every twelve cells are cliques; the other cells
  // may be pinned, bound to a position or limited to some chips.
  auto in_clique = [ncells](int i) { return i % 12 >= 2 && i % 12 <= 4 && i - i % 12 + 4 <= ncells; };
  for (int i = 1; i <= ncells; ++i) {
    agp_problem_cell c = logic_cell(g, i, 1);
    const int region = (i - 1) * 4 / ncells;
    if (g.chance(80)) c.clock = 1 + region;
    if (g.chance(25)) c.clear = 5 + region;
    // Tested first, so a clique member is never pinned or restricted: cell 230 is a multiple of 23
    // and of 5, but 230 % 12 is 2, so it starts a clique. in_clique also requires that the third
    // cell exists; with 15 cells, 14 and 15 stay single.
    if (in_clique(i)) {
      if (i % 12 == 2) p.cliques.push_back({i, i + 1, i + 2});
    } else if (i % 23 == 0) {
      c.chip = 1 + (i / 23) % nchips;
      c.flags |= AGP_FIXED;
    } else if (i % 5 == 0) {
      const int pos = (i * 3) % chip_cells + 1;
      // Position 0 equals leaving the chip out, since the builder's table starts with zeros. Cell
      // 5 gets 0 on chips 2, 9 and so on, and the same position on the others.
      for (int chip = 1; chip <= nchips; ++chip) c.legal_pos.emplace_back(chip, (chip + i) % 7 == 0 ? 0 : pos);
    } else if (i % 7 == 0) {
      const int first = 1 + g.below(nchips);
      // Six neighbouring chips, wrapping at the end: with 10 chips and first 8 they are 8, 9, 10,
      // 1, 2, 3. With fewer than six chips some repeat, which the builder's table absorbs.
      for (int k = 0; k < 6; ++k) c.legal_chips.push_back((first + k - 1) % nchips + 1);
    }
    p.cells[static_cast<std::size_t>(i)] = c;
    local_fanin(g, p, i, 1, chip_cells, 4, 20);
  }
  agp_problem_limit l{1, nchips, 1, {}};
  l.limits.hard_mcells = chip_cells;
  l.limits.mcells = chip_cells;
  l.limits.pterms = chip_cells * 5;
  l.limits.inputs = chip_cells * 3;
  l.limits.clock = 2;
  l.limits.clear_aload = 2;
  l.limits.bidir_source = l.limits.output_source = l.limits.oe_source = 1000;
  l.limits.ram_bits = l.limits.exp_chain = 1000;
  p.limits.push_back(l);
  return p;
}

// --- Building and running ------------------------------------------------------------------

namespace {

// The log callbacks get no pointer to the run, so they find its log here. It is set only while
// agp_problem_run works, which means one run at a time; when it is null, messages are dropped.
std::string* current_log = nullptr;

void log_error(agp_instance*, int code, agp_cell* cell, agp_chip* chip) {
  if (current_log == nullptr) return;
  char line[300];
  std::snprintf(line, sizeof line, "error %d cell %d '%s' chip %d\n", code, cell != nullptr ? cell->id : 0,
                cell != nullptr && cell->name != nullptr ? cell->name : "", chip != nullptr ? chip->id : 0);
  *current_log += line;
}

// Masks the clock times and durations of the begin and end texts.
std::string mask_times(std::string text) {
  const char* keys[] = {" began at ", " ended at "};
  for (const char* key : keys) {
    const std::size_t at = text.find(key);
    if (at != std::string::npos && at + std::strlen(key) + 8 <= text.size())
      text.replace(at + std::strlen(key), 8, "hh:mm:ss");
  }
  // Only a text with " ended at " has its duration masked: "X ended at 12:34:56 (3.2 seconds)"
  // becomes "X ended at hh:mm:ss (s.s seconds)". Searching from the back skips earlier parentheses
  // in the text.
  const std::size_t open = text.rfind(" (");
  const std::size_t close = text.rfind(" seconds)");
  if (open != std::string::npos && close != std::string::npos && close > open && text.find(" ended at ") != std::string::npos)
    text.replace(open + 2, close - open - 2, "s.s");
  return text;
}

void log_message(msg_id id, const char* text) {
  if (current_log == nullptr) return;
  const char kind = msg_id_kind(id);
  *current_log += kind;
  *current_log += " " + std::to_string(msg_id_module(id)) + " " + std::to_string(msg_id_number(id)) + ": ";
  *current_log += mask_times(text) + "\n";
}

template <class T>
const T* or_null(const std::vector<T>& v) {
  return v.empty() ? nullptr : v.data();
}

}  // namespace

// The body runs before the members are destroyed, so the names and tables the cells point to still
// exist during the cleanup.
agp_built_problem::~agp_built_problem() {
  if (instance != nullptr) agp_cleanup(instance);
}

// The cells point into the vectors of b, so b must outlive every use of the instance and its
// vectors must not change after this call.
void agp_problem_build(const agp_problem& p, agp_built_problem& b) {
  const int ncells = static_cast<int>(p.cells.size()) - 1;
  const int ncliques = static_cast<int>(p.cliques.size()) - 1;
  agp_instance* inst = agp_init(ncells, ncliques, p.nchips, p.max_chip_cells, p.use_positions, p.name.c_str());
  b.instance = inst;
  inst->report_error = log_error;
  for (auto& [key, value] : p.options) inst->options.*(option_fields().at(key)) = value;
  // Outputs: the cells naming a cell in their fan-in, in cell order.
  std::vector<std::vector<agp_cell*>> outputs(static_cast<std::size_t>(ncells) + 1);
  // Runs parallel to outputs: both are appended in the same step, so flag k belongs to output k.
  std::vector<std::vector<unsigned char>> global(static_cast<std::size_t>(ncells) + 1);
  for (int t = 1; t <= ncells; ++t)
    for (auto& [s, w] : p.cells[static_cast<std::size_t>(t)].fanin) {
      outputs[static_cast<std::size_t>(s)].push_back(inst->cells[t]);
      const auto& gout = p.cells[static_cast<std::size_t>(s)].global_out;
      global[static_cast<std::size_t>(s)].push_back(std::find(gout.begin(), gout.end(), t) != gout.end() ? 1 : 0);
    }
  b.legal_pos.assign(static_cast<std::size_t>(ncells) + 1, {});
  b.legal_chips.assign(static_cast<std::size_t>(ncells) + 1, {});
  b.shared.assign(static_cast<std::size_t>(ncells) + 1, {});
  // Given its full size before the loop. A short string keeps its characters inside the string
  // object, so if the vector grew later, names already handed out would dangle.
  b.names.assign(static_cast<std::size_t>(ncells) + 1, {});
  for (int id = 1; id <= ncells; ++id) {
    const agp_problem_cell& pc = p.cells[static_cast<std::size_t>(id)];
    agp_cell* c = inst->cells[id];
    c->slot = pc.slot;
    c->size = pc.size;
    c->clock = pc.clock;
    c->clear = pc.clear;
    c->aload = pc.aload;
    c->preset = pc.preset;
    c->ce = pc.ce;
    c->ram_input = pc.ram_input;
    c->group = pc.group;
    c->expander_count = pc.expander_count;
    auto& shared = b.shared[static_cast<std::size_t>(id)];
    shared = pc.shared_expanders;
    c->shared_expander_count = static_cast<int>(shared.size());
    // The trailing 0 is added after the count was taken, so the count covers only the real
    // entries.
    shared.push_back(0);
    c->shared_expanders = shared.data();
    // Sums up the fields above in one flag; a new field of this kind has to be added here too.
    c->has_globals = (pc.clock || pc.clear || pc.aload || pc.preset || pc.ce || pc.ram_input || pc.group ||
                      pc.expander_count || !pc.shared_expanders.empty())
                         ? 1
                         : 0;
    b.names[static_cast<std::size_t>(id)] = pc.name;
    c->name = pc.name.empty() ? nullptr : b.names[static_cast<std::size_t>(id)].c_str();
    c->fitter_id = id;
    c->flags = pc.flags;
    if (pc.chip >= 0) c->chip = inst->chips[pc.chip];
    if (!pc.legal_pos.empty()) {
      auto& table = b.legal_pos[static_cast<std::size_t>(id)];
      // Indexed by chip number, hence the extra entry. Chips that are not listed stay 0. The table
      // is made only for a cell that has a list.
      table.assign(static_cast<std::size_t>(p.nchips) + 1, 0);
      for (auto& [chip, pos] : pc.legal_pos) table[static_cast<std::size_t>(chip)] = pos;
      c->legal_position = table.data();
    }
    if (!pc.legal_chips.empty()) {
      auto& table = b.legal_chips[static_cast<std::size_t>(id)];
      table.assign(static_cast<std::size_t>(p.nchips) + 1, 0);
      for (int chip : pc.legal_chips) table[static_cast<std::size_t>(chip)] = 1;
      c->legal_chip = table.data();
    }
    std::vector<agp_cell*> fanin;
    std::vector<int> weights;
    for (auto& [s, w] : pc.fanin) {
      fanin.push_back(inst->cells[s]);
      weights.push_back(w);
    }
    // The cell lists end in a null pointer; the weights get no matching entry.
    fanin.push_back(nullptr);
    auto& outs = outputs[static_cast<std::size_t>(id)];
    const bool any_global = std::find(global[static_cast<std::size_t>(id)].begin(),
                                      global[static_cast<std::size_t>(id)].end(), 1) != global[static_cast<std::size_t>(id)].end();
    outs.push_back(nullptr);
    agp_init_cell(inst, c, fanin.data(), outs.data(), any_global ? global[static_cast<std::size_t>(id)].data() : nullptr,
                  or_null(weights));
  }
  for (int q = 1; q <= ncliques; ++q) {
    std::vector<agp_cell*> members;
    for (int m : p.cliques[static_cast<std::size_t>(q)]) members.push_back(inst->cells[m]);
    members.push_back(nullptr);
    inst->cliques[q]->number = q;
    agp_init_clique(inst, inst->cliques[q], members.data());
  }
  for (const agp_problem_limit& l : p.limits) {
    // The next call takes only a slot number, so the instance it works on has to be selected
    // first.
    agp_set_handle(inst);
    agp_ensure_slot_capacity(l.slot);
    // Copies the whole set of limits, so where two lines cover the same chip and slot the later
    // one replaces the earlier one completely.
    for (int chip = l.first_chip; chip <= l.last_chip; ++chip) inst->chips[chip]->limits[l.slot] = l.limits;
  }
  // Comes last, once the cells, cliques and limits are all in place.
  agp_final_init(inst, 0);
}

// Counts from the problem and the chip numbers alone, without the engine's own figures. A net is a
// source with its readers: a source on chip 1 with two readers on chip 2, weights 3 and 1, gives 1
// net and weight 4.
void agp_problem_cut(const agp_problem& p, const std::vector<int>& chip_of, long long* nets, long long* weight) {
  const int ncells = static_cast<int>(p.cells.size()) - 1;
  std::vector<std::set<int>> net_chips(static_cast<std::size_t>(ncells) + 1);
  *nets = 0;
  *weight = 0;
  for (int t = 1; t <= ncells; ++t) {
    const int ct = chip_of[static_cast<std::size_t>(t)];
    for (auto& [s, w] : p.cells[static_cast<std::size_t>(t)].fanin) {
      const int cs = chip_of[static_cast<std::size_t>(s)];
      // Chip 0 and -1 count as not placed and cut nothing. The set keeps each chip once, however
      // many readers sit there.
      if (cs > 0) net_chips[static_cast<std::size_t>(s)].insert(cs);
      if (ct > 0) net_chips[static_cast<std::size_t>(s)].insert(ct);
      if (cs > 0 && ct > 0 && cs != ct) *weight += w;
    }
  }
  for (const auto& chips : net_chips)
    if (chips.size() > 1) *nets += 1;
}

agp_run_result agp_problem_run(const agp_problem& p, void (*callback)(agp_instance*)) {
  agp_problem_prepare_process();
  agp_run_result run;
  current_log = &run.log;
  agp_set_report_observer(log_message);
  for (auto& [key, value] : p.ini) ge_put_cfg(key.c_str(), value.c_str());
  {
    // The inner scope destroys the instance while the observer and the log are still set, so
    // messages from the cleanup are logged too.
    agp_built_problem built;
    agp_problem_build(p, built);
    agp_instance* inst = built.instance;
    run.result = agp_assign_all_cells(inst, callback);
    // -1 marks a cell without a chip, and also the unused entry 0.
    run.chip_of.assign(p.cells.size(), -1);
    for (int id = 1; id <= inst->ncells; ++id)
      if (inst->cells[id]->chip != nullptr) run.chip_of[static_cast<std::size_t>(id)] = inst->cells[id]->chip->id;
    run.diagnosis_result = agp_diagnose_chips(inst, &run.diagnosis);
  }
  for (auto& [key, value] : p.ini) ge_put_cfg(key.c_str(), nullptr);
  agp_set_report_observer(nullptr);
  current_log = nullptr;
  agp_problem_cut(p, run.chip_of, &run.cut_nets, &run.cut_weight);
  return run;
}

// Cells come in id order, the clock times in the log are masked and a nameless cell prints as "-",
// so reports of equal runs can be compared as text.
std::string agp_problem_report(const agp_problem& p, const agp_run_result& run) {
  std::ostringstream out;
  out << "problem \"" << p.name << "\" result " << run.result << "\n";
  for (std::size_t id = 1; id < run.chip_of.size(); ++id)
    out << "cell " << id << " " << (p.cells[id].name.empty() ? "-" : p.cells[id].name) << " chip " << run.chip_of[id]
        << "\n";
  out << "cut nets " << run.cut_nets << " weight " << run.cut_weight << "\n";
  out << "diagnosis " << run.diagnosis_result;
  for (auto& [name, field] : limit_fields())
    if (run.diagnosis.*field != 0) out << " " << name << " " << run.diagnosis.*field;
  out << "\n" << run.log;
  return out.str();
}

void agp_problem_prepare_process() {
  static bool done = false;
  if (done) return;
  // Set before the work is done, so a failure to create the directory is not retried by later
  // calls.
  done = true;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/agp-ini-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  if (mkdtemp(pattern.data()) != nullptr) {
    // Static so that the exit handler, which captures nothing, can use it. It is constructed
    // before the handler is registered, so it is destroyed only after the handler has run.
    static std::string dir = pattern;
    setenv("QUELLIS_INI", (dir + "/").c_str(), 1);
    std::atexit([] {
      // With an error code remove_all reports failure without throwing; an exception leaving an
      // exit handler would end the process through std::terminate.
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
  }
  agp_set_clock_hook([] {});
}
