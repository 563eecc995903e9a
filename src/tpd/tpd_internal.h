// Internals of the timing-requirement checker: message ids, the module
// state of one run, the requirement records, the sources and destinations,
// the delay lists and the steps of the run.  Only the checker's own files
// and its tests include this header.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "msgw/msg_id.h"
#include "snfaccss/sna.h"
#include "tpd/tpd.h"

// --- Message ids (texts in tpd_strings.cpp) ------------------------------------------------

inline constexpr msg_id TPD_D_VERSION = 0x44550002;     // (version text)
inline constexpr msg_id TPD_F_SNF_IN_USE = 0x46550003;  // (snf path)
inline constexpr msg_id TPD_W_NAME_LIST_FULL = 0x57550004;
inline constexpr msg_id TPD_W_SOURCES_FULL = 0x57550005;       // (limit)
inline constexpr msg_id TPD_W_DESTINATIONS_FULL = 0x57550006;  // (limit)
inline constexpr msg_id TPD_W_CUTOFFS_FULL = 0x57550007;       // (limit)
inline constexpr msg_id TPD_W_BAD_VALUE = 0x57550008;          // (value text)
inline constexpr msg_id TPD_E_NO_REPORT = 0x45550009;
inline constexpr msg_id TPD_M_FAILED = 0x4D55000A;  // (failure count)
inline constexpr msg_id TPD_M_ALL_MET = 0x4D55000B;
inline constexpr msg_id TPD_W_TPD_NODE = 0x5755000C;          // (name)
inline constexpr msg_id TPD_W_TSU_NODE = 0x5755000D;          // (name)
inline constexpr msg_id TPD_W_TSU_OUTPUT = 0x5755000E;        // (name)
inline constexpr msg_id TPD_W_TCO_NODE = 0x5755000F;          // (name)
inline constexpr msg_id TPD_W_FMAX_OUTPUT = 0x57550010;       // (name)
inline constexpr msg_id TPD_W_FMAX_NODE = 0x57550011;         // (name)
inline constexpr msg_id TPD_W_NO_SUCH_NODE = 0x57550012;      // (name)
inline constexpr msg_id TPD_W_FMAX_NO_REGISTER = 0x5755001A;  // (name)
inline constexpr msg_id TPD_W_TRI_NO_BIDIR = 0x5755001B;      // (name)
inline constexpr msg_id TPD_W_TPD_FAILED = 0x5755001C;        // (required, from, to, measured)
inline constexpr msg_id TPD_W_TSU_FAILED = 0x5755001D;        // (required, from, register, clock, measured)
inline constexpr msg_id TPD_W_RAM_TSU_FAILED =
    0x5755001E;                                         // (required, from, memory, write enable, measured)
