// Command files: the runner parses a file one command at a time with the
// simpgf grammar and reports the parser's complaints with file locations;
// the interpreter carries out each command's item chain.  Files nest through
// COMMAND; the parser's input and tables are saved around a nested parse.

#include <sys/stat.h>

#include <strings.h>

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "pargen/pg_parser.h"
#include "simpgf_nodes.h"
#include "simw/sim_internal.h"

// The one parser environment. sim_begin_command_file initializes it afresh for each file, nested
// ones included, so a parse in progress must be put aside with with_parser_saved first.
pg_env sim_pg_env{};
// The path of the command file being run, read by sim_add_file_location. A nested file overwrites
// it, and sim_begin_command_file puts the caller's path back on its way out.
char sim_pg_source_file[SIM_PATH_SIZE] = "";
// 0 means no complaint. 1 is a fatal or internal parser error, which ends the file. 2 is a grammar
// or syntax error, after which parsing goes on but commands are no longer carried out. Once it is
// 1 the callbacks leave it alone, so a 2 cannot replace it.
int sim_parsing_error = 0;
// The radix for values that carry no radix word of their own, changed by the RADIX command.
// sim_begin_command_file does not save it, so a RADIX in a nested file stays in force for the
// caller.
int parser_radix = SCA_HEX;

