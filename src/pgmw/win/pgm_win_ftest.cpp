// The functional test: preparation reads the test file (a channel file, a
// vector file converted into a temporary one, or the vectors a programming
// file carries), builds the tester's model and registers the input and
// output nodes; the Test command then runs the vectors on one device, or
// device after device with an automatic handler, and compares the outputs
// with the expected levels just before each input change.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "pgmw/win/pgm_win_devops.h"

namespace {

// A node's current state: the start of its current transition and its level
// (applied for an input, read back for an output); the tester keeps a
// pointer to the level.
struct test_node_value {
  sca_time start_time = 0;
  tst_level value = 0;
};

// These vectors run parallel to pgm_test_node_info, so index k names the same node in each. The
// tester is given the address of node_data[k].value, so node_data must not be resized or reordered
// between registering the nodes and the last vector.
std::vector<test_node_value> node_data;
std::vector<sca_trans_ref> node_trans;
std::vector<std::uint16_t> node_ids;
std::uint32_t node_count = 0;

[[noreturn]] void internal(const char* function) { pgm_internal_error("pgmtest", function); }

// Drops the levels that registered nodes point at; setup_body calls tst_cleanup on the tester's
// model first.
void free_tables() {
  pgm_test_node_info.clear();
  node_data.clear();
  node_trans.clear();
  node_ids.clear();
  node_count = 0;
}

// Kind 1 is an input and kind 2 an output. Other kinds, including the 0 given to nodes without a
// pin, take no part in the test.
bool is_test_node(std::uint32_t k) { return pgm_test_node_info[k].kind == 1 || pgm_test_node_info[k].kind == 2; }

// The end of a node's current transition (its start when it has none).
sca_time end_of(std::uint32_t k) {
  if (!node_trans[k]) return node_data[k].start_time;
  return node_data[k].start_time + sca_trans_at(node_trans[k]).duration();
}

// Moves a node forward to the transition in force at `t`.
void advance(std::uint32_t k, sca_time t, const char* function) {
  // A transition covers its start but not its end. With transitions 0 to 100 and 100 to 250, t =
  // 100 moves on to the second and t = 99 stays on the first. After the last transition the
  // reference is null and the start time rests at that transition's end.
  while (node_trans[k] && end_of(k) <= t) {
    // The start must be updated first, because end_of reads the duration of the transition that
    // the next line replaces.
    node_data[k].start_time = end_of(k);
    node_trans[k] = sca_next_transition(node_trans[k]);
  }
  // Nodes only move forward; a start already beyond t means the caller asked for an earlier time
  // than before.
  if (node_data[k].start_time > t) internal(function);
}

// The project file <design>.<ext of type>.
std::string design_file(int type) {
  char path[PGM_TEXT_SIZE] = "";
  ge_get_src_path(path, pgm_project_name, ge_get_file_ext(type));
  return path;
}

// The channel file the locations name: the test file itself when it is a
// channel file, else the temporary one.
std::string location_file() {
  if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(23))) return pgm_scf_name;
  return pgm_tmp_scf_name;
}

void to_time48(sca_time t, msg_time48* out) {
  // The lowest 16 bits go in word 0 and bits above 48 are dropped. For example 100000 becomes
  // 34464, 1, 0.
  for (int w = 0; w < 3; ++w) out->word[w] = static_cast<std::uint16_t>(t >> (16 * w));
}