inline constexpr msg_id TPD_W_TCO_FAILED = 0x5755001F;  // (required, from, to, measured)
inline constexpr msg_id TPD_W_REG_FMAX_FAILED = 0x57550020;  // (required, receiving register, measured)
inline constexpr msg_id TPD_W_PIN_FMAX_FAILED = 0x57550021;  // (required, clock pin, measured)
inline constexpr msg_id TPD_W_RIPPLE_CLOCK = 0x57550022;
inline constexpr msg_id TPD_I_CANT_RELEASE = 0x49550023;  // (snf path)
inline constexpr msg_id TPD_I_BAD_ARGUMENT = 0x49550024;
inline constexpr msg_id TPD_I_SNA_CODE = 0x49550025;  // (code)
inline constexpr msg_id TPD_I_FREE = 0x49550026;      // (text)
inline constexpr msg_id TPD_I_BAD_PIN = 0x49550027;
inline constexpr msg_id TPD_I_TEXT = 0x49550028;  // (text, line)
inline constexpr msg_id TPD_D_NO_DESTINATION = 0x4455002B;
inline constexpr msg_id TPD_D_NO_SOURCE = 0x4455002C;
inline constexpr msg_id TPD_D_PASS = 0x4455002D;              // (heading)
inline constexpr msg_id TPD_D_MEMORY_HELD = 0x4455002F;       // (blocks, bytes)
inline constexpr msg_id TPD_D_UNKNOWN_VARIABLE = 0x44550031;  // (text)
inline constexpr msg_id TPD_D_SPEC = 0x44550033;              // (kind, value, name)
inline constexpr msg_id TPD_D_CUT = 0x44550034;               // (name)
inline constexpr msg_id TPD_D_GLOBAL_SPEC = 0x44550035;       // (kind, value)
inline constexpr msg_id TPD_D_NO_CONVERSION = 0x44550037;
inline constexpr msg_id TPD_D_TPD_MET = 0x44550038;       // (required, from, to, measured)
inline constexpr msg_id TPD_D_TSU_MET = 0x44550039;       // as TPD_W_TSU_FAILED
inline constexpr msg_id TPD_D_RAM_TSU_MET = 0x4455003A;   // as TPD_W_RAM_TSU_FAILED
inline constexpr msg_id TPD_D_TCO_MET = 0x4455003B;       // (required, from, to, register, measured)
inline constexpr msg_id TPD_D_REG_FMAX_MET = 0x4455003C;  // as TPD_W_REG_FMAX_FAILED
inline constexpr msg_id TPD_D_PIN_FMAX_MET = 0x4455003D;  // as TPD_W_PIN_FMAX_FAILED
inline constexpr msg_id TPD_D_NO_CLOCK_PIN = 0x4455003E;  // (register)
inline constexpr msg_id TPD_D_NO_WE_PIN = 0x4455003F;     // (memory)
// The general library's messages (module 13).
inline constexpr msg_id TPD_F_OUT_OF_MEMORY = 0x460D0010;  // F/13/16
inline constexpr msg_id TPD_S_NO_TABLE = 0x530D0011;       // S/13/17
inline constexpr msg_id TPD_F_NO_FILE = 0x460D0002;        // F/13/2 (path)
inline constexpr msg_id TPD_F_BAD_VERSION = 0x460D0007;    // F/13/7 (path)
inline constexpr msg_id TPD_F_READ_ERROR = 0x460D000D;     // F/13/13 (path)
inline constexpr msg_id TPD_F_CANT_CREATE = 0x460D000B;    // F/13/11 (path)

// --- Limits and constants ------------------------------------------------------------------

inline constexpr int TPD_TABLE_SLOTS = 16000;   // sources, destinations, cut-off names
inline constexpr int TPD_NAME_SIZE = 1025;      // a node name with its NUL
inline constexpr int TPD_LOG_TEXT_SIZE = 1024;  // a formatted log entry

// Units of a requirement value (tpd_show_unit).
enum tpd_unit : int {
  TPD_UNIT_DEFAULT = 0,
  TPD_UNIT_S = 1,
  TPD_UNIT_MS = 2,
  TPD_UNIT_US = 3,
  TPD_UNIT_NS = 4,
  TPD_UNIT_HZ = 5,
  TPD_UNIT_KHZ = 6,
  TPD_UNIT_MHZ = 7,
  TPD_UNIT_GHZ = 8,
};

// ACF timing variables (hrw_asg_get_next_timing).
inline constexpr int TPD_VAR_TPD = 38, TPD_VAR_TCO = 39, TPD_VAR_TSU = 40, TPD_VAR_FREQUENCY = 41,
                     TPD_VAR_CUT = 42, TPD_VAR_MAINTAIN_STABLE_SYNTHESIS = 324,
                     TPD_VAR_DEVICE_FOR_TIMING_SYNTHESIS = 325;

// Node flags (tpd_node_data::flags).
inline constexpr std::uint32_t TPD_NODE_SOURCE = 0x01;
inline constexpr std::uint32_t TPD_NODE_DESTINATION = 0x02;
inline constexpr std::uint32_t TPD_NODE_CUTOFF = 0x04;
inline constexpr std::uint32_t TPD_NODE_KNOWN = 0x20;
inline constexpr std::uint32_t TPD_NODE_ON_PATH = 0x40;
inline constexpr std::uint32_t TPD_NODE_IN_LOOP = 0x80;

// --- Records --------------------------------------------------------------------------------

