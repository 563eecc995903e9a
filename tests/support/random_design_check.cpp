#include "random_design_check.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "database/db.h"
#include "lut_chip_decoder.h"
#include "prog_file_readers.h"
#include "pt_chip_decoder.h"
#include "qls_snf_eval.h"
#include "qls_testutil.h"

namespace random_check {

using qls_cnf::V0;
using qls_cnf::V1;
using qls_cnf::VX;
using qls_cnf::VZ;

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const char* text(Value v) { return v == V0 ? "0" : v == V1 ? "1" : v == VZ ? "Z" : "X"; }

// The pseudo-random steps that look for enables apart once the usual ones
// found too few for a refusal over the enable pins: after the vectors, and
// in runs of kRestartSteps from power-up.
constexpr int kDeepEnableSteps = 1 << 14, kDeepEnableRestarts = 256, kRestartSteps = 64;
constexpr int kDeepLogicSamples = 1 << 14;

}  // namespace

// --- Parts ----------------------------------------------------------------------------------------

const std::vector<Part>& default_parts() {
  static const std::vector<Part> parts = {
      {"BW0610D24", "BW0610", Kind::ProductTerm},  {"BW0610J28", "BW0610", Kind::ProductTerm},
      {"BW0948J68", "BW0948", Kind::ProductTerm},  {"RG2016D24", "RG2016", Kind::ProductTerm},
      {"RG1032J44", "RG1032", Kind::ProductTerm},  {"RG1116J28", "RG1116", Kind::ProductTerm},
      {"RG1164J68", "RG1164", Kind::ProductTerm},  {"RG1164Q100", "RG1164", Kind::ProductTerm},
      {"RG1064J84", "RG1064", Kind::ProductTerm},  {"RG1256Q208", "RG1256", Kind::ProductTerm},
      {"RG3064J84", "RG3064", Kind::ProductTerm},  {"SL2064J68", "SL2064", Kind::ProductTerm},
      {"SL2128J84", "SL2128", Kind::ProductTerm},  {"BS1064J44", "BS1064", Kind::ProductTerm},
      {"LM0896J84", "LM0896", Kind::LookUpTable},  {"LM0896G100", "LM0896", Kind::LookUpTable},
      {"LM1048J44", "LM1048", Kind::LookUpTable},  {"WV1064Q100", "WV1064", Kind::LookUpTable},
      {"LM1536Q208", "LM1536", Kind::LookUpTable}, {"WV4000Q100", "WV4000", Kind::LookUpTable},
  };
  return parts;
}

const Part* part_named(const std::string& name) {
  for (const Part& p : default_parts())
    if (upper(name) == p.name) return &p;
  return nullptr;
}

Resources resources(const Part& part) {
  Resources r;
  auto read = [&](const auto& p) {
    if (!p.error().empty()) {
      r.error = p.error();
      return;
    }
    r.cells = p.daf().hdr.n_mcs;
    r.pins = p.device().hdr.IONum + p.device().hdr.TotalDINum;
    r.expanders = p.device().hdr.TotalExpNum;
  };
  if (part.kind == Kind::ProductTerm) {
    const pt_decode::Part p(qls_test::bin_dir(), part.name, part.generic);
    read(p);
    const ddf& d = p.device();
    constexpr int kOeSlot = 10, kForms = 4, kDirect = 5, kClearSlot = 3, kPresetSlot = 4;
    if (r.error.empty() && d.lc_ports != nullptr && kPresetSlot < d.lc_port_count) {
      r.async_inputs = 0;
      for (int slot : {kClearSlot, kPresetSlot})
        r.async_inputs += (d.lc_ports[slot].w[kForms] & 0x1) != 0 || d.lc_ports[slot].w[kDirect] != 0 ? 1 : 0;
    }
    if (r.error.empty() && d.lc_ports != nullptr && kOeSlot < d.lc_port_count) {
      const int forms = d.lc_ports[kOeSlot].w[kForms];
      if (!(forms & 0x1) && (forms & 0x60)) {
        r.enable_pins = 0;
        for (int v = 1; v <= d.hdr.VPNum; ++v) r.enable_pins += (d.vp[v].mask & GE_VP_GOE) != 0 ? 1 : 0;
      }
    }
    return r;
  }
  read(lut_decode::Part(qls_test::bin_dir(), part.name, part.generic));
  return r;
}

random_design::Options sized_for(const Part& part, const Resources& r, double fraction,
                                 const random_design::Family& family, std::uint32_t seed) {
  random_design::Options o;
  o.seed = seed;
  o.family = family;
  o.cells = std::max(2, static_cast<int>(std::lround(r.cells * fraction)));
  o.pins = std::max(6, static_cast<int>(std::lround(r.pins * std::min(0.9, fraction * 1.4))));
  if (part.kind == Kind::LookUpTable) {
    o.cells_per_gate = 0.6;
    o.cells_per_xor_tree = 1.5;
    o.cells_per_adder_bit = 1.5;
    o.cells_per_compare_bit = 0.7;
  } else {
    o.cells_per_gate = 0.9;
    o.cells_per_xor_tree = 4;
    o.cells_per_adder_bit = 2.5;
    o.cells_per_compare_bit = 1.5;
  }
  return o;
}

// --- Vector files ---------------------------------------------------------------------------------

namespace {

// The statements of a vector file (text up to each ';', comments between
// '%' signs left out), with the line each starts on.
std::vector<std::pair<int, std::string>> statements(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  std::string current;
  int line = 1, start = 1;
  bool comment = false;
  for (char c : text) {
    if (c == '\n') ++line;
    if (c == '%') {
      comment = !comment;
      continue;
    }
    if (comment) continue;
    if (c == ';') {
      out.push_back({start, current});
      current.clear();
      start = line;
      continue;
    }
    if (current.find_first_not_of(" \t\r\n") == std::string::npos && !std::isspace(static_cast<unsigned char>(c)))
      start = line;
    current += c;
  }
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

bool value_of(const std::string& word, Value* v) {
  const std::string u = upper(word);
  if (u == "0") *v = V0;
  else if (u == "1") *v = V1;
  else if (u == "X") *v = VX;
  else if (u == "Z") *v = VZ;
  else return false;
  return true;
}

}  // namespace

bool read_vectors(const std::string& text, Vectors* vectors, std::string* error) {
  *vectors = {};
  // Each group's rows: (time, values), the group's inputs as indexes.
  struct Group {
    std::vector<std::size_t> inputs;
    std::vector<std::pair<long, std::vector<Value>>> rows;
  };
  std::vector<Group> groups;
  std::vector<std::size_t> pending;  // the last INPUTS statement's inputs
  for (const auto& [line, statement] : statements(text)) {
    std::string s = statement;
    for (std::size_t at = 0; (at = s.find('>', at)) != std::string::npos; at += 3) s.replace(at, 1, " > ");
    const std::vector<std::string> w = words(s);
    if (w.empty()) continue;
    const std::string key = upper(w[0]);
    auto fail = [&, line = line](const std::string& what) {
      *error = "line " + std::to_string(line) + ": " + what;
      return false;
    };
    if (key == "UNIT" || key == "START" || key == "STOP" || key == "INTERVAL" || key == "OUTPUTS") continue;
    if (key == "INPUTS") {
      pending.clear();
      for (std::size_t k = 1; k < w.size(); ++k) {
        const std::string name = upper(w[k]);
        auto at = std::find(vectors->inputs.begin(), vectors->inputs.end(), name);
        if (at == vectors->inputs.end()) at = vectors->inputs.insert(vectors->inputs.end(), name);
        pending.push_back(static_cast<std::size_t>(at - vectors->inputs.begin()));
      }
      continue;
    }
    if (key != "PATTERN") return fail("'" + w[0] + "' is no statement of a vector file");
    if (pending.empty()) return fail("a PATTERN without INPUTS before it");
    Group g{pending, {}};
    for (std::size_t k = 1; k < w.size();) {
      char* end = nullptr;
      const long t = std::strtol(w[k].c_str(), &end, 10);
      if (*end != '\0' || k + 1 >= w.size() || w[k + 1] != ">") return fail("'" + w[k] + "' is not a time and '>'");
      if (!g.rows.empty() && t <= g.rows.back().first) return fail("time " + w[k] + " is not after the one before");
      std::vector<Value> row;
      for (k += 2; row.size() < g.inputs.size(); ++k) {
        Value v = VX;
        if (k >= w.size() || !value_of(w[k], &v)) return fail("a pattern row at " + std::to_string(t) + " needs " +
                                                              std::to_string(g.inputs.size()) + " values of 0, 1, X or Z");
        row.push_back(v);
      }
      g.rows.push_back({t, row});
    }
    groups.push_back(g);
    pending.clear();
  }
  std::set<long> times;
  for (const Group& g : groups)
    for (const auto& row : g.rows) times.insert(row.first);
  std::vector<Value> now(vectors->inputs.size(), VX);
  std::vector<std::size_t> next(groups.size(), 0);
  for (long t : times) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const Group& group = groups[g];
      if (next[g] < group.rows.size() && group.rows[next[g]].first == t) {
        for (std::size_t k = 0; k < group.inputs.size(); ++k) now[group.inputs[k]] = group.rows[next[g]].second[k];
        ++next[g];
      }
    }
    vectors->times.push_back(t);
    vectors->steps.push_back(now);
  }
  if (vectors->steps.empty()) {
    *error = "the vector file gives no pattern";
    return false;
  }
  return true;
}