// Turns a tst_init result into a message, naming the design file concerned where there is one. A
// code without a case here is treated as an internal error and does not return.
void report_init_failure(int result) {
  switch (result) {
    case TST_NO_HARDWARE: pgm_message(PGM_S_NO_TEST_HARDWARE); break;
    case TST_NO_MEMORY: pgm_message(PGM_S_NO_MEMORY); break;
    case TST_NO_FIT: pgm_message(PGM_S_CANT_OPEN, design_file(40).c_str()); break;
    case TST_NO_SOF: pgm_message(PGM_S_CANT_OPEN, design_file(66).c_str()); break;
    case 7:
    case TST_PART_NOT_SUPPORTED: pgm_message(PGM_S_UNKNOWN_PART, pgm_tree_info->part_name); break;
    case TST_NO_POF: pgm_message(PGM_S_CANT_OPEN, design_file(14).c_str()); break;
    case TST_NO_JEDEC: pgm_message(PGM_S_CANT_OPEN, design_file(55).c_str()); break;
    case TST_BAD_FIT: pgm_message(PGM_S_CANT_READ, design_file(40).c_str()); break;
    case TST_BAD_SOF: pgm_message(PGM_S_BAD_FILE, design_file(66).c_str()); break;
    case TST_BAD_POF: pgm_message(PGM_S_BAD_FILE, design_file(14).c_str()); break;
    case TST_BAD_JEDEC: pgm_message(PGM_S_BAD_FILE, design_file(55).c_str()); break;
    case TST_NOT_A_MODULE: pgm_message(PGM_S_NOT_A_MODULE); break;
    case TST_GROUP_OUTPUTS: pgm_message(PGM_S_GROUP_OUTPUTS); break;
    default: internal("pgm_setup_for_test");
  }
}

// Clears the loaded flags before anything can fail, so an early return leaves pgm_scf_loaded at 0.
// Only pgm_register_nodes, the last step, sets it to 1. Whichever kind of test file is chosen, the
// later steps read through pgm_scf_handle.
void setup_body() {
  tst_cleanup(&pgm_test_info);
  pgm_scf_loaded = pgm_vec_loaded = pgm_pof_vectors_loaded = 0;
  if (pgm_scf_name[0] == '\0' || pgm_tree_info != &pgm_single_tree_info) internal("pgm_setup_for_test");
  // Vectors left from an earlier setup, whether an open handle or a temporary file, are closed
  // before a new source is opened.
  if (pgm_scf_handle != SCA_NULL_ID || !pgm_tmp_scf_name.empty()) pgm_close_test_vectors();
  free_tables();
  bool opened = false;
  if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(22)) || pgm_has_ext(pgm_scf_name, "tbl")) {
    if (pgm_convert_vec_to_scf(pgm_scf_name)) {
      pgm_vec_loaded = 1;
      pgm_vec_date = pgm_file_date(pgm_scf_name);
      opened = true;
    }
  } else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(14)) || pgm_has_ext(pgm_scf_name, ge_get_file_ext(55))) {
    if (pgm_process_pof_vectors(pgm_tree_info->packets)) {
      pgm_pof_vectors_loaded = 1;
      opened = true;
    }
    pgm_scf_loaded = 0;
  } else {
    sca_handle h = SCA_NULL_ID;
    if (sca_open_scf(pgm_child_window, pgm_scf_name, 0, &h, 0) != SCA_OK) {
      pgm_message(PGM_S_CANT_OPEN, pgm_scf_name);
      pgm_scf_handle = SCA_NULL_ID;
    } else {
      pgm_scf_handle = h;
      opened = true;
    }
  }
  if (!opened) return;
  if (sca_read_scf(pgm_scf_handle) != SCA_OK) {
    pgm_message(PGM_S_CANT_READ, pgm_scf_name);
    return;
  }
  // Stays empty unless the programming file carries vectors, in which case its path is rebuilt
  // from the base name and the extension without its dot. An empty path reaches tst_init as a null
  // pointer.
  std::string programming_file;
  if (pgm_pof_has_vectors) {
    char base[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", path[PGM_TEXT_SIZE + 16] = "";
    ge_splitpath(pgm_tree_info->file_name.c_str(), nullptr, nullptr, base, ext);
    ge_get_src_path(path, base, ext[0] == '.' ? ext + 1 : ext);
    programming_file = path;
  }
  const int result = tst_init(&pgm_test_info, pgm_child_window,
                              programming_file.empty() ? nullptr : programming_file.c_str(), pgm_funct_test);
  if (result != TST_OK) {
    report_init_failure(result);
    return;
  }
  pgm_channel_map_state = 0;
  // The fit file's date is recorded only once the nodes are registered, so it belongs to a setup
  // that succeeded.
  if (pgm_register_nodes()) pgm_fit_date = pgm_file_date(design_file(40).c_str());
}

}  // namespace

