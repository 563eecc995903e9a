// The tester as a module (its string table and internal errors) and the
// tester proper: the hardware, power-up and vector application.

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "tstw/tst_config_pins.h"
#include "tstw/tst_internal.h"

namespace {

// qls-string-table: module=11
const MwStringEntry kTstStrings[] = {
    {0, "Functional Tester"},
    {1, "TST"},
    {2, "\1ITST 2\2Internal error in %s, function %s"},
};

// Raised by tst_internal_error and read by tst_internal_error_count. The code here never sets it
// back to zero, so a caller that wants the errors of one step must compare the count before and
// after.
int internal_errors = 0;

}  // namespace

// The flag is set before the registration, so the table is handed over once per process however
// often this is called. That lets tst_internal_error call it ahead of each message.
void tst_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("tst"), kTstStrings);
}

// Counts first and registers the strings second, because the message text comes from this module's
// table. The text takes two names: the fixed "tstroot" and the function passed in.
void tst_internal_error(const char* name) {
  ++internal_errors;
  tst_register_string_table();
  msg_msg(0, TST_I_INTERNAL, "tstroot", name);
}

int tst_internal_error_count() { return internal_errors; }

// ---- The tester proper ----------------------------------------------------------------------

namespace {

// Buffers passed in as level_words must hold this many words too, since tst_apply_inputs and
// tst_apply_pin_group_levels copy kWords words in and out.
constexpr int kWords = 30;  // channel words on the stack; 0 to 28 used
using channel_words = std::array<std::uint16_t, kWords>;

// A key that is not set counts as off, and so does a value other than ON in either case, such as
// "1" or "YES".
bool ini_on(const char* key) {
  const char* v = ge_get_cfg(key);
  return v != nullptr && strcasecmp(v, "ON") == 0;
}

// Both conditions are needed: the flag is only looked at in a record of the expected version.
bool fits(const phm_hw_attributes& a) {
  return a.record_version == PHM_RECORD_VERSION && (a.flags & PHM_FLAG_FUNCTIONAL_TEST) != 0;
}

// Checked before the setup entry is called, since a context without a loaded driver has no
// function to call.
bool has_setup(const tst_info* info) { return info->driver_handle != 0 && info->operations.setup != nullptr; }

// Starts at 0, so a context without nodes, or with negative channels only, still yields word 0 to
// its callers.
int highest_channel(const tst_info* info) {
  int highest = 0;
  for (const tst_node& n : info->nodes) highest = std::max(highest, static_cast<int>(n.channel));
  return highest;
}

// Channel 37 is bit 5 of word 2 (37 / 16 = 2, 37 % 16 = 5). A channel outside 0 to TST_CHANNELS -
// 1 is ignored, so callers can pass a node's channel unchecked.
void set_bit(channel_words& w, int channel, bool on) {
  if (channel < 0 || channel >= TST_CHANNELS) return;
  const auto bit = static_cast<std::uint16_t>(1u << (channel % 16));
  if (on)
    w[static_cast<std::size_t>(channel / 16)] |= bit;
  else
    w[static_cast<std::size_t>(channel / 16)] &= static_cast<std::uint16_t>(~bit);
}

// The counterpart of set_bit, with the same word and bit split. A channel out of range reads as
// low.
bool bit_of(const channel_words& w, int channel) {
  return channel >= 0 && channel < TST_CHANNELS &&
         (w[static_cast<std::size_t>(channel / 16)] >> (channel % 16) & 1) != 0;
}

// The fixed configuration pins of an SRAM part's adapter.
void configuration_pins(const tst_info* info, channel_words& enables, channel_words& levels) {
  // A part type without an entry leaves both word sets as the caller built them.
  const tst_config_pins* p =
      tst_config_pins_of(ge_mode_generic_part_type(TST_PART_MODE, info->part_name.c_str()));
  if (p == nullptr) return;
  // The five lists are applied in this order, so a channel named in two of them takes the later
  // setting. Channels of at_vector are only enabled and keep the level the vector gave them; the
  // released ones are not driven, but their level bit is still set to a defined value.
  for (int c : p->high) set_bit(enables, c, true), set_bit(levels, c, true);
  for (int c : p->low) set_bit(enables, c, true), set_bit(levels, c, false);
  for (int c : p->at_vector) set_bit(enables, c, true);
  for (int c : p->released_high) set_bit(enables, c, false), set_bit(levels, c, true);
  for (int c : p->released_low) set_bit(enables, c, false), set_bit(levels, c, false);
}

// Sends whole words up to the one holding the highest channel: for highest 37, words 0, 1 and 2. A
// driver without this entry point is passed over quietly.
void write_words(int (*write)(int, int), const channel_words& w, int highest) {
  if (write == nullptr) return;
  for (int k = 0; k <= highest / 16 && k < TST_WORDS_USED; ++k) write(k, w[static_cast<std::size_t>(k)]);
}

}  // namespace