// --- Comparisons ----------------------------------------------------------------------------------

namespace {

bool is_bidir(const qls_cnf::Design& design, const std::string& pin) {
  const std::int32_t id = design.pin(pin);
  return id != 0 && design.nodes().at(id).type == DBRT_BIDIR;
}

// The stimulus text of a step, for a failure report (inputs that changed).
std::string changes(const Vectors& v, std::size_t k) {
  std::string s;
  for (std::size_t i = 0; i < v.inputs.size(); ++i)
    if (k == 0 || v.steps[k][i] != v.steps[k - 1][i]) s += " " + v.inputs[i] + "=" + text(v.steps[k][i]);
  return s;
}

}  // namespace

namespace {

Expected run_model(const qls_cnf::Design& design, const Vectors& vectors, bool unknown_power_up,
                   const PowerUp& power_up) {
  Expected expected;
  expected.outputs = design.outputs();
  std::vector<bool> bidir;
  for (const std::string& out : expected.outputs) bidir.push_back(is_bidir(design, out));
  qls_cnf::Simulator model(design);
  if (unknown_power_up) model.power_up_unknown();
  for (const auto& [id, v] : power_up) model.power_up(id, v);
  expected.steps.reserve(vectors.steps.size());
  for (std::size_t k = 0; k < vectors.steps.size(); ++k) {
    for (std::size_t i = 0; i < vectors.inputs.size(); ++i) model.set(vectors.inputs[i], vectors.steps[k][i]);
    model.step();
    std::vector<Value>& values = expected.steps.emplace_back();
    values.reserve(expected.outputs.size());
    for (std::size_t j = 0; j < expected.outputs.size(); ++j) {
      const std::string& out = expected.outputs[j];
      Value want = model.output(out);
      if (want == VZ && bidir[j]) {
        // What the vectors drive the pin with, if they drive it (the last
        // of its columns).
        for (std::size_t i = 0; i < vectors.inputs.size(); ++i)
          if (vectors.inputs[i] == out) want = vectors.steps[k][i];
      }
      values.push_back(want);
    }
  }
  return expected;
}

}  // namespace

Expected expected_outputs(const qls_cnf::Design& design, const Vectors& vectors, bool unknown_power_up) {
  return run_model(design, vectors, unknown_power_up, {});
}

Expected expected_outputs(const qls_cnf::Design& design, const Vectors& vectors, const PowerUp& power_up) {
  return run_model(design, vectors, false, power_up);
}

Comparison compare_chip(const chip_model::Netlist& chip, const qls_cnf::Design& design,
                        const std::map<std::string, int>& pins, const Vectors& vectors, bool unknown_power_up,
                        const std::multimap<std::string, int>& more_pins) {
  for (const std::string& name : design.outputs())
    if (pins.count(name) == 0) {
      Comparison result;
      result.first = "the design's pin " + name + " is on no package pin";
      return result;
    }
  return compare_chip(chip, expected_outputs(design, vectors, unknown_power_up), pins, vectors, more_pins);
}

namespace {

// Whether a run's outputs are unknown at some step where the design's are
// settled.
bool unknown_where_settled(const std::vector<std::vector<Value>>& got, const Expected& expected) {
  for (std::size_t k = 0; k < got.size(); ++k)
    for (std::size_t j = 0; j < got[k].size(); ++j)
      if (got[k][j] == VX && expected.steps[k][j] != VX) return true;
  return false;
}

}  // namespace

Comparison compare_chip(const chip_model::Netlist& chip, const Expected& expected,
                        const std::map<std::string, int>& pins, const Vectors& vectors,
                        const std::multimap<std::string, int>& more_pins) {
  Comparison result;
  const std::vector<std::string>& outputs = expected.outputs;
  for (const std::string& name : outputs)
    if (pins.count(name) == 0) {
      result.first = "the design's pin " + name + " is on no package pin";
      return result;
    }
  // The chip runs as the design's model does, a race leaving a register
  // unknown.  Where that gives an unknown and the design a settled value,
  // it runs again with races left to the order of the rounds: an unknown
  // that only the race rule gives matches anything, as an unknown of the
  // design does; any other unknown is compared.
  auto run = [&](bool races_unknown) {
    chip_model::Simulator sim(chip);
    sim.races_unknown(races_unknown);
    std::vector<std::vector<Value>> seen(vectors.steps.size());
    for (std::size_t k = 0; k < vectors.steps.size(); ++k) {
      for (std::size_t i = 0; i < vectors.inputs.size(); ++i) {
        const std::string& in = vectors.inputs[i];
        const Value v = vectors.steps[k][i];
        if (const auto p = pins.find(in); p != pins.end()) sim.set(p->second, v);
        for (auto [at, end] = more_pins.equal_range(in); at != end; ++at) sim.set(at->second, v);
      }
      sim.step();
      for (const std::string& out : outputs) seen[k].push_back(sim.pin(pins.at(out)));
    }
    return seen;
  };
  const std::vector<std::vector<Value>> got = run(true);
  const std::vector<std::vector<Value>> ordered = unknown_where_settled(got, expected) ? run(false) : got;
  for (std::size_t k = 0; k < vectors.steps.size(); ++k) {
    ++result.steps;
    bool differs = false;
    for (std::size_t j = 0; j < outputs.size(); ++j) {
      const std::string& out = outputs[j];
      const Value want = expected.steps[k][j];
      if (want == VX) continue;
      const int p = pins.at(out);
      if (got[k][j] == want || (got[k][j] == VX && ordered[k][j] != VX)) continue;
      differs = true;
      if (!result.first.empty()) continue;
      result.first = "at " + std::to_string(vectors.times[k]) + " (step " + std::to_string(k) + "): " + out + " (pin " +
                     std::to_string(p) + ") is " + text(got[k][j]) + " on the chip and " + text(want) +
                     " in the design, after" + changes(vectors, k);
      for (const std::string& n : chip.notes_behind(p)) result.first += "\n  " + n;
    }
    if (differs) ++result.differing;
  }
  return result;
}

Comparison compare_snf(const std::string& snf_path, const qls_cnf::Design& design, const Vectors& vectors,
                       bool unknown_power_up) {
  return compare_snf(snf_path, expected_outputs(design, vectors, unknown_power_up), vectors);
}

Comparison compare_snf(const std::string& snf_path, const Expected& expected, const Vectors& vectors) {
  Comparison result;
  qls_snf::Netlist netlist;
  std::string error;
  if (!netlist.load(snf_path, &error)) {
    result.first = error;
    return result;
  }
  const std::vector<std::string>& outputs = expected.outputs;
  // The output node of each pin (a bidirectional pin has an input node of
  // the same name too).
  std::map<std::string, std::uint32_t> output_node;
  for (std::uint32_t n = 1; n < netlist.nodes().size(); ++n)
    if (netlist.is_output_pin(n) && !netlist.nodes()[n].names.empty())
      output_node.emplace(upper(netlist.nodes()[n].names.front()), n);
  // Run as the chip is: again with races left to the order of the rounds
  // where the race rule gives an unknown and the design a settled value.
  auto run = [&](bool races_unknown) {
    qls_snf::Simulator snf(netlist);
    snf.races_unknown(races_unknown);
    // A bidirectional pin the vectors do not name is undriven from outside,
    // as the design's model and the chip take it; left unknown, it would
    // hide what the design drives onto the pin.
    for (const std::string& out : outputs)
      if (std::find(vectors.inputs.begin(), vectors.inputs.end(), out) == vectors.inputs.end())
        snf.set(out, VZ);
    std::vector<std::vector<Value>> seen(vectors.steps.size());
    for (std::size_t k = 0; k < vectors.steps.size(); ++k) {
      for (std::size_t i = 0; i < vectors.inputs.size(); ++i) snf.set(vectors.inputs[i], vectors.steps[k][i]);
      snf.step();
      for (const std::string& out : outputs) {
        const auto node = output_node.find(out);
        seen[k].push_back(node != output_node.end() ? snf.value(node->second) : VX);
      }
    }
    return seen;
  };
  const std::vector<std::vector<Value>> got = run(true);
  const std::vector<std::vector<Value>> ordered = unknown_where_settled(got, expected) ? run(false) : got;
  for (std::size_t k = 0; k < vectors.steps.size(); ++k) {
    ++result.steps;
    bool differs = false;
    for (std::size_t j = 0; j < outputs.size(); ++j) {
      const std::string& out = outputs[j];
      const Value want = expected.steps[k][j];
      if (want == VX) continue;
      const Value v = got[k][j];
      if (v == want || (want == VZ && v == VX)) continue;
      if (v == VX && ordered[k][j] != VX && output_node.count(out) != 0) continue;
      differs = true;
      if (result.first.empty())
        result.first = "at " + std::to_string(vectors.times[k]) + " (step " + std::to_string(k) + "): " + out + " is " +
                       text(v) + " in the timing netlist and " + text(want) + " in the design, after" +
                       changes(vectors, k);
    }
    if (differs) ++result.differing;
  }
  return result;
}

