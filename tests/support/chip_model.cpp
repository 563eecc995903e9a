#include "chip_model.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <utility>

namespace chip_model {

namespace {

Value invert(Value v) { return v == V0 ? V1 : v == V1 ? V0 : VX; }
Value level(Value v) { return v == VZ ? VX : v; }

Value and2(Value a, Value b) { return a == V0 || b == V0 ? V0 : a == V1 && b == V1 ? V1 : VX; }
Value or2(Value a, Value b) { return a == V1 || b == V1 ? V1 : a == V0 && b == V0 ? V0 : VX; }
Value xor2(Value a, Value b) { return a == VX || b == VX ? VX : a == b ? V0 : V1; }

const char* text(Value v) { return v == V0 ? "0" : v == V1 ? "1" : v == VZ ? "Z" : "X"; }

// Every input reference of a cell.
std::vector<Ref> inputs_of(const Cell& c) {
  std::vector<Ref> in;
  for (const Product& p : c.products) in.insert(in.end(), p.begin(), p.end());
  in.insert(in.end(), c.inputs.begin(), c.inputs.end());
  for (const Ref& r : {c.a, c.b, c.d, c.clock, c.enable, c.clear, c.preset, c.load, c.load_data})
    in.push_back(r);
  return in;
}

}  // namespace

std::vector<std::string> Netlist::notes_behind(int pin, int readings) const {
  std::vector<std::string> out = notes, about;
  std::set<int> seen_cells, seen_pins;
  std::vector<Ref> work;
  auto from_pin = [&](int p) {
    if (!seen_pins.insert(p).second) return;
    auto d = drivers.find(p);
    if (d == drivers.end() || d->second.enable.is_constant(false)) return;
    for (const std::string& n : d->second.notes) out.push_back(d->second.name + ": " + n);
    work.push_back(d->second.data);
    work.push_back(d->second.enable);
  };
  from_pin(pin);
  while (!work.empty()) {
    const Ref r = work.front();
    work.erase(work.begin());
    if (r.kind == Ref::Kind::Pin) from_pin(r.index);
    if (r.kind != Ref::Kind::Cell || !seen_cells.insert(r.index).second) continue;
    const Cell& c = cells.at(static_cast<std::size_t>(r.index));
    for (const std::string& n : c.notes) out.push_back(c.name + ": " + n);
    if (!c.about.empty() && static_cast<int>(about.size()) < readings)
      about.push_back(c.name + ": " + c.about);
    for (const Ref& in : inputs_of(c)) work.push_back(in);
  }
  out.insert(out.end(), about.begin(), about.end());
  return out;
}

// --- Simulator ------------------------------------------------------------------------------------

Simulator::Simulator(const Netlist& chip)
    : chip_(chip),
      state_(chip.cells.size(), V0),
      last_clock_(chip.cells.size(), VZ),
      glitched_(chip.cells.size(), 0),
      memo_(chip.cells.size(), kUnknown),
      busy_(chip.cells.size(), 0),
      held_(chip.cells.size(), V0),
      looped_(chip.cells.size(), 0) {
  for (std::size_t k = 0; k < chip.cells.size(); ++k) {
    const Cell::Kind kind = chip.cells[k].kind;
    if (kind == Cell::Kind::Register) registers_.push_back(k);
    if (kind == Cell::Kind::Latch) latches_of_chip_.push_back(k);
    if (kind == Cell::Kind::Register || kind == Cell::Kind::Latch) stateful_.push_back(k);
  }
}

void Simulator::set(int pin, Value v) { outside_[pin] = v; }

// Only the cells read since the last forgetting hold a value in the memo:
// clearing those is clearing it all, at the cost of what was read rather
// than of the whole chip.
void Simulator::forget() {
  for (const int k : touched_) memo_[static_cast<std::size_t>(k)] = kUnknown;
  touched_.clear();
}

Value Simulator::driven(int number) {
  auto d = chip_.drivers.find(number);
  if (d == chip_.drivers.end()) return VZ;
  const Value enable = level(value(d->second.enable));
  return enable == V0 ? VZ : enable == V1 ? level(value(d->second.data)) : VX;
}

Value Simulator::net(int number, Value floating) {
  // The pin alone, or the last group of tied pins it belongs to (read in
  // place: a pin is read for every literal that names it).
  const int alone[1] = {number};
  std::span<const int> members(alone);
  for (const std::vector<int>& group : chip_.connected)
    if (std::find(group.begin(), group.end(), number) != group.end()) members = group;
  Value v = VZ;
  for (int p : members)
    if (const Value d = driven(p); d != VZ) v = v == VZ || v == d ? d : VX;
  if (v != VZ) return v;
  for (int p : members)
    if (auto o = outside_.find(p); o != outside_.end()) return o->second;
  return floating;
}

Value Simulator::pin(int number) {
  forget();
  return net(number, VZ);
}

Value Simulator::value(const Ref& r) {
  Value v = VX;
  switch (r.kind) {
    case Ref::Kind::Constant:
      v = r.index == 0 ? V0 : r.index == 1 ? V1 : VX;
      break;
    case Ref::Kind::Cell:
      v = eval(r.index);
      break;
    case Ref::Kind::Pin:
      v = net(r.index, VX);
      break;
  }
  v = level(v);
  return r.inverted ? invert(v) : v;
}

// A cell's output.  A combinational cell read again while its own value is
// being worked out (a loop, such as a latch built from logic feeding its
// output back) reads the value it held at the last settling.
Value Simulator::eval(int cell) {
  const auto k = static_cast<std::size_t>(cell);
  if (k >= chip_.cells.size()) return VX;
  if (busy_[k]) {
    if (!looped_[k] && loops_known_) loops_.push_back(cell);
    looped_[k] = 1;
    return held_[k];
  }
  const Cell& c = chip_.cells[k];
  if (c.kind == Cell::Kind::Register || c.kind == Cell::Kind::Latch) return state_[k];
  if (memo_[k] != kUnknown) return static_cast<Value>(memo_[k]);
  busy_[k] = 1;
  const Value v = c.kind == Cell::Kind::Sum   ? sum(c)
                  : c.kind == Cell::Kind::Lut ? lut(c)
                                              : xor2(value(c.a), value(c.b));
  busy_[k] = 0;
  memo_[k] = static_cast<signed char>(v);
  touched_.push_back(cell);
  return v;
}

Value Simulator::sum(const Cell& c) {
  Value s = V0;
  for (const Product& p : c.products) {
    Value t = V1;
    for (const Ref& r : p) {
      t = and2(t, value(r));
      if (t == V0) break;
    }
    s = or2(s, t);
    if (s == V1) break;
  }
  return s;
}

Value Simulator::lut(const Cell& c) {
  unsigned known = 0, unknown = 0;
  for (std::size_t k = 0; k < c.inputs.size() && k < 16; ++k) {
    const Value v = value(c.inputs[k]);
    if (v == V1) known |= 1u << k;
    if (v != V0 && v != V1) unknown |= 1u << k;
  }
  // Every index the unknown inputs can make: one output, or unknown.
  int seen = -1;
  for (unsigned sub = unknown;; sub = (sub - 1) & unknown) {
    const unsigned i = known | sub;
    const int bit = i < 32 ? static_cast<int>((c.mask >> i) & 1u) : 0;
    if (seen >= 0 && bit != seen) return VX;
    seen = bit;
    if (sub == 0) break;
  }
  return seen == 1 ? V1 : V0;
}

// Open latches follow their data and combinational loops take the values
// their cells reach, round after round until nothing changes.  The first
// settling reads every cell, so that every loop is known; a loop that has
// not come to rest after the last round (one that oscillates) is unknown.
//
// Each settling is one instant: a latch whose enable is 1 once the logic
// has settled follows its data, any other keeps what it held at the last
// settling.  Every round works from those held values, so that a latch
// visited before the latch its enable reads is not opened by that latch's
// old value; and a latch that closes as its data changes keeps its old
// value, as in the design's model.
void Simulator::settle() {
  std::vector<Value>& held = settle_held_;
  held = state_;
  bool changed = true;
  for (int round = 0; round < 64 && changed; ++round) {
    forget();
    changed = false;
    for (const std::size_t k : latches_of_chip_) {
      const Cell& c = chip_.cells[k];
      // An unknown enable leaves the latch unknown where d differs from it,
      // as in the design's model.
      const Value enable = value(c.clock), d = value(c.d);
      const Value next = enable == V1 ? d : enable == V0 || d == held[k] ? held[k] : VX;
      if (state_[k] != next) state_[k] = next, changed = true;
    }
    if (!loops_known_) {
      for (std::size_t k = 0; k < chip_.cells.size(); ++k) eval(static_cast<int>(k));
      for (std::size_t k = 0; k < chip_.cells.size(); ++k)
        if (looped_[k]) loops_.push_back(static_cast<int>(k));
      loops_known_ = true;
    }
    for (int k : loops_) eval(k);
    // The cells read this round hold their values for the next; a loop that
    // changed goes round again.
    for (int k : touched_) {
      const auto i = static_cast<std::size_t>(k);
      const Value v = static_cast<Value>(memo_[i]);
      if (looped_[i] && held_[i] != v) changed = true;
      held_[i] = v;
    }
  }
  if (changed)
    for (int k : loops_) held_[static_cast<std::size_t>(k)] = VX;
  forget();
}

// A register's value under its clear, preset and load, `q` where none acts.
// An unknown one leaves the register unknown unless what it would give is
// what the register takes without it.
Value Simulator::asynchronous_value(const Cell& c, Value q) {
  const Value clear = value(c.clear);
  if (clear == V1) return V0;
  const Value preset = value(c.preset);
  if (preset == V1 && clear == V0) return V1;
  const Value load = value(c.load);
  Value rest = q;
  if (load == V1) rest = value(c.load_data);
  else if (load != V0) rest = value(c.load_data) == q ? q : VX;
  if (preset != V0) rest = rest == V1 ? V1 : VX;
  if (clear != V0) rest = rest == V0 ? V0 : VX;
  return rest;
}

// What a register takes at a clock edge.  A register that is unknown and
// feeds its own data (a toggling one) takes the one value both its values
// give, else it stays unknown.
Value Simulator::taken(std::size_t k) {
  const Cell& c = chip_.cells[k];
  const Value d = value(c.d);
  if (d != VX || state_[k] != VX) return d;
  Value both[2];
  for (const Value q : {V0, V1}) {
    state_[k] = q;
    forget();
    both[q] = value(c.d);
  }
  state_[k] = VX;
  forget();
  return both[0] == both[1] ? both[0] : VX;
}

// Whether a register's clear, preset or load acts (an unknown one counts).
bool Simulator::controlled(const Cell& c) {
  return value(c.clear) != V0 || value(c.preset) != V0 || value(c.load) != V0;
}

// Clears and presets act at once, not at the next edge: a register whose
// clock edge brings its own clear or preset (or another's) into action
// takes that level within the same step.  Every round updates all
// registers from the same values.
//
// A race leaves a register unknown, as in the design's model:
// - a clear, preset or load that a round ended while the register took it,
//   where the register's own change was not needed to end it;
// - a clock that changed and changed back within the step: the register
//   takes that pulse at the next step, unknown where it would change it;
// - a latch whose enable opened and closed again within the step, where
//   what it took in that time changed it.
void Simulator::act_asynchronously(std::vector<LatchTrace>& latches) {
  const std::size_t n = chip_.cells.size();
  // Each register's clock: before the edge, then each round (empty for other cells).
  std::vector<std::vector<Value>>& clocks = clocks_;
  clocks.resize(n);
  for (std::vector<Value>& c : clocks) c.clear();
  forget();
  for (const std::size_t k : registers_) {
    clocks[k].push_back(last_clock_[k]);
    clocks[k].push_back(value(chip_.cells[k].clock));
  }
  trace_latches(&latches);
  for (int round = 0; round < 64; ++round) {
    // The memo holds the present values: nothing changed since the last
    // settling or reading.
    std::vector<Value>& was = was_;
    std::vector<Value>& next = next_;
    was = state_;
    next = state_;
    for (const std::size_t k : registers_) next[k] = asynchronous_value(chip_.cells[k], state_[k]);
    if (next == state_) break;
    state_ = next;
    settle();
    const std::vector<std::size_t> races = races_unknown_ ? raced(was) : std::vector<std::size_t>{};
    for (const std::size_t k : races) state_[k] = VX;
    if (!races.empty()) settle();
    trace_latches(&latches);
    const std::vector<std::size_t> opened = races_unknown_ ? pulsed(latches) : std::vector<std::size_t>{};
    for (const std::size_t k : opened) state_[k] = VX;
    if (!opened.empty()) settle();
    for (const std::size_t k : registers_) clocks[k].push_back(value(chip_.cells[k].clock));
  }
  forget();
  for (const std::size_t k : registers_) {
    int changes = 0;
    for (std::size_t i = 1; i < clocks[k].size(); ++i) changes += clocks[k][i] != clocks[k][i - 1] ? 1 : 0;
    if (changes >= 2 && races_unknown_) glitched_[k] = 1;
  }
}

// Appends each latch's enable and value to its trace (the memo holds the
// present values).
void Simulator::trace_latches(std::vector<LatchTrace>* latches) {
  for (const std::size_t k : latches_of_chip_) {
    (*latches)[k].enable.push_back(value(chip_.cells[k].clock));
    (*latches)[k].value.push_back(state_[k]);
  }
}

// The latches that a pulse of their enable opened and closed within the
// step and that took another value in it.
std::vector<std::size_t> Simulator::pulsed(const std::vector<LatchTrace>& latches) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < latches.size(); ++k) {
    const LatchTrace& t = latches[k];
    if (t.enable.empty()) continue;
    int changes = 0;
    for (std::size_t i = 1; i < t.enable.size(); ++i) changes += t.enable[i] != t.enable[i - 1] ? 1 : 0;
    const bool moved = std::any_of(t.value.begin(), t.value.end(), [&](Value v) { return v != t.value.front(); });
    if (changes >= 2 && t.enable.back() != V1 && moved && state_[k] != VX) out.push_back(k);
  }
  return out;
}

