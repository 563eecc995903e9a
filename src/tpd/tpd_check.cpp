// The requirement checks, tpd and tco, and what all four checks share: the
// result rule, the "** TIMING ASSIGNMENTS **" section of the report file,
// message locations, the bidirectional pin behind a tri-state requirement
// and the ripple-clock warning.  Per-node requirements take precedence over
// the global one, output-pin requirements over input-pin ones.

#include <algorithm>
#include <cstring>
#include <map>

#include "errhand/eh.h"
#include "hrw/hrw_hpath.h"
#include "tpd/tpd_internal.h"

namespace {

bool ripple_clock_found = false;

// Each node's message location, resolved once a run: the checks locate
// the same pins again and again.  Indexed by node; a node whose location
// was resolved to none is marked so it is not resolved again.
std::vector<std::unique_ptr<msg_location>> locations;
std::vector<std::uint8_t> location_resolved;

std::unique_ptr<msg_location> resolve_location(std::uint32_t node, const snf_node* n) {
  auto location = std::make_unique<msg_location>();
  const std::string& name = tpd_source_name(node);
  std::snprintf(location->node_path, sizeof location->node_path, "%s", name.c_str());
  hrw_location_to_hpath(static_cast<hdb_hid>(tpd_hierarchy_id), location.get());
  location->net = n->net_id;
  location->line = n->line != 0 ? static_cast<std::int32_t>(n->line) : 1;
  location->column = n->column != 0 ? static_cast<std::int16_t>(n->column) : 1;
  if (location->kind == 7 && name[0] == ':') return nullptr;
  return location;
}

// The tco pin list: per key the worst delay, with its register's output.
struct tco_path {
  std::int64_t delay;
  std::uint32_t reg;
};
using tco_pin_list = std::map<std::int64_t, tco_path>;

void tpd_add_to_tco_pin_list(tco_pin_list& list, std::int64_t key, std::int64_t delay, std::uint32_t reg) {
  auto [it, added] = list.try_emplace(key, tco_path{delay, reg});
  if (!added && delay > it->second.delay) it->second = {delay, reg};
}

// Sends id with the required value, the middle arguments and the measured value.
void send(msg_id id, bool log, const char* required, std::initializer_list<const char*> list,
          const char* measured) {
  const char* const* a = list.begin();
  const auto go = [log](msg_id m, auto... args) {
    if (log)
      tpd_log_message(m, args...);
    else
      tpd_message(m, args...);
  };
  switch (list.size()) {
    case 1:
      go(id, required, a[0], measured);
      break;
    case 2:
      go(id, required, a[0], a[1], measured);
      break;
    default:
      go(id, required, a[0], a[1], a[2], measured);
      break;
  }
}

// The bidirectional pin a tri-state requirement is checked at: the one of
// smallest shortest delay; none: W/85/27 and the requirement is disabled.
std::int32_t tpd_get_bidir_for_tri(tpd_user_spec& spec) {
  std::int32_t best = -1;
  std::int64_t shortest = 0;
  if (const auto* list = tpd_reversed_list(spec.node))
    for (const tpd_reversed_entry& e : *list)
      if (sna_bidir_pin(tpd_destinations[e.destination], tpd_snf_handle) &&
          (best < 0 || e.shortest_delay < shortest)) {
        best = e.destination;
        shortest = e.shortest_delay;
      }
  if (best < 0) {
    tpd_log_message(TPD_W_TRI_NO_BIDIR, spec.name.c_str());
    spec.node = 0;
  }
  return best;
}

// The converted copies of a kind's tri-state requirements, at their pins.
tpd_spec_list convert_tri_specs(tpd_spec_list& tri) {
  tpd_spec_list converted;
  for (tpd_user_spec& s : tri) {
    if (s.node == 0) continue;
    const std::int32_t pin = tpd_get_bidir_for_tri(s);
    if (pin < 0) continue;
    tpd_user_spec c = s;
    c.origin = s.node;
    c.node = tpd_destinations[pin];
    converted.push_back(std::move(c));
  }
  return converted;
}

int report_tpd(std::uint32_t from_node, std::uint32_t to_node, const std::string& to, std::int64_t measured,
               const tpd_user_spec& spec, const std::string& location) {
  tpd_add_location(from_node);
  tpd_add_location(to_node);
  const std::string& from = tpd_source_name(from_node);
  tpd_result r{TPD_W_TPD_FAILED, TPD_D_TPD_MET, "tpd", measured, &spec, location, {from, " to ", to, "\n"}};
  return tpd_report_result(r, {from.c_str(), to.c_str()}, {from.c_str(), to.c_str()});
}

// Every input or bidirectional pin reaching the output (or bidirectional
// pin) `pin` against the requirement; the messages name `tri` when given.
int check_tpd_at_output(const tpd_user_spec& spec, std::uint32_t pin, std::uint32_t located) {
  const auto* list = tpd_dest_list(pin);
  if (list == nullptr) return 1;
  for (const tpd_dest_entry& e : *list)
    if (tpd_source_is_input_pin(e.source) &&
        !report_tpd(e.source, located, spec.name, e.longest_delay, spec, spec.name))
      return 0;
  return 1;
}

// tpd from one input to every output without a requirement of its own.
int check_tpd_from_input(std::uint32_t input, const tpd_user_spec& spec, const std::string& location,
                         const std::unordered_set<std::uint32_t>& excluded) {
  const auto* list = tpd_reversed_list(input);
  if (list == nullptr) return 1;
  for (const tpd_reversed_entry& e : *list) {
    const std::uint32_t to = tpd_destinations[e.destination];
    if (!tpd_destination_is_output_pin(e.destination) || excluded.count(to)) continue;
    if (!report_tpd(input, to, tpd_destination_names[e.destination], e.longest_delay, spec, location))
      return 0;
  }
  return 1;
}

int report_tco_list(const tco_pin_list& pins, std::uint32_t clock, const tpd_user_spec& spec,
                    const std::string& location, bool keys_are_sources, const std::string* to_name) {
  for (const auto& [key, path] : pins) {
    const std::uint32_t input = keys_are_sources ? tpd_sources[key] : clock;
    const std::uint32_t to = keys_are_sources ? spec.node : tpd_destinations[key];
    const std::string& from = tpd_source_name(input);
    const std::string& reg = tpd_source_name(path.reg);
    const std::string& to_text = to_name != nullptr ? *to_name : tpd_destination_names[key];
    tpd_add_location(input);
    tpd_add_location(path.reg);
    tpd_add_location(to);
    tpd_result r{TPD_W_TCO_FAILED,
                 TPD_D_TCO_MET,
                 "tco",
                 path.delay,
                 &spec,
                 location,
                 {from, " to ", to_text, ", through register ", reg, "\n"}};
    if (!tpd_report_result(r, {from.c_str(), to_text.c_str()}, {from.c_str(), to_text.c_str(), reg.c_str()}))
      return 0;
  }
  return 1;
}

// tco of one output requirement: per clock input, the worst path through
// any register to the output.
int tpd_check_tco_on_output(const tpd_user_spec& spec) {
  const auto* list = tpd_dest_list(spec.node);
  if (list == nullptr) return 1;
  tco_pin_list pins;
  // The registers on the way mostly share their clock node: its list is
  // looked up once for them.
  std::uint32_t clock_node = 0;
  const std::vector<tpd_dest_entry>* clock = nullptr;
  for (const tpd_dest_entry& e : *list) {
    if (!tpd_source_is_register_output(e.source)) continue;
    const snf_device* reg = tpd_source_driver(e.source);
    if (!tpd_is_register(reg) || reg->pin_count() < 3 || reg->pins()[2] == 0) continue;
    const std::int64_t clock_delay = tpd_get_device_delay(reg, 2);
    if (reg->pins()[2] != clock_node) {
      clock_node = reg->pins()[2];
      clock = tpd_dest_list(clock_node);
    }
    if (clock == nullptr) continue;
    for (const tpd_dest_entry& c : *clock) {
      if (tpd_source_is_input_pin(c.source))
        tpd_add_to_tco_pin_list(pins, tpd_nodes[c.source].source_index,
                                clock_delay + c.longest_delay + e.longest_delay, e.source);
      else if (tpd_source_is_register_output(c.source))
        tpd_found_ripple_clock();
    }
  }
  return report_tco_list(pins, 0, spec, spec.name, true, &spec.name);
}

// tco from one clock input through every register it clocks to every
// output without a tco requirement of its own.
int tpd_find_regs_and_report_tco_result(std::uint32_t input, const tpd_user_spec& spec,
                                        const std::string& location,
                                        const std::unordered_set<std::uint32_t>& excluded) {
  const auto* list = tpd_reversed_list(input);
  if (list == nullptr) return 1;
  tco_pin_list pins;
  for (const tpd_reversed_entry& e : *list) {
    for (const snf_device* reg : tpd_registers_on(e.destination, 2)) {
      const std::uint32_t out = reg->pins()[0];
      const std::int64_t clock_delay = tpd_get_device_delay(reg, 2);
      const auto* outputs = tpd_reversed_list(out);
      if (outputs == nullptr) continue;
      for (const tpd_reversed_entry& o : *outputs) {
        const std::uint32_t to = tpd_destinations[o.destination];
        if (tpd_destination_is_output_pin(o.destination) && !excluded.count(to))
          tpd_add_to_tco_pin_list(pins, o.destination, e.longest_delay + clock_delay + o.longest_delay, out);
        else if (tpd_is_register_pin(o.destination, 2))
          tpd_found_ripple_clock();
      }
    }
  }
  return report_tco_list(pins, input, spec, location, false, nullptr);
}

// The four passes of tpd or tco over a kind's requirements.
struct kind_checks {
  const char* output_heading;
  const char* tri_heading;
  const char* input_heading;
  const char* default_heading;
  int (*at_output)(const tpd_user_spec& spec);
  int (*from_input)(std::uint32_t input, const tpd_user_spec& spec, const std::string& location,
                    const std::unordered_set<std::uint32_t>& excluded);
};

int check_kind(tpd_spec_set& set, const kind_checks& k) {
  if (!set.output.empty()) tpd_pass_heading(k.output_heading);
  for (const tpd_user_spec& s : set.output)
    if (s.node != 0 && !k.at_output(s)) return 0;
  if (!set.tri.empty()) tpd_pass_heading(k.tri_heading);
  const tpd_spec_list converted = convert_tri_specs(set.tri);
  for (const tpd_user_spec& s : converted)
    if (!k.at_output(s)) return 0;
  std::unordered_set<std::uint32_t> excluded = tpd_spec_nodes(set.output);
  for (const tpd_user_spec& s : converted) excluded.insert(s.node);
  if (!set.input.empty()) tpd_pass_heading(k.input_heading);
  for (const tpd_user_spec& s : set.input)
    if (s.node != 0 && !k.from_input(s.node, s, s.name, excluded)) return 0;
  if (set.global.value == -1) return 1;
  tpd_pass_heading(k.default_heading);
  return tpd_each_default_source(set.input, [&](std::uint32_t source) {
    return k.from_input(source, set.global, "<default>", excluded);
  });
}

}  // namespace

