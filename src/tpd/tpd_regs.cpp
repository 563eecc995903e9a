// The checks that look at registers and memories from their clocks: the
// set-up time of input pins to the registers and memories they feed,
// measured against the clock or write-enable path that captures the data,
// and the registered performance of registers as the shortest clock period
// their paths to the next register allow (widened to a clock filter's
// width).  All values are in 0.1 ns; fmax values are periods.

#include "tpd/tpd_internal.h"

namespace {

constexpr std::int64_t kNoDelay = -1;

// The input capturing data at a clock or write-enable node: its shortest
// delay and node, or none.  A register output feeding the node is a ripple
// clock.  An input with an fmax requirement of its own (other than the data
// input) wins over the others, the highest required frequency first.
struct capture {
  std::uint32_t input = 0;
  std::int64_t delay = kNoDelay;
};

capture choose_capturing_input(std::uint32_t clock, std::uint32_t data_input) {
  capture chosen;
  const auto* list = tpd_dest_list(clock);
  if (list == nullptr) return chosen;
  bool by_fmax = false;
  std::int64_t best_period = 0;
  for (const tpd_dest_entry& e : *list) {
    if (tpd_is_register(tpd_driver(e.source))) {
      tpd_found_ripple_clock();
      continue;
    }
    if (!tpd_is_input_pin(e.source)) continue;
    const tpd_user_spec* f = tpd_find_user_spec(tpd_fmax_spec.input, e.source);
    if (f != nullptr && e.source != data_input) {
      if (!by_fmax || f->value < best_period) {
        chosen = {e.source, e.shortest_delay};
        by_fmax = true;
        best_period = f->value;
      }
    } else if (!by_fmax && (chosen.input == 0 || e.shortest_delay < chosen.delay)) {
      chosen = {e.source, e.shortest_delay};
    }
  }
  return chosen;
}

// The capturing input last chosen for one data input: the registers an
// input feeds mostly share their clock, whose sources are looked at once.
// The names are the data input's and the capturing input's; both are
// sources (a data input has a reversed list, a capturing input stands in a
// destination list), whose names stay in place through the check.
struct capture_memo {
  const std::string* from = nullptr;
  std::uint32_t clock = 0;
  capture chosen;
  const std::string* by = nullptr;
  bool clock_has_sources = false;
};

// tsu of one input to the register or memory pin (device d) of one destination.
int report_tsu(std::int64_t data_delay, std::uint32_t input, const snf_device* d,
               const tpd_dest_device& entry, const tpd_user_spec& spec, const std::string& location,
               capture_memo& memo) {
  const bool memory = d->type == SNF_RAM;
  const std::uint32_t out = tpd_pin_node(d, 0);
  const std::uint32_t clock = tpd_pin_node(d, 2);
  if (clock == 0) return 1;
  const std::string& name = tpd_source_name(out);
  if (memo.clock != clock) {
    memo.chosen = choose_capturing_input(clock, input);
    memo.clock_has_sources = tpd_dest_list(clock) != nullptr;
    memo.clock = clock;
    memo.by = memo.chosen.input != 0 ? &tpd_source_name(memo.chosen.input) : nullptr;
  }
  const capture c = memo.chosen;
  if (c.input == 0) {
    if (memo.clock_has_sources) tpd_message(memory ? TPD_D_NO_WE_PIN : TPD_D_NO_CLOCK_PIN, name.c_str());
    return 1;
  }
  const std::int64_t setup = memory ? tpd_parameter(d, entry.pin == 1 ? 6 : 4) : tpd_parameter(d, 1);
  tpd_add_location(input);
  tpd_add_location(out);
  tpd_add_location(c.input);
  const std::string& from = *memo.from;
  const std::string& by = *memo.by;
  tpd_result r{memory ? TPD_W_RAM_TSU_FAILED : TPD_W_TSU_FAILED,
               memory ? TPD_D_RAM_TSU_MET : TPD_D_TSU_MET,
               "tsu",
               data_delay + setup - c.delay,
               &spec,
               location,
               {from, memory ? " to memory " : " to register ", name,
                memory ? ", using Write Enable " : ", using Clock ", by, "\n"},
               true};
  return tpd_report_result(r, {from.c_str(), name.c_str(), by.c_str()},
                           {from.c_str(), name.c_str(), by.c_str()});
}

int check_tsu_from_input(std::uint32_t input, const tpd_user_spec& spec, const std::string& location) {
  const auto* list = tpd_reversed_list(input);
  if (list == nullptr) return 1;
  capture_memo memo;
  memo.from = &tpd_source_name(input);
  for (const tpd_reversed_entry& e : *list)
    for (const tpd_data_load& load : tpd_destination_data_loads(e.destination))
      if (!report_tsu(e.longest_delay, input, load.device, load.entry, spec, location, memo)) return 0;
  return 1;
}

// The register-to-register period of register R (output node out): its
// clock delay, the set-up time of the receiving register and the longest
// path to it; the receiving register's output goes to *receiving.
std::int64_t reg_fmax_walk(std::uint32_t out, const snf_device* reg, std::uint32_t* receiving) {
  const std::int64_t clock_delay = tpd_get_device_delay(reg, 2);
  const snf_device* best = reg;
  std::int64_t path = 0;
  if (const auto* list = tpd_reversed_list(out))
    for (const tpd_reversed_entry& e : *list) {
      if (tpd_is_register_pin(e.destination, 1) && e.longest_delay > path) {
        path = e.longest_delay;
        best = tpd_registers_on(e.destination, 1).front();
      } else if (tpd_is_register_pin(e.destination, 2)) {
        tpd_found_ripple_clock();
      }
    }
  *receiving = tpd_pin_node(best, 0);
  return clock_delay + tpd_parameter(best, 1) + path;
}

// The periods found in one fmax check, per source index of the register's
// output: a register clocked by a clock pin with a requirement of its own
// was walked for its register requirement already.
struct reg_period {
  const snf_device* reg = nullptr;  // none: not found yet
  std::int64_t period = 0;
  std::uint32_t receiving = 0;
};
std::vector<reg_period> found_periods;

std::int64_t tpd_find_reg_fmax(std::uint32_t out, const snf_device* reg, std::uint32_t* receiving) {
  const std::int32_t s =
      out < tpd_nodes.size() && (tpd_nodes[out].flags & TPD_NODE_SOURCE) ? tpd_nodes[out].source_index : -1;
  if (s < 0 || static_cast<std::size_t>(s) >= found_periods.size()) return reg_fmax_walk(out, reg, receiving);
  reg_period& p = found_periods[s];
  if (p.reg != reg) {
    p.period = reg_fmax_walk(out, reg, &p.receiving);
    p.reg = reg;
  }
  *receiving = p.receiving;
  return p.period;
}

// The period widened to the width of a FILTER on the register's clock.
std::int64_t tpd_check_clock_width(std::uint32_t out, std::int64_t period) {
  const snf_device* reg = tpd_driver(out);
  if (!tpd_is_register(reg)) return period;
  const snf_device* filter = tpd_driver(tpd_pin_node(reg, 2));
  if (filter == nullptr || filter->type != SNF_FILTER) return period;
  return std::max(period, tpd_parameter(filter, 1) + tpd_parameter(filter, 2));
}

int check_fmax_on_register(const tpd_user_spec& spec) {
  const snf_device* reg = tpd_driver(spec.node);
  if (!tpd_is_register(reg)) return 1;
  std::uint32_t receiving = 0;
  const std::int64_t measured =
      tpd_check_clock_width(spec.node, tpd_find_reg_fmax(spec.node, reg, &receiving));
  tpd_add_location(spec.node);
  tpd_add_location(receiving);
  const std::string& name = tpd_source_name(spec.node);
  const std::string& to = tpd_source_name(receiving);
  tpd_result r{TPD_W_REG_FMAX_FAILED,
               TPD_D_REG_FMAX_MET,
               "fmax",
               measured,
               &spec,
               name,
               {"register ", name, " to register ", to, "\n"}};
  return tpd_report_result(r, {to.c_str()}, {to.c_str()});
}

// fmax of a clock pin: the largest register-to-register period of the
// registers it clocks.  own: the pin carries the requirement itself (W/85/26
// when it clocks no register).
int check_fmax_on_pin(std::uint32_t input, const tpd_user_spec& spec, const std::string& pin_name,
                      const std::string& location, bool own) {
  std::int64_t largest = 0;
  std::uint32_t first = 0, second = 0;
  if (const auto* list = tpd_reversed_list(input))
    for (const tpd_reversed_entry& e : *list) {
      for (const snf_device* reg : tpd_registers_on(e.destination, 2)) {
        std::uint32_t receiving = 0;
        const std::int64_t period = tpd_find_reg_fmax(tpd_pin_node(reg, 0), reg, &receiving);
        if (period > largest) {
          largest = period;
          first = tpd_pin_node(reg, 0);
          second = receiving;
        }
      }
    }
  if (largest < 1) return own ? tpd_log_message(TPD_W_FMAX_NO_REGISTER, spec.name.c_str()) : 1;
  tpd_add_location(input);
  tpd_add_location(first);
  tpd_add_location(second);
  const std::string& a = tpd_source_name(first);
  const std::string& b = tpd_source_name(second);
  tpd_result r{TPD_W_PIN_FMAX_FAILED,
               TPD_D_PIN_FMAX_MET,
               "fmax",
               tpd_check_clock_width(first, largest),
               &spec,
               location,
               {pin_name, " to register ", a, " to register ", b, "\n"}};
  return tpd_report_result(r, {pin_name.c_str()}, {pin_name.c_str()});
}

int check_fmax() {
  if (!tpd_fmax_spec.reg.empty()) tpd_pass_heading("tpd_check_fmax() register specs:");
  for (const tpd_user_spec& s : tpd_fmax_spec.reg)
    if (s.node != 0 && !check_fmax_on_register(s)) return 0;
  if (!tpd_fmax_spec.input.empty()) tpd_pass_heading("tpd_check_fmax() input specs:");
  for (const tpd_user_spec& s : tpd_fmax_spec.input)
    if (s.node != 0 && !check_fmax_on_pin(s.node, s, s.name, s.name, true)) return 0;
  if (tpd_fmax_spec.global.value == -1) return 1;
  tpd_pass_heading("tpd_check_fmax() default specs:");
  return tpd_each_default_source(tpd_fmax_spec.input, [](std::uint32_t source) {
    return check_fmax_on_pin(source, tpd_fmax_spec.global, tpd_source_name(source), "<default>", false);
  });
}

}  // namespace

int tpd_check_tsu() {
  if (!tpd_tsu_spec.input.empty()) tpd_pass_heading("tpd_check_tsu() input specs:");
  for (const tpd_user_spec& s : tpd_tsu_spec.input)
    if (s.node != 0 && !check_tsu_from_input(s.node, s, s.name)) return 0;
  if (tpd_tsu_spec.global.value == -1) return 1;
  tpd_pass_heading("tpd_check_tsu() default specs:");
  return tpd_each_default_source(tpd_tsu_spec.input, [](std::uint32_t source) {
    return check_tsu_from_input(source, tpd_tsu_spec.global, "<default>");
  });
}

int tpd_check_fmax() {
  found_periods.assign(tpd_sources.size(), {});
  const int result = check_fmax();
  found_periods.clear();
  return result;
}
