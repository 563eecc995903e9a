// Simulator messages and node locations: every report goes through the
// simulator's message handle, is copied into the history file and counted
// for the end-of-run report; locations attached before a report take the
// user from the message to the node in its design file and to its channels
// in the channel file.  The four reporters of timing and contention
// violations used by the device models live here too.

#include <cstdio>
#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "msgw/msg_box.h"
#include "simw/sim_internal.h"

// Passes simulator messages to the message library through one shared handle, counts errors and
// warnings, and copies texts to the history. The counting functions share a common reporter that
// sends first and logs second, while debug and internal messages take their own paths. The
// locating functions put location records on the same handle before sim_model_message is called,
// so a location has to be attached ahead of the message it belongs to. The violation reporters
// look for a named node to show, but return the node they were given.
msg_handle sim_msg_handle = 0;
// Raised by sim_error alone; internal errors leave it unchanged.
std::uint32_t sim_error_count = 0;
// Raised by sim_warning and also by sim_model_message, so timing violations count as warnings.
std::uint32_t sim_warning_count = 0;
std::uint32_t sim_carried_error_count = 0, sim_carried_warning_count = 0;
// While this is zero, sim_debug and sim_trace return before any text is built.
int sim_debug_messages = 0;
// Nonzero makes sim_internal_error send its text as a pair of plain messages instead of under its
// own id.
int sim_internal_to_debug = 0;

namespace {

// Limits only the copied text; the message itself goes to the library unformatted.
constexpr int kHistoryCopySize = 256;
constexpr int kChannelFileKind = SIM_FT_SCF;

// Reports through the handle, then copies into the history.
int report(msg_id id, va_list args) {
  // msg_vmsg uses up args, so the history needs a copy taken before that call.
  va_list copy;
  va_copy(copy, args);
  const int answer = msg_vmsg(sim_msg_handle, id, args);
  sim_log_message(id, copy);
  va_end(copy);
  return answer;
}

// The message's text without its help names, or false when it has none.
bool formatted_text(msg_id id, va_list args, std::string* text) {
  char buffer[kHistoryCopySize];
  // A result of 2 means there is no text, and the history then gets no line.
  if (msg_vget_text_msg(sim_msg_handle, buffer, sizeof buffer, id, args) == 2) return false;
  char stripped[kHistoryCopySize];
  msg_strip_msg_names(stripped, buffer);
  *text = stripped;
  return true;
}

// With the history off this returns before the text is formatted, leaving args unread.
void copy_to_history(msg_id id, va_list args, const char* indent) {
  int on = 0;
  sim_get_history(&on, nullptr);
  if (!on) return;
  std::string text;
  if (formatted_text(id, args, &text)) sim_append_hist("%s%s\n", indent, text.c_str());
}

// Lowest 16 bits first: 0x000123456789 becomes 0x6789, 0x2345, 0x0001. Bits from 48 upward are
// dropped.
void to_words(sim_time t, msg_time48* words) {
  words->word[0] = static_cast<std::uint16_t>(t);
  words->word[1] = static_cast<std::uint16_t>(t >> 16);
  words->word[2] = static_cast<std::uint16_t>(t >> 32);
}

}  // namespace

// --- Time texts ------------------------------------------------------------------------------

std::string sim_time_text(sim_time time) {
  bm_word words[BM_TIME_WORDS] = {static_cast<bm_word>(time), static_cast<bm_word>(time >> 16),
                                  static_cast<bm_word>(time >> 32)};
  char text[BM_TIME_TEXT_SIZE];
  bm_48_to_time(text, words, BM_UNIT_AUTO);
  return text;
}

// A null or unreadable text returns 0 and sets the time to 0, so the result must be checked to
// tell it from a real zero. Words 5, 1, 0 give 65536 + 5 = 65541.
int sim_parse_time(const char* text, sim_time* time) {
  bm_word words[BM_TIME_WORDS] = {0, 0, 0};
  const int ok = text != nullptr && bm_time_to_48(text, words);
  *time = ok ? (sim_time{words[0]} | (sim_time{words[1]} << 16) | (sim_time{words[2]} << 32)) : 0;
  return ok ? 1 : 0;
}

// --- The message family ----------------------------------------------------------------------

int sim_info(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = report(id, args);
  va_end(args);
  return answer;
}