// --- Shared services -------------------------------------------------------------------------

void tpd_pass_heading(const char* heading) { tpd_message(TPD_D_PASS, heading); }

std::unordered_set<std::uint32_t> tpd_spec_nodes(const tpd_spec_list& list) {
  std::unordered_set<std::uint32_t> nodes;
  for (const tpd_user_spec& s : list)
    if (s.node != 0) nodes.insert(s.node);
  return nodes;
}

const std::vector<tpd_dest_entry>* tpd_dest_list(std::uint32_t node) {
  const std::int32_t d = tpd_get_dest_index_from_id(node);
  return d >= 0 && static_cast<std::size_t>(d) < tpd_destination_lists.size() ? &tpd_destination_lists[d]
                                                                              : nullptr;
}

const std::vector<tpd_reversed_entry>* tpd_reversed_list(std::uint32_t node) {
  if (node == 0 || node >= tpd_nodes.size() || !(tpd_nodes[node].flags & TPD_NODE_SOURCE)) return nullptr;
  const std::int32_t s = tpd_nodes[node].source_index;
  return s >= 0 && static_cast<std::size_t>(s) < tpd_reversed_source_lists.size()
             ? &tpd_reversed_source_lists[s]
             : nullptr;
}

const std::string& tpd_source_name(std::uint32_t node) {
  static std::string other;
  if (node < tpd_nodes.size() && (tpd_nodes[node].flags & TPD_NODE_SOURCE)) {
    const std::int32_t s = tpd_nodes[node].source_index;
    if (s >= 0 && static_cast<std::size_t>(s) < tpd_source_names.size()) return tpd_source_names[s];
  }
  const std::int32_t d = tpd_get_dest_index_from_id(node);
  if (d >= 0) return tpd_destination_names[d];
  other = tpd_node_name(node);
  return other;
}