namespace {

constexpr const char* kUnit = "simcommd";
// The longest time text accepted, in characters. The buffers are 16 bytes larger, which leaves
// room for the terminator and the default unit.
constexpr int kTimeText = 31;
constexpr std::size_t kGroupValueText = 96;
constexpr std::size_t kEchoLine = 255;
constexpr int kFileTypeSif = 62;

// Item codes of the grammar (simpgf.grm).
enum : std::int32_t {
  // The values must agree with the grammar that pg_start loads, because the first item's symbol
  // alone selects the handler. The operator codes from C_OP_FIRST to C_OP_LAST must also stay
  // consecutive, since sim_decode_condition uses them as an index.
  C_END = 0, C_NO_EFFECT = 42, C_BREAK_CREATE = 99, C_BREAK_LIST = 120, C_BREAK_DELETE = 123,
  C_TIME_CONDITION = 134, C_NODE_CONDITION = 146, C_END_ARGS = 164, C_END_ARGS2 = 118,
  C_OP_FIRST = 170, C_OP_LAST = 176, C_CHANNEL = 177, C_CHECK_ON = 193, C_CHECK_OFF = 194, C_RESET = 195,
  C_CONTINUE = 199, C_ECHO = 206, C_COMMAND = 218, C_FORCE_STICK = 235, C_FORCE_UNSTICK = 241,
  C_FORCE_LIST = 244, C_GLITCH = 254, C_GROUP_CREATE = 272, C_GROUP_LIST = 278, C_GROUP_INITIALIZE = 281,
  C_GROUP_DELETE = 297, C_GROUP_VALUE = 300, C_HISTORY_CREATE = 325, C_HISTORY_ON = 328, C_HISTORY_OFF = 329,
  C_INITIALIZE_READ = 344, C_INITIALIZE_WRITE = 347, C_LOG_CREATE = 357, C_LOG_ON = 360, C_LOG_OFF = 361,
  C_NETLIST = 362, C_NODE_LIST = 379, C_NODE_INITIALIZE = 381, C_NODE_VALUE = 387, C_OSCILLATION = 389,
  C_QUIT = 401, C_RADIX = 404, C_RADIX_WORD = 410, C_TABLE = 440, C_RESET_ALL = 446, C_SAVE_READ = 457,
  C_SAVE_WRITE = 460, C_SETUP = 471, C_SETUP2 = 472, C_SIMULATE = 473, C_START_TIME = 485, C_STATUS = 493,
  C_DELAY = 498, C_VECTOR = 505, C_WAVEFORM = 512, C_GROUP_VALUE_TEXT = 562, C_NAME = 568, C_ECHO_TEXT = 584,
  C_ECHO_TIME = 590, C_FILE_NAME = 600, C_NODE_LEVEL = 612,
};

// What a command file that did not run to its end answers.
constexpr int kFileFailed = 5;

// The command files being run, outermost first (a file may not call one of them).
std::vector<std::string> active_files;

int internal(const char* operation) { return sim_report_internal(kUnit, operation); }

// Gives an empty string for an absent item or an item without text, so handlers can pass the
// result straight to string functions.
const char* text_of(const pg_tree* item) { return item != nullptr && item->text != nullptr ? item->text : ""; }

// A time text with the default unit: 1 converted, 0 refused (E-25-20
// reported), -1 a unit the time reader does not know (time 0).
int command_time(const pg_tree* item, sim_time* time) {
  *time = 0;
  char text[kTimeText + 16];
  const char* given = text_of(item);
  // The length is tested before the copy, so snprintf below cannot cut a time short and turn it
  // into a different, valid one. 31 characters pass and 32 are refused.
  if (std::strlen(given) > static_cast<std::size_t>(kTimeText)) {
    sim_add_file_location(static_cast<std::uint32_t>(item->line), given);
    sim_error(SIM_E_TIME_UNIT, given, "ns");
    return 0;
  }
  std::snprintf(text, sizeof text, "%s", given);
  // The unit is added in the local copy, which leaves the item's own text as the user wrote it for
  // the messages.
  if (!sim_add_default_time_unit(text, "ns")) {
    sim_add_file_location(static_cast<std::uint32_t>(item->line), given);
    sim_error(SIM_E_TIME_UNIT, given, "ns");
    return 0;
  }
  return sim_parse_time(text, time) ? 1 : -1;
}

bool has_wildcards(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// A pattern that matched nothing and a plain name that matched nothing get different warnings.
// Both are only warnings, so the command file goes on.
void no_match(const pg_tree* item) {
  sim_add_file_location(static_cast<std::uint32_t>(item->line), text_of(item));
  sim_warning(has_wildcards(text_of(item)) ? SIM_W_NO_MATCH : SIM_W_GROUP_IGNORED, text_of(item));
}

// The answer is 0 so that a handler can return it directly and end the command file, as COMMAND
// and VECTOR do. CHANNEL and INITIALIZE READ drop it and answer 1, so the file continues.
int file_missing(const pg_tree* item, const char* path) {
  sim_add_file_location(static_cast<std::uint32_t>(item->line), text_of(item));
  sim_error(SIM_F_CANT_CREATE, path);
  return 0;
}

// --- Handlers ----------------------------------------------------------------------------

int sim_process_break_add(const pg_tree* first) {
  const pg_tree* item = first->next;
  if (item == nullptr) return 1;
  const std::string name = std::string(text_of(item)).substr(0, 1023);
  std::vector<std::string> names, values;
  std::vector<int> operators, radixes;
  std::vector<std::array<std::uint16_t, 3>> times;
  std::vector<bool> is_time;
  // Items between the name and the first condition marker are passed over. A chain without a
  // marker gives a breakpoint with zero conditions.
  for (item = item->next; item != nullptr && item->symbol != C_TIME_CONDITION && item->symbol != C_NODE_CONDITION;)
    item = item->next;
  while (item != nullptr && (item->symbol == C_TIME_CONDITION || item->symbol == C_NODE_CONDITION)) {
    const bool time = item->symbol == C_TIME_CONDITION;
    item = item->next;
    if (!time && item != nullptr) {
      names.push_back(std::string(text_of(item)).substr(0, 1023));
      item = item->next;
    } else {
      // A time condition has no name item, so this fixed name takes its place and keeps the arrays
      // in step.
      names.push_back(".TIME");
    }
    // When the chain ends before the operator, the code is the same 7 that sim_decode_condition
    // gives for a symbol outside the operator range.
    operators.push_back(item != nullptr ? sim_decode_condition(item->symbol) : 7);
    if (item != nullptr) item = item->next;
    const pg_tree* value = item;
    if (item != nullptr) item = item->next;
    // A radix word applies only to the condition it follows. The next condition starts again from
    // parser_radix.
    int radix = parser_radix;
    if (item != nullptr && item->symbol == C_RADIX_WORD) {
      radix = sim_decode_radix(text_of(item));
      item = item->next;
    }
    radixes.push_back(radix);
    is_time.push_back(time);
    values.push_back(std::string(text_of(value)).substr(0, 1023));
    std::array<std::uint16_t, 3> words{0, 0, 0};
    if (time && value != nullptr) {
      sim_time t = 0;
      command_time(value, &t);
      // The time is handed over as three 16-bit words, lowest first. For example, 0x123456789A
      // becomes 0x789A, 0x3456, 0x0012.
      words = {static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t >> 16), static_cast<std::uint16_t>(t >> 32)};
    }
    times.push_back(words);
  }
  // The pointers are collected only now that the vectors have stopped growing. A pointer taken
  // inside the loop above could dangle once a push_back moved the strings or word arrays.
  std::vector<const char*> name_ptrs;
  std::vector<const void*> value_ptrs;
  for (std::size_t i = 0; i < names.size(); ++i) {
    name_ptrs.push_back(names[i].c_str());
    // What the pointer leads to depends on the condition: three words for a time, text for a node
    // value.
    value_ptrs.push_back(is_time[i] ? static_cast<const void*>(times[i].data()) : values[i].c_str());
  }
  sim_add_breakpoint(name.c_str(), static_cast<int>(names.size()), name_ptrs.data(), operators.data(),
                     value_ptrs.data(), radixes.data());
  return 1;
}

int sim_process_break(const pg_tree* first) {
  const pg_tree* arg = first->next;
  switch (first->symbol) {
    case C_BREAK_CREATE: return sim_process_break_add(first);
    case C_BREAK_LIST:
      if (arg != nullptr) sim_list_breakpoints(text_of(arg));
      return 1;
    default:
      if (arg != nullptr) sim_delete_breakpoint(text_of(arg));
      return 1;
  }
}

int sim_process_channel(const pg_tree* first) {
  const pg_tree* arg = first->next;
  // Without a file name the command goes back to the default channel file.
  if (arg == nullptr || arg->symbol != C_FILE_NAME) {
    sim_set_default_channel();
    return 1;
  }
  char path[GE_PATH_SIZE];
  // The copy is needed because sim_resolve_path rewrites its argument in place and expects a
  // buffer of GE_PATH_SIZE.
  ge_strncpy(path, text_of(arg), sizeof path);
  if (!sim_resolve_path(path, SIM_FT_SCF)) {
    file_missing(arg, path);
    return 1;
  }
  sim_set_input_filename(path, 1);
  return 1;
}

// Runs work with the parser's input and tables set aside: 0 when they could
// not be saved or restored.
template <class Work>
int with_parser_saved(Work work, int* result) {
  pg_saved_state* saved = pg_save(&sim_pg_env);
  if (saved == nullptr) {
    sim_error(SIM_I_PARSER_SAVE);
    return 0;
  }
  *result = work();
  // A failed restore overrides a successful work, because the outer file could not be parsed any
  // further.
  if (!pg_restore(&sim_pg_env, saved)) {
    sim_error(SIM_I_PARSER_RESTORE);
    return 0;
  }
  return 1;
}

// Converts a vector file to a channel file and makes it the input. Unlike CHANNEL, a file that
// cannot be found or converted answers 0 and ends the command file, so the commands after it do
// not run on the previous input.
int sim_process_vector(const pg_tree* first) {
  const pg_tree* arg = first->next;
  char path[GE_PATH_SIZE];
  if (arg == nullptr || arg->symbol != C_FILE_NAME) {
    const char* design = ge_get_design_name();
    ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(SIM_FT_VEC));
  } else {
    ge_strncpy(path, text_of(arg), sizeof path);
    if (!sim_resolve_path(path, SIM_FT_VEC)) return file_missing(arg, path);
  }
  int converted = 0;
  if (!with_parser_saved([&] { return sim_vec_to_scf(path); }, &converted)) return 0;
  if (!converted) return 0;
  sim_set_input_filename(path, 1);
  return 1;
}