// --- One design on one part -----------------------------------------------------------------------

const char* result_name(Result r) {
  switch (r) {
    case Result::Ok: return "ok";
    case Result::Refused: return "refused";
    case Result::BadRefusal: return "bad refusal";
    case Result::InternalError: return "internal error";
    case Result::Differs: return "chip differs";
    case Result::SnfDiffers: return "snf differs";
    case Result::Broken: return "broken";
    case Result::Timeout: return "timeout";
  }
  return "?";
}

namespace {

// A printed message line without the design location batch output puts
// after its kind ("Error: Line 7, File /p/top.tdf: text" reads "Error:
// text"): the figures the checks read are the message's own, and the
// messages recorded do not change with the folder a design is compiled in.
std::string without_location(const std::string& line) {
  const std::size_t kind = line.find(": Line ");
  if (kind == std::string::npos) return line;
  std::size_t at = kind + 7;
  const std::size_t digits = at;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
  if (at == digits || line.compare(at, 7, ", File ") != 0) return line;
  const std::size_t end = line.find(": ", at + 7);
  return end == std::string::npos ? line : line.substr(0, kind + 2) + line.substr(end + 2);
}

std::vector<std::string> lines_with(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) out.push_back(without_location(line));
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A figure of the report ("Total logic cells required:"), -1 when absent.
int report_figure(const std::string& report, const std::string& key) {
  const std::size_t at = report.find(key);
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + key.size());
}

bool read_model(const std::string& path, qls_cnf::Design* design, std::string* error) {
  if (db_begin() != 1) return *error = "no database", false;
  const bool ok = design->read_cnf(path, error);
  db_end();
  return ok;
}

// The chips the part's programming files program, each with its file's
// name; an unreadable file gives its reason in place of a chip.
struct Chip {
  std::string file;
  chip_model::Netlist netlist;
  std::string error;
};

// The package pins of every design pin the fit file places on more than
// one (pins: the last of them; more: the others), a line at a time.
void more_pins_of(const std::string& fit, const std::function<std::map<std::string, int>(const std::string&)>& read,
                  const std::map<std::string, int>& pins, std::multimap<std::string, int>* more) {
  std::istringstream in(fit);
  for (std::string line; std::getline(in, line);)
    for (const auto& [name, pin] : read(line))
      if (const auto p = pins.find(name); p != pins.end() && p->second != pin) more->emplace(name, pin);
}

std::vector<Chip> read_chips(const Part& p, const std::string& base, std::map<std::string, int>* pins,
                             std::multimap<std::string, int>* more) {
  std::vector<Chip> chips;
  const std::string fit = qls_test::read_file(base + ".fit");
  if (p.kind == Kind::ProductTerm) {
    pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
    if (!part.error().empty()) return {{"device files", {}, part.error()}};
    *pins = chip_model::fit_pins(fit);
    more_pins_of(fit, [](const std::string& line) { return chip_model::fit_pins(line); }, *pins, more);
    const std::pair<const char*, pt_decode::Bits> files[] = {
        {".jed", pt_decode::jedec_bits(part, qls_test::read_file(base + ".jed"))},
        {".pof", pt_decode::pof_bits(part, qls_test::read_bytes(base + ".pof"))}};
    for (const auto& [name, bits] : files) {
      Chip c{name, {}, bits.error};
      if (bits.error.empty()) {
        c.netlist = pt_decode::ChipDecoder(part, bits.bits).netlist();
        c.netlist.connected = chip_model::fit_connected_pins(fit);
      }
      chips.push_back(std::move(c));
    }
    return chips;
  }
  lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  if (!part.error().empty()) return {{"device files", {}, part.error()}};
  *pins = lut_decode::fit_pins(part, fit);
  more_pins_of(fit, [&part](const std::string& line) { return lut_decode::fit_pins(part, line); }, *pins, more);
  const lut_decode::Bits bits = lut_decode::sof_bits(part, qls_test::read_bytes(base + ".sof"));
  Chip c{".sof", {}, bits.error};
  if (bits.error.empty()) {
    c.netlist = lut_decode::ChipDecoder(part, bits.bits).netlist();
    c.netlist.connected =
        chip_model::fit_connected_pins(fit, [&part](const std::string& name) { return part.grid_pin(name); });
  }
  chips.push_back(std::move(c));
  return chips;
}

std::string differs_text(const std::string& what, const Comparison& c) {
  return what + ": differs in " + std::to_string(c.differing) + " of " + std::to_string(c.steps) + " steps; " +
         c.first + "\n";
}

}  // namespace

int fitter_inserted_cells(const std::string& report) {
  std::set<std::string> names;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t end = line.find_last_not_of(" \t\r");
    if (end == std::string::npos) continue;
    const std::size_t start = line.find_last_of(" \t", end) + 1;
    std::string name = line.substr(start, end + 1 - start);
    // The equations section quotes the name ("-- Node name is 'x~fit~out'").
    const std::size_t first = name.find_first_not_of("'\","), last = name.find_last_not_of("'\",");
    name = first == std::string::npos ? "" : name.substr(first, last + 1 - first);
    if (name.find("~fit~") != std::string::npos) names.insert(name);
  }
  return static_cast<int>(names.size());
}

namespace {

bool is_register(std::int32_t type) {
  switch (type) {
    case DBRT_DFF: case DBRT_TFF: case DBRT_JKFF: case DBRT_SRFF:
    case DBRT_DFFE: case DBRT_TFFE: case DBRT_JKFFE: case DBRT_SRFFE:
      return true;
    default:
      return false;
  }
}

// The input pin a signal is in its true polarity, read through wires and
// NOT gates (signed sources invert too); 0 when it is none.  Only such an
// enable takes a relay beside the global output-enable pins: a pin's
// complement is a term of the macrocell's own.
std::int32_t true_input_pin(const qls_cnf::Design& design, std::int32_t signal) {
  bool inverted = signal < 0;
  std::int32_t s = signal < 0 ? -signal : signal;
  for (int steps = 0; steps < 64; ++steps) {
    const auto at = design.nodes().find(s);
    if (at == design.nodes().end()) return 0;
    if (at->second.type == DBRT_INPUT) return inverted ? 0 : s;
    if ((at->second.type != DBRT_WIRE && at->second.type != DBRT_NOT) || at->second.sources.empty()) return 0;
    const std::int32_t next = at->second.sources[0];
    inverted = (inverted != (next < 0)) != (at->second.type == DBRT_NOT);
    s = next < 0 ? -next : next;
  }
  return 0;
}

}  // namespace

namespace {

EnableCount signals_apart(const qls_cnf::Design& design, const std::vector<std::int32_t>& enables,
                          const Vectors& vectors, int extra_steps, int restarts, const PowerUp& power_up,
                          int free_samples = 0);

// The input pin that an enable written as logic equals at every step the
// vectors and the random steps after them show, 0 when none: synthesis may
// reduce such logic to the pin (`x $ x # e` is `e`), and the pin then takes
// a relay as a pin written as the enable does.
std::int32_t pin_the_steps_equal(const qls_cnf::Design& design, std::int32_t enable, const Vectors& vectors,
                                 const PowerUp& power_up) {
  for (const auto& [id, n] : design.nodes())
    if (n.type == DBRT_INPUT &&
        signals_apart(design, {enable, id}, vectors, kEnableSteps, 0, power_up).most == 1)
      return id;
  return 0;
}

}  // namespace

int enable_relays_needed(const ddf& device, const qls_cnf::Design& design, const Vectors* vectors = nullptr,
                         const PowerUp& power_up = {}) {
  int global = 0, clock_pins = 0;
  for (int v = 1; v <= device.hdr.VPNum; ++v) {
    global += (device.vp[v].mask & GE_VP_GOE) != 0 ? 1 : 0;
    clock_pins += (device.vp[v].mask & (GE_VP_GCLK | GE_VP_GCLR)) != 0 ? 1 : 0;
  }
  // The input pins that enable tri-state buffers and open-drain outputs
  // (enabled while their input is 0), in their true polarity.
  std::set<std::int32_t> pins;
  for (const auto& [id, n] : design.nodes()) {
    std::int32_t enable = 0;
    if (n.type == DBRT_TRI && n.sources.size() >= 3) enable = n.sources[2];
    if (n.type == DBRT_OPNDRN && !n.sources.empty()) enable = -n.sources[0];
    if (enable == 0 || enable == DB_VCC_ID || enable == DB_GND_ID) continue;
    std::int32_t e = true_input_pin(design, enable);
    if (e == 0 && vectors != nullptr) e = pin_the_steps_equal(design, enable, *vectors, power_up);
    if (e != 0) pins.insert(e);
  }
  // An enable pin that also clocks or clears registers straight becomes
  // that kind's global signal on its dedicated pin (a clock or clear pin of
  // the part), so it cannot take the global output-enable pin: its enables
  // need a relay of their own.
  std::set<std::int32_t> clocking;
  for (const auto& [id, n] : design.nodes()) {
    if (!is_register(n.type)) continue;
    for (std::size_t slot : {std::size_t{2}, std::size_t{3}})
      if (slot < n.sources.size() && pins.count(n.sources[slot] < 0 ? -n.sources[slot] : n.sources[slot]) != 0)
        clocking.insert(n.sources[slot] < 0 ? -n.sources[slot] : n.sources[slot]);
  }
  const int on_clock_pins = std::min(static_cast<int>(clocking.size()), clock_pins);
  return on_clock_pins + std::max(0, static_cast<int>(pins.size()) - on_clock_pins - global);
}