bool tpd_is_register_pin(std::int32_t destination, std::uint32_t pin) {
  if (pin == 1 || pin == 2) {
    const int known = tpd_destination_register_pins(destination);
    if (known >= 0) return (known & static_cast<int>(pin)) != 0;
  }
  for (const tpd_dest_device& e : tpd_destination_loads[destination])
    if (e.pin == pin && tpd_is_register(tpd_device(e.device))) return true;
  return false;
}

std::vector<const snf_device*> tpd_registers_on(std::int32_t destination, std::uint32_t pin) {
  std::vector<const snf_device*> out;
  for (const tpd_dest_device& e : tpd_destination_loads[destination])
    if (const snf_device* d = tpd_device(e.device); e.pin == pin && tpd_is_register(d)) out.push_back(d);
  return out;
}

void tpd_add_location(std::uint32_t node) {
  // Without a handle to report on, the message layer drops locations:
  // none is resolved then.
  if (eh_get_module_id_for_errors() == 0) return;
  if (node >= location_resolved.size()) {
    const std::size_t size = std::max<std::size_t>(tpd_nodes.size(), std::size_t{node} + 1);
    location_resolved.resize(size, 0);
    locations.resize(size);
  }
  if (!location_resolved[node]) {
    const snf_node* n = sna_map_node(node, tpd_snf_handle);
    if (n == nullptr) return;
    locations[node] = resolve_location(node, n);
    location_resolved[node] = 1;
  }
  if (locations[node] != nullptr) eh_add_location(locations[node].get());
}