int sim_process_table(const pg_tree* first) {
  const pg_tree* arg = first->next;
  // The extension is replaced, not appended, even when the user gave one. Without an argument the
  // table takes its name from the input file.
  const std::string table = sim_path_with_ext(
      arg != nullptr && arg->symbol == C_FILE_NAME ? text_of(arg) : sim_input_file, ge_get_file_ext(SIM_FT_TBL));
  sim_append_hist("TABLE %s\n", table.c_str());
  // After a checked run the simulated levels are in the copy, while the input file holds the
  // expected ones. expected_open, set by sim_end_check_outputs, tells that such a copy exists, and
  // the table is then made from it.
  const std::string channel = (sim_options & SIM_OPT_CHECK_OUTPUTS) && sim_globals.expected_open
                                  ? sim_check_copy_path()
                                  : sim_path_with_ext(sim_input_file, ge_get_file_ext(SIM_FT_SCF));
  sim_scf_to_tbl(channel.c_str(), table.c_str());
  return 1;
}

int sim_process_history(const pg_tree* first) {
  // ON and OFF keep the current history file. Only the create form below chooses a new path.
  if (first->symbol == C_HISTORY_ON) {
    sim_set_history(1, 0, sim_history_file);
    return 1;
  }
  if (first->symbol == C_HISTORY_OFF) {
    sim_set_history(0, 0, sim_history_file);
    return 1;
  }
  char path[GE_PATH_SIZE];
  const pg_tree* arg = first->next;
  if (arg != nullptr && arg->symbol == C_FILE_NAME) {
    ge_strncpy(path, text_of(arg), sizeof path);
    // The result is not tested because the history file need not exist yet. The path is filled in
    // either way.
    sim_resolve_path(path, SIM_FT_HST);
  } else {
    const char* design = ge_get_design_name();
    ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(SIM_FT_HST));
  }
  sim_set_history(1, 1, path);
  // A new history begins with the input in use. If that came from a vector file, the vector file
  // is named instead of the channel file.
  if (sim_orig_input[0] != '\0') sim_append_hist("VECTOR %s\n", sim_orig_input);
  else sim_append_hist("CHANNEL %s\n", sim_input_file);
  return 1;
}

int sim_process_initialize(const pg_tree* first) {
  const pg_tree* arg = first->next;
  char path[GE_PATH_SIZE];
  ge_strncpy(path, text_of(arg), sizeof path);
  const bool exists = sim_resolve_path(path, kFileTypeSif);
  if (first->symbol == C_INITIALIZE_READ) {
    sim_append_hist("INITIALIZE READ %s\n", text_of(arg));
    // The comma drops the 0 from file_missing, so an initial state that cannot be found is
    // reported and the command file goes on.
    if (!exists) return file_missing(arg, path), 1;
    sim_restore_initial_state(path);
    return 1;
  }
  sim_append_hist("INITIALIZE WRITE %s\n", text_of(arg));
  // For writing, a file that does not exist yet is normal, so exists is not consulted here.
  if (sim_save_initial_state(path, kFileTypeSif) != SIM_OK) {
    sim_add_file_location(static_cast<std::uint32_t>(arg->line), text_of(arg));
    sim_error(SIM_F_CANT_WRITE_FILE, path);
  }
  return 1;
}

