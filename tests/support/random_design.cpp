#include "random_design.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace random_design {

namespace {

constexpr struct {
  Feature feature;
  const char* name;
} kFeatureNames[] = {
    {kGates, "gates"},     {kXorTrees, "xor-trees"}, {kArithmetic, "arithmetic"}, {kComparisons, "comparisons"},
    {kDff, "dff"},         {kDffe, "dffe"},          {kTff, "tff"},               {kTffe, "tffe"},
    {kJkff, "jkff"},       {kSrff, "srff"},          {kLatch, "latch"},           {kClears, "clears"},
    {kPresets, "presets"}, {kLogicClocks, "logic-clocks"}, {kLogicControls, "logic-controls"},
    {kTristate, "tristate"}, {kOpenDrain, "open-drain"}, {kBidir, "bidir"},
};

// One signal the logic may read: its text in an expression.
struct Signal {
  std::string ref;
  bool input = false;  // a data input pin
  int uses = 0;
};

enum class Unit { Gate, XorTree, Adder, Compare, Register };

class Builder {
 public:
  explicit Builder(const Options& o) : o_(o), random_(o.seed * 2654435761u + 97u) {}
  Design build(const std::string& name);

 private:
  bool has(std::uint32_t f) const { return (o_.family.features & f) != 0; }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  template <typename T>
  const T& one_of(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(between(0, static_cast<int>(v.size()) - 1))];
  }
  void use(std::uint32_t f) { used_ |= f; }

  void plan_pins();
  void plan_registers();
  // A new signal, readable by what is built after it (`placed`) or, for a
  // flip-flop's output, by any logic at random.
  int add_signal(const std::string& ref, bool placed = true, bool input = false);
  void place(int signal) { order_.push_back(signal); }
  // A signal for an input of the logic: mostly one built just before.
  std::string pick();
  std::string pick_distinct(std::vector<std::string>* taken);
  std::string pin_or_logic(const std::vector<std::string>& pins, bool logic_allowed, bool active_low);
  Unit next_unit();
  void add_gate();
  void add_xor_tree();
  void add_adder();
  void add_compare();
  void add_register(int k);
  void add_bidir(int k);
  void add_outputs();
  std::string collect(std::vector<std::string>* pending, int most);
  std::string text(const std::string& name) const;
  std::string vectors() const;

  const Options& o_;
  std::mt19937 random_;
  std::uint32_t used_ = 0;
  double cells_ = 0;

  std::vector<std::string> inputs_, clocks_, clears_, presets_, enables_, output_enables_;
  std::vector<std::string> outputs_, tristates_, open_drains_, bidirs_;
  std::vector<std::size_t> bidir_enables_;  // the output enable pin of each bidirectional pin
  std::vector<Signal> signals_;
  std::vector<int> order_;        // signals_ indexes in the order they were built
  std::vector<int> data_inputs_;  // signals_ indexes of the data input pins
  std::size_t next_input_ = 0;    // data inputs are first read in order
  std::vector<int> flip_flops_;   // signals_ indexes of every flip-flop's output

  struct Register {
    std::string name, kind;
    bool latch = false;
    int signal = -1;  // a flip-flop's output signal
  };
  std::vector<Register> registers_;
  std::vector<std::string> nodes_;                  // single NODE names
  std::vector<std::pair<std::string, int>> buses_;  // NODE buses: name, width
  std::vector<std::string> body_;                   // the logic section's lines
};