void tpd_forget_locations() {
  locations.clear();
  location_resolved.clear();
}

int tpd_found_ripple_clock() {
  if (ripple_clock_found) return 1;
  ripple_clock_found = true;
  return tpd_log_message(TPD_W_RIPPLE_CLOCK);
}

namespace {

// The text of a requirement's value, formatted once for the many rows that
// show the same requirement.
const std::string& required_text(const tpd_user_spec& requirement) {
  static bool known = false;
  static std::int64_t value = 0;
  static int unit = 0;
  static std::string value_text, shown;
  if (!known || requirement.value != value || requirement.unit != unit || requirement.value_text != value_text) {
    shown = tpd_spec_to_string(requirement.value, requirement.unit, requirement.value_text);
    known = true;
    value = requirement.value;
    unit = requirement.unit;
    value_text = requirement.value_text;
  }
  return shown;
}

// The text of a measured value (NUL-terminated), formatted once per value
// and unit while it stays in its slot: the rows show the same few delays
// again and again.
std::string_view measured_text(std::int64_t value, int unit) {
  struct slot {
    std::int64_t value = 0;
    int unit = -1;  // none yet
    std::size_t size = 0;
    char text[64];
  };
  static slot slots[256];
  static const std::string no_text;
  slot& s = slots[static_cast<std::uint64_t>(value) % std::size(slots)];
  if (s.unit != unit || s.value != value) {
    const char* text = tpd_spec_to_string(value, unit, no_text);
    s.size = std::min(std::strlen(text), sizeof s.text - 1);
    std::memcpy(s.text, text, s.size);
    s.text[s.size] = '\0';
    s.value = value;
    s.unit = unit;
  }
  return {s.text, s.size};
}

}  // namespace

int tpd_report_result(const tpd_result& r, std::initializer_list<const char*> failed_arguments,
                      std::initializer_list<const char*> met_arguments) {
  const bool met = r.measured <= r.spec->value;
  const std::string& required = required_text(*r.spec);
  std::string_view measured = measured_text(r.measured, r.spec->unit);
  if (met) {
    send(r.met, false, required.c_str(), met_arguments, measured.data());
  } else {
    send(r.failed, true, required.c_str(), failed_arguments, measured.data());
    ++tpd_failure_count;
  }
  if (r.clamp_row && r.measured < 0) measured = measured_text(0, r.spec->unit);
  return tpd_write_report_row(r.type, met ? std::string_view() : "Failed", r.location, required, measured,
                              r.path);
}