// The client holds addresses inside the context, so what the phm calls store through it lands in
// info itself. It is cheap to build afresh for a call, but must not outlive the context.
phm_client tst_client(tst_info* info) {
  return phm_client{&info->client_key, &info->driver_handle, &info->attributes, &info->operations};
}

int tst_DllEntry() { return 1; }

int tst_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 11, 0x8000, 0x8000, "TST");
  record->several_copies = 1;
  return 1;
}

// Register, initialize, then test the attributes; a failure undoes just the steps that succeeded,
// in reverse. The handle is released only after a successful initialization, while the
// registration is withdrawn for both later failures.
int tst_load_driver(tst_info* info) {
  phm_client client = tst_client(info);
  // A driver loaded earlier is given up first, so that a repeated load does not leave the old
  // registration behind.
  if (info->driver_handle != 0) {
    phm_release_handle(&client);
    phm_withdraw_module(&client);
  }
  if (phm_register_module(&client) == 0) return TST_NO_HARDWARE;
  int answer = TST_NO_HARDWARE;
  if (phm_initialize_hardware(&client) != 0) {
    if (fits(info->attributes)) {
      // Kept for the PGD_SETUP_INIT calls in tst_check_hardware and tst_power_up_epld, which pass
      // it to the driver.
      info->port_value = info->attributes.address;
      answer = TST_OK;
    } else {
      phm_release_handle(&client);
    }
  }
  if (answer != TST_OK) phm_withdraw_module(&client);
  return answer;
}

int tst_check_hardware(tst_info* info) {
  if (info == nullptr) {
    tst_internal_error("tst_check_hardware");
    return TST_NO_HARDWARE;
  }
  // The result of the load is not looked at here: has_setup in the next condition decides from the
  // handle and the entry point.
  if (info->driver_handle == 0) tst_load_driver(info);
  if (!has_setup(info) || info->operations.setup(PGD_SETUP_INIT, info->port_value, nullptr) == 0)
    return TST_NO_HARDWARE;
  phm_hw_attributes a;
  // The attributes are asked for again instead of taken from the context, because the status can
  // differ from that at load time. Status 1 or 2 will do here; tst_power_up_epld normally insists
  // on 1.
  if (info->operations.setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, &a) == 0 || !fits(a) ||
      (a.status != 1 && a.status != 2))
    return TST_NO_HARDWARE;
  return TST_OK;
}

// Sets up a context in two steps, the hardware and then the design data. A failure in either goes
// through tst_cleanup, so no half-filled node list or loaded driver is left. With use_hardware 0
// the driver is not touched.
int tst_init(tst_info* info, HWND client_key, const char* programming_file, int use_hardware) {
  if (info == nullptr) {
    tst_internal_error("tst_init");
    return TST_OK;
  }
  // Must be stored before the hardware check, because tst_client hands its address to the driver
  // calls made there.
  info->client_key = client_key;
  if (use_hardware != 0 && tst_check_hardware(info) != TST_OK) {
    tst_cleanup(info);
    return TST_NO_HARDWARE;
  }
  const int r =
      programming_file != nullptr ? tst_read_ddf_and_pof(info, programming_file) : tst_read_ddf_and_fit(info);
  if (r != TST_OK) tst_cleanup(info);
  return r;
}