void Builder::plan_pins() {
  const bool storage = has(kFlipFlops | kLatch);
  int budget = std::max(o_.pins, 4);
  auto take = [&](std::vector<std::string>* pins, const char* stem, int n) {
    for (int k = 0; k < n && budget > 3; ++k, --budget) pins->push_back(stem + std::to_string(k));
  };
  if (storage) take(&clocks_, "clk", budget >= 24 && chance(0.5) ? 2 : 1);
  // Controls come from pins when the family keeps them out of logic.
  const bool pins_only = !has(kLogicControls);
  if (has(kFlipFlops) && has(kClears) && (pins_only || chance(0.8))) take(&clears_, "clrn", 1);
  if (has(kFlipFlops) && has(kPresets) && (pins_only || chance(0.7))) take(&presets_, "prn", 1);
  if (has(kDffe | kTffe | kLatch) && (pins_only || chance(0.8))) take(&enables_, "en", budget >= 20 ? 2 : 1);
  if (has(kBidir) || (has(kTristate) && chance(0.7))) take(&output_enables_, "oe", budget >= 20 ? 2 : 1);
  int outputs = std::max(1, static_cast<int>(std::lround(budget * 0.4)));
  int inputs = std::max(2, budget - outputs);
  // Special outputs take their share of the outputs, at least one of each
  // kind the family has when there are enough.
  auto share = [&](std::vector<std::string>* pins, const char* stem, std::uint32_t f) {
    if (!has(f) || outputs < 2) return;
    const int n = std::max(1, outputs / 5 + between(0, 1));
    for (int k = 0; k < n && outputs > 1; ++k, --outputs) pins->push_back(stem + std::to_string(k));
  };
  share(&tristates_, "t", kTristate);
  share(&open_drains_, "od", kOpenDrain);
  share(&bidirs_, "io", kBidir);
  for (int k = 0; k < outputs; ++k) outputs_.push_back("o" + std::to_string(k));
  for (int k = 0; k < inputs; ++k) inputs_.push_back("i" + std::to_string(k));
  for (const std::string& i : inputs_) data_inputs_.push_back(add_signal(i, false, true));
}

void Builder::plan_registers() {
  std::vector<std::string> kinds;
  for (auto [f, kind] : {std::pair{kDff, "DFF"}, {kDffe, "DFFE"}, {kTff, "TFF"}, {kTffe, "TFFE"},
                         {kJkff, "JKFF"}, {kSrff, "SRFF"}, {kLatch, "LATCH"}})
    if (has(f)) kinds.push_back(kind);
  if (kinds.empty()) return;
  // About a third of the cells are registers.
  const int n = std::max(1, static_cast<int>(std::lround(o_.cells * 0.3 / o_.cells_per_register)));
  for (int k = 0; k < n; ++k) {
    Register r;
    r.kind = one_of(kinds);
    r.latch = r.kind == "LATCH";
    r.name = (r.latch ? "l" : "r") + std::to_string(k);
    if (!r.latch) {
      r.signal = add_signal(r.name + ".q", false);
      flip_flops_.push_back(r.signal);
    }
    registers_.push_back(r);
  }
}

int Builder::add_signal(const std::string& ref, bool placed, bool input) {
  signals_.push_back({ref, input, 0});
  const int k = static_cast<int>(signals_.size()) - 1;
  if (placed) place(k);
  return k;
}

std::string Builder::pick() {
  // Every data input is read once before any is read again at random.
  int at = -1;
  const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
  const int built = static_cast<int>(order_.size());
  if (next_input_ < data_inputs_.size() && (roll < 0.25 || built < 2)) {
    at = data_inputs_[next_input_++];
  } else if (roll < 0.72 && built > 0) {
    const int window = std::min(built, 8);
    at = order_[static_cast<std::size_t>(built - 1 - between(0, window - 1))];
  } else if (roll < 0.84 || (built == 0 && flip_flops_.empty())) {
    at = one_of(data_inputs_);
  } else if ((roll < 0.92 || built == 0) && !flip_flops_.empty()) {
    at = one_of(flip_flops_);
  } else {
    at = one_of(order_);
  }
  ++signals_[static_cast<std::size_t>(at)].uses;
  return signals_[static_cast<std::size_t>(at)].ref;
}

std::string Builder::pick_distinct(std::vector<std::string>* taken) {
  std::string s = pick();
  for (int tries = 0; tries < 4 && std::find(taken->begin(), taken->end(), s) != taken->end(); ++tries) s = pick();
  taken->push_back(s);
  return s;
}

// A control input: a pin of the list, or with `logic_allowed` (or no pin)
// logic, active low when `active_low` (clears and presets: rarely active).
std::string Builder::pin_or_logic(const std::vector<std::string>& pins, bool logic_allowed, bool active_low) {
  if (!pins.empty() && (!logic_allowed || chance(0.5))) return one_of(pins);
  if (&pins != &output_enables_) use(kLogicControls);
  std::vector<std::string> taken;
  const std::string a = pick_distinct(&taken), b = pick_distinct(&taken);
  return active_low ? "!(" + a + " & " + b + ")" : a + " # " + b;
}