int sim_process_command_file(const pg_tree* first) {
  const pg_tree* arg = first->next;
  sim_append_hist("COMMAND %s\n", text_of(arg));
  char path[GE_PATH_SIZE];
  ge_strncpy(path, text_of(arg), sizeof path);
  if (!sim_resolve_path(path, SIM_FT_CMD)) return file_missing(arg, text_of(arg));
  // Both sides are normalized paths, so different spellings of one file compare alike. If A runs B
  // and B asks for A, the list holds A and B and the call is refused. Running B twice in a row
  // from A is allowed, because B leaves the list when it ends.
  for (const std::string& active : active_files) {
    if (ge_strcmp_paths(active.c_str(), path) == 0) {
      sim_add_file_location(static_cast<std::uint32_t>(arg->line), text_of(arg));
      sim_error(SIM_F_COMMAND_ITSELF, path);
      return 0;
    }
  }
  int r = SIM_OK;
  if (!with_parser_saved([&] { return sim_begin_command_file(path); }, &r)) return 0;
  // Any failure in the nested file, and also a QUIT there, becomes 0 here and so ends the calling
  // file too.
  return r == SIM_OK ? 1 : 0;
}

// Handles GLITCH and OSCILLATION alike. The interval is the text of the command item itself, not
// of a following one. Every outcome answers 1, so a bad interval is reported, the setting keeps
// its value and the file continues.
int sim_process_check_interval(const pg_tree* first, bool glitch) {
  const char* what = glitch ? "GLITCH" : "OSCILLATION";
  const char* given = text_of(first);
  char text[kTimeText + 16];
  if (std::strlen(given) > static_cast<std::size_t>(kTimeText)) {
    sim_add_file_location(static_cast<std::uint32_t>(first->line), given);
    sim_error(SIM_E_BAD_INTERVAL, what, given);
    return 1;
  }
  std::snprintf(text, sizeof text, "%s", given);
  if (!sim_add_default_time_unit(text, "ns")) {
    sim_add_file_location(static_cast<std::uint32_t>(first->line), given);
    sim_error(SIM_E_TIME_UNIT, given, "ns");
    return 1;
  }
  sim_time time = 0;
  if (!sim_parse_time(text, &time)) {
    sim_add_file_location(static_cast<std::uint32_t>(first->line), given);
    sim_error(SIM_E_BAD_INTERVAL, what, given);
    return 1;
  }
  // Oscillation detection stays on for a functional netlist.
  if (!glitch && time == 0 && sim_globals.functional_netlist) return 1;
  // A zero interval switches the detection off and a positive one switches it on. The text passed
  // along is the local copy with the unit added.
  if (glitch) sim_set_glitch_detection(time > 0 ? 1 : 0, text);
  else sim_set_oscillation_detection(time > 0 ? 1 : 0, text);
  return 1;
}

int sim_process_sethold(const pg_tree* first) {
  const char* text = text_of(first);
  if (strcasecmp(text, "ON") == 0) sim_set_setup_hold_detection(1);
  else if (strcasecmp(text, "OFF") == 0) sim_set_setup_hold_detection(0);
  else internal("sim_process_sethold");
  return 1;
}

int sim_process_node_init(const pg_tree* first) {
  // The level is looked up in a pass of its own, so the names can be handled wherever it stands in
  // the chain. One level serves all the names, and the last one found counts.
  const pg_tree* level = nullptr;
  for (const pg_tree* i = first->next; i != nullptr; i = i->next)
    if (i->symbol == C_NODE_LEVEL) level = i;
  if (level == nullptr) return 1;
  for (const pg_tree* i = first->next; i != nullptr; i = i->next)
    if (i->symbol == C_NAME) sim_initialize_node(text_of(i), text_of(level));
  return 1;
}

int sim_process_group_init(const pg_tree* first) {
  const pg_tree* value = nullptr;
  for (const pg_tree* i = first->next; i != nullptr; i = i->next)
    if (i->symbol == C_GROUP_VALUE_TEXT) value = i;
  if (value == nullptr) return 1;
  // 96 characters are still accepted. A longer value is refused as a whole, so none of the named
  // groups is initialized.
  if (std::strlen(text_of(value)) > kGroupValueText) {
    sim_add_file_location(static_cast<std::uint32_t>(value->line), text_of(value));
    sim_warning(SIM_W_TOO_LONG, "GROUP INITIALIZE");
    return 1;
  }
  for (const pg_tree* i = first->next; i != nullptr; i = i->next) {
    if (i->symbol != C_NAME) continue;
    int radix = parser_radix;
    // The radix word belongs to the name directly before it, so groups in one command can read the
    // same value text in different radixes.
    if (i->next != nullptr && i->next->symbol == C_RADIX_WORD) radix = sim_decode_radix(text_of(i->next));
    sim_initialize_group(text_of(i), text_of(value), radix);
  }
  return 1;
}