// The registers that a round changed (from `was`) and whose clear, preset
// or load the round ended without them: it no longer acts, and would not
// act either with the register's own change undone.
std::vector<std::size_t> Simulator::raced(const std::vector<Value>& was) {
  std::vector<std::size_t> ended, races;
  for (const std::size_t k : registers_)
    if (was[k] != state_[k] && !controlled(chip_.cells[k])) ended.push_back(k);
  for (const std::size_t k : ended) {
    const Value q = state_[k];
    state_[k] = was[k];
    forget();
    if (!controlled(chip_.cells[k])) races.push_back(k);
    state_[k] = q;
    forget();
  }
  return races;
}

void Simulator::step() {
  settle();
  std::vector<LatchTrace>& latches_before = latches_;
  latches_before.resize(chip_.cells.size());
  for (LatchTrace& t : latches_before) {
    t.enable.clear();
    t.value.clear();
  }
  trace_latches(&latches_before);
  std::vector<Value>& next = next_;
  next = state_;
  for (const std::size_t k : stateful_) {
    const Cell& c = chip_.cells[k];
    Value q = state_[k];
    if (c.kind == Cell::Kind::Register) {
      const Value clock = value(c.clock);
      // At the first step there is no earlier level (Z): a clock already 1
      // has not risen.
      // A clock that changed and changed back within the last step may or
      // may not have clocked the register: where that would change it, it
      // is unknown.
      const Value d = taken(k), enable = value(c.enable);
      if (glitched_[k] != 0 && enable != V0 && d != q) q = VX;
      glitched_[k] = 0;
      // An unknown clock may or may not have risen, as in the design's model:
      // where the register would take another value, it is unknown.
      const Value before = last_clock_[k] == VZ ? clock : last_clock_[k];
      const bool edge = last_clock_[k] == V0 && clock == V1;
      const bool maybe_edge = !edge && before != V1 && clock != V0 && (before == VX || clock == VX);
      last_clock_[k] = clock;
      if (edge && enable == V1) {
        q = d;
      } else if ((edge || maybe_edge) && enable != V0 && d != q) {
        q = VX;
      }
    }
    next[k] = asynchronous_value(c, q);
  }
  state_ = next;
  settle();
  act_asynchronously(latches_before);
  // The first step clocks nothing, but a clock that its clears and presets
  // set to 1 is 1 from power-up, as in the design's model: the levels after
  // it are the ones the next step compares with.
  if (!started_)
    for (const std::size_t k : registers_) last_clock_[k] = value(chip_.cells[k].clock);
  started_ = true;
  forget();
}