// One source's delays to a node, in 0.1 ns, before the holder's offset.
struct tpd_delay_entry {
  std::uint32_t source;
  std::int64_t longest_delay;
  std::int64_t shortest_delay;
};
// A delay list: at most one entry per source, ascending source node id.
using tpd_delay_list = std::vector<tpd_delay_entry>;
using tpd_list_ptr = std::shared_ptr<tpd_delay_list>;

// The checker's record of one node.  A list held by a node is owned (the
// node may change it in place) or shared with other nodes; the offset is
// added to every entry when the list is read.
struct tpd_node_data {
  std::int32_t source_index = -1;
  std::int32_t loop_count = 0;
  tpd_list_ptr known_list;
  tpd_list_ptr delay_list;
  std::int64_t list_offset = 0;
  std::int64_t known_offset = 0;
  std::uint32_t flags = 0;
  bool known_list_owned = false;
  bool delay_list_owned = false;
};

// One requirement: a timing assignment, or a kind's global requirement.
struct tpd_user_spec {
  std::uint32_t node = 0;   // 0 disables the record
  std::int64_t value = -1;  // 0.1 ns; for fmax the period; -1 none
  int unit = TPD_UNIT_DEFAULT;
  std::string name;
  std::string value_text;    // the numeric part as written
  std::uint32_t origin = 0;  // a tri-state requirement moved to its pin: the tri-state node
};
using tpd_spec_list = std::deque<tpd_user_spec>;  // in list order (the latest read first)

// The requirements of one kind: the global one and the per-node lists.
struct tpd_spec_set {
  tpd_user_spec global;
  tpd_spec_list input;
  tpd_spec_list output;
  tpd_spec_list tri;  // tpd and tco
  tpd_spec_list reg;  // fmax
};

// Where a destination was taken from a register or memory device.
struct tpd_dest_device {
  std::uint32_t device = 0;
  std::uint32_t pin = 0;
};

// A destination reached from a source, in a reversed source list.
struct tpd_reversed_entry {
  std::int32_t destination;
  std::int64_t longest_delay;
  std::int64_t shortest_delay;
};
// The delays of one source to a destination, in a destination list.
struct tpd_dest_entry {
  std::uint32_t source;
  std::int64_t longest_delay;
  std::int64_t shortest_delay;
};

// --- Module state (tpd_root.cpp) ----------------------------------------------------------

extern sna_handle tpd_snf_handle;
extern std::string tpd_snf_filename;
extern const snf_header* tpd_snf_header;
extern std::uint32_t tpd_refresh_count;
extern std::int32_t tpd_failure_count;
extern int tpd_meter_last_percent;
extern void* tpd_hierarchy_id;
extern std::FILE* tpd_rpt_file_ptr;
extern std::string tpd_rpt_file;
extern std::vector<std::string> tpd_log;  // the message log, in order

// Requirements (tpd_user.cpp).
extern tpd_spec_set tpd_tpd_spec, tpd_tsu_spec, tpd_tco_spec, tpd_fmax_spec;
extern bool tpd_cut_clear_and_preset;
extern bool tpd_cut_bidirs;

// Sources, destinations and cut-offs (tpd_src.cpp); names stay aligned
// with their nodes.
extern std::vector<std::uint32_t> tpd_sources;
extern std::vector<std::string> tpd_source_names;
extern std::vector<std::uint32_t> tpd_destinations;
extern std::vector<std::string> tpd_destination_names;
extern std::vector<tpd_dest_device> tpd_destination_devices;
// Per destination every register and memory pin on its node, in device
// order (the device entry first): registers sharing a clock or data node
// are each checked.
extern std::vector<std::vector<tpd_dest_device>> tpd_destination_loads;
extern std::vector<std::string> tpd_cutoff_names;
extern std::vector<std::vector<tpd_reversed_entry>> tpd_reversed_source_lists;

// Delays (tpd_delay.cpp).
extern std::vector<tpd_node_data> tpd_nodes;
extern std::vector<std::vector<tpd_dest_entry>> tpd_destination_lists;

// --- Run steps and services (tpd_root.cpp, tpd_error.cpp) -----------------------------------