namespace {

// Each buffer's enable as a signed record (an open-drain output is enabled
// while its input is 0); a buffer without one is always enabled.
std::vector<std::int32_t> buffer_enables(const qls_cnf::Design& design) {
  std::vector<std::int32_t> enables;
  for (const auto& [id, n] : design.nodes()) {
    std::int32_t e = 0;
    if (n.type == DBRT_TRI && n.sources.size() >= 3) e = n.sources[2];
    if (n.type == DBRT_OPNDRN && !n.sources.empty()) e = -n.sources[0];
    if (e != 0 && e != DB_VCC_ID && e != DB_GND_ID && std::find(enables.begin(), enables.end(), e) == enables.end())
      enables.push_back(e);
  }
  return enables;
}

// Appends to seen[k] the value of enables[k] at each of `samples` random
// assignments of the inputs and of every register's and latch's output
// taken as a free input (a fresh model each, so that no clock, clear or
// preset acts): the enables as logic, whatever states the registers reach.
void sample_as_logic(const qls_cnf::Design& design, const std::vector<std::int32_t>& enables, int samples,
                     std::vector<std::vector<Value>>* seen) {
  const std::vector<std::string> inputs = design.inputs();
  std::uint32_t x = 0x2545f491u;
  auto bit = [&] {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return (x & 1) != 0 ? V1 : V0;
  };
  for (int k = 0; k < samples; ++k) {
    qls_cnf::Simulator sim(design);
    for (const auto& [id, n] : design.nodes())
      sim.power_up(id, bit());  // false for all but registers, latches
    for (const std::string& in : inputs) sim.set(in, bit());
    for (std::size_t e = 0; e < enables.size(); ++e) (*seen)[e].push_back(sim.value(enables[e]));
  }
}

// The signals (signed records) that the steps show apart, as enables_apart
// counts them; with `free_samples`, also those apart as logic.
EnableCount signals_apart(const qls_cnf::Design& design, const std::vector<std::int32_t>& enables,
                          const Vectors& vectors, int extra_steps, int restarts, const PowerUp& power_up,
                          int free_samples) {
  if (enables.empty()) return {};
  std::vector<std::vector<Value>> seen(enables.size());
  auto powered_up = [&] {
    auto s = std::make_unique<qls_cnf::Simulator>(design);
    for (const auto& [id, v] : power_up) s->power_up(id, v);
    return s;
  };
  auto sim = powered_up();
  auto sample = [&] {
    sim->step();
    for (std::size_t k = 0; k < enables.size(); ++k) seen[k].push_back(sim->value(enables[k]));
  };
  for (const auto& values : vectors.steps) {
    for (std::size_t i = 0; i < vectors.inputs.size(); ++i) sim->set(vectors.inputs[i], values[i]);
    sample();
  }
  const std::vector<std::string> inputs = design.inputs();
  std::uint32_t x = 0x9e3779b9u;
  auto random_steps = [&](int steps) {
    for (int k = 0; k < steps; ++k) {
      for (const std::string& in : inputs) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        sim->set(in, (x & 1) != 0 ? qls_cnf::V1 : qls_cnf::V0);
      }
      sample();
    }
  };
  random_steps(extra_steps);
  // Short runs from power-up: enables may differ only in the first cycles,
  // before registers settle in a state they never leave.
  for (int run = 0; run < restarts; ++run) {
    sim = powered_up();
    random_steps(kRestartSteps);
  }
  auto known = [](Value v) { return v == qls_cnf::V0 || v == qls_cnf::V1; };
  auto apart = [&](std::size_t a, std::size_t b) {
    for (std::size_t t = 0; t < seen[a].size(); ++t)
      if (known(seen[a][t]) && known(seen[b][t]) && seen[a][t] != seen[b][t]) return true;
    return false;
  };
  // Each enable apart from every one kept before it: that many distinct
  // signals at least, among the enables the steps show both on and off; an
  // enable they show always on (or off) may be constant, or go off only in
  // a state they do not reach.
  auto classes = [&](bool switching_only) {
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < enables.size(); ++k) {
      const auto& v = seen[k];
      const bool switches = std::find(v.begin(), v.end(), qls_cnf::V0) != v.end() &&
                            std::find(v.begin(), v.end(), qls_cnf::V1) != v.end();
      if (switching_only && !switches) continue;
      if (std::all_of(kept.begin(), kept.end(), [&](std::size_t j) { return apart(j, k); })) kept.push_back(k);
    }
    return static_cast<int>(kept.size());
  };
  EnableCount count{classes(true), classes(false)};
  if (free_samples > 0) {
    sample_as_logic(design, enables, free_samples, &seen);
    count.logic = classes(false);
  }
  return count;
}

}  // namespace

EnableCount enables_apart(const qls_cnf::Design& design, const Vectors& vectors, int extra_steps, int restarts,
                          const PowerUp& power_up) {
  return signals_apart(design, buffer_enables(design), vectors, extra_steps, restarts, power_up,
                       kLogicEnableSamples);
}

int registers_with_controls_apart(const qls_cnf::Design& design, const Vectors& vectors,
                                  const PowerUp& power_up) {
  // Slots 3 and 4 of a register: its clear and preset, active low.
  constexpr std::size_t kClear = 3, kPreset = 4;
  struct Controls {
    std::int32_t clear, preset;
    bool clear_alone = false, preset_alone = false;
  };
  std::vector<Controls> registers;
  auto wired = [](std::int32_t s) { return s != 0 && s != DB_VCC_ID && s != DB_GND_ID; };
  for (const auto& [id, n] : design.nodes())
    if (is_register(n.type) && n.sources.size() > kPreset && wired(n.sources[kClear]) &&
        wired(n.sources[kPreset]))
      registers.push_back({n.sources[kClear], n.sources[kPreset]});
  if (registers.empty()) return 0;
  qls_cnf::Simulator sim(design);
  for (const auto& [id, v] : power_up) sim.power_up(id, v);
  auto sample = [&] {
    sim.step();
    for (Controls& c : registers) {
      const Value clear = sim.value(c.clear), preset = sim.value(c.preset);
      c.clear_alone |= clear == V0 && preset == V1;
      c.preset_alone |= preset == V0 && clear == V1;
    }
  };
  for (const auto& values : vectors.steps) {
    for (std::size_t i = 0; i < vectors.inputs.size(); ++i) sim.set(vectors.inputs[i], values[i]);
    sample();
  }
  std::uint32_t x = 0x6a09e667u;
  const std::vector<std::string> inputs = design.inputs();
  for (int k = 0; k < kEnableSteps; ++k) {
    for (const std::string& in : inputs) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      sim.set(in, (x & 1) != 0 ? V1 : V0);
    }
    sample();
  }
  // As logic too, every register's and latch's output a free input: a
  // preset that acts only in states the registers never reach still acts
  // apart as the equations are written, and no compile is expected to
  // prove which states they reach.
  std::vector<std::int32_t> signals;
  for (const Controls& c : registers) signals.insert(signals.end(), {c.clear, c.preset});
  auto apart = [&] {
    return static_cast<int>(std::count_if(registers.begin(), registers.end(),
                                          [](const Controls& c) { return c.clear_alone && c.preset_alone; }));
  };
  auto as_logic = [&](int samples) {
    std::vector<std::vector<Value>> seen(signals.size());
    sample_as_logic(design, signals, samples, &seen);
    for (std::size_t k = 0; k < registers.size(); ++k)
      for (std::size_t t = 0; t < seen[2 * k].size(); ++t) {
        const Value clear = seen[2 * k][t], preset = seen[2 * k + 1][t];
        registers[k].clear_alone |= clear == V0 && preset == V1;
        registers[k].preset_alone |= preset == V0 && clear == V1;
      }
  };
  as_logic(kLogicEnableSamples);
  // One of the two may act alone only where many inputs meet (a preset
  // from a wide AND): before a register is called not apart, many more
  // samples look for it.  Any sample that shows one is the equations' own
  // behaviour, so the count stays a true lower bound.
  if (apart() < static_cast<int>(registers.size())) as_logic(kDeepLogicSamples);
  return apart();
}