Unit Builder::next_unit() {
  struct Weighted {
    Unit unit;
    std::uint32_t feature;
    int weight;
  };
  const Weighted units[] = {{Unit::Gate, kGates, 20},
                            {Unit::XorTree, kXorTrees, 3},
                            {Unit::Adder, kArithmetic, 2},
                            {Unit::Compare, kComparisons, 2}};
  int total = 0;
  for (const Weighted& w : units) total += has(w.feature) ? w.weight : 0;
  if (total == 0) return Unit::Gate;
  int roll = between(0, total - 1);
  for (const Weighted& w : units) {
    if (!has(w.feature)) continue;
    if (roll < w.weight) return w.unit;
    roll -= w.weight;
  }
  return Unit::Gate;
}

void Builder::add_gate() {
  static const char* const kKinds[] = {"AND", "OR", "XOR", "NAND", "NOR", "XNOR", "NOT"};
  const std::string kind = kKinds[between(0, 6)];
  const int fan_in = kind == "NOT" ? 1 : between(1, 4);
  std::vector<std::string> taken;
  for (int k = 0; k < fan_in; ++k) pick_distinct(&taken);
  const char* op = kind == "AND" || kind == "NAND" ? " & " : kind == "OR" || kind == "NOR" ? " # " : " $ ";
  std::string e;
  for (const std::string& s : taken) e += (e.empty() ? "" : op) + s;
  const bool inverted = kind == "NAND" || kind == "NOR" || kind == "XNOR" || kind == "NOT";
  if (inverted) e = fan_in == 1 ? "!" + e : "!(" + e + ")";
  const std::string n = "n" + std::to_string(nodes_.size());
  nodes_.push_back(n);
  body_.push_back("  " + n + " = " + e + ";  % " + kind + " of " + std::to_string(fan_in) + " %");
  add_signal(n);
  use(kGates);
  cells_ += o_.cells_per_gate;
}

void Builder::add_xor_tree() {
  const int width = between(5, 9);
  std::vector<std::string> taken;
  std::string e;
  for (int k = 0; k < width; ++k) e += (e.empty() ? "" : " $ ") + pick_distinct(&taken);
  const std::string n = "n" + std::to_string(nodes_.size());
  nodes_.push_back(n);
  body_.push_back("  " + n + " = " + e + ";  % parity of " + std::to_string(width) + " %");
  add_signal(n);
  use(kXorTrees);
  cells_ += o_.cells_per_xor_tree;
}

std::string group(const std::vector<std::string>& v) {
  std::string g;
  for (const std::string& s : v) g += (g.empty() ? "" : ", ") + s;
  return "(" + g + ")";
}

void Builder::add_adder() {
  const int width = between(2, 4);
  std::vector<std::string> a, b, taken;
  for (int k = 0; k < width; ++k) a.push_back(pick_distinct(&taken));
  for (int k = 0; k < width; ++k) b.push_back(pick_distinct(&taken));
  // Bus s<k>x: its bits s<k>x0... are no other bus's names.
  const std::string s = "s" + std::to_string(buses_.size()) + "x";
  buses_.push_back({s, width + 1});
  const char* op = chance(0.7) ? " + " : " - ";
  a.insert(a.begin(), "GND");
  b.insert(b.begin(), "GND");
  body_.push_back("  " + s + "[] = " + group(a) + op + group(b) + ";");
  for (int k = width; k >= 0; --k) add_signal(s + "[" + std::to_string(k) + "]");
  use(kArithmetic);
  cells_ += o_.cells_per_adder_bit * width;
}

void Builder::add_compare() {
  static const char* const kOps[] = {" == ", " != ", " < ", " > ", " <= ", " >= "};
  const int width = between(2, 4);
  std::vector<std::string> a, b, taken;
  for (int k = 0; k < width; ++k) a.push_back(pick_distinct(&taken));
  for (int k = 0; k < width; ++k) b.push_back(pick_distinct(&taken));
  const std::string n = "n" + std::to_string(nodes_.size());
  nodes_.push_back(n);
  body_.push_back("  " + n + " = " + group(a) + kOps[between(0, 5)] + group(b) + ";");
  add_signal(n);
  use(kComparisons);
  cells_ += o_.cells_per_compare_bit * width;
}