int sim_process_nodes(const pg_tree* first) {
  const pg_tree* arg = first->next;
  if (!sim_history_active || arg == nullptr) return 1;
  // Held until the function returns, since both the search and the printing below read the
  // netlist.
  sim_netlist_lock lock;
  if (!lock.held()) return 1;
  // The nodes are collected before anything is printed, so the table heading appears only when
  // there is at least one row.
  std::vector<std::uint32_t> nodes;
  for (std::uint32_t node = sna_find_node(0, text_of(arg), sim_snf_handle); node != 0;
       node = sna_find_node(node, text_of(arg), sim_snf_handle)) {
    if (!sim_match_conditions(31, node)) continue;
    nodes.push_back(node);
    // An output or bidirectional pin and its companion, numbered one higher, are listed once. If
    // node 12 has companion 13, only 12 is kept and the search resumes from 13.
    if (sna_output_or_bidir_pin(node, sim_snf_handle) && sim_is_companion(node, node + 1)) ++node;
  }
  if (nodes.empty()) {
    no_match(arg);
    return 1;
  }
  sim_append_hist("   Type  Level  Name\n");
  sim_append_hist("   ----  -----  ----\n");
  for (std::uint32_t node : nodes)
    sim_append_hist("    %s    %c     %s \n", sim_decode_type(node), sim_level_to_char(sim_get_node_data(node)->level),
                    sim_node_name_text(node).c_str());
  return 1;
}

int sim_process_group(const pg_tree* first) {
  const pg_tree* arg = first->next;
  if (!sim_history_active || arg == nullptr) return 1;
  char** names = nullptr;
  char** values = nullptr;
  int count = 0;
  if (sim_grp_find_groups(text_of(arg), parser_radix, &names, &values, &count) != 1) return 1;
  // A count of zero is still a successful search, so it leads to the warning and the lists are
  // released as usual.
  if (count == 0) no_match(arg);
  for (int i = 0; i < count; ++i) {
    if (first->symbol == C_GROUP_LIST) sim_grp_list_group(names[i]);
    else sim_append_hist("   Value of group '%s' is %s\n", names[i], values[i]);
  }
  sim_free_lists(names, values, count);
  return 1;
}

// The current values of the groups matching name, else the levels of the nodes.
bool sim_echo_symbols(const pg_tree* item, int radix, std::string& line) {
  char** names = nullptr;
  char** values = nullptr;
  int count = 0;
  if (sim_grp_find_groups(text_of(item), radix, &names, &values, &count) == 1 && count > 0) {
    for (int i = 0; i < count; ++i) line += values[i];
    sim_free_lists(names, values, count);
    return true;
  }
  if (sim_find_nodes(text_of(item), 31, &names, &values, &count) == 1 && count > 0) {
    for (int i = 0; i < count; ++i) line += values[i];
    sim_free_lists(names, values, count);
    return true;
  }
  return false;
}

int sim_process_echo(const pg_tree* first) {
  if (!sim_history_active) return 1;
  std::string line;
  // Either end marker closes the arguments. A radix word gets no case of its own below, because
  // the name before it has already used it.
  for (const pg_tree* i = first->next; i != nullptr && i->symbol != C_END_ARGS && i->symbol != C_END_ARGS2;
       i = i->next) {
    if (sim_parsing_error != 0) return 1;
    switch (i->symbol) {
      case C_ECHO_TEXT: line += text_of(i); break;
      case C_ECHO_TIME: line += sim_time_text(sim_current_time); break;
      case C_NAME: {
        const int radix =
            i->next != nullptr && i->next->symbol == C_RADIX_WORD ? sim_decode_radix(text_of(i->next)) : parser_radix;
        if (!sim_echo_symbols(i, radix, line)) no_match(i);
        break;
      }
      default: break;
    }
  }
  // 255 characters are printed, while 256 give a warning and no output, not a shortened line.
  if (line.size() > kEchoLine) {
    const pg_tree* at = first->next != nullptr ? first->next : first;
    sim_add_file_location(static_cast<std::uint32_t>(at->line), "ECHO");
    sim_warning(SIM_W_TOO_LONG, "ECHO");
    return 1;
  }
  sim_append_hist("%s\n", line.c_str());
  return 1;
}