// Ties a caller's variable to a node. The address is kept, not the value: tst_apply_inputs reads
// through stimulus and tst_read_outputs writes through result at each vector, so the variable must
// live as long as the context uses it.
int tst_register_node(tst_info* info, const char* node_name, int kind, tst_level* value) {
  if (info == nullptr || node_name == nullptr || value == nullptr) {
    tst_internal_error("tst_register_node");
    return TST_OK;
  }
  for (tst_node& n : info->nodes) {
    // Case is ignored and only the first TST_NAME_SIZE - 1 characters count, so longer names that
    // differ beyond that are the same node. The first match in list order is taken.
    if (n.name.empty() || strncasecmp(n.name.c_str(), node_name, TST_NAME_SIZE - 1) != 0) continue;
    // Kind 3 stores nothing and merely answers whether the node exists.
    if (kind == 1)
      n.stimulus = value;
    else if (kind == 2)
      n.result = value;
    else if (kind != 3)
      tst_internal_error("tst_register_node");
    return TST_OK;
  }
  return TST_NO_PIN;
}

// Switches node channels between plain and adapter numbering. sram_bits doubles as the record of
// which is in force: 0 means plain, the map's marker means mapped. A second call with the same
// adapter therefore changes nothing, and another nonzero value leaves the channels alone.
void tst_map_channel_numbers(tst_info* info) {
  phm_hw_attributes a;
  if (has_setup(info)) info->operations.setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, &a);
  const int type = ge_mode_generic_part_type(TST_PART_MODE, info->part_name.c_str());
  for (const tst_channel_map& m : tst_channel_maps()) {
    // The first map that lists the part type decides; the return at the end of the loop body keeps
    // later maps out.
    if (std::find(m.types.begin(), m.types.end(), type) == m.types.end()) continue;
    const bool needed = std::find(m.ids.begin(), m.ids.end(), a.adapter_id) != m.ids.end();
    if (info->sram_bits == 0 && needed) {
      for (tst_node& n : info->nodes)
        if (n.channel >= 0 && n.channel < static_cast<int>(m.entries.size()))
          n.channel = m.entries[static_cast<std::size_t>(n.channel)];
      info->sram_bits = m.marker;
    } else if (info->sram_bits == m.marker && !needed) {
      for (tst_node& n : info->nodes) {
        // The inverse lookup: the position of the channel in the map is its plain number. With
        // entries {4, 7}, channel 1 becomes 7 on the way in, and 7, found at position 1, becomes 1
        // again.
        const auto it = std::find(m.entries.begin(), m.entries.end(), n.channel);
        if (it != m.entries.end()) n.channel = static_cast<std::int32_t>(it - m.entries.begin());
      }
      info->sram_bits = 0;
    }
    return;
  }
}

// Package types 3 and 6 name pins by grid, with the row in the high part and the column in the low
// byte: 517 is row 2, column 5, giving "B5". Other valid types use the plain number.
std::string tst_pin_label_text(int package_type, int pin_number) {
  if (package_type == 3 || package_type == 6) {
    const int row = pin_number / 256, col = pin_number % 256;
    std::string letters;
    // Rows past 26 take two letters: row 26 is "Z", row 27 is "AA" and row 28 is "AB". No letter
    // is left out of the sequence.
    if (row > 26) letters += static_cast<char>('A' + (row - 1) / 26 - 1);
    if (row >= 1) letters += static_cast<char>('A' + (row - 1) % 26);
    return letters + std::to_string(col);
  }
  if (package_type < 1 || package_type > 6) {
    tst_internal_error("tst_check_continuity");
    return "";
  }
  return std::to_string(pin_number);
}