std::vector<EnableLine> basalt_enable_lines(const maf_route::Routing& routing) {
  const maf_record& maf = routing.maf();
  const int n = maf.num_elements;
  auto dests = [&](int e) {
    const maf_element& x = routing.element(e);
    return std::vector<int>(x.dests, x.dests + (x.dests != nullptr ? x.num_dests : 0));
  };
  auto reaches = [&](int e, int code) {
    for (int d : dests(e))
      if (routing.code(d) == code) return true;
    return false;
  };
  // A macrocell feeds an output-enable line through its row line.
  auto feeds_enable = [&](int cell) {
    for (int line : dests(cell))
      if (routing.code(line) == MDBT_GH && reaches(line, MDBT_OE)) return true;
    return false;
  };
  // Where anything but a macrocell or a pin reaches a row line that feeds
  // an enable line, any macrocell may reach it: no such lines then.
  for (int e = 0; e < n; ++e) {
    const int code = routing.code(e);
    if (code == MDBT_LCELL || code == MDBT_HIO || code == MDBT_VIO || code == MDBT_OF) continue;
    for (int line : dests(e))
      if (routing.code(line) == MDBT_GH && reaches(line, MDBT_OE)) return {};
  }
  std::map<int, EnableLine> by_line;  // by column-line element
  for (int e = 0; e < n; ++e) {
    if (routing.code(e) != MDBT_LCELL) continue;
    const bool enable = feeds_enable(e);
    for (int line : dests(e))
      if (routing.code(line) == MDBT_GV) {
        ++by_line[line].positions;
        by_line[line].enable_positions += enable;
      }
  }
  for (int e = 0; e < n; ++e)
    if (routing.code(e) == MDBT_VIO)
      for (int line : dests(e))
        if (by_line.count(line) != 0) by_line[line].pin = true;
  std::vector<EnableLine> lines;
  for (auto& [line, l] : by_line) {
    if (l.enable_positions == 0) continue;
    l.pin = l.pin || reaches(line, MDBT_VIO);
    lines.push_back(l);
  }
  return lines;
}

int enable_lines_lost(const std::vector<EnableLine>& lines, int drivers) {
  // Every line takes drivers at all but one position without losing its
  // signal (a line a pin meets at all); each driver beyond fills a line.
  int kept = 0, positions = 0;
  for (const EnableLine& l : lines) {
    positions += l.enable_positions;
    kept += l.pin ? l.enable_positions : std::min(l.enable_positions, l.positions - 1);
  }
  return std::max(0, std::min(drivers, positions) - kept);
}

namespace {

// Whether every node that reads the record reads it as a buffer's enable
// alone (an open-drain output's input is its enable), through wires.
bool read_as_enable_alone(const qls_cnf::Design& design, std::int32_t record, int depth = 0) {
  if (depth > 64) return false;
  for (const auto& [id, n] : design.nodes())
    for (std::size_t k = 0; k < n.sources.size(); ++k) {
      if (n.sources[k] != record && n.sources[k] != -record) continue;
      const bool enable = (n.type == DBRT_TRI && k == 2) || (n.type == DBRT_OPNDRN && k == 0);
      if (!enable && !(n.type == DBRT_WIRE && read_as_enable_alone(design, id, depth + 1))) return false;
    }
  return true;
}

// The signal a signed record is, read through wires.
std::int32_t through_wires(const qls_cnf::Design& design, std::int32_t signal) {
  for (int steps = 0; steps < 64; ++steps) {
    const auto at = design.nodes().find(signal < 0 ? -signal : signal);
    if (at == design.nodes().end() || at->second.type != DBRT_WIRE || at->second.sources.empty()) return signal;
    const std::int32_t next = at->second.sources[0];
    signal = (signal < 0) != (next < 0) ? -(next < 0 ? -next : next) : (next < 0 ? -next : next);
  }
  return signal;
}

}  // namespace

int basalt_usable_column_lines(const Part& part, const qls_cnf::Design& design, const Vectors& vectors,
                               const PowerUp& power_up) {
  if (part.kind != Kind::ProductTerm || std::string(part.generic).rfind("BS", 0) != 0) return 0;
  const pt_decode::Part p(qls_test::bin_dir(), part.name, part.generic);
  if (!p.error().empty() || p.routing() == nullptr) return 0;
  // The enables from logic cells that nothing but enables reads (read
  // through wires); a NOT gate may be built into the cell of what it
  // reads, so it does not count.  The relays of enable pins count where every enable pin feeds
  // enables alone.
  std::vector<std::int32_t> pins, logic;
  for (const auto& [id, n] : design.nodes())
    if (n.type == DBRT_INPUT) pins.push_back(id);
  bool pins_alone = true;
  for (const std::int32_t e : buffer_enables(design)) {
    if (const std::int32_t pin = true_input_pin(design, e); pin != 0) {
      pins_alone = pins_alone && read_as_enable_alone(design, pin);
      continue;
    }
    const std::int32_t signal = through_wires(design, e), record = signal < 0 ? -signal : signal;
    const auto at = design.nodes().find(record);
    if (at == design.nodes().end() || at->second.type == DBRT_WIRE || at->second.type == DBRT_NOT ||
        at->second.type == DBRT_INPUT || !read_as_enable_alone(design, record))
      continue;
    logic.push_back(signal);
  }
  const int relays = pins_alone ? enable_relays_needed(p.device(), design) : 0;
  // Those the steps show apart from each other and from every input pin
  // (an enable that equals a pin may become that pin).
  std::vector<std::int32_t> both = pins;
  both.insert(both.end(), logic.begin(), logic.end());
  const int drivers = signals_apart(design, both, vectors, kEnableSteps, 0, power_up).least -
                      signals_apart(design, pins, vectors, kEnableSteps, 0, power_up).least + relays;
  int lines = 0;
  for (int e = 0; e < p.routing()->maf().num_elements; ++e) lines += p.routing()->code(e) == MDBT_GV;
  return lines - enable_lines_lost(basalt_enable_lines(*p.routing()), drivers);
}

PowerUp chip_power_up(const qls_cnf::Design& design, const std::string& report,
                      std::vector<std::string>* unnamed, std::vector<std::int32_t>* cell_less) {
  // The design's registers by instance name (upper case, as the report may
  // differ in case).
  std::map<std::string, std::int32_t> registers;
  for (const auto& [id, n] : design.nodes())
    if (!n.instance.empty() && (n.type == DBRT_DFF || n.type == DBRT_DFFE || n.type == DBRT_TFF ||
                                n.type == DBRT_TFFE || n.type == DBRT_JKFF || n.type == DBRT_JKFFE ||
                                n.type == DBRT_SRFF || n.type == DBRT_SRFFE || n.type == DBRT_LATCH))
      registers[upper(n.instance)] = id;
  // A cell's name is its register's, or a copy's: <register>~<n>.
  auto register_of = [&](std::string name) -> std::int32_t {
    name = upper(name);
    for (;;) {
      if (const auto r = registers.find(name); r != registers.end()) return r->second;
      const std::size_t tilde = name.rfind('~');
      if (tilde == std::string::npos || tilde == 0 || tilde + 1 == name.size() ||
          name.find_first_not_of("0123456789", tilde + 1) != std::string::npos)
        return 0;
      name.erase(tilde);
    }
  };
  auto trimmed = [](std::string t) {
    const std::size_t b = t.find_first_not_of(" \t'"), e = t.find_last_not_of(" \t'");
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  };
  std::map<std::int32_t, std::set<bool>> inverted;  // by register: the polarities of its cells
  std::istringstream lines(report);
  std::string node, implements;
  bool in_section = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("** EQUATIONS **") != std::string::npos) in_section = true;
    if (!in_section) continue;
    if (line.find("Project Information") == 0) break;
    // "-- Node name is 'o5' = 'r14' from ...": the output cell o5 is the
    // register r14 (a cell merged into a pin's takes the pin's name).
    const std::string mark = "-- Node name is '";
    if (line.compare(0, mark.size(), mark) == 0) {
      const std::size_t end = line.find('\'', mark.size());
      node = line.substr(mark.size(), end - mark.size());
      implements.clear();
      const std::string also = "' = '";
      if (end != std::string::npos && line.compare(end, also.size(), also) == 0)
        implements = line.substr(end + also.size(), line.find('\'', end + also.size()) - end - also.size());
      continue;
    }
    if (line.compare(0, 2, "--") == 0) continue;
    // A register cell: "<name> = DFF(...", TFF, DFFE, TFFE or LATCH, its
    // name ending in ~NOT where the cell holds the complement.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string rhs = trimmed(line.substr(eq + 1));
    const std::size_t paren = rhs.find('(');
    if (paren == std::string::npos) continue;
    const std::string keyword = rhs.substr(0, paren);
    if (keyword != "DFF" && keyword != "DFFE" && keyword != "TFF" && keyword != "TFFE" && keyword != "LATCH") continue;
    std::string cell = trimmed(line.substr(0, eq));
    const std::string suffix = "~NOT";
    const bool inv = cell.size() > suffix.size() && upper(cell.substr(cell.size() - suffix.size())) == suffix;
    if (inv) cell.erase(cell.size() - suffix.size());
    std::int32_t reg = register_of(cell);
    if (reg == 0 && !implements.empty()) reg = register_of(implements);
    if (reg == 0 && !node.empty()) reg = register_of(node);
    if (reg != 0)
      inverted[reg].insert(inv);
    else if (inv && unnamed != nullptr)
      unnamed->push_back(cell + suffix);
  }
  // Only a register whose every cell is inverted is 1 from power-up.  One
  // with cells of both polarities has copies that disagree in the chip,
  // and the enables read one of them: it keeps the design's 0, as does
  // every register when an inverted cell names none (unknown values would
  // hide enables the chip keeps apart).
  PowerUp power_up;
  for (const auto& [reg, polarities] : inverted)
    if (polarities.size() == 1 && *polarities.begin()) power_up[reg] = V1;
  if (cell_less != nullptr)
    for (const auto& [name, reg] : registers)
      if (inverted.count(reg) == 0) cell_less->push_back(reg);
  return power_up;
}