// Takes four forms: no time, a duration, a start with an end, or an end alone. A refused time
// returns before anything is set or started.
int sim_process_simulate(const pg_tree* first) {
  const pg_tree* a = first->next;
  const pg_tree* b = a != nullptr ? a->next : nullptr;
  sim_time start = 0, end = 0;
  if (a == nullptr) {
    // Without a time the run goes to the end of the channel file. If no channel is loaded or the
    // read lock is not granted, the end time stays as it was and the simulation starts all the
    // same.
    if (sim_globals.channel_loaded) {
      scf_info info{};
      if (sca_begin_read(sim_globals.channel_handle) == SCA_OK) {
        sca_get_scf_info(sim_globals.channel_handle, &info);
        sca_end_read(sim_globals.channel_handle);
        sim_set_end_time(info.end_time);
        sim_change_end_time(info.end_time);
      }
    }
  } else if (a->symbol != C_START_TIME) {
    if (command_time(a, &end) == 0) return 1;
    // A single time of this kind counts from the current time: at 50 ns, a value of 100 ns gives
    // an end time of 150 ns.
    end += sim_current_time;
    sim_set_end_time(end);
    sim_change_end_time(end);
  } else if (b != nullptr) {
    // Both times are converted before either is set, so a refused end time does not leave a new
    // start time behind.
    if (command_time(a, &start) == 0 || command_time(b, &end) == 0) return 1;
    sim_set_start_time(start);
    sim_change_start_time(start);
    sim_set_end_time(end);
    sim_change_end_time(end);
  } else {
    // With one item only, C_START_TIME carries an absolute end time, and the current time is not
    // added.
    if (command_time(a, &end) == 0) return 1;
    sim_set_end_time(end);
    sim_change_end_time(end);
  }
  sim_start_simulation();
  return 1;
}

// These commands are still accepted by the grammar but only give a warning, so old command files
// keep running. A code routed here without its own case is reported as SAVE WRITE.
int sim_process_obsolete(const pg_tree* first) {
  const char* words = "";
  switch (first->symbol) {
    case C_CONTINUE: words = "CONTINUE"; break;
    case C_FORCE_STICK: words = "FORCE STICK"; break;
    case C_FORCE_UNSTICK: words = "FORCE UNSTICK"; break;
    case C_FORCE_LIST: words = "FORCE LIST"; break;
    case C_LOG_CREATE: words = "LOG CREATE"; break;
    case C_LOG_ON: words = "LOG ON"; break;
    case C_LOG_OFF: words = "LOG OFF"; break;
    case C_STATUS: words = "STATUS"; break;
    case C_DELAY: words = "DELAY"; break;
    case C_WAVEFORM: words = "WAVEFORM"; break;
    case C_GROUP_CREATE: words = "GROUP CREATE"; break;
    case C_GROUP_DELETE: words = "GROUP DELETE"; break;
    case C_SAVE_READ: words = "SAVE READ"; break;
    default: words = "SAVE WRITE"; break;
  }
  sim_add_file_location(static_cast<std::uint32_t>(first->line), words);
  sim_warning(SIM_W_OBSOLETE, words);
  return 1;
}

// --- Parser callbacks --------------------------------------------------------------------

void* sim_pg_alloc(pg_env*, std::size_t size) { return sim_alloc(size); }
// sim_free_func takes the address of a pointer, and here that is the parameter's own. The parser's
// pointer is not touched.
void sim_pg_free(pg_env*, void* block) { sim_free_func(&block); }

void format_text(char* text, std::size_t size, const char* format, va_list args) {
  std::vsnprintf(text, size, format, args);
}

void sim_pg_parser_fatal_error(pg_env*, const char* format, ...) {
  // After a fatal or internal error further complaints are dropped, so one cause does not bring a
  // series of follow-up messages.
  if (sim_parsing_error == 1) return;
  char text[256];
  va_list args;
  va_start(args, format);
  format_text(text, sizeof text, format, args);
  va_end(args);
  sim_error(SIM_F_PARSER, text);
  sim_parsing_error = 1;
}

void sim_pg_parser_internal_error(pg_env*, const char* text) {
  if (sim_parsing_error == 1) return;
  sim_error(SIM_I_PARSER, text);
  sim_parsing_error = 1;
}

void sim_pg_parser_grammar_error(pg_env*, const char* text) {
  if (sim_parsing_error == 1) return;
  sim_error(SIM_I_GRAMMAR, text);
  sim_parsing_error = 2;
}

void sim_pg_parser_syntax_error(pg_env*, int line, const char* expected, const char* near_text) {
  if (sim_parsing_error == 1) return;
  char text[256];
  int n = std::snprintf(text, sizeof text, "Syntax Error: '%s' on line %d", expected, line);
  // The nearby text is added only if the first part fitted into the buffer. snprintf returns the
  // length it needed, so without this test n could point past the end and the remaining size would
  // wrap around.
  if (near_text != nullptr && near_text[0] != '\0' && n > 0 && n < static_cast<int>(sizeof text))
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", near '%s'", near_text);
  sim_add_file_location(static_cast<std::uint32_t>(line), near_text);
  sim_error(SIM_E_SYNTAX, text);
  sim_parsing_error = 2;
}

// The path made absolute, without "." and ".." and with single slashes.
std::string normal_path(const std::string& path) {
  char buffer[GE_PATH_SIZE];
  ge_strncpy(buffer, path.c_str(), sizeof buffer);
  ge_GetAbsolutePath(buffer);
  std::string out;
  for (const char* p = buffer; *p != '\0'; ++p)
    if (!(*p == '/' && !out.empty() && out.back() == '/')) out += *p;
  return out;
}

// Only a regular file counts, so a directory of the same name is not taken for an input.
bool file_exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// --- Services ----------------------------------------------------------------------------------