// Returns millivolts. Values from 2 to 8 are taken as volts, so "5" gives 5000, while "3300" is
// kept as it is. Null, text without a leading number, and results outside 2000 to 8000 give 5000;
// "9" is not scaled and so also ends as 5000.
unsigned pgm_parse_test_vcc(const char* text) {
  unsigned v = 0;
  if (text == nullptr || std::sscanf(text, "%u", &v) != 1) return 5000;
  if (v >= 2 && v <= 8) v *= 1000;
  return v < 2000 || v > 8000 ? 5000 : v;
}

// Matches without regard to case. The result -1 keeps an unknown or null word apart from code 0,
// which is a valid mode; pgm_test reports the unknown word and stays with 0.
int pgm_parse_config_mode(const char* word) {
  struct mode_word {
    const char* word;
    int code;
  };
  static const mode_word kWords[] = {
      {"PASSIVE_SERIAL", 0}, {"SLAVE_SERIAL", 0},          {"SLAVE", 0},          {"ACTIVE_SERIAL", 1},
      {"MASTER_SERIAL", 1},  {"CPLD", 1},                  {"PARALLEL_SYNC", 5},  {"PASSIVE_PARALLEL_SYNC", 5},
      {"PARALLEL_ASYNC", 6}, {"PASSIVE_PARALLEL_ASYNC", 6},
  };
  if (word == nullptr) return -1;
  for (const mode_word& m : kWords)
    if (strcasecmp(word, m.word) == 0) return m.code;
  return -1;
}

// A pgm_abort exception ends the preparation quietly, and the result is then whatever
// pgm_scf_loaded holds. The keyword struct in the handler is needed because a variable named
// pgm_abort hides the type. The reload request is cleared and the setting saved on failure too.
int pgm_setup_for_test() {
  try {
    setup_body();
  } catch (const struct pgm_abort&) {
  }
  pgm_reload_scf = 0;
  ge_put_cfg("PROGRAMMER_LOAD_SCF", pgm_scf_loaded ? "ON" : "OFF");
  return pgm_scf_loaded;
}

// Works in two passes: it first copies the name and kind of the file's nodes, then registers the
// inputs and outputs with the tester. Once sca_begin_read has succeeded, each return must be
// preceded by sca_end_read.
int pgm_register_nodes() {
  free_tables();
  pgm_scf_loaded = 0;
  if (sca_begin_read(pgm_scf_handle) != SCA_OK) {
    pgm_message(PGM_S_SCF_LOCKED, pgm_scf_name);
    return 0;
  }
  bool ok = true;
  int inputs = 0, outputs = 0;
  scf_info info{};
  if (sca_get_scf_info(pgm_scf_handle, &info) != SCA_OK) {
    pgm_message(PGM_S_CANT_READ, pgm_scf_name);
    sca_end_read(pgm_scf_handle);
    return 0;
  }
  pgm_test_end_time = info.end_time;
  node_count = info.node_count;
  try {
    // The tables get their final size here, before the addresses of the levels are handed out
    // below. If memory runs out part way, the ones already sized are emptied again.
    pgm_test_node_info.resize(node_count);
    node_data.resize(node_count);
    node_trans.resize(node_count);
    node_ids.resize(node_count);
  } catch (const std::bad_alloc&) {
    free_tables();
    pgm_message(PGM_S_NO_MEMORY);
    sca_end_read(pgm_scf_handle);
    return 0;
  }
  std::uint16_t id = 0;
  std::uint32_t filled = 0;
  for (; filled < node_count; ++filled) {
    int found = 0;
    scf_node_info record{};
    // The id just found is passed back as the starting point of the next search, so the loop walks
    // through the file's nodes. The name "*" and SCA_NO_IOB keep the search from being limited to
    // one name or kind.
    if (sca_find_node(pgm_scf_handle, "*", SCA_NO_IOB, id, &id, &found) != SCA_OK || !found ||
        sca_get_node_info(pgm_scf_handle, id, &record) != SCA_OK)
      break;
    // The length is bounded because a name that fills its field may have no terminating zero.
    pgm_test_node_info[filled].name.assign(record.name, strnlen(record.name, SCA_MAX_NAME_LENGTH));
    pgm_test_node_info[filled].kind = record.iob_type;
    node_ids[filled] = id;
    node_trans[filled] = sca_trans_ref{};
  }
  if (filled != node_count) {
    ok = false;
  } else {
    // One more search must find nothing. Together with the check above, this makes the number of
    // nodes found equal the count in the file's header information.
    int found = 0;
    std::uint16_t next = 0;
    if (sca_find_node(pgm_scf_handle, "*", SCA_NO_IOB, id, &next, &found) != SCA_OK || found) ok = false;
  }
  for (std::uint32_t k = 0; ok && k < node_count; ++k) {
    if (!is_test_node(k)) continue;
    const int r = tst_register_node(&pgm_test_info, pgm_test_node_info[k].name.c_str(), pgm_test_node_info[k].kind,
                                    &node_data[k].value);
    if (r == TST_OK) {
      (pgm_test_node_info[k].kind == 1 ? inputs : outputs)++;
    } else if (r == TST_NO_PIN) {
      // A node without a pin is only a warning and is left out of the test. Its kind must be
      // cleared after this call, which uses the kind to look the node up in the channel file.
      pgm_add_locate_info(k, 1, 0);
      pgm_message(PGM_W_NO_PIN, pgm_test_node_info[k].name.c_str());
      pgm_test_node_info[k].kind = 0;
    } else {
      ok = false;
    }
  }
  // A usable file needs at least one registered input and one registered output; nodes dropped for
  // want of a pin do not count.
  if (!ok) {
    pgm_message(PGM_S_CANT_READ, pgm_scf_name);
  } else if (inputs > 0 && outputs > 0) {
    pgm_scf_loaded = 1;
  } else {
    pgm_message(PGM_S_NO_TEST_NODES, pgm_scf_name);
    ok = false;
  }
  sca_end_read(pgm_scf_handle);
  return ok ? 1 : 0;
}