// --- Comparison -------------------------------------------------------------------------------------

namespace {

// Every "name" : INPUT_PIN = 12 ; line of a fit file (also OUTPUT_PIN and
// BIDIR_PIN), in file order: the name in upper case and its pin.  A signal
// that reaches several pins (a clock on the clock pin of each LAB) has one
// line for each.
std::vector<std::pair<std::string, int>> fit_pin_lines(const std::string& fit_text, const GridPins& grid) {
  std::vector<std::pair<std::string, int>> lines;
  std::istringstream in(fit_text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('"'), close = line.find('"', open + 1);
    const std::size_t kind = line.find("_PIN"), equals = line.find('=');
    if (open == std::string::npos || close == std::string::npos || kind == std::string::npos ||
        equals == std::string::npos || kind < close || equals < kind)
      continue;
    std::string name = line.substr(open + 1, close - open - 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::istringstream value(line.substr(equals + 1));
    std::string at;
    value >> at;
    at = at.substr(0, at.find(';'));
    lines.emplace_back(name, !at.empty() && std::isalpha(static_cast<unsigned char>(at[0])) ? (grid ? grid(at) : 0)
                                                                                             : std::atoi(at.c_str()));
  }
  return lines;
}

}  // namespace

std::map<std::string, int> fit_pins(const std::string& fit_text, const GridPins& grid) {
  std::map<std::string, int> pins;
  for (const auto& [name, pin] : fit_pin_lines(fit_text, grid)) pins[name] = pin;
  return pins;
}

std::vector<std::vector<int>> fit_connected_pins(const std::string& fit_text, const GridPins& grid) {
  // CONNECTED_PINS "group" BEGIN "name" : INPUT_PIN; ... END;  A name stands
  // for every pin the fit gives it.
  std::multimap<std::string, int> pins;
  for (const auto& [name, pin] : fit_pin_lines(fit_text, grid)) pins.emplace(name, pin);
  std::vector<std::vector<int>> groups;
  std::istringstream in(fit_text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("CONNECTED_PINS", 0) == 0) {
      inside = true;
      groups.emplace_back();
    } else if (inside && line.find("END;") != std::string::npos) {
      inside = false;
    } else if (const std::size_t open = line.find('"'); inside && open != std::string::npos) {
      std::string name = line.substr(open + 1, line.find('"', open + 1) - open - 1);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto [first, last] = pins.equal_range(name);
      for (auto p = first; p != last; ++p)
        if (std::find(groups.back().begin(), groups.back().end(), p->second) == groups.back().end())
          groups.back().push_back(p->second);
    }
  }
  return groups;
}