namespace {

// The equations of a compile report, by the name each is written under
// (its node's, or the alias "_N046" other equations read it by): its node's
// name and the names it reads, its expanders' inputs with them.
struct ReportEquation {
  std::string node;
  bool pin = false;  // the equation of an output or bidirectional pin
  std::vector<std::string> reads;
};

std::map<std::string, ReportEquation> report_equations(const std::string& report) {
  std::map<std::string, ReportEquation> equations;
  std::istringstream lines(report);
  std::string node, written;
  bool in_section = false, pin = false;
  auto words = [](const std::string& line) {
    std::vector<std::string> found;
    std::string w;
    for (char ch : line + " ") {
      if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '~' || ch == ':') {
        w += ch;
      } else if (!w.empty()) {
        found.push_back(upper(w));
        w.clear();
      }
    }
    return found;
  };
  for (std::string line; std::getline(lines, line);) {
    if (line.find("** EQUATIONS **") != std::string::npos) in_section = true;
    if (!in_section) continue;
    if (line.find("Project Information") == 0) break;
    const std::string mark = "-- Node name is '";
    if (line.compare(0, mark.size(), mark) == 0) {
      node = upper(line.substr(mark.size(), line.find('\'', mark.size()) - mark.size()));
      written.clear();
      pin = false;
      continue;
    }
    if (line.compare(0, 3, "-- ") == 0 && line.find("Equation name is") != std::string::npos)
      pin =
          line.find("type is output") != std::string::npos || line.find("type is bidir") != std::string::npos;
    if (node.empty() || line.compare(0, 2, "--") == 0) continue;
    if (line.find_first_not_of(" \t") == std::string::npos) {
      node.clear();
      continue;
    }
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    std::size_t from = 0;
    if (written.empty() && line.find('=') != std::string::npos) {
      written = w[0];
      equations[written].node = node;
      equations[written].pin = pin;
      from = 1;
    }
    if (written.empty()) continue;
    std::vector<std::string>& reads = equations[written].reads;
    reads.insert(reads.end(), w.begin() + static_cast<std::ptrdiff_t>(from), w.end());
  }
  return equations;
}

// Relays for read-backs that no placement goes without beyond those of
// pins read by more cells than a row holds: a bidirectional pin's
// read-back enters its pin's row alone, so that without a relay its
// driver and its readers share that row; read-backs that share a cell (a
// reader of one drives another) share it too.  Each chain of them that a
// row cannot hold needs a relay.  The readers are read off the report's
// equations, a relay's ("<pin>~fit~out") as its pin's.
int chained_readback_relays(const std::string& report, const std::set<std::string>& bidir,
                            const std::set<std::string>& over_row, int row_cells) {
  const std::map<std::string, ReportEquation> equations = report_equations(report);
  auto reads = [](const ReportEquation& e, const std::string& name) {
    return std::find(e.reads.begin(), e.reads.end(), name) != e.reads.end();
  };
  std::vector<std::set<std::string>> chains;
  for (const std::string& pin : bidir) {
    if (over_row.count(pin) != 0) continue;
    const auto own = equations.find(pin);
    if (own == equations.end() || own->second.reads.size() < 2 || own->second.reads[0] != "TRI") continue;
    std::set<std::string> read_as{pin};
    for (const auto& [written, e] : equations)
      if (e.node == pin + "~FIT~OUT") read_as.insert(written);
    std::set<std::string> cells;
    const auto driver = equations.find(own->second.reads[1]);
    cells.insert(driver != equations.end() ? driver->second.node : own->second.reads[1]);
    for (const auto& [written, e] : equations)
      if (!e.pin && read_as.count(written) == 0 &&
          std::any_of(read_as.begin(), read_as.end(), [&](const std::string& n) { return reads(e, n); }))
        cells.insert(e.node);
    for (auto at = chains.begin(); at != chains.end();) {
      if (std::none_of(at->begin(), at->end(), [&](const std::string& c) { return cells.count(c) != 0; })) {
        ++at;
        continue;
      }
      cells.insert(at->begin(), at->end());
      at = chains.erase(at);
    }
    chains.push_back(std::move(cells));
  }
  return static_cast<int>(std::count_if(chains.begin(), chains.end(), [&](const std::set<std::string>& c) {
    return static_cast<int>(c.size()) > row_cells;
  }));
}

}  // namespace

int readback_relays_needed(const ddf& device, const qls_cnf::Design& design, const std::string& report) {
  if (device.aux_hdr.rows <= 0) return 0;
  const int row_cells = device.hdr.TotalMC / device.aux_hdr.rows;
  std::set<std::string> bidir;
  for (const auto& [id, n] : design.nodes())
    if (n.type == DBRT_BIDIR) bidir.insert(upper(n.name));
  int needed = 0;
  std::set<std::string> seen, over_row;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // A pin table's line: ... <fan-out> <name>; the relay is "<pin>~fit~out".
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 2) continue;
    const std::string name = upper(w.back()), suffix = "~FIT~OUT";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string pin = name.substr(0, name.size() - suffix.size());
    const std::string& fan_out = w[w.size() - 2];
    if (!bidir.count(pin) || fan_out.find_first_not_of("0123456789") != std::string::npos || !seen.insert(pin).second)
      continue;
    if (std::atoi(fan_out.c_str()) + 1 > row_cells) {
      ++needed;
      over_row.insert(pin);
    }
  }
  return needed + chained_readback_relays(report, bidir, over_row, row_cells);
}

// The relay cells a Basalt part's fitter must insert for the design (both
// kinds above); 0 on other parts.
int basalt_relays_needed(const Part& part, const qls_cnf::Design& design, const std::string& report,
                         const Vectors* vectors, const PowerUp& power_up) {
  if (part.kind != Kind::ProductTerm || std::string(part.generic).rfind("BS", 0) != 0) return 0;
  const pt_decode::Part p(qls_test::bin_dir(), part.name, part.generic);
  if (!p.error().empty()) return 0;
  return enable_relays_needed(p.device(), design, vectors, power_up) +
         readback_relays_needed(p.device(), design, report);
}

int design_pins(const qls_cnf::Design& design) {
  int pins = 0;
  for (const auto& [id, n] : design.nodes())
    pins += n.type == DBRT_INPUT || n.type == DBRT_OUTPUT || n.type == DBRT_BIDIR;
  return pins;
}