// Attaches a place in the channel file, a node and a time span, to the message handle. An index
// outside the table is ignored, and a node that can't be found is recorded as channel 0.
void pgm_add_locate_info(std::uint32_t node_index, sca_time start_time, sca_time end_time) {
  if (node_index >= pgm_test_node_info.size()) return;
  const pgm_test_node& node = pgm_test_node_info[node_index];
  std::uint16_t id = 0;
  int found = 0;
  if (sca_find_node(pgm_scf_handle, node.name.c_str(), node.kind, 0, &id, &found) != SCA_OK || !found) id = 0;
  static msg_location location;
  // The record is static, so it is cleared to keep fields of the previous location from showing
  // through.
  std::memset(&location, 0, sizeof location);
  location.line = 1;
  location.column = 1;
  std::snprintf(location.file, sizeof location.file, "%s", location_file().c_str());
  location.channel = id;
  to_time48(start_time, &location.start_time);
  to_time48(end_time, &location.end_time);
  std::snprintf(location.node_name, sizeof location.node_name, "%.32s", node.name.c_str());
  msg_add_location(pgm_message_handle, &location);
}

// On success the caller owes a pgm_unlock_channel_file; on failure the message has been given and
// nothing is held.
int pgm_lock_channel_file() {
  if (sca_begin_read(pgm_scf_handle) != SCA_OK) {
    pgm_message(PGM_S_SCF_LOCKED, pgm_scf_name);
    return 0;
  }
  return 1;
}

void pgm_unlock_channel_file() { sca_end_read(pgm_scf_handle); }