// Lists the message first and then reports it. Each call needs its own argument list, since the
// first would use up a shared one.
int sim_info_listed(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  va_list copy;
  va_copy(copy, args);
  msg_list_vmsg(sim_msg_handle, id, copy);
  va_end(copy);
  const int answer = report(id, args);
  va_end(args);
  return answer;
}

int sim_warning(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = report(id, args);
  va_end(args);
  ++sim_warning_count;
  return answer;
}

int sim_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = report(id, args);
  va_end(args);
  ++sim_error_count;
  return answer;
}

void sim_model_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  ++sim_warning_count;
}

// Does not go through report: the history line is written without the indent, and no counter
// changes. Returns 0 when debugging is off.
int sim_debug(msg_id id, ...) {
  if (!sim_debug_messages) return 0;
  va_list args, copy;
  va_start(args, id);
  va_copy(copy, args);
  const int answer = msg_vmsg(sim_msg_handle, id, args);
  sim_log_debug(id, copy);
  va_end(copy);
  va_end(args);
  return answer;
}

void sim_trace(const char* name) {
  if (!sim_debug_messages) return;
  const std::string text = std::string("Entering ") + name + "()";
  sim_debug(SIM_D_TRACE, text.c_str());
}

// Neither branch counts the error or writes it to the history here.
int sim_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  int answer = 0;
  if (!sim_internal_to_debug) {
    answer = msg_vmsg(sim_msg_handle, id, args);
  } else {
    // The caller's text is formatted first and sent on as an argument of SIM_A_TEXT, after a
    // separate prefix message.
    char buffer[kHistoryCopySize];
    char stripped[kHistoryCopySize];
    msg_vget_text_msg(sim_msg_handle, buffer, sizeof buffer, id, args);
    msg_strip_msg_names(stripped, buffer);
    msg_msg(sim_msg_handle, SIM_D_TRACE, "(Internal): ");
    answer = msg_msg(sim_msg_handle, SIM_A_TEXT, stripped);
  }
  va_end(args);
  return answer;
}

// Returns the code it was given, so a caller can report and return in one statement.
int sim_report_internal(const char* unit, const char* operation, int code) {
  sim_internal_error(SIM_I_INTERNAL, unit, operation);
  return code;
}

void sim_log_message(msg_id id, va_list args) { copy_to_history(id, args, "    "); }

void sim_log_debug(msg_id id, va_list args) { copy_to_history(id, args, ""); }

// --- Locations -------------------------------------------------------------------------------

std::string sim_node_name_text(std::uint32_t node) {
  // Node 0 and ids past the netlist's nodes give an empty name, so the reporters can pass on a
  // failed search unchecked.
  if (node == 0 || node >= sim_node_count || sim_snf_handle == SNA_NO_HANDLE) return "";
  char name[SNA_MAX_NAME + 1];
  sna_node_name(node, name, sim_snf_handle);
  return name;
}

// Follows an unnamed node forward through its first reader to that device's output, pin 0, until a
// node has a name. If node 40 is unnamed and its first reader drives node 52, which is named, the
// result is 52. The step limit ends the walk on a feedback loop of unnamed nodes; no name found
// gives 0.
std::uint32_t sim_find_node_with_netid(std::uint32_t node) {
  for (std::uint32_t steps = 0; node != 0 && node < sim_node_count && steps < sim_node_count; ++steps) {
    const snf_node* record = sna_map_node(node, sim_snf_handle);
    if (record == nullptr) return 0;
    if (record->first_name != 0) return node;
    const std::uint32_t reader = sim_first_reader(node);
    if (reader == 0) return 0;
    const sim_device_data* device = sim_get_device_data(reader);
    if (device == nullptr || device->record == nullptr || device->record->pin_count() == 0) return 0;
    node = device->record->pins()[0];
  }
  return 0;
}

std::uint16_t sim_locate_channel(std::uint16_t channel, sim_time time) {
  msg_location location;
  msg_clear_location(&location);
  location.kind = kChannelFileKind;
  ge_strncpy(location.file, sim_input_file, sizeof location.file);
  location.channel = channel;
  // During initialization the span is fixed at 1 to 0, whatever time was passed; otherwise it runs
  // from the given time to the current time.
  to_words(sim_initializing ? 1 : time, &location.start_time);
  to_words(sim_initializing ? 0 : sim_current_time, &location.end_time);
  msg_add_location(sim_msg_handle, &location);
  return channel;
}