std::uint32_t sim_add_file_location(std::uint32_t line, const char* text) {
  msg_location location;
  msg_clear_location(&location);
  location.kind = MSG_SRC_TEXT;
  ge_strncpy(location.file, sim_pg_source_file, sizeof location.file);
  location.line = static_cast<std::int32_t>(line);
  location.column = 1;
  if (text != nullptr) ge_strncpy(location.node_name, text, sizeof location.node_name);
  msg_add_location(sim_msg_handle, &location);
  return line;
}

int sim_decode_radix(const char* text) {
  std::string upper = text != nullptr ? text : "";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // HEX has to be tested before DEC, because HEXADECIMAL contains both.
  if (upper.find("HEX") != std::string::npos) return SCA_HEX;
  if (upper.find("DEC") != std::string::npos) return SCA_DECIMAL;
  if (upper.find("OCT") != std::string::npos) return SCA_OCTAL;
  if (upper.find("BIN") != std::string::npos) return SCA_BINARY;
  // A radix word spelt by its first letter, as in vector files.
  switch (upper.empty() ? '\0' : upper[0]) {
    case 'H': return SCA_HEX;
    case 'D': return SCA_DECIMAL;
    case 'O': return SCA_OCTAL;
    case 'B': return SCA_BINARY;
    default: break;
  }
  sim_error(SIM_I_BAD_RADIX, "sim_decode_radix");
  return SCA_DECIMAL;
}

// Maps an operator item to its breakpoint code by position: 172 is the third operator code, index
// 2, and gives SIM_BREAK_LESS. The table order must follow the grammar, and any code outside the
// range gives 7.
int sim_decode_condition(int code) {
  static const int kOperators[] = {SIM_BREAK_EQUAL,      SIM_BREAK_NOT_EQUAL,   SIM_BREAK_LESS,   SIM_BREAK_GREATER,
                                   SIM_BREAK_LESS_EQUAL, SIM_BREAK_GREATER_EQUAL, SIM_BREAK_BECOMES};
  return code >= C_OP_FIRST && code <= C_OP_LAST ? kOperators[code - C_OP_FIRST] : 7;
}

// Rewrites name, a buffer of GE_PATH_SIZE, as a full normalized path and answers whether that file
// exists. A relative name is taken from the design's directory, not the process's working
// directory: sub/../run with the design in /work becomes /work/run.
int sim_resolve_path(char* name, int file_type) {
  char project[GE_PATH_SIZE];
  const char* design = ge_get_design_name();
  ge_get_src_path(project, design != nullptr ? design : "", ge_get_file_ext(file_type));
  char project_dir[GE_PATH_SIZE], dir[GE_PATH_SIZE], base[GE_PATH_SIZE], ext[GE_PATH_SIZE];
  ge_splitpath(project, nullptr, project_dir, nullptr, nullptr);
  ge_splitpath(name, nullptr, dir, base, ext);
  std::string path = dir[0] == '/' ? std::string(dir) : std::string(project_dir) + "/" + dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += std::string(base) + ext;
  char normal[GE_PATH_SIZE];
  ge_strncpy(normal, normal_path(path).c_str(), sizeof normal);
  bool exists = file_exists(normal);
  // The name is tried as given first, and the type's extension is added only if it has none. When
  // neither exists, name keeps the extended form, which is what commands that create a file then
  // use.
  if (!exists && ext[0] == '\0') {
    std::string with = std::string(normal) + "." + ge_get_file_ext(file_type);
    ge_strncpy(normal, with.c_str(), sizeof normal);
    exists = file_exists(normal);
  }
  ge_strncpy(name, normal, GE_PATH_SIZE);
  return exists ? 1 : 0;
}

// Answers 1 to continue with the next command and 0 to end the command file. The chain must not be
// null, and it still belongs to the caller.
int sim_process_commands(const pg_tree* first) {
  switch (first->symbol) {
    case C_BREAK_CREATE:
    case C_BREAK_LIST:
    case C_BREAK_DELETE: return sim_process_break(first);
    case C_CHANNEL: return sim_process_channel(first);
    case C_CHECK_ON: sim_set_check_outputs(1); return 1;
    case C_CHECK_OFF: sim_set_check_outputs(0); return 1;
    case C_RESET:
    case C_RESET_ALL: return sim_reset_state() ? 1 : 0;
    case C_ECHO: return sim_process_echo(first);
    case C_COMMAND: return sim_process_command_file(first);
    case C_GLITCH: return sim_process_check_interval(first, true);
    case C_OSCILLATION: return sim_process_check_interval(first, false);
    case C_GROUP_LIST:
    case C_GROUP_VALUE: return sim_process_group(first);
    case C_GROUP_INITIALIZE: return sim_process_group_init(first);
    case C_HISTORY_CREATE:
    case C_HISTORY_ON:
    case C_HISTORY_OFF: return sim_process_history(first);
    case C_INITIALIZE_READ:
    case C_INITIALIZE_WRITE: return sim_process_initialize(first);
    case C_NETLIST:
      sim_add_file_location(static_cast<std::uint32_t>(first->line), "NETLIST");
      sim_error(SIM_F_NETLIST_COMMAND, "NETLIST");
      return 0;
    case C_NODE_LIST:
    case C_NODE_VALUE: return sim_process_nodes(first);
    case C_NODE_INITIALIZE: return sim_process_node_init(first);
    // Ends the file by the same route as a failed command, so sim_begin_command_file answers
    // kFileFailed for it as well.
    case C_QUIT: return 0;
    case C_NO_EFFECT: return 1;
    case C_RADIX:
      if (first->next != nullptr) parser_radix = sim_decode_radix(text_of(first->next));
      return 1;
    case C_TABLE: return sim_process_table(first);
    case C_SETUP:
    case C_SETUP2: return sim_process_sethold(first);
    case C_SIMULATE: return sim_process_simulate(first);
    case C_VECTOR: return sim_process_vector(first);
    case C_CONTINUE: case C_FORCE_STICK: case C_FORCE_UNSTICK: case C_FORCE_LIST: case C_LOG_CREATE:
    case C_LOG_ON: case C_LOG_OFF: case C_STATUS: case C_DELAY: case C_WAVEFORM: case C_GROUP_CREATE:
    case C_GROUP_DELETE: case C_SAVE_READ: case C_SAVE_WRITE: return sim_process_obsolete(first);
    default:
      internal("sim_process_commands");
      return 1;
  }
}