int tpd_init();
int tpd_open_snf();
int tpd_close_snf();
void tpd_message(msg_id id, ...);
void tpd_fatal_error(msg_id id, ...);
void tpd_internal_error(msg_id id, ...);
// Sends the message and appends its text, with its kind's prefix, to the log.
int tpd_log_message(msg_id id, ...);
int tpd_sna_error(int code);
void tpd_AdvanceMeter(int percent);
void tpd_heartbeat_step();  // the heartbeat on the first and every 20th step
const char* tpd_version_text();
// Observes every message the checker sends (tests); null: none.
using tpd_report_observer = void (*)(msg_id id);
void tpd_set_report_observer(tpd_report_observer observer);

// --- The message log in the report (tpd_rpt.cpp) --------------------------------------------

// What tpd_insert_log did to a report: the input lines [removed_begin,
// removed_end) were replaced by the inserted text.
struct tpd_insertion {
  std::string text;
  std::size_t removed_begin = 0;  // byte offsets in the input
  std::size_t removed_end = 0;
  std::string inserted;
};
// The report text with the log inserted (the algorithm of the insertion,
// independent of files).
tpd_insertion tpd_insert_log(std::string_view report, const std::vector<std::string>& log,
                             std::string_view report_path);
// Inserts the log into the report file (none: nothing written) through
// <design>.rrr renamed over it, then empties the log.
void tpd_write_log_to_rpt_file(const char* report_path);

// --- Requirements (tpd_user.cpp) ------------------------------------------------------------

int tpd_get_user_specs();
int tpd_get_all_acf_timing();
int tpd_fill_in_tpd_spec(std::uint32_t node, const char* value_text, const char* name);
int tpd_fill_in_tsu_spec(std::uint32_t node, const char* value_text, const char* name);
int tpd_fill_in_tco_spec(std::uint32_t node, const char* value_text, const char* name);
int tpd_fill_in_fmax_spec(std::uint32_t node, const char* value_text, const char* name);
// A value text in 0.1 ns (a frequency as its period); default_value when
// empty or unreadable.  The numeric part goes to *numeric.
std::int64_t tpd_string_to_time(const char* text, std::int64_t default_value, int default_unit,
                                std::string* numeric);
int get_spec_unit(const char* text, int default_unit);
const char* tpd_show_unit(int code);
// A value as text, in one of two buffers used in turn.
const char* tpd_spec_to_string(std::int64_t value, int unit, const std::string& value_text);
const tpd_user_spec* tpd_find_user_spec(const tpd_spec_list& list, std::uint32_t node);
void tpd_free_user_specs();
int tpd_add_to_cutoff_list(const char* name);

// --- Sources and destinations (tpd_src.cpp) -------------------------------------------------

int tpd_add_all_sources();
int tpd_add_all_destinations();
int tpd_add_all_cutoffs();
int tpd_create_reversed_source_lists();
void tpd_free_reversed_source_lists();
// What the checks ask of the same sources and destinations again and
// again, learnt once with the reversed lists (else asked of the netlist):
// whether a source node is an input or bidirectional pin, whether a
// register drives it, and whether a destination is an output or
// bidirectional pin.
bool tpd_source_is_input_pin(std::uint32_t node);
bool tpd_source_is_register_output(std::uint32_t node);
const snf_device* tpd_source_driver(std::uint32_t node);  // as tpd_driver
bool tpd_destination_is_output_pin(std::int32_t destination);
// Whether a register's data pin (bit 1) or clock pin (bit 2) is on the
// destination's node; -1 when not learnt.
int tpd_destination_register_pins(std::int32_t destination);
// The register data and enable pins and memory pins other than the write
// enable on the destination's node, in device order, with their devices:
// where a tsu check ends.  Learnt with the reversed lists; none before.
struct tpd_data_load {
  const snf_device* device;
  tpd_dest_device entry;
};
std::span<const tpd_data_load> tpd_destination_data_loads(std::int32_t destination);
std::int32_t tpd_get_dest_index_from_id(std::uint32_t node);  // -1 when none
// The node's name, or "~NODE<id>" when it has none.
std::string tpd_node_name(std::uint32_t node);
void tpd_free_source_tables();
// Device and pin tests on the netlist.
const snf_device* tpd_device(std::uint32_t id);
const snf_device* tpd_driver(std::uint32_t node);                    // the device driving node, or none
bool tpd_is_register(const snf_device* d);                           // DFF or DFFE
std::int64_t tpd_parameter(const snf_device* d, std::uint32_t k);    // parameter word k, 0 past the last
std::uint32_t tpd_pin_node(const snf_device* d, std::uint32_t pin);  // 0 past the last pin
bool tpd_is_input_pin(std::uint32_t node);                           // an input or bidirectional pin
bool tpd_is_output_pin(std::uint32_t node);                          // an output or bidirectional pin