std::string refusal_fault(const std::string& output, const Resources& r, EnableCount enables, int design_pins,
                          int usable_lines, int controls_apart) {
  const std::vector<std::string> errors = lines_with(output, "Error:");
  if (errors.empty()) return "the compile failed without an error";
  for (const std::string& line : errors) {
    std::vector<long> figures;
    for (std::size_t k = 0; k < line.size();) {
      if (!std::isdigit(static_cast<unsigned char>(line[k]))) {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      figures.push_back(std::atol(line.substr(k, end - k).c_str()));
      k = end;
    }
    const std::string lower = [&] {
      std::string s = line;
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    }();
    auto shows = [&](const char* resource, long has) {
      if (lower.find(resource) == std::string::npos || has <= 0) return false;
      const bool given = std::find(figures.begin(), figures.end(), has) != figures.end();
      return given && std::any_of(figures.begin(), figures.end(), [&](long f) { return f > has; });
    };
    // Where enables come from the global pins alone, an enable that is no
    // pin of the design's own takes a pin out and a global pin back in:
    // at most as many such pairs as the part has global enable pins.
    const bool pins_beyond_design =
        r.enable_pins >= 0 && design_pins > 0 && !figures.empty() &&
        *std::max_element(figures.begin(), figures.end()) > design_pins + 2 * r.enable_pins;
    if (shows("cell", r.cells) || (shows("pin", r.pins) && !pins_beyond_design)) return "";
    // A register whose clear and preset act apart needs two asynchronous
    // inputs of its macrocell: the part's figure from its device files.
    if (controls_apart > 0 && r.async_inputs < 2 && shows("asynchronous inputs", r.async_inputs)) return "";
    // The shareable expanders of the whole part, which the design's logic
    // cells and its inputs beyond the part's dedicated inputs (one each, on
    // an I/O cell; any input may take a dedicated input, plain ones too)
    // draw on: no placement changes their sum.  A LAB's figure is no such
    // limit (the cells may spread over the LABs), and the part's figure
    // must be the part's own.
    if (shows("shareable expanders", r.expanders) && lower.find("lab") == std::string::npos) return "";
    // The same sum where cells that share expanders cannot all be in one
    // LAB (clocks of both kinds, or more macrocells than a LAB holds): each
    // LAB holding one of them counts those expanders, and the figure is the
    // fewest over every placement, against the part's own.
    if (lower.find("shareable expanders however its cells are placed") != std::string::npos &&
        shows("shareable expanders", r.expanders))
      return "";
    // The output-enable, clock and clear lines a look-up-table part gives
    // its pins: the part's own figure, which the device files give only
    // through the routing.
    if (lower.find("peripheral lines") != std::string::npos && figures.size() >= 2 && figures[0] > figures[1])
      return "";
    // The clock, clear and load lines of all the LABs of a look-up-table
    // part together: the part's own figure.
    if (lower.find("where the labs of the part take") != std::string::npos && figures.size() >= 2 &&
        figures[0] > figures[1])
      return "";
    // The column lines between a Basalt part's rows that every placement
    // of a design filling the part needs: the part's own figure, the
    // design's over all placements (one placement's count a column is no
    // such figure).
    const bool usable = lower.find(" it can use") != std::string::npos;
    if (lower.find("column lines between its rows however its cells are placed") != std::string::npos &&
        !usable && figures.size() >= 2 && figures[0] > figures[1])
      return "";
    // The same figure where a row's pins beyond its row pins take column
    // pins, and so column lines, too.
    if (lower.find("column lines however its cells are placed") != std::string::npos && !usable &&
        lower.find("pins beyond") != std::string::npos && figures.size() >= 2 && figures[0] > figures[1])
      return "";
    // Either figure against the lines the design can use, where its enables
    // from logic cells leave some with no signal: the lines it can use are
    // no more than those its enables leave, counted here from the device
    // files and the design.  The same holds where the design's figure also
    // counts the lines its enable cells leave empty in the placements that
    // keep their readers in their own rows: the part's figure is still one
    // the check finds usable.
    if (usable && usable_lines > 0 && lower.find("column lines") != std::string::npos &&
        lower.find("however its cells are placed") != std::string::npos && !figures.empty()) {
      const std::string before = lower.substr(0, lower.find(" it can use"));
      const std::size_t digits = before.find_last_not_of("0123456789");
      const long has = std::atol(before.substr(digits + 1).c_str());
      if (has >= usable_lines && figures[0] > has) return "";
    }
    // The column pins those pins take where every placement within the
    // part's column lines needs more than the part's column slots.
    if (lower.find("column pins however its cells are placed") != std::string::npos &&
        lower.find("pins beyond") != std::string::npos && figures.size() >= 2 && figures[0] > figures[1])
      return "";
    // The dedicated pins of global signals of a product-term part.  A Slate
    // part's output enables come from them alone, and its clocks may take
    // the array instead: only the design's own distinct enables beyond those
    // pins make it too large, and the line gives both figures.
    // Enables that differ as logic (registers' outputs free) may agree over
    // every state the registers reach, which no compile is expected to
    // prove: the compile may count them apart, but no more than that.
    if (lower.find("pins for global") != std::string::npos && figures.size() >= 2 &&
        figures[0] > figures[1] &&
        (r.enable_pins < 0 || (figures[1] == r.enable_pins && figures[0] >= enables.least &&
                               (enables.most > r.enable_pins || figures[0] <= enables.logic))))
      return "";
  }
  return "no error shows the design larger than the part (" + std::to_string(r.cells) + " logic cells, " +
         std::to_string(r.pins) + " pins):\n" + joined(errors);
}

std::string refusal_enable_note(const std::string& output, const Resources& r, EnableCount enables) {
  if (r.enable_pins < 0) return "";
  std::string errors = joined(lines_with(output, "Error:"));
  for (char& c : errors) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (errors.find("output enable") == std::string::npos) return "";
  return "(the design has " + std::to_string(enables.least) + " to " + std::to_string(enables.most) +
         " distinct output enables, " + std::to_string(enables.logic) + " as logic, the part " +
         std::to_string(r.enable_pins) + " pins for them)\n";
}

Outcome run(const Part& part, const std::string& dir, const std::string& project, const std::string& assignments,
            const Plant& plant, int seconds) {
  Outcome o;
  const Resources r = resources(part);
  if (!r.error.empty()) return {Result::Broken, "device files: " + r.error};
  qls_test::write_file(dir + "/" + project + ".acf",
                       "CHIP " + project + "\nBEGIN\n\tDEVICE = " + part.name + ";\nEND;\n" + assignments);
  std::string out, err;
  const std::string limit = seconds > 0 ? "timeout -s KILL " + std::to_string(seconds) + " " : "";
  const auto began = std::chrono::steady_clock::now();
  const int status = qls_test::run_command("cd '" + dir + "' && QUELLIS_INI='" + dir + "' " + limit + "'" +
                                               qls_test::bin_dir() + "/quellis' -c " + project + " </dev/null",
                                           &out, &err);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  out += err;
  // The status of a compile the limit stopped is also that of one killed
  // by anything else (the memory running out): only a compile that ran to
  // its limit did not end in time.
  if (seconds > 0 && (status == 124 || status == 137) && took >= seconds - 0.5)
    return {Result::Timeout, "the compile did not end within " + std::to_string(seconds) + " s", -1};
  if (status == 137 || status == 134 || status == 139)
    return {Result::Broken,
            "the compile was ended by signal " + std::to_string(status - 128) + " after " +
                std::to_string(static_cast<int>(took)) + " s" + (seconds > 0 ? ", before its limit" : "") +
                (lines_with(out, "bad_alloc").empty() ? "" : " (out of memory)") + "\n" + joined(lines_with(out, "what():")),
            -1};
  const std::string base = dir + "/" + project;
  o.cells = report_figure(qls_test::read_file(base + ".rpt"), "Total logic cells required:");
  if (const auto internal = lines_with(out, "Internal Error"); !internal.empty())
    return {Result::InternalError, joined(internal), o.cells};
  if (const auto left_out = lines_with(out, "does not implement"); !left_out.empty())
    return {Result::Broken, joined(left_out), o.cells};
  qls_cnf::Design design;
  std::string error;
  if (!read_model(base + ".cnf", &design, &error)) return {Result::Broken, "no netlist: " + error, o.cells};
  if (plant.design) plant.design(&design);
  // NOT-gate push-back powers the registers it inverts up high, and says so
  // (for registers with a preset or clear too, in other words); so does a
  // register built inverted for a preset that the part's macrocells lack.
  const bool pushed_back = out.find("inverted by NOT-gate push-back") != std::string::npos ||
                           out.find("powers up high") != std::string::npos;
  // The chip's registers power up as the report's inverted cells say.
  const std::string report = qls_test::read_file(base + ".rpt");
  std::vector<std::string> unnamed;
  std::vector<std::int32_t> cell_less;
  const PowerUp power_up = pushed_back ? chip_power_up(design, report, &unnamed, &cell_less) : PowerUp{};
  if (status != 0) {
    // The enables are counted in the chip's terms.
    EnableCount enables;
    if (r.enable_pins >= 0) {
      Vectors vectors;
      if (read_vectors(qls_test::read_file(base + ".vec"), &vectors, &error))
        enables = enables_apart(design, vectors, kEnableSteps, 0, power_up);
    }
    // A Basalt refusal for the column lines the design can use: those
    // lines counted from the device files.
    int usable_lines = 0;
    if (out.find(" it can use") != std::string::npos) {
      Vectors vectors;
      if (read_vectors(qls_test::read_file(base + ".vec"), &vectors, &error))
        usable_lines = basalt_usable_column_lines(part, design, vectors, power_up);
    }
    // A refusal for a register's clear and preset: the registers whose two
    // act apart, counted from the design's netlist.
    int controls_apart = 0;
    if (out.find("asynchronous inputs") != std::string::npos) {
      Vectors vectors;
      if (read_vectors(qls_test::read_file(base + ".vec"), &vectors, &error))
        controls_apart = registers_with_controls_apart(design, vectors, power_up);
    }
    std::string fault = refusal_fault(out, r, enables, design_pins(design), usable_lines, controls_apart);
    // Enables the steps never showed apart may still differ, in a state
    // that only a rarer combination of inputs reaches (a bidirectional pin
    // driven low while its buffer is off, beside a few inputs at once) or
    // only in the first cycles from power-up: before a refusal over the
    // enable pins is called unfounded, many more steps look for it.  Any
    // step that shows two enables apart is the design's own behaviour, so
    // the count stays a true lower bound.
    if (!fault.empty() && r.enable_pins >= 0 && enables.most <= r.enable_pins) {
      Vectors vectors;
      if (read_vectors(qls_test::read_file(base + ".vec"), &vectors, &error)) {
        enables = enables_apart(design, vectors, kDeepEnableSteps, kDeepEnableRestarts, power_up);
        fault = refusal_fault(out, r, enables, design_pins(design), usable_lines, controls_apart);
      }
    }
    // Logic cells the fitter inserted for its routing are no part of the
    // design's size: a refusal for logic cells that counts them, where the
    // design's own cells fit the part, is no refusal for size.
    // A Basalt output enable from an input pin beyond the global
    // output-enable pins needs a relay cell (the design's netlist tells
    // how many): with those the design may truly be too large.  So does a
    // bidirectional pin's read-back that more cells read than a row holds
    // beside its driver (the report gives its readers).
    const int inserted = fitter_inserted_cells(report);
    auto relays = [&] {
      Vectors vectors;
      const bool read = read_vectors(qls_test::read_file(base + ".vec"), &vectors, &error);
      return basalt_relays_needed(part, design, report, read ? &vectors : nullptr, power_up);
    };
    if (fault.empty() && inserted > 0 &&
        joined(lines_with(out, "Error:")).find("logic cells") != std::string::npos &&
        o.cells - inserted + relays() <= r.cells)
      fault = "the refusal counts the " + std::to_string(inserted) + " logic cells the fitter inserted; the design's " +
              std::to_string(o.cells - inserted) + " fit the part's " + std::to_string(r.cells) + ":\n" +
              joined(lines_with(out, "Error:"));
    if (fault.empty()) {
      Outcome refused{Result::Refused, joined(lines_with(out, "Error:")), o.cells};
      std::istringstream printed(out);
      for (std::string line; std::getline(printed, line);)
        if (line.rfind("Error:", 0) == 0 || line.rfind("Warning:", 0) == 0 || line.rfind("Info:", 0) == 0)
          refused.messages += without_location(line) + "\n";
      return refused;
    }
    fault += refusal_enable_note(out, r, enables);
    return {Result::BadRefusal, fault, o.cells};
  }
  Vectors vectors;
  if (!read_vectors(qls_test::read_file(base + ".vec"), &vectors, &error))
    return {Result::Broken, project + ".vec: " + error, o.cells};
  std::map<std::string, int> pins;
  std::multimap<std::string, int> more_pins;
  std::vector<Chip> chips = read_chips(part, base, &pins, &more_pins);
  // The design's outputs, computed once for every netlist compared with
  // it (when one is).  The design's registers start as the chip's: those
  // push-back inverted in every cell high, the others low, so that a pin
  // that shows a register's copy powered up apart from the others differs.
  // A register no cell of the report names (merged into another, perhaps
  // one push-back inverted) starts unknown.  Only where an inverted
  // register cell names no register of the design (which one the chip
  // powers up high is not known) do they all start unknown, compared from
  // the steps that load them.
  std::optional<Expected> expected_once;
  auto expected = [&]() -> const Expected& {
    if (!expected_once) {
      PowerUp start = power_up;
      for (const std::int32_t reg : cell_less) start[reg] = VX;
      expected_once = unnamed.empty() ? expected_outputs(design, vectors, start)
                                      : expected_outputs(design, vectors, true);
    }
    return *expected_once;
  };
  std::string differs;
  for (Chip& c : chips) {
    if (!c.error.empty()) {
      differs += c.file + ": " + c.error + "\n";
      continue;
    }
    if (plant.chip) plant.chip(&c.netlist, pins);
    const Comparison cmp = compare_chip(c.netlist, expected(), pins, vectors, more_pins);
    if (!cmp.same()) differs += differs_text(c.file, cmp);
  }
  // The timing netlist tells a fault of the programming files from one of
  // the stages before them: a chip that differs says which it is.
  const Comparison snf = compare_snf(base + ".snf", expected(), vectors);
  if (!differs.empty())
    return {Result::Differs, differs + (snf.same() ? ".snf: the same as the design\n" : differs_text(".snf", snf)),
            o.cells};
  if (!snf.same()) return {Result::SnfDiffers, differs_text(".snf", snf), o.cells};
  return o;
}

namespace {

// The fit file's pin lines, one a name in file order (with `every`, each
// line: a clock that serves several LABs of a Barrow part has a line for
// each of its pins): the name as the file writes it, the kind (INPUT_PIN,
// ...) and the pin as written.
struct PinLine {
  std::string name, kind, at;
};
std::vector<PinLine> fit_pin_assignment_lines(const std::string& fit_text, bool every = false) {
  std::vector<PinLine> lines;
  std::set<std::string> seen;
  std::istringstream in(fit_text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('"'), close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::size_t colon = line.find(':', close), equals = line.find('=', close);
    if (colon == std::string::npos || equals == std::string::npos || equals < colon) continue;
    std::istringstream kind_text(line.substr(colon + 1, equals - colon - 1)), at_text(line.substr(equals + 1));
    PinLine p{line.substr(open + 1, close - open - 1), "", ""};
    kind_text >> p.kind;
    at_text >> p.at;
    p.at = p.at.substr(0, p.at.find(';'));
    if (p.kind.size() < 4 || p.kind.compare(p.kind.size() - 4, 4, "_PIN") != 0 || p.at.empty()) continue;
    if (seen.insert(p.name).second || every) lines.push_back(p);
  }
  return lines;
}

}  // namespace

std::string fitted_pin_assignments(const Part& part, const std::string& fit_text, std::uint32_t shuffle) {
  std::vector<PinLine> lines = fit_pin_assignment_lines(fit_text);
  if (shuffle != 0 && part.kind == Kind::LookUpTable) {
    lut_decode::Part device(qls_test::bin_dir(), part.name, part.generic);
    std::map<int, int> vpin_of_package;
    for (int v = 1; device.error().empty() && v <= device.device().hdr.VPNum; ++v)
      if (const int pin = device.package_pin(v); pin > 0) vpin_of_package[pin] = v;
    // An I/O pin stands in a row or a column; a dedicated input in neither.
    auto on_io_pin = [&](const PinLine& p) {
      const int pin = std::isalpha(static_cast<unsigned char>(p.at[0])) ? device.grid_pin(p.at) : std::atoi(p.at.c_str());
      const auto v = vpin_of_package.find(pin);
      return v != vpin_of_package.end() && (device.device().vp[v->second].row >= 0 || device.device().vp[v->second].col >= 0);
    };
    std::vector<std::size_t> io;
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (on_io_pin(lines[k])) io.push_back(k);
    std::vector<std::string> at;
    for (const std::size_t k : io) at.push_back(lines[k].at);
    std::mt19937 random(shuffle);
    std::shuffle(at.begin(), at.end(), random);
    for (std::size_t n = 0; n < io.size(); ++n) lines[io[n]].at = at[n];
  }
  std::string text;
  for (const PinLine& p : lines) text += "\t\"" + p.name + "\" : " + p.kind + " = " + p.at + ";\n";
  return text;
}

Outcome run_with_pins_back(const Part& part, const std::string& dir, const std::string& project,
                           const std::string& assignments, std::uint32_t shuffle, int seconds, Outcome* first) {
  const Outcome o = run(part, dir, project, assignments, {}, seconds);
  if (first != nullptr) *first = o;
  if (o.result != Result::Ok) return o;
  const std::string pins = fitted_pin_assignments(part, qls_test::read_file(dir + "/" + project + ".fit"), shuffle);
  const std::string chip = "CHIP " + project + "\nBEGIN\n" + pins + "END;\n";
  Outcome again = run(part, dir, project, assignments + chip, {}, seconds);
  const std::string told = shuffle != 0 ? "the fit's pins dealt out again" : "the pins its own fit gave";
  if (again.result == Result::Refused)
    return {Result::BadRefusal, "refused with " + told + " assigned:\n" + again.detail + pins, again.cells,
            again.messages};
  if (again.result != Result::Ok) {
    again.detail = "with " + told + " assigned:\n" + again.detail;
    return again;
  }
  // The fit keeps every assigned pin (among the others of a clock that it
  // drives from several pins).
  const std::vector<PinLine> asked = fit_pin_assignment_lines("\n" + pins);
  std::map<std::string, std::vector<std::string>> got;
  for (const PinLine& p : fit_pin_assignment_lines(qls_test::read_file(dir + "/" + project + ".fit"), true))
    got[p.name].push_back(p.at);
  std::string moved;
  for (const PinLine& p : asked) {
    const auto g = got.find(p.name);
    if (g != got.end() && std::find(g->second.begin(), g->second.end(), p.at) != g->second.end()) continue;
    std::string at = g == got.end() ? "none" : "";
    for (std::size_t k = 0; g != got.end() && k < g->second.size(); ++k) at += (k > 0 ? ", " : "") + g->second[k];
    moved += p.name + " assigned to pin " + p.at + ", fitted to " + at + "\n";
  }
  if (!moved.empty()) return {Result::Differs, "the fit moved assigned pins:\n" + moved, again.cells};
  return again;
}

}  // namespace random_check