void sim_pg_init_functions() {
  pg_init(&sim_pg_env);
  pg_set_alloc(&sim_pg_env, sim_pg_alloc);
  pg_set_free(&sim_pg_env, sim_pg_free);
  pg_set_parser_fatal_error(&sim_pg_env, sim_pg_parser_fatal_error);
  pg_set_parser_internal_error(&sim_pg_env, sim_pg_parser_internal_error);
  pg_set_parser_grammar_error(&sim_pg_env, sim_pg_parser_grammar_error);
  pg_set_parser_syntax_error(&sim_pg_env, sim_pg_parser_syntax_error);
}

// Runs one file from start to end. The source path, the command mode and the list of active files
// are changed on entry and put back at the single exit, so an early return added in between would
// leave them wrong for the caller.
int sim_begin_command_file(const char* path) {
  const std::string saved_source = sim_pg_source_file;
  const int saved_mode = sim_command_mode;
  // An outermost file starts with a clean parse state.
  if (active_files.empty()) sim_parsing_error = 0;
  ge_strncpy(sim_pg_source_file, path, sizeof sim_pg_source_file);
  sim_command_mode = 1;
  active_files.push_back(normal_path(path));
  int result = SIM_OK;
  {
    sim_status_text status("Executing Command File...");
    sim_pg_init_functions();
    std::FILE* file = std::fopen(path, "rb");
    char grammar[GE_PATH_SIZE];
    if (file == nullptr) {
      sim_error(SIM_S_CANT_READ, path);
      result = kFileFailed;
    } else if (ge_get_exe_path(grammar, "simpgf", ge_get_file_ext(29)) != 0) {
      sim_error(SIM_S_CANT_READ, grammar);
      result = kFileFailed;
    } else if (!pg_start(&sim_pg_env, grammar)) {
      result = kFileFailed;
    } else {
      int line = 1;
      // Set by the first grammar or syntax error and not cleared again. With an error in the
      // second of three commands, the first is carried out, the second is reported, the third is
      // only parsed for further errors, and the file answers kFileFailed.
      bool skipping = false;
      bool done = false;
      while (!done && sim_parsing_error != 1) {
        // Remembered so that progress can be measured by input consumed, as a null chain alone may
        // also come from a command skipped after an error.
        const std::int64_t before = sim_pg_env.consumed;
        pg_tree* chain = pg_fparse(&sim_pg_env, file, simpgf_grammar::START_sim_command, &line);
        // A parse that read nothing cannot get further.
        if (chain == nullptr && sim_pg_env.consumed == before) {
          result = kFileFailed;
          done = true;
        }
        if (sim_parsing_error == 1) {
          result = kFileFailed;
        } else {
          const bool reported = sim_parsing_error == 2;
          if (reported) {
            skipping = true;
            result = kFileFailed;
            // Cleared so that an error in the next command can be told from this one.
            sim_parsing_error = 0;
          }
          if (chain == nullptr) {
            // A command skipped after its error leaves no items; without an
            // error nothing could be read, and the file ends.
            if (!reported) done = true;
          } else if (chain->symbol == C_END) {
            done = true;
          } else if (!skipping && !sim_process_commands(chain)) {
            result = kFileFailed;
            done = true;
          }
        }
        // The items and their texts end here, so a handler must not keep pointers into the chain
        // beyond its return.
        if (chain != nullptr) pg_free_tree(&sim_pg_env, chain);
      }
      pg_finish(&sim_pg_env);
    }
    // Outside the branches above, so the file is also closed when the grammar could not be found
    // or loaded.
    if (file != nullptr) std::fclose(file);
  }
  active_files.pop_back();
  ge_strncpy(sim_pg_source_file, saved_source.c_str(), sizeof sim_pg_source_file);
  sim_command_mode = saved_mode;
  return result;
}