// --- Delays (tpd_delay.cpp) -----------------------------------------------------------------

int tpd_calculate_delays();
std::int64_t tpd_get_device_delay(const snf_device* device, std::uint32_t pin);
std::uint32_t tpd_device_internal_nodes(const snf_device* device);
bool tpd_trace_pin(const snf_device* device, std::uint32_t pin);
void tpd_free_all_delay_lists();
void tpd_clear_node_data();

// --- Checks (tpd_check.cpp, tpd_regs.cpp) ---------------------------------------------------

int tpd_check_timing();
int tpd_check_tpd();
int tpd_check_tco();
int tpd_check_tsu();
int tpd_check_fmax();
// A row's critical path: its parts one after the other (the line break the
// last one written), so a row's text is copied once, into the report.  The
// parts and the location are texts without NUL (node names, requirement
// names).
using tpd_path_parts = std::array<std::string_view, 7>;
// One result: met when the measured value is not above the required one
// (both in 0.1 ns; periods for fmax).  A failure is logged and counted, a
// success sent as debug; then the report row is written.  The message
// arguments are the required value, the middle arguments and the measured
// value.
struct tpd_result {
  msg_id failed;
  msg_id met;
  const char* type;  // the row's type
  std::int64_t measured;
  const tpd_user_spec* spec;  // the required value, unit and value text
  std::string_view location;  // the row's location
  tpd_path_parts path;        // the critical path, with its line break
  bool clamp_row = false;     // a measured value below 0 shown as 0 in the row
};
int tpd_report_result(const tpd_result& r, std::initializer_list<const char*> failed_arguments,
                      std::initializer_list<const char*> met_arguments);
int tpd_write_to_report_file(const char* type, const char* status, const std::string& location,
                             const char* assignment, const char* value, const std::string& path);
// The same row with its path in parts.
int tpd_write_report_row(std::string_view type, std::string_view status, std::string_view location,
                         std::string_view assignment, std::string_view value, const tpd_path_parts& path);
// Services of the checks.
void tpd_pass_heading(const char* heading);  // D/85/45
std::unordered_set<std::uint32_t> tpd_spec_nodes(const tpd_spec_list& list);
const std::vector<tpd_dest_entry>* tpd_dest_list(std::uint32_t node);          // none: not a destination
const std::vector<tpd_reversed_entry>* tpd_reversed_list(std::uint32_t node);  // none: not a source
const std::string& tpd_source_name(std::uint32_t node);
// Whether a register's pin `pin` is on the destination's node.
bool tpd_is_register_pin(std::int32_t destination, std::uint32_t pin);
// The registers whose pin `pin` is on the destination's node, in device order.
std::vector<const snf_device*> tpd_registers_on(std::int32_t destination, std::uint32_t pin);
// Runs check on every input or bidirectional source without a requirement
// of its own in `own` (the global requirement's pass); 0 at the first failure.
template <class Check>
int tpd_each_default_source(const tpd_spec_list& own, Check check) {
  const std::unordered_set<std::uint32_t> nodes = tpd_spec_nodes(own);
  for (std::uint32_t source : tpd_sources)
    if (tpd_is_input_pin(source) && !nodes.count(source) && !check(source)) return 0;
  return 1;
}
void tpd_add_location(std::uint32_t node);
void tpd_forget_locations();
int tpd_found_ripple_clock();
void tpd_close_report();