namespace {

// The rows not yet written: a large design writes hundreds of thousands of
// rows, which are put together here and go out in few large writes.  The
// storage is held while the report is open.
constexpr std::size_t kFlushSize = std::size_t{1} << 20;
std::vector<char> pending;
std::size_t pending_used = 0;

void flush_pending() {
  if (pending_used != 0 && tpd_rpt_file_ptr != nullptr)
    std::fwrite(pending.data(), 1, pending_used, tpd_rpt_file_ptr);
  pending_used = 0;
}

// The widest column, and room past a row for the blanks written whole.
constexpr std::size_t kBlankRun = 16;
constexpr char kBlanks[kBlankRun + 1] = "                ";

// Copies text to out, padded with blanks to width (at most kBlankRun) on
// the left (right aligned) or on the right (left aligned), as printf's %*s
// and %-*s do.  A run of kBlankRun blanks is stored whole: what lies past
// the padding is written over next, or past the row's end.
char* padded(char* out, std::string_view text, std::size_t width, bool left) {
  const std::size_t pad = text.size() < width ? width - text.size() : 0;
  if (!left && pad != 0) {
    std::memcpy(out, kBlanks, kBlankRun);
    out += pad;
  }
  if (!text.empty()) out = static_cast<char*>(std::memcpy(out, text.data(), text.size())) + text.size();
  if (left && pad != 0) {
    std::memcpy(out, kBlanks, kBlankRun);
    out += pad;
  }
  return out;
}

char* copy(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The text of a C string field up to its end (as %s shows it).
std::string_view field(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

}  // namespace

int tpd_write_report_row(std::string_view type, std::string_view status, std::string_view location,
                         std::string_view assignment, std::string_view value, const tpd_path_parts& path) {
  if (tpd_rpt_file_ptr == nullptr) {
    tpd_rpt_file_ptr = std::fopen(tpd_rpt_file.c_str(), "ab");
    if (tpd_rpt_file_ptr == nullptr) return tpd_log_message(TPD_E_NO_REPORT);
    pending_used = 0;
    pending.resize(2 * kFlushSize);
    std::fprintf(tpd_rpt_file_ptr, "\n\f\n%-19s%59s\n", "Project Information", tpd_rpt_file.c_str());
    std::fprintf(tpd_rpt_file_ptr, "\n** TIMING ASSIGNMENTS **\n\n");
    std::fprintf(tpd_rpt_file_ptr, "%-*s %-*s %*s %*s\n", 5, "", 15, "", 10, "User   ", 10, "Actual ");
    std::fprintf(tpd_rpt_file_ptr, "%-*s %-*s %*s %*s   %6s   %s\n\n", 5, "Type", 15, "Location", 10,
                 "Assignment", 10, "Value  ", "Status", "Critical Path");
  }
  // The row "%-5s %-15s %10s %10s   %6s   " and the path, put together by
  // hand straight into the pending rows: printf's parsing of the format
  // was most of a large report's time.
  const std::string_view t(type), at(location), a(assignment), v(value), st(status);
  std::size_t size = std::max<std::size_t>(t.size(), 5) + std::max<std::size_t>(at.size(), 15) +
                     std::max<std::size_t>(a.size(), 10) + std::max<std::size_t>(v.size(), 10) +
                     std::max<std::size_t>(st.size(), 6) + 9 + kBlankRun;
  for (const std::string_view p : path) size += p.size();
  if (pending.size() < pending_used + size) pending.resize(pending_used + size);
  char* out = pending.data() + pending_used;
  out = padded(out, t, 5, true);
  *out++ = ' ';
  out = padded(out, at, 15, true);
  *out++ = ' ';
  out = padded(out, a, 10, false);
  *out++ = ' ';
  out = padded(out, v, 10, false);
  out = copy(out, "   ");
  out = padded(out, st, 6, false);
  out = copy(out, "   ");
  for (const std::string_view p : path) out = copy(out, p);
  pending_used = static_cast<std::size_t>(out - pending.data());
  if (pending_used >= kFlushSize) flush_pending();
  return 1;
}

int tpd_write_to_report_file(const char* type, const char* status, const std::string& location,
                             const char* assignment, const char* value, const std::string& path) {
  // Each field is shown as the C string it stands for, up to a NUL.
  return tpd_write_report_row(type, status, field(location), assignment, value, {field(path)});
}

void tpd_close_report() {
  if (tpd_rpt_file_ptr != nullptr) {
    flush_pending();
    std::fclose(tpd_rpt_file_ptr);
  }
  tpd_rpt_file_ptr = nullptr;
  pending_used = 0;
  std::vector<char>().swap(pending);
}

// --- The checks --------------------------------------------------------------------------------

int tpd_check_tpd() {
  static const kind_checks k{"tpd_check_tpd() output specs:",
                             "tpd_check_tpd() tri-state buffer specs:",
                             "tpd_check_tpd() input specs:",
                             "tpd_check_tpd() default specs:",
                             [](const tpd_user_spec& s) {
                               return check_tpd_at_output(s, s.node, s.origin != 0 ? s.origin : s.node);
                             },
                             check_tpd_from_input};
  return check_kind(tpd_tpd_spec, k);
}

int tpd_check_tco() {
  static const kind_checks k{"tpd_check_tco() output specs:", "tpd_check_tco() tri-state buffer specs:",
                             "tpd_check_tco() input specs:",  "tpd_check_tco() default specs:",
                             tpd_check_tco_on_output,         tpd_find_regs_and_report_tco_result};
  return check_kind(tpd_tco_spec, k);
}

int tpd_check_timing() {
  tpd_create_reversed_source_lists();
  ripple_clock_found = false;
  const int result = tpd_check_tpd() && tpd_check_tsu() && tpd_check_tco() && tpd_check_fmax();
  tpd_free_reversed_source_lists();
  tpd_close_report();
  tpd_write_log_to_rpt_file(tpd_rpt_file.c_str());
  return result;
}