namespace {

void locate_in_design(std::uint32_t node) {
  if (node >= sim_node_count) return;
  const snf_node* record = sna_map_node(node, sim_snf_handle);
  if (record == nullptr || record->first_name == 0) return;
  msg_location location;
  msg_clear_location(&location);
  ge_strncpy(location.node_path, sim_node_name_text(node).c_str(), sizeof location.node_path);
  hrw_location_to_hpath(hrw_get_project_tree_id(), &location);
  // The record's own numbers go in after the path lookup, and a zero leaves what the location
  // already holds.
  if (record->net_id != 0) location.net = record->net_id;
  if (record->line != 0) location.line = static_cast<std::int32_t>(record->line);
  if (record->column != 0) location.column = static_cast<std::int16_t>(record->column);
  msg_add_location(sim_msg_handle, &location);
}

void locate_in_channels(std::uint32_t node, sim_time time) {
  const sim_node_data* data = sim_get_node_data(node);
  if (data == nullptr) return;
  // The sign picks the table: above zero is an output buffer, which may feed several channels,
  // while zero or below is an input entry, so -3 means sim_input_nodes[3].
  if (data->channel_index > 0) {
    const std::size_t buffer = static_cast<std::size_t>(data->channel_index);
    if (buffer >= sim_output_transitions.size()) return;
    for (const sim_channel_cell* c = sim_output_transitions[buffer].channels; c != nullptr; c = c->next)
      sim_locate_channel(c->channel, c->channel != 0 ? time : sim_current_time);
    return;
  }
  // Without an input table there is no channel to show.
  const std::size_t entry = static_cast<std::size_t>(-data->channel_index);
  if (entry >= sim_input_nodes.size()) return;
  const std::uint16_t channel = entry == 0 ? 0 : sim_input_nodes[entry].channel;
  sim_locate_channel(channel, channel != 0 ? time : sim_current_time);
}

}  // namespace

// Ids from sim_node_count upward skip the name search and can only get channel locations, as
// locate_in_design turns them away. Without a project tree no location is attached. The flag sets
// which location is added first.
std::uint32_t sim_locate_node(std::uint32_t node, sim_time time, int design_first) {
  if (node < sim_node_count) node = sim_find_node_with_netid(node);
  if (node == 0 || hrw_get_project_tree_id() == nullptr) return node;
  if (design_first) locate_in_design(node);
  locate_in_channels(node, time);
  if (!design_first) locate_in_design(node);
  return node;
}

// Silent during initialization, unlike sim_locate_prn_clrn, which then shows the start time.
std::uint32_t sim_locate_contention(std::uint32_t node, sim_time time) {
  if (sim_initializing) return node;
  const std::uint32_t located = sim_locate_node(node, time, 0);
  sim_model_message(SIM_W_CONTENTION, sim_time_text(time).c_str(), sim_node_name_text(located).c_str());
  return node;
}

std::uint32_t sim_locate_prn_clrn(std::uint32_t node) {
  const std::uint32_t located = sim_locate_node(node, sim_current_time, 1);
  const sim_time shown = sim_initializing ? sim_start_time : sim_current_time;
  sim_model_message(SIM_W_PRESET_CLEAR, sim_time_text(shown).c_str(), sim_node_name_text(located).c_str());
  return node;
}

// The two times differ in use: data_time places the channel location, message_time appears in the
// text.
std::uint32_t sim_locate_sh(std::uint32_t node, sim_time data_time, sim_time message_time, int setup) {
  const std::uint32_t located = sim_locate_node(node, data_time, 0);
  sim_model_message(setup ? SIM_W_SETUP : SIM_W_HOLD, sim_time_text(message_time).c_str(),
                    sim_node_name_text(located).c_str());
  return node;
}

// A shared pulse filter's report is each member's.
std::uint32_t sim_locate_tch(std::uint32_t node, int high) {
  if (sim_initializing) return node;
  // Hides the file's own report function inside this body. It locates and then reports, so a
  // filter with three members gives three messages and three warnings.
  const auto report = [high](std::uint32_t n) {
    const std::uint32_t located = sim_locate_node(n, sim_current_time, 0);
    sim_model_message(SIM_W_PULSE_WIDTH, high ? "Clock high time" : "Clock low time",
                      sim_time_text(sim_current_time).c_str(), sim_node_name_text(located).c_str());
  };
  if (const std::vector<std::uint32_t>* members = sim_shared_members(node))
    for (std::uint32_t m : *members) report(m);
  else
    report(node);
  return node;
}