void Builder::add_register(int k) {
  Register& r = registers_[static_cast<std::size_t>(k)];
  const std::string& n = r.name;
  auto line = [&](const std::string& port, const std::string& value) {
    body_.push_back("  " + n + "." + port + " = " + value + ";");
  };
  if (r.latch) {
    line("d", pick());
    line("ena", pin_or_logic(chance(0.3) ? clocks_ : enables_, has(kLogicControls) || enables_.empty(), false));
    use(kLatch);
  } else {
    const std::string& kind = r.kind;
    if (kind == "DFF" || kind == "DFFE") line("d", pick());
    if (kind == "TFF" || kind == "TFFE") line("t", pick());
    if (kind == "JKFF") line("j", pick()), line("k", pick());
    // S and R both 1 leave an SR flip-flop undefined: R is taken only
    // while S is 0.
    if (kind == "SRFF") {
      const std::string set = pick();
      line("s", set);
      line("r", pick() + " & !" + set);
    }
    const bool logic_clock = has(kLogicClocks) && chance(0.15);
    line("clk", logic_clock ? pick() : one_of(clocks_));
    if (logic_clock) use(kLogicClocks);
    if (kind == "DFFE" || kind == "TFFE")
      line("ena", pin_or_logic(enables_, has(kLogicControls) || enables_.empty(), false));
    std::string clear;
    if (has(kClears) && chance(0.4)) {
      clear = pin_or_logic(clears_, has(kLogicControls) || clears_.empty(), true);
      line("clrn", clear);
      use(kClears);
    }
    if (has(kPresets) && chance(0.3)) {
      std::string preset = pin_or_logic(presets_, has(kLogicControls) || presets_.empty(), true);
      // A register cleared and preset at once is left to the part (which
      // input wins is the macrocell's, and synthesis exchanges them where
      // it builds the register inverted): a preset beside a clear from
      // logic acts only while the clear does not.  The vectors never
      // activate a clear pin and a preset pin at once.
      const bool pins = std::find(clears_.begin(), clears_.end(), clear) != clears_.end() &&
                        std::find(presets_.begin(), presets_.end(), preset) != presets_.end();
      if (!clear.empty() && !pins) preset = "(" + preset + ") # !(" + clear + ")";
      line("prn", preset);
      use(kPresets);
    }
    for (auto [f, name] : {std::pair{kDff, "DFF"}, {kDffe, "DFFE"}, {kTff, "TFF"}, {kTffe, "TFFE"},
                           {kJkff, "JKFF"}, {kSrff, "SRFF"}})
      if (kind == name) use(f);
  }
  // A latch is read only by logic built after it (a latch in a loop of
  // logic would oscillate while open); a flip-flop by any logic, and from
  // here on as a recent signal too.
  if (r.latch) add_signal(n + ".q");
  else place(r.signal);
  cells_ += o_.cells_per_register;
}

// A bidirectional pin is enabled by a pin, so that the vector file drives
// it only while the design does not.
void Builder::add_bidir(int k) {
  const std::string& io = bidirs_[static_cast<std::size_t>(k)];
  if (output_enables_.empty()) output_enables_.push_back("oe0");
  const std::size_t oe = static_cast<std::size_t>(between(0, static_cast<int>(output_enables_.size()) - 1));
  bidir_enables_.push_back(oe);
  body_.push_back("  " + io + " = TRI(" + pick() + ", " + output_enables_[oe] + ");");
  use(kBidir);
  add_signal(io);
}

// The OR or XOR of up to `most` signals nothing reads yet (taken from the
// front of `pending`), else a recent signal.
std::string Builder::collect(std::vector<std::string>* pending, int most) {
  if (pending->empty()) return pick();
  const int n = std::min<int>(most, static_cast<int>(pending->size()));
  std::vector<std::string> terms(pending->begin(), pending->begin() + n);
  pending->erase(pending->begin(), pending->begin() + n);
  std::string e;
  const char* op = chance(0.5) ? " $ " : " # ";
  for (const std::string& s : terms) e += (e.empty() ? "" : op) + s;
  return e;
}

void Builder::add_outputs() {
  std::vector<std::string> pending;
  for (int k : order_)
    if (signals_[static_cast<std::size_t>(k)].uses == 0) pending.push_back(signals_[static_cast<std::size_t>(k)].ref);
  const int outputs = static_cast<int>(outputs_.size() + tristates_.size() + open_drains_.size());
  const int most = std::clamp(static_cast<int>((pending.size() + outputs - 1) / std::max(outputs, 1)), 1, 3);
  for (const std::string& t : tristates_) {
    body_.push_back("  " + t + " = TRI(" + collect(&pending, most) + ", " +
                    pin_or_logic(output_enables_, true, false) + ");");
    use(kTristate);
  }
  for (const std::string& od : open_drains_) {
    body_.push_back("  " + od + " = OPNDRN(" + collect(&pending, most) + ");");
    use(kOpenDrain);
  }
  for (std::size_t k = 0; k < outputs_.size(); ++k) {
    // The last output takes whatever is left.
    const int take = k + 1 == outputs_.size() ? std::max(most, static_cast<int>(pending.size())) : most;
    body_.push_back("  " + outputs_[k] + " = " + collect(&pending, std::min(take, 6)) + ";");
  }
  // What is still left is read through the outputs' XOR in pairs.
  while (!pending.empty()) {
    const std::string o = outputs_[static_cast<std::size_t>(between(0, static_cast<int>(outputs_.size()) - 1))];
    for (std::string& line : body_)
      if (line.rfind("  " + o + " = ", 0) == 0) {
        line.insert(line.size() - 1, " $ " + pending.back());
        break;
      }
    pending.pop_back();
  }
}