// The words go in with a bit for each node's channel and are read back as the driver's answer. A
// set bit then means contact, and the first node in list order without one is reported; both
// output strings may be null.
int tst_check_continuity(tst_info* info, std::string* node_name, std::string* pin_label) {
  channel_words words{};
  for (const tst_node& n : info->nodes) set_bit(words, n.channel, true);
  const int count = highest_channel(info) / 16 + 1;
  if (info->operations.setup(PGD_SETUP_CONTINUITY, count, words.data()) != 0) return TST_OK;
  bool any = false;
  for (int k = 0; k < count; ++k) any = any || words[static_cast<std::size_t>(k)] != 0;
  // With no bit set at all, the fault is reported as no contact instead of blaming the first node.
  if (!any) return TST_NO_CONTACT;
  for (tst_node& n : info->nodes) {
    if (bit_of(words, n.channel)) continue;
    // The label is worked out only when a node is first reported, and then stays in the node.
    if (n.pin_label[0] == '\0') {
      const std::string label =
          tst_pin_label_text(ge_mode_package_type(TST_PART_MODE, info->part_name.c_str()), n.pin_number);
      std::strncpy(n.pin_label, label.c_str(), 10);
    }
    if (node_name != nullptr) *node_name = n.name;
    if (pin_label != nullptr) *pin_label = n.pin_label;
    return TST_CONTINUITY;
  }
  return TST_OK;
}

// Gives millivolts, and 5000 for whatever it cannot use. "3" is read as volts and becomes 3000,
// "3300" stays as it is, while "3.3" stops at the point and "9" is out of range, so both give
// 5000.
int tst_supply(const char* key) {
  const char* v = ge_get_cfg(key);
  if (v == nullptr || *v == '\0') return 5000;
  char* end = nullptr;
  const unsigned long n = std::strtoul(v, &end, 10);
  if (end == v || *end != '\0') return 5000;
  const unsigned long mv = n >= 2 && n <= 8 ? n * 1000 : n;
  return mv >= 2000 && mv <= 8000 ? static_cast<int>(mv) : 5000;
}

// An unknown word gives the same mode as a key that is not set, without a message.
int tst_get_sram_cfg_mode() {
  const char* v = ge_get_cfg("TEST_CONFIG_MODE");
  if (v == nullptr) return PGD_PASSIVE_SERIAL;
  for (const char* m : {"ACTIVE_SERIAL", "MASTER_SERIAL", "CPLD"})
    if (strcasecmp(v, m) == 0) return PGD_ACTIVE_SERIAL;
  for (const char* m : {"PARALLEL_SYNC", "PASSIVE_PARALLEL_SYNC"})
    if (strcasecmp(v, m) == 0) return PGD_PARALLEL_SYNC;
  for (const char* m : {"PARALLEL_ASYNC", "PASSIVE_PARALLEL_ASYNC"})
    if (strcasecmp(v, m) == 0) return PGD_PARALLEL_ASYNC;
  return PGD_PASSIVE_SERIAL;
}

