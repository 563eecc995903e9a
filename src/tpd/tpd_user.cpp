// The user's timing requirements: the timing assignments of the project's
// compiler hierarchy node and the global requirements of the compiler
// options, converted into delays of 0.1 ns (a frequency into its period,
// held in 64 bits so that 1s is one second) and filed by kind and by the
// role of their node; the CUT assignments; values shown as text.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "bigmaths/bm_bigmaths.h"
#include "cmpw/cmp.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "tpd/tpd_internal.h"

// Turns requirement texts into tpd_user_spec records and files them per kind of requirement.
// tpd_get_user_specs drives it: each assignment is matched to a netlist node, sent by its variable
// to a tpd_fill_in function, which picks the list by the node's role, and converted by
// tpd_string_to_time; the global options go through the same conversion into the global record of
// each set. The netlist must be open, as roles and names are looked up in it. Source collection
// and tpd_add_all_cutoffs read the results, so they come later.
tpd_spec_set tpd_tpd_spec, tpd_tsu_spec, tpd_tco_spec, tpd_fmax_spec;
// Both switches are overwritten when compiler options exist; tpd_free_user_specs does not reset
// them.
bool tpd_cut_clear_and_preset = false;
bool tpd_cut_bidirs = false;

namespace {

struct unit_text {
  const char* text;
  int code;
};
// In the order get_spec_unit compares them.
constexpr unit_text kUnits[] = {{"ns", TPD_UNIT_NS},   {"us", TPD_UNIT_US},   {"ms", TPD_UNIT_MS},
                                {"s", TPD_UNIT_S},     {"GHz", TPD_UNIT_GHZ}, {"MHz", TPD_UNIT_MHZ},
                                {"kHz", TPD_UNIT_KHZ}, {"Hz", TPD_UNIT_HZ}};

// value / scale with `digits` decimals (exact: the value is a whole number
// of 0.1 ns), then the unit.
void fixed_point(char* out, std::size_t size, std::int64_t value, std::int64_t scale, int digits,
                 const char* unit) {
  // Negated in unsigned arithmetic, so even the smallest 64-bit value has a valid magnitude.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  // "%s%llu.%0*llu%s" by hand: every row of the report formats two values.
  char text[48];
  // Digits are written backwards from the end of the buffer. The longest number, 20 digits with
  // sign, point and 4 decimals, fits easily.
  char* p = text + sizeof text;
  // The scale must be ten to the power of digits. Value 123 with scale 10 and 1 digit gives 12.3;
  // with scale 10000 and 4 digits it gives 0.0123.
  unsigned long long fraction = magnitude % static_cast<unsigned long long>(scale);
  for (int k = 0; k < digits; ++k, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
  *--p = '.';
  unsigned long long whole = magnitude / static_cast<unsigned long long>(scale);
  // Runs at least once, so a value below one unit still gets its leading 0.
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (value < 0) *--p = '-';
  // Must precede the size - 1 below, which would wrap round for 0.
  if (size == 0) return;
  // The number, then the unit, cut to the buffer.
  const std::size_t digits_size =
      std::min<std::size_t>(static_cast<std::size_t>(text + sizeof text - p), size - 1);
  std::memcpy(out, p, digits_size);
  // The unit gets what room the number leaves, with one byte kept for the terminator.
  const std::size_t unit_size = std::min(std::strlen(unit), size - 1 - digits_size);
  std::memcpy(out + digits_size, unit, unit_size);
  out[digits_size + unit_size] = '\0';
}

bool read_time(const std::string& text, std::int64_t* value) {
  bm_word t[BM_TIME_WORDS] = {};
  // Three 16-bit words, lowest first, make up the 48-bit value: 0x86A0, 1, 0 gives 100000, which
  // is 10 us. On failure the caller's value stays as it was.
  if (!bm_time_to_48(text.c_str(), t)) return false;
  *value = static_cast<std::int64_t>(t[0]) | static_cast<std::int64_t>(t[1]) << 16 |
           static_cast<std::int64_t>(t[2]) << 32;
  return true;
}

// Builds a record and puts it at the front of the list; an unreadable value
// is W/85/8 and drops the record.
int add_to_spec_list(std::uint32_t node, tpd_spec_list& list, const char* value_text, int default_unit,
                     const char* name) {
  tpd_user_spec s;
  s.node = node;
  s.name = name;
  // -1 is passed as the default, so that value marks a text that could not be read.
  s.value = tpd_string_to_time(value_text, -1, default_unit, &s.value_text);
  s.unit = get_spec_unit(value_text, default_unit);
  if (s.value == -1) return tpd_log_message(TPD_W_BAD_VALUE, value_text);
  // Because the newest record stands first, tpd_find_user_spec returns the last assignment made to
  // a node.
  list.push_front(std::move(s));
  return 1;
}

// The role of a requirement's node, as the filing tables read it.
enum class node_role { input, output, tri, reg, other };

// The order of the tests decides: a bidirectional pin counts as input, and an output pin driven by
// a tri-state buffer counts as output, not tri.
node_role role_of(std::uint32_t node) {
  if (tpd_is_input_pin(node)) return node_role::input;
  if (sna_output_pin(node, tpd_snf_handle)) return node_role::output;
  const snf_device* d = tpd_driver(node);
  if (d != nullptr && d->type == SNF_TRI) return node_role::tri;
  if (tpd_is_register(d)) return node_role::reg;
  return node_role::other;
}

void announce(const char* kind, const char* value_text, const char* name) {
  tpd_message(TPD_D_SPEC, kind, value_text, name);
}

// Looks the assignment's node up (wildcards allowed; a leading "|" that
// the netlist does not hold is dropped); 0 when nothing matches.
std::uint32_t find_assigned_node(std::string* name) {
  std::uint32_t id = sna_find_name(0, name->c_str(), tpd_snf_handle);
  // The caller's string is changed, so |top|clk is afterwards filed and reported as top|clk.
  if (id == 0 && !name->empty() && (*name)[0] == '|') {
    name->erase(0, 1);
    id = sna_find_name(0, name->c_str(), tpd_snf_handle);
  }
  // The search yields a name id, not a node id; the node is read from the name's record.
  const snf_name* n = id != 0 ? sna_map_name(id, tpd_snf_handle) : nullptr;
  return n != nullptr ? n->node : 0;
}

int file_assignment(std::uint32_t node, int variable, const char* value, const std::string& name) {
  switch (variable) {
    case TPD_VAR_TPD:
      return tpd_fill_in_tpd_spec(node, value, name.c_str());
    case TPD_VAR_TCO:
      return tpd_fill_in_tco_spec(node, value, name.c_str());
    case TPD_VAR_TSU:
      return tpd_fill_in_tsu_spec(node, value, name.c_str());
    case TPD_VAR_FREQUENCY:
      return tpd_fill_in_fmax_spec(node, value, name.c_str());
    case TPD_VAR_CUT:
      // Any value other than "on", in whatever case, leaves the paths uncut and counts as success.
      if (strcasecmp(value, "on") != 0) return 1;
      tpd_message(TPD_D_CUT, name.c_str());
      // The name is stored rather than the node, since tpd_add_all_cutoffs later marks each node
      // it matches.
      return tpd_add_to_cutoff_list(name.c_str());
    default: {
      char text[3 * TPD_NAME_SIZE];
      std::snprintf(text, sizeof text, "HRWE_VARIABLE_TYPE %d is unknown (spec=%s, value=%s)", variable,
                    name.c_str(), value);
      tpd_message(TPD_D_UNKNOWN_VARIABLE, text);
      return 1;
    }
  }
}

// An empty or unreadable text leaves -1 in the value, so -1 stands for no usable global
// requirement.
int read_global(tpd_user_spec& spec, const char* text, int default_unit) {
  spec.value = tpd_string_to_time(text, -1, default_unit, &spec.value_text);
  spec.unit = get_spec_unit(text, default_unit);
  return 1;
}

}  // namespace

// Tries the text as it stands, then with the default unit appended, and gives the default value if
// neither can be read. A frequency comes back as its period: 50 MHz is 20 ns, thus 200.
std::int64_t tpd_string_to_time(const char* text, std::int64_t default_value, int default_unit,
                                std::string* numeric) {
  numeric->clear();
  if (text == nullptr || text[0] == '\0') return default_value;
  std::int64_t value = default_value;
  if (read_time(text, &value)) {
    // Keeps the number as the user typed it, without the unit: 12.5ns gives 12.5.
    // tpd_spec_to_string shows it again for frequencies.
    const std::size_t n = std::strspn(text, "0123456789.");
    numeric->assign(text, n);
    return value;
  }
  if (read_time(std::string(text) + tpd_show_unit(default_unit), &value)) {
    *numeric = text;
    return value;
  }
  tpd_message(TPD_D_NO_CONVERSION);
  return default_value;
}

// Skips digits, points and blanks and compares the whole rest regardless of case: "10 NS" gives
// nanoseconds, while a bare number or an unknown ending gives the default.
int get_spec_unit(const char* text, int default_unit) {
  if (text == nullptr) return default_unit;
  const char* rest = text + std::strspn(text, "0123456789 .");
  for (const unit_text& u : kUnits)
    if (strcasecmp(rest, u.text) == 0) return u.code;
  return default_unit;
}

const char* tpd_show_unit(int code) {
  // Indexed by unit code, so the order must follow the TPD_UNIT constants, with GHz last.
  static const char* const kTexts[] = {"default", "s", "ms", "us", "ns", "Hz", "kHz", "MHz", "GHz"};
  return code >= 0 && code <= TPD_UNIT_GHZ ? kTexts[code] : "?unit?";
}

const char* tpd_spec_to_string(std::int64_t value, int unit, const std::string& value_text) {
  // Two buffers used in turn let one message show two values; a third call overwrites the first
  // result.
  static char buffers[2][64];
  static int next = 0;
  char* out = buffers[next];
  next ^= 1;
  const std::size_t size = sizeof buffers[0];
  if (unit == TPD_UNIT_MHZ && !value_text.empty()) {
    char* end = nullptr;
    const double f = std::strtod(value_text.c_str(), &end);
    // Only a frequency whose hundredths a long long holds is rounded.
    const bool readable = end != value_text.c_str() && f > 0 && f < 1e15;
    const long long hundredths = readable ? static_cast<long long>(f * 100) : 0;
    // Two decimals are used if they lose nothing: 12.5 gives 1250 hundredths and shows as 12.50
    // MHz, while 33.333 differs from 33.33 and is shown as typed.
    if (readable && f == static_cast<double>(hundredths) / 100)
      std::snprintf(out, size, "%lld.%02lld MHz", static_cast<long long>(f), hundredths % 100);
    else
      std::snprintf(out, size, "%.50s MHz", value_text.c_str());
  } else if (unit == TPD_UNIT_MHZ && value_text.empty() && value != 0) {
    // Turns a period back into a frequency: 75 (7.5 ns) gives 10000 / 75 = 133 and 13333 % 100 =
    // 33, so 133.33 MHz. A value of 0 cannot be divided by and is shown in ns instead.
    std::snprintf(out, size, "%lld.%02lld MHz", static_cast<long long>(10000 / value),
                  static_cast<long long>((1000000 / value) % 100));
  } else if (unit == TPD_UNIT_US) {
    // One microsecond is 10000 steps of 0.1 ns.
    fixed_point(out, size, value, 10000, 4, " us");
  } else {
    // Also takes the units without a branch of their own, so a requirement given in ms appears in
    // ns.
    fixed_point(out, size, value, 10, 1, " ns");
  }
  return out;
}

// Accepts pins and tri-state nodes. The message comes before the role is checked, so a refused
// requirement is announced as well.
int tpd_fill_in_tpd_spec(std::uint32_t node, const char* value_text, const char* name) {
  announce("Tpd", value_text, name);
  switch (role_of(node)) {
    case node_role::input:
      return add_to_spec_list(node, tpd_tpd_spec.input, value_text, TPD_UNIT_NS, name);
    case node_role::output:
      return add_to_spec_list(node, tpd_tpd_spec.output, value_text, TPD_UNIT_NS, name);
    case node_role::tri:
      return add_to_spec_list(node, tpd_tpd_spec.tri, value_text, TPD_UNIT_NS, name);
    default:
      return tpd_log_message(TPD_W_TPD_NODE, name);
  }
}

// Setup is checked from input pins, so other roles get a warning; a bidirectional pin is accepted
// because role_of calls it input.
int tpd_fill_in_tsu_spec(std::uint32_t node, const char* value_text, const char* name) {
  announce("Tsu", value_text, name);
  switch (role_of(node)) {
    case node_role::input:
      return add_to_spec_list(node, tpd_tsu_spec.input, value_text, TPD_UNIT_NS, name);
    case node_role::output:
      return tpd_log_message(TPD_W_TSU_OUTPUT, name);
    default:
      return tpd_log_message(TPD_W_TSU_NODE, name);
  }
}

int tpd_fill_in_tco_spec(std::uint32_t node, const char* value_text, const char* name) {
  announce("Tco", value_text, name);
  switch (role_of(node)) {
    case node_role::input:
      return add_to_spec_list(node, tpd_tco_spec.input, value_text, TPD_UNIT_NS, name);
    case node_role::output:
      return add_to_spec_list(node, tpd_tco_spec.output, value_text, TPD_UNIT_NS, name);
    case node_role::tri:
      return add_to_spec_list(node, tpd_tco_spec.tri, value_text, TPD_UNIT_NS, name);
    default:
      return tpd_log_message(TPD_W_TCO_NODE, name);
  }
}

// A bare number means MHz here. The record goes with the clock pin or with the register, and other
// nodes are refused.
int tpd_fill_in_fmax_spec(std::uint32_t node, const char* value_text, const char* name) {
  announce("Fmax", value_text, name);
  switch (role_of(node)) {
    case node_role::input:
      return add_to_spec_list(node, tpd_fmax_spec.input, value_text, TPD_UNIT_MHZ, name);
    case node_role::output:
      return tpd_log_message(TPD_W_FMAX_OUTPUT, name);
    case node_role::reg:
      return add_to_spec_list(node, tpd_fmax_spec.reg, value_text, TPD_UNIT_MHZ, name);
    default:
      return tpd_log_message(TPD_W_FMAX_NODE, name);
  }
}

int tpd_get_all_acf_timing() {
  const hrw_hnode_id hnode = hrw_get_compiler_hnode_id();
  int result = 1;
  // Without a compiler hierarchy node there are no assignments to read, which counts as success.
  if (hnode == nullptr) return result;
  char node_name[TPD_NAME_SIZE];
  char value[TPD_NAME_SIZE];
  int source = 0;
  int variable = 0;
  const void* cursor = nullptr;
  // The cursor returned by one call is passed to the next, and null ends the walk.
  while ((cursor = hrw_asg_get_next_timing(cursor, hnode, 1, 0, "", 0, "", &source, node_name,
                                           sizeof node_name - 1, &variable, value, sizeof value - 1)) !=
         nullptr) {
    std::string name = node_name;
    const std::uint32_t node = find_assigned_node(&name);
    // A failed assignment does not stop the loop; the result is that of the last one handled. Two
    // synthesis variables are passed over silently when their node is not found.
    if (node != 0)
      result = file_assignment(node, variable, value, name);
    else if (variable != TPD_VAR_MAINTAIN_STABLE_SYNTHESIS && variable != TPD_VAR_DEVICE_FOR_TIMING_SYNTHESIS)
      result = tpd_log_message(TPD_W_NO_SUCH_NODE, name.c_str());
  }
  return result;
}

int tpd_get_user_specs() {
  tpd_get_all_acf_timing();
  const cmp_options* o = cmp_get_options();
  // Without options the global records and the two cut switches keep what they held.
  if (o == nullptr) return 1;
  tpd_cut_clear_and_preset = o->cut_clear_preset_timing != 0;
  tpd_cut_bidirs = o->cut_bidir_timing != 0;
  struct global {
    const char* kind;
    const char* text;
    tpd_spec_set* set;
    int unit;
  } const globals[] = {{"Tpd", o->default_tpd, &tpd_tpd_spec, TPD_UNIT_NS},
                       {"Tsu", o->default_tsu, &tpd_tsu_spec, TPD_UNIT_NS},
                       {"Tco", o->default_tco, &tpd_tco_spec, TPD_UNIT_NS},
                       {"Fmax", o->default_fmax, &tpd_fmax_spec, TPD_UNIT_MHZ}};
  for (const global& g : globals)
    if (g.text[0] != '\0') tpd_message(TPD_D_GLOBAL_SPEC, g.kind, g.text);
  // Empty texts are converted too, which sets their value to -1 instead of leaving an older one in
  // place.
  for (const global& g : globals) read_global(g.set->global, g.text, g.unit);
  return 1;
}

// Gives null when the node has no requirement in this list. The pointer refers to the list's own
// record and dies with tpd_free_user_specs.
const tpd_user_spec* tpd_find_user_spec(const tpd_spec_list& list, std::uint32_t node) {
  for (const tpd_user_spec& s : list)
    if (s.node == node) return &s;
  return nullptr;
}

void tpd_free_user_specs() {
  for (tpd_spec_set* s : {&tpd_tpd_spec, &tpd_tsu_spec, &tpd_tco_spec, &tpd_fmax_spec}) {
    s->global = tpd_user_spec{};
    for (tpd_spec_list* list : {&s->input, &s->output, &s->tri, &s->reg}) list->clear();
  }
  tpd_cutoff_names.clear();
}

int tpd_add_to_cutoff_list(const char* name) {
  // Accepts the full number of slots, one more than the source and destination tables do.
  if (tpd_cutoff_names.size() >= TPD_TABLE_SLOTS) {
    tpd_log_message(TPD_W_CUTOFFS_FULL, TPD_TABLE_SLOTS);
    return 0;
  }
  tpd_cutoff_names.emplace_back(name);
  return 1;
}