std::string list(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

std::string Builder::text(const std::string& name) const {
  std::ostringstream t;
  t << "% A random design: seed " << o_.seed << ", family " << o_.family.name << ", about "
    << static_cast<int>(std::lround(cells_)) << " logic cells. %\n";
  t << "SUBDESIGN " << name << "\n(\n";
  std::vector<std::string> in;
  for (const auto* v : {&clocks_, &clears_, &presets_, &enables_, &output_enables_, &inputs_})
    in.insert(in.end(), v->begin(), v->end());
  t << "  " << list(in) << " : INPUT;\n";
  std::vector<std::string> out;
  for (const auto* v : {&outputs_, &tristates_, &open_drains_}) out.insert(out.end(), v->begin(), v->end());
  t << "  " << list(out) << " : OUTPUT;\n";
  if (!bidirs_.empty()) t << "  " << list(bidirs_) << " : BIDIR;\n";
  t << ")\n";
  if (!nodes_.empty() || !buses_.empty() || !registers_.empty()) {
    t << "VARIABLE\n";
    for (std::size_t k = 0; k < nodes_.size(); k += 16) {
      std::vector<std::string> line(nodes_.begin() + static_cast<long>(k),
                                    nodes_.begin() + static_cast<long>(std::min(nodes_.size(), k + 16)));
      t << "  " << list(line) << " : NODE;\n";
    }
    for (const auto& [bus, width] : buses_) t << "  " << bus << "[" << width - 1 << "..0] : NODE;\n";
    for (const Register& r : registers_) t << "  " << r.name << " : " << r.kind << ";\n";
  }
  t << "BEGIN\n";
  for (const std::string& line : body_) t << line << "\n";
  t << "END;\n";
  return t.str();
}

// Vectors of 1,000 ns: clocks rise at 500 and fall at 1,000; clears (active
// low) are held active in the first vector, presets in the second, and then
// each is active one vector in sixteen, a preset never with a clear; other
// inputs take random values at each vector's start, but a bidirectional pin
// is left undriven (Z) while its output enable pin is 1.
std::string Builder::vectors() const {
  std::mt19937 random(o_.seed * 40503u + 11u);
  const int n = std::max(o_.vectors, 2);
  std::ostringstream v;
  v << "UNIT ns;\nSTART 0;\nSTOP " << n * 1000 << ";\n\n";
  if (!clocks_.empty()) {
    v << "INPUTS";
    for (const std::string& c : clocks_) v << " " << c;
    v << ";\nPATTERN\n";
    for (int k = 0; k < 2 * n; ++k) {
      v << "  " << k * 500 << ">";
      for (std::size_t c = 0; c < clocks_.size(); ++c) v << " " << (k & 1);
      v << (k + 1 == 2 * n ? ";\n\n" : "\n");
    }
  }
  std::vector<std::string> resets = clears_;
  resets.insert(resets.end(), presets_.begin(), presets_.end());
  std::vector<std::string> rest = enables_;
  for (const auto* x : {&output_enables_, &inputs_}) rest.insert(rest.end(), x->begin(), x->end());
  v << "INPUTS";
  for (const std::vector<std::string>* x : std::initializer_list<const std::vector<std::string>*>{&resets, &rest, &bidirs_})
    for (const std::string& s : *x) v << " " << s;
  v << ";\nPATTERN\n";
  for (int k = 0; k < n; ++k) {
    v << "  " << k * 1000 << ">";
    // Clears first, then presets; never a clear and a preset at once,
    // which registers resolve as their part does.
    std::vector<int> active(resets.size());
    for (std::size_t r = 0; r < resets.size(); ++r) {
      const bool preset = r >= clears_.size();
      active[r] = (k == (preset ? 1 : 0)) || (k > 1 && random() % 16 == 0);
    }
    const bool clearing = std::any_of(active.begin(), active.begin() + static_cast<long>(clears_.size()),
                                      [](int a) { return a != 0; });
    for (std::size_t r = 0; r < resets.size(); ++r)
      v << " " << (active[r] && !(clearing && r >= clears_.size()) ? 0 : 1);
    std::vector<int> oe;
    for (std::size_t r = 0; r < rest.size(); ++r) {
      const int value = static_cast<int>(random() & 1);
      if (r >= enables_.size() && r < enables_.size() + output_enables_.size()) oe.push_back(value);
      v << " " << value;
    }
    for (std::size_t b = 0; b < bidirs_.size(); ++b) {
      const int value = static_cast<int>(random() & 1);
      if (oe.at(bidir_enables_[b]) == 1) v << " Z";
      else v << " " << value;
    }
    v << (k + 1 == n ? ";\n\n" : "\n");
  }
  std::vector<std::string> out;
  for (const auto* x : {&outputs_, &tristates_, &open_drains_, &bidirs_}) out.insert(out.end(), x->begin(), x->end());
  v << "OUTPUTS";
  for (const std::string& s : out) v << " " << s;
  v << ";\n";
  return v.str();
}

Design Builder::build(const std::string& name) {
  plan_pins();
  plan_registers();
  // Registers and bidirectional pins are spread through the logic; the
  // logic is built until the cells reach the size.
  const double logic_cells = std::max(1.0, o_.cells - registers_.size() * o_.cells_per_register);
  std::vector<std::pair<double, int>> places;  // (fraction of the logic, register k or -1 - bidir k)
  for (std::size_t k = 0; k < registers_.size(); ++k)
    places.push_back({(k + 0.5) / static_cast<double>(registers_.size()), static_cast<int>(k)});
  for (std::size_t k = 0; k < bidirs_.size(); ++k)
    places.push_back({(k + 0.3) / static_cast<double>(bidirs_.size()), -1 - static_cast<int>(k)});
  std::stable_sort(places.begin(), places.end());
  std::size_t next = 0;
  double logic = 0;
  while (logic < logic_cells || next < places.size()) {
    while (next < places.size() && (places[next].first * logic_cells <= logic || logic >= logic_cells)) {
      const int what = places[next++].second;
      if (what >= 0) add_register(what);
      else add_bidir(-1 - what);
    }
    if (logic >= logic_cells) break;
    const double before = cells_;
    switch (next_unit()) {
      case Unit::Gate: add_gate(); break;
      case Unit::XorTree: add_xor_tree(); break;
      case Unit::Adder: add_adder(); break;
      case Unit::Compare: add_compare(); break;
      case Unit::Register: break;
    }
    logic += cells_ - before;
  }
  add_outputs();
  Design d;
  d.name = name;
  d.text = text(name);
  d.vectors = vectors();
  d.features = used_;
  d.estimated_cells = static_cast<int>(std::lround(cells_));
  d.pins = static_cast<int>(inputs_.size() + clocks_.size() + clears_.size() + presets_.size() + enables_.size() +
                            output_enables_.size() + outputs_.size() + tristates_.size() + open_drains_.size() +
                            bidirs_.size());
  d.clocks = clocks_;
  d.resets = clears_;
  d.resets.insert(d.resets.end(), presets_.begin(), presets_.end());
  return d;
}

}  // namespace

const Family* family_named(const std::string& name) {
  for (const Family& f : kFamilies)
    if (name == f.name) return &f;
  return nullptr;
}

std::string feature_names(std::uint32_t features) {
  std::string s;
  for (const auto& f : kFeatureNames)
    if ((features & f.feature) != 0) s += (s.empty() ? "" : " ") + std::string(f.name);
  return s;
}

std::uint32_t features_named(const std::string& names) {
  std::uint32_t features = 0;
  std::istringstream in(names);
  for (std::string word; in >> word;)
    for (const auto& f : kFeatureNames)
      if (word == f.name) features |= f.feature;
  return features;
}

Design generate(const Options& options, const std::string& name) { return Builder(options).build(name); }

bool write(const Design& design, const std::string& dir) {
  for (const auto& [ext, content] : {std::pair{".tdf", &design.text}, {".vec", &design.vectors}}) {
    std::ofstream f(dir + "/" + design.name + ext, std::ios::binary);
    f << *content;
    if (!f.good()) return false;
  }
  return true;
}

}  // namespace random_design