// Goes from the cheap checks to the ones that touch the part: part type, driver, adapter, request
// of the hardware, contact, configuration, and last the test supply. node_name and pin_label are
// filled only by the continuity check.
int tst_power_up_epld(tst_info* info, std::string* node_name, std::string* pin_label) {
  if (info == nullptr) {
    tst_internal_error("tst_power_up_epld");
    return TST_OK;
  }
  int type = ge_mode_generic_part_type(TST_PART_MODE, info->part_name.c_str());
  const tst_module_table& module = tst_mcm_pin_of_channel();
  // The module is recognised by the first 13 characters of its name, and only when the part list
  // gives no type.
  if (type == 0 && !module.part.empty() && strncasecmp(info->part_name.c_str(), module.part.c_str(), 13) == 0)
    type = TST_MCM_TYPE;
  if (type == 0) return TST_PART_NOT_SUPPORTED;
  if (!has_setup(info) || info->operations.setup(PGD_SETUP_INIT, info->port_value, nullptr) == 0)
    return TST_NO_HARDWARE;
  phm_hw_attributes a;
  if (info->operations.setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, &a) == 0) return TST_NO_HARDWARE;
  const bool fit = fits(a) && a.status == 1 && a.adapter_type == 12;
  // An exception for type 27: with the setting on, an adapter type other than 11 and 12 is let
  // through without the version, flag and status test.
  const bool small_barrow =
      type == 27 && a.adapter_type != 12 && a.adapter_type != 11 && ini_on("TEST_BARROW_C_ADB312");
  if (!fit && !small_barrow) return TST_NO_HARDWARE;
  // From the granted request on the hardware is held. The failures up to the continuity check
  // release it themselves; later ones return with it held, to be given back by tst_power_down_epld
  // or tst_cleanup.
  phm_client client = tst_client(info);
  if (phm_request_hardware(&client) == 0) return TST_HARDWARE_REFUSED;
  if (info->operations.setup(PGD_SETUP_PART_TYPE, type, nullptr) == 0) {
    phm_release_hardware(&client);
    return TST_PART_NOT_SUPPORTED;
  }
  // Must come before the continuity check, which builds its words from the node channels and would
  // otherwise probe the wrong pins.
  tst_map_channel_numbers(info);
  // With OVERRIDE_ERROR on, both the adapter check and the continuity check are left out.
  // Otherwise continuity is tried only once the adapter is accepted.
  if (!ini_on("OVERRIDE_ERROR")) {
    int r = info->operations.setup(PGD_SETUP_CHECK_ADAPTER, type, nullptr) == 0 ? TST_ADAPTER : TST_OK;
    if (r == TST_OK) r = tst_check_continuity(info, node_name, pin_label);
    if (r != TST_OK) {
      phm_release_hardware(&client);
      return r;
    }
  }
  const int test_supply = tst_supply("TEST_VCC");
  // Configuration data whose file changed since it was loaded is loaded again.
  int reloaded = TST_OK;
  if (info->sram_device != 0 && !info->sram_path.empty() &&
      tst_file_time(info->sram_path) > info->sram_file_time)
    reloaded = tst_load_sram_data(info);
  int config_supply = 5000, mode = PGD_PASSIVE_SERIAL;
  if (info->sram_device != 0) {
    config_supply = tst_supply("TEST_CONFIG_VCC");
    mode = tst_get_sram_cfg_mode();
  }
  if (reloaded != TST_OK) return reloaded;
  // The zeroed local words are enough here, as tst_apply_test_vector starts from its own for each
  // vector.
  if (ini_on("TEST_DRIVE_BEFORE_CONFIG")) {
    channel_words levels{};
    tst_apply_inputs(info, levels.data());
  }
  if (info->sram_device != 0 && info->sram_bits != 0) {
    // A part whose configuration data is missing cannot be configured.
    if (info->sram_data.empty()) return TST_CONFIGURATION;
    // The part is configured under its own supply; the test supply replaces it only after the
    // configuration has succeeded.
    info->operations.program_setup(0, 0, config_supply, 0, 0, 0);
    if (info->operations.configure_sram(mode, info->sram_bits, info->sram_data.data()) == 0) {
      info->operations.setup(PGD_SETUP_RESET, 0, nullptr);
      return TST_CONFIGURATION;
    }
  } else if (info->sram_device != 0) {
    // A multi-chip module project has no configuration data of its own: the
    // driver sends the design's raw binary file from the project directory.
    char path[GE_PATH_SIZE];
    ge_get_src_path(path, ge_get_design_name(), ".rbf");
    std::FILE* rbf = std::fopen(path, "rb");
    if (rbf == nullptr) return TST_CONFIGURATION;
    info->operations.program_setup(0, 0, config_supply, 0, 0, 0);
    // The open file itself is passed as the data, with a bit count of 0. It is closed right after
    // the call, so the driver has to be done with it by then.
    const int configured = info->operations.configure_sram(PGD_MCM_PASSIVE_SERIAL, 0, rbf);
    std::fclose(rbf);
    if (configured == 0) {
      info->operations.setup(PGD_SETUP_RESET, 0, nullptr);
      return TST_CONFIGURATION;
    }
  }
  info->operations.program_setup(0, 0, test_supply, 0, 0, 0);
  return TST_OK;
}