// Runs one vector, the span from *time to the next input change. If one input changes at 100 and
// another at 250, the calls starting at 0 and 100 end at 100 and 250. Success moves *time to the
// end of the span; a mismatch leaves it alone and returns 0.
int pgm_do_test_vector(sca_time* time) {
  const sca_time t = *time;
  // Inputs whose current transition has no length are past it already:
  // every vector thus ends after its start.
  for (std::uint32_t k = 0; k < node_count; ++k)
    if (pgm_test_node_info[k].kind == 1) advance(k, t, "pgm_do_test_vector");
  // Starting from the end of the test cuts the last vector off there, even if an input transition
  // runs longer.
  sca_time next = pgm_test_end_time;
  for (std::uint32_t k = 0; k < node_count; ++k) {
    if (pgm_test_node_info[k].kind != 1) continue;
    // An input whose transitions have run out is driven to 0.
    node_data[k].value = node_trans[k] ? sca_trans_at(node_trans[k]).level : 0;
    if (node_data[k].start_time > t) internal("pgm_do_test_vector");
    if (node_trans[k] && end_of(k) < next) next = end_of(k);
  }
  // Time must move on with each vector, or the loop in pgm_do_test would never finish.
  if (next <= t) internal("pgm_do_test_vector");
  // Outputs are judged at the last time unit before the inputs change. For a vector from 0 to 100
  // the expected level is the one in force at 99, which gives the outputs the whole span to
  // settle.
  for (std::uint32_t k = 0; k < node_count; ++k)
    if (pgm_test_node_info[k].kind == 2) advance(k, next - 1, "pgm_do_test_vector");
  // The input levels must be in place by now, since the tester reaches them through the registered
  // pointers. The levels read back from the outputs are compared below.
  tst_apply_test_vector(&pgm_test_info);
  std::int64_t failed = -1;
  for (std::uint32_t k = 0; k < node_count && failed < 0; ++k) {
    if (pgm_test_node_info[k].kind != 2 || !node_trans[k]) continue;
    const std::int16_t expected = sca_trans_at(node_trans[k]).level;
    // Only 0 and 1 are firm expectations. Any other level leaves the output unchecked and does not
    // count as a comparison.
    if (expected != 0 && expected != 1) continue;
    pgm_outputs_compared = 1;
    // The first mismatch in node order ends the loop, so one output is reported per failed vector.
    if (node_data[k].value != expected) failed = k;
  }
  if (failed < 0) {
    for (std::uint32_t k = 0; k < node_count; ++k)
      if (is_test_node(k)) advance(k, next, "pgm_do_test_vector");
    *time = next;
    return 1;
  }
  if (pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
  if (!pgm_handler) pgm_message(PGM_S_VECTOR_FAILED);
  pgm_add_locate_info(static_cast<std::uint32_t>(failed), t, next);
  // The time is split into 16-bit words, lowest first, for the conversion to text.
  bm_word words[3] = {static_cast<bm_word>(t), static_cast<bm_word>(t >> 16), static_cast<bm_word>(t >> 32)};
  char text[64] = "";
  bm_48_to_time(text, words, 5);
  pgm_message(PGM_E_OUTPUT_FAILED, pgm_test_node_info[static_cast<std::size_t>(failed)].name.c_str(), text);
  return 0;
}

// Runs the vectors from time 0 to the end of the test or the first failure. The meter is left
// alone unless start_percent is below end_percent. The nodes must be registered and the channel
// file locked for reading.
int pgm_do_test(unsigned start_percent, unsigned end_percent) {
  const bool meter = start_percent < end_percent;
  if (meter) pgm_update_meter(static_cast<int>(start_percent));
  pgm_message(PGM_D_TEST_START);
  pgm_map_channel_numbers();
  for (std::uint32_t k = 0; k < node_count; ++k) {
    if (!is_test_node(k)) continue;
    std::uint16_t id = 0;
    int found = 0;
    sca_time start = 0;
    // Puts the node back on its first transition. A previous run has moved it forward, and advance
    // can't go back, so this is what lets the same vectors run on another device.
    if (sca_find_node(pgm_scf_handle, pgm_test_node_info[k].name.c_str(), pgm_test_node_info[k].kind, 0, &id,
                      &found) != SCA_OK ||
        !found || sca_goto_transition(pgm_scf_handle, id, 0, &node_trans[k], &start) != SCA_OK) {
      if (pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
      pgm_message(PGM_S_CANT_READ, pgm_scf_name);
      return 0;
    }
    node_ids[k] = id;
    node_data[k].start_time = start;
    // With -1 as the starting level, an output that has not been read back matches neither 0 nor
    // 1.
    if (pgm_test_node_info[k].kind == 2) node_data[k].value = -1;
  }
  sca_time time = 0;
  unsigned vectors = 0;
  bool passed = true;
  // An end time of 0 runs no vectors and counts as passed here, with pgm_outputs_compared
  // unchanged. Inside the loop the end time is above 0, so the division for the meter is sound.
  while (time < pgm_test_end_time && passed) {
    passed = pgm_do_test_vector(&time) != 0;
    ++vectors;
    if (meter) {
      const sca_time percent = time * 100 / pgm_test_end_time;
      if (percent > 100) internal("pgm_do_test");
      // Maps progress onto the caller's part of the meter: halfway through a range of 20 to 60
      // gives 20 + 50 * 40 / 100 = 40.
      pgm_update_meter(static_cast<int>(start_percent + percent * (end_percent - start_percent) / 100));
    }
    // The abort request is polled between vectors, never within one.
    if (!pgm_yield_check_for_abort()) {
      if (pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
      pgm_abort_message();
      passed = false;
      break;
    }
  }
  if (!passed && pgm_handler && pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_HANDLER_BIN, 4, nullptr);
  pgm_message(PGM_D_TEST_END, vectors);
  return passed ? 1 : 0;
}

int pgm_test_one_part(int configure, unsigned config_vcc, unsigned test_vcc, int config_mode) {
  // A test has a single visible phase, so box 3 takes the whole meter.
  const int shares[4] = {0, 0, 0, 100};
  for (int b = 0; b < 4; ++b) {
    pgm_box_info[b].meter_share = shares[b];
    pgm_update_box(0, b);
  }
  // The flag reported records that a reason for failing has already been shown. It holds back the
  // closing message that nothing was compared.
  bool pass = false, reported = false;
  if (!pgm_request_hardware(1)) {
    reported = true;
  } else {
    pgm_update_box(1, 3);
    bool go = pgm_do_backwards_check() != 0;
    if (!go) reported = true;
    pgm_tree_info_rec& info = *pgm_tree_info;
    // Configuration runs at its own supply voltage, and only for SRAM parts. The supply is set
    // again to test_vcc before the vectors start.
    if (go && configure && info.sram_part) {
      pgm_driver.program_setup(0, 0, static_cast<int>(config_vcc), 0, 0, 0);
      pgm_timer_record timer;
      pgm_timer(1, &timer);
      int configured = 0;
      if (info.fuse_mapped) {
        configured = pgm_configure_lattixlogic(0, 0);
      } else {
        configured = pgm_driver.configure_sram(config_mode, pgm_test_info.sram_bits, pgm_test_info.sram_data.data());
      }
      if (configured) {
        pgm_timer(2, &timer);
        pgm_timer(3, &timer);
        pgm_debug_message("Configuration time = %02u:%02u:%02u", unsigned(timer.hours), unsigned(timer.minutes),
                          unsigned(timer.seconds));
      } else {
        pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
        pgm_message(PGM_S_CONFIG_FAILED);
        go = false;
        reported = true;
      }
    }
    if (go) {
      pgm_driver.program_setup(0, 0, static_cast<int>(test_vcc), 0, 0, 0);
      // The vectors only ever set this flag, so it is cleared here to speak for this device alone.
      pgm_outputs_compared = 0;
      const int run = pgm_do_test(0, 100);
      pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
      // A pass takes both a clean run and at least one compared output. A run that compared
      // nothing fails; if it also stopped early, pgm_do_test has already told why, otherwise that
      // is said here with a handler and at the end without one.
      if (pgm_outputs_compared && run) {
        pass = true;
        pgm_update_box(2, 3);
        if (pgm_handler) pgm_driver.setup(PGD_SETUP_HANDLER_BIN, 1, nullptr);
      } else if (pgm_outputs_compared) {
        reported = true;
      } else {
        reported = !run;
        if (pgm_handler) {
          pgm_driver.setup(PGD_SETUP_HANDLER_BIN, 3, nullptr);
          pgm_message(PGM_W_NOTHING_COMPARED);
        }
      }
    }
    pgm_release_hardware();
  }
  // An aborted test counts neither as a pass nor as a failure.
  if (!pgm_abort && !pgm_multi_device_mode) {
    (pass ? pgm_pass_count : pgm_fail_count)++;
    pgm_update_counter();
  }
  if (pgm_handler) pgm_update_handler_info();
  if (pass) {
    if (pgm_handler) pgm_message(PGM_M_TEST_PASSED);
    else pgm_success_message(PGM_S_TESTED);
  } else if (!pgm_outputs_compared && !reported && !pgm_handler) {
    pgm_message(PGM_S_NOTHING_COMPARED);
  }
  return pass ? 1 : 0;
}

// Collects the voltages and the configuration mode from the settings, then tests one device or
// loops with the handler. pgm_setup_for_test must have loaded the vectors; without them this is an
// internal error.
void pgm_test(int configure) {
  unsigned test_vcc = 5000, config_vcc = 5000;
  int config_mode = 0;
  const bool report = pgm_handler && pgm_cfg_on("PGM_REPORT_PRINTOUT");
  if (report) pgm_get_report_info();
  // This is only a default for parts whose name starts this way; a TEST_VCC setting replaces it.
  if (pgm_tree_info->part_type == 10 && strncasecmp(pgm_tree_info->part_name, "SL2032AV", 8) == 0) test_vcc = 4000;
  pgm_begin_background_task();
  if (!pgm_scf_loaded) {
    // The background task is ended first because internal does not return.
    pgm_end_background_task();
    internal("pgm_test");
  }
  if (pgm_check_test_hardware()) {
    if (pgm_logfile_on) {
      char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "";
      ge_splitpath(pgm_scf_name, nullptr, nullptr, name, ext);
      pgm_log_printf(PGM_M_LOG_TEST, (std::string(name) + ext).c_str(), pgm_tree_info->part_name);
    }
    pgm_siid_buffer[0] = '\0';
    pgm_update_silicon_id();
    pgm_check_reload_scf();
    if (configure) {
      if (pgm_tree_info->fuse_mapped) pgm_check_reload_pof();
      else pgm_check_reload_sof();
    }
    if (const char* v = ge_get_cfg("TEST_VCC")) {
      test_vcc = pgm_parse_test_vcc(v);
      if (test_vcc != 5000) {
        pgm_message(PGM_M_SETTING, "TEST_VCC", v);
        // Prints millivolts as volts with two decimals, so 3300 appears as 3.30v.
        pgm_debug_message("Testing Vcc = %u.%u%uv", test_vcc / 1000, test_vcc / 100 % 10, test_vcc / 10 % 10);
      }
    }
    if (configure) {
      if (const char* v = ge_get_cfg("TEST_CONFIG_VCC")) {
        config_vcc = pgm_parse_test_vcc(v);
        if (config_vcc != 5000) {
          pgm_message(PGM_M_SETTING, "TEST_CONFIG_VCC", v);
          pgm_debug_message("Configuration Vcc = %u.%u%uv", config_vcc / 1000, config_vcc / 100 % 10,
                            config_vcc / 10 % 10);
        }
      }
      if (const char* v = ge_get_cfg("TEST_CONFIG_MODE")) {
        const int mode = pgm_parse_config_mode(v);
        if (mode < 0) {
          pgm_debug_message("Unrecognized configuration mode: \"%s\".  Using PASSIVE_SERIAL mode.", v);
        } else if (mode != 0) {
          config_mode = mode;
          pgm_message(PGM_M_SETTING, "TEST_CONFIG_MODE", v);
          pgm_debug_message("Configuration mode = %s.", v);
        }
      }
    }
    // The lock is held until the last device is done, so the channel file stays open for reading
    // between devices.
    if (pgm_lock_channel_file()) {
      if (!pgm_handler) {
        pgm_abort = 0;
        pgm_test_one_part(configure, config_vcc, test_vcc, config_mode);
      } else {
        pgm_pass_count = pgm_fail_count = 0;
        pgm_update_handler_info();
        // The loop has no device limit and ends when pgm_abort is set. If that happens during the
        // wait, no test starts and the abort message is given here; during the vectors,
        // pgm_do_test gives it.
        while (!pgm_abort) {
          pgm_abort = 0;
          pgm_wait_for_handler();
          if (pgm_abort) pgm_abort_message();
          else pgm_test_one_part(configure, config_vcc, test_vcc, config_mode);
        }
      }
      pgm_unlock_channel_file();
    }
  }
  pgm_end_background_task();
  if (report) pgm_print_report(0);
}