std::vector<Comparison> compare(const std::vector<const Netlist*>& chips, const qls_cnf::Design& design,
                                const std::map<std::string, int>& pins, const Stimulus& stimulus, int steps,
                                unsigned seed) {
  std::vector<Comparison> results(chips.size());
  const std::vector<std::string> inputs = design.inputs(), outputs = design.outputs();
  // An input the compiler left off the package (it feeds no logic) is
  // driven in the design alone: were any output to depend on it, the chip,
  // which cannot see it, would differ.
  for (const std::string& name : outputs)
    if (pins.count(name) == 0) {
      for (Comparison& r : results) r.first = "the design's pin " + name + " is on no package pin";
      return results;
    }
  std::mt19937 random(seed);
  qls_cnf::Simulator model(design);
  if (stimulus.power_up_unknown) model.power_up_unknown();
  std::vector<Simulator> programmed;
  for (const Netlist* chip : chips) programmed.emplace_back(*chip);
  for (int k = 0; k < steps; ++k) {
    std::string stimulus_text;
    std::map<std::string, Value> outside;
    for (const std::string& in : inputs) {
      Value v = (random() & 1) ? V1 : V0;
      if (std::find(stimulus.clocks.begin(), stimulus.clocks.end(), in) != stimulus.clocks.end())
        v = (k & 1) ? V1 : V0;
      if (auto r = stimulus.resets.find(in); r != stimulus.resets.end()) {
        const bool active =
            k < stimulus.reset_steps || random() % static_cast<unsigned>(stimulus.reset_odds) == 0;
        v = active ? r->second : invert(r->second);
      }
      model.set(in, v);
      outside[in] = v;
      if (const auto pin = pins.find(in); pin != pins.end())
        for (Simulator& chip : programmed) chip.set(pin->second, v);
      stimulus_text += " " + in + "=" + text(v);
    }
    model.step();
    std::vector<Value> want;
    // A bidirectional pin the design leaves undriven shows what the outside
    // drives on it, as the chip's pin does.
    for (const std::string& out : outputs) {
      const Value v = model.output(out);
      const auto o = outside.find(out);
      want.push_back(v == VZ && o != outside.end() ? o->second : v);
    }
    for (std::size_t c = 0; c < chips.size(); ++c) {
      programmed[c].step();
      Comparison& result = results[c];
      ++result.steps;
      bool differs = false;
      for (std::size_t o = 0; o < outputs.size(); ++o) {
        if (want[o] == VX) continue;
        const int p = pins.at(outputs[o]);
        const Value got = programmed[c].pin(p);
        if (got == want[o]) continue;
        differs = true;
        if (!result.first.empty()) continue;
        result.first = "step " + std::to_string(k) + ": " + outputs[o] + " (pin " + std::to_string(p) +
                       ") is " + text(got) + " on the chip and " + text(want[o]) + " in the design, after" +
                       stimulus_text;
        for (const std::string& n : chips[c]->notes_behind(p)) result.first += "\n  " + n;
      }
      if (differs) ++result.differing;
    }
  }
  return results;
}

}  // namespace chip_model