// Builds one word set for which channels are driven and one for their levels. Nodes come first,
// then pin groups, then the configuration pins, so later sources override earlier ones on a shared
// channel. The final levels are copied back for tst_do_pin_groups to go on from.
void tst_apply_inputs(tst_info* info, std::uint16_t* level_words) {
  channel_words enables{}, levels{};
  std::copy_n(level_words, kWords, levels.begin());
  int highest = 0;
  for (const tst_node& n : info->nodes) {
    highest = std::max(highest, static_cast<int>(n.channel));
    // Levels 0 and 1 drive the channel and 3 releases it, leaving the level bit as it was. Other
    // values drive nothing, since the enables start cleared.
    if ((n.kind == 1 || n.kind == 3) && n.stimulus != nullptr) {
      const tst_level l = *n.stimulus;
      if (l == 0 || l == 1)
        set_bit(enables, n.channel, true), set_bit(levels, n.channel, l == 1);
      else if (l == 3)
        set_bit(enables, n.channel, false);
    } else if (n.kind == 1) {
      set_bit(enables, n.channel, true);
      set_bit(levels, n.channel, false);
    }
  }
  for (const tst_pin_group& g : info->pin_groups) {
    // A group without outputs takes its level from a stimulus, which the node loop has already
    // applied.
    if (g.output_count == 0) continue;
    for (const tst_node* m : g.inputs) {
      highest = std::max(highest, static_cast<int>(m->channel));
      set_bit(levels, m->channel, g.level == 1);
    }
  }
  if (highest >= TST_CHANNELS) {
    tst_internal_error("tst_apply_inputs");
    highest = TST_CHANNELS - 1;
  }
  if (info->sram_device != 0) configuration_pins(info, enables, levels);
  write_words(info->operations.set_chgrp_io, enables, highest);
  write_words(info->operations.set_chgrp_dr, levels, highest);
  std::copy(levels.begin(), levels.end(), level_words);
}

// Refreshes the level of each group and tells whether one moved, which is what keeps the loop in
// tst_do_pin_groups going. An output's level comes from the hardware, so the first output speaks
// for the whole group.
bool tst_read_pin_group_levels(tst_info* info) {
  bool changed = false;
  for (tst_pin_group& g : info->pin_groups) {
    std::int16_t level = 0;
    if (!g.outputs.empty()) {
      const int c = g.outputs.front()->channel;
      if (c >= 0 && c < TST_CHANNELS && info->operations.read_chgrp != nullptr)
        level = static_cast<std::int16_t>((info->operations.read_chgrp(c / 16) >> (c % 16)) & 1);
    } else {
      // For a group of inputs only, the first stimulus found is shared with the members that have
      // none, so later vectors drive them alike. Without a stimulus the group level is 0.
      tst_level* stimulus = nullptr;
      for (const tst_node* m : g.inputs)
        if (m->stimulus != nullptr) {
          stimulus = m->stimulus;
          break;
        }
      if (stimulus != nullptr) {
        level = *stimulus;
        for (tst_node* m : g.inputs)
          if (m->stimulus == nullptr) m->stimulus = stimulus;
      }
    }
    if (level != g.level) {
      g.level = level;
      changed = true;
    }
  }
  return changed;
}

// Changes just the bits of group inputs and keeps the other levels in level_words, which is why
// the caller passes the same words from step to step. The enables are not written.
void tst_apply_pin_group_levels(tst_info* info, std::uint16_t* level_words) {
  channel_words levels{};
  std::copy_n(level_words, kWords, levels.begin());
  int highest = 0;
  for (const tst_pin_group& g : info->pin_groups)
    for (const tst_node* m : g.inputs) {
      set_bit(levels, m->channel, g.level == 1);
      highest = std::max(highest, static_cast<int>(m->channel));
    }
  if (highest >= TST_CHANNELS) {
    tst_internal_error("tst_apply_pin_group_levels");
    highest = TST_CHANNELS - 1;
  }
  write_words(info->operations.set_chgrp_dr, levels, highest);
  std::copy(levels.begin(), levels.end(), level_words);
}

// Carries output levels round to the inputs joined to them until nothing moves. If the first
// application changes one more output, the second settles it and the answer is 2; a loop that
// keeps toggling ends at 100.
int tst_do_pin_groups(tst_info* info, std::uint16_t* level_words) {
  if (info->pin_groups.empty()) return 0;
  int applied = 0;
  bool changed = tst_read_pin_group_levels(info);
  (void)changed;
  // Applied and read again while a level changes, at most 100 times.
  do {
    tst_apply_pin_group_levels(info, level_words);
    ++applied;
  } while (tst_read_pin_group_levels(info) && applied < 100);
  return applied;
}

// Reads the words in one sweep and only then hands out the results, so nodes sharing a word get
// values of the same reading. Nodes without a result variable are skipped.
void tst_read_outputs(tst_info* info) {
  int highest = highest_channel(info);
  if (highest >= TST_CHANNELS) {
    tst_internal_error("tst_read_outputs");
    highest = TST_CHANNELS - 1;
  }
  if (info->operations.read_chgrp == nullptr) return;
  channel_words words{};
  for (int k = 0; k <= highest / 16; ++k)
    words[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(info->operations.read_chgrp(k));
  for (tst_node& n : info->nodes)
    if ((n.kind == 2 || n.kind == 3) && n.result != nullptr) *n.result = bit_of(words, n.channel) ? 1 : 0;
}

// The order matters: inputs are driven, joined pins settle, and only then are outputs read. The
// level words carry the stimulus bits from the first step into the second.
int tst_apply_test_vector(tst_info* info) {
  if (info == nullptr) {
    tst_internal_error("tst_apply_test_vector");
    return TST_OK;
  }
  channel_words levels{};
  tst_apply_inputs(info, levels.data());
  tst_do_pin_groups(info, levels.data());
  tst_read_outputs(info);
  return TST_OK;
}

// Resets the part before the hardware is released. The driver handle, nodes and configuration data
// stay, so the context can be powered up again.
int tst_power_down_epld(tst_info* info) {
  if (info == nullptr) {
    tst_internal_error("tst_power_down_epld");
    return TST_OK;
  }
  if (has_setup(info)) info->operations.setup(PGD_SETUP_RESET, 0, nullptr);
  phm_client client = tst_client(info);
  phm_release_hardware(&client);
  return TST_OK;
}

// Also used by tst_init for a context only partly set up: the driver calls are left out when there
// is no handle. The client must be built while the handle is still in the context, and the calls
// go from hardware to handle to registration.
int tst_cleanup(tst_info* info) {
  if (info == nullptr) {
    tst_internal_error("tst_cleanup");
    return TST_OK;
  }
  info->part_name.clear();
  if (info->driver_handle != 0) {
    phm_client client = tst_client(info);
    // Hardware the context still holds goes back with its handle.
    phm_release_hardware(&client);
    phm_release_handle(&client);
    phm_withdraw_module(&client);
  }
  info->port_value = 0;
  info->nodes.clear();
  info->pin_groups.clear();
  info->sram_path.clear();
  info->sram_data.clear();
  info->sram_device = 0;
  info->sram_file_time = 0;
  info->sram_bits = 0;
  return TST_OK;
}
