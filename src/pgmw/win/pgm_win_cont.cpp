// The pin-level services of the test side: the continuity check before an
// operation touches the device, the channel maps of the adapter sockets
// that wire the pins otherwise than the standard adapter, and the
// conversion of a vector file into a temporary channel file for the
// functional test.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_ddf.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_lib.h"
#include "pgmw/win/pgm_win_devops.h"
#include "vec/vec.h"

// Translates device pins into tester channels, checks their contact and prepares vector files for
// the functional test. The continuity check collects a channel mask from the device description,
// passes it to the driver, and reads the same mask back to find pins without contact. Socket maps
// are applied when the driver reports an adapter that the map lists; pgm_channel_map_state records
// the marker left by the last remapping of the test nodes. The vector conversion finds its
// callbacks by name, so pgm_register_vec_exports has to run before pgm_convert_vec_to_scf.
int pgm_channel_map_state = 0;

namespace {

constexpr int kPartMode = 12;
constexpr int kChannels = 16 * PGM_CHANNEL_MASK_WORDS;  // 464

[[noreturn]] void internal(const char* function) { pgm_internal_error("pgmtest", function); }

int part_type() { return pgm_tree_info->part_type; }

// Gives 0 when there is no driver or the query fails, so a map is then used only if it lists
// adapter 0.
int adapter_id() {
  phm_hw_attributes a;
  if (pgm_driver.setup == nullptr || !pgm_driver.setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, &a)) return 0;
  return a.adapter_id;
}

// The socket map of the part type when the adapter in use needs it.
bool map_in_use(int type, tst_socket_map* map) {
  if (!tst_socket_map_of(type, map)) return false;
  const int id = adapter_id();
  return std::find(map->ids.begin(), map->ids.end(), id) != map->ids.end();
}

// Channel 37 is bit 5 of word 2. A channel outside the mask ends in an internal error instead of
// writing past the array.
void set_bit(std::uint16_t* mask, int channel) {
  if (channel < 0 || channel >= kChannels) internal("pgm_get_continuity_channels");
  mask[channel / 16] = static_cast<std::uint16_t>(mask[channel / 16] | (1u << (channel % 16)));
}
// A channel outside the mask reads as clear, that is, as having no contact.
bool bit(const std::uint16_t* mask, int channel) {
  return channel >= 0 && channel < kChannels && ((mask[channel / 16] >> (channel % 16)) & 1) != 0;
}

// The generic part's device description, or false (message 0x5308000D).
bool description_present(const char** generic) {
  *generic = ge_mode_generic_part_name(kPartMode, pgm_tree_info->part_name);
  if (*generic == nullptr || **generic == '\0' ||
      !ge_dev_file_exists(ge_dev_exe_path(*generic, ge_get_file_ext(7)))) {
    pgm_message(PGM_S_UNKNOWN_PART, pgm_tree_info->part_name);
    return false;
  }
  return true;
}

// Turns the library's exception into a message and false. Only after true does the caller have a
// description to close.
bool open_description(ddf* rec) {
  try {
    ge_open_ddf(rec, pgm_tree_info->part_name);
    return true;
  } catch (const ge_fatal_error&) {
    pgm_message(PGM_S_UNKNOWN_PART, pgm_tree_info->part_name);
    return false;
  }
}

// Adapter 12 admits any part type; with another adapter the type must be in the list.
bool continuity_possible(int type) {
  static const int kTypes[] = {1, 3, 4, 6, 7, 8, 27, 28, 29, 30, 31, 50, 51, 81};
  return pgm_hardware_adapter == 12 || std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool in_debug() { return pgm_debug_mode || pgm_user_debug; }

}  // namespace

// Returns how many mask words are in use, or 0 after a message when the description is
// unavailable. A highest channel of 37 gives 37 / 16 + 1 = 3; a part without channels gives 1.
// Bits are only added, so the caller must pass a cleared mask.
int pgm_get_continuity_channels(std::uint16_t* mask) {
  const int type = part_type();
  tst_socket_map map;
  const bool mapped = map_in_use(type, &map);
  const char* generic = nullptr;
  if (!description_present(&generic)) return 0;
  ddf rec{};
  if (!open_description(&rec)) return 0;
  int largest = -1;
  // The pin records are counted from 1.
  for (int k = 1; k <= rec.hdr.VPNum; ++k) {
    int c = rec.vp[k].tester_channel;
    if (c < 0) continue;
    if (mapped) {
      if (c >= static_cast<int>(map.entries.size())) {
        // The description is closed first because internal() does not return.
        ge_close_ddf(&rec);
        internal("pgm_get_continuity_channels");
      }
      c = map.entries[static_cast<std::size_t>(c)];
      // A negative map entry means the pin has no channel in this socket, so it is left out of the
      // check.
      if (c < 0) continue;
    }
    if (c >= kChannels) {
      ge_close_ddf(&rec);
      internal("pgm_get_continuity_channels");
    }
    set_bit(mask, c);
    largest = std::max(largest, c);
  }
  ge_close_ddf(&rec);
  return largest < 0 ? 1 : largest / 16 + 1;
}

// Returns the channel unchanged unless the type has a socket map and the adapter in use is listed
// in it. The range check applies as soon as a map exists, whichever adapter is present.
int pgm_map_a_single_channel(int channel) {
  if (channel < 0) internal("pgm_map_a_single_channel");
  const int type = part_type();
  tst_socket_map map;
  int result = channel;
  if (tst_socket_map_of(type, &map)) {
    if (channel >= static_cast<int>(map.entries.size())) internal("pgm_map_a_single_channel");
    const int id = adapter_id();
    if (std::find(map.ids.begin(), map.ids.end(), id) != map.ids.end())
      result = map.entries[static_cast<std::size_t>(channel)];
  }
  if (result < 0) internal("pgm_map_a_single_channel");
  return result;
}

// Names the first pin whose channel bit is clear in the mask returned by the driver. Returns 1
// when a pin was reported and 0 when none was found or the part could not be described.
int pgm_report_cont_fail_pin(const std::uint16_t* mask) {
  const char* generic = nullptr;
  if (!description_present(&generic)) return 0;
  const int package = ge_mode_package_type(kPartMode, pgm_tree_info->part_name);
  if (package == 0) {
    pgm_message(PGM_S_UNKNOWN_PART, pgm_tree_info->part_name);
    return 0;
  }
  ddf rec{};
  if (!open_description(&rec)) return 0;
  std::string pin;
  bool found = false;
  for (int k = 1; k <= rec.hdr.VPNum && !found; ++k) {
    const ddf_vp& v = rec.vp[k];
    if (v.tester_channel < 0 || bit(mask, pgm_map_a_single_channel(v.tester_channel))) continue;
    found = true;
    switch (package) {
      case 1: pin = std::to_string(v.pkg1_pin); break;
      case 2: pin = std::to_string(v.pkg2_pin); break;
      case 4: pin = std::to_string(v.pkg4_pin); break;
      case 5: pin = std::to_string(v.pkg5_pin); break;
      // The name may fill all four characters without a terminator, so its length is limited
      // explicitly.
      case 3: pin.assign(v.pkg3_name, strnlen(v.pkg3_name, 4)); break;
      case 6: pin.assign(v.pkg6_name, strnlen(v.pkg6_name, 4)); break;
      default: ge_close_ddf(&rec); internal("pgm_report_cont_fail_pin");
    }
  }
  ge_close_ddf(&rec);
  if (found) pgm_message(pgm_handler ? PGM_E_PIN_NO_CONTACT : PGM_S_PIN_NO_CONTACT, pin.c_str());
  return found ? 1 : 0;
}

// Returns 1 when the operation may go on. The flag reported marks failures that already have their
// message, so the general diagnosis below does not add a second one.
int pgm_do_continuity_check() {
  const int type = part_type();
  bool pass = false, reported = false;
  if (!continuity_possible(type)) {
    pgm_message(PGM_S_NO_ADAPTER);
    reported = true;
  } else {
    std::uint16_t mask[PGM_CHANNEL_MASK_WORDS] = {};
    std::uint16_t expected[PGM_CHANNEL_MASK_WORDS] = {};
    const int n = pgm_get_continuity_channels(mask);
    const bool configuration_device = type == 47 || type == 48 || type == 49;
    if (configuration_device) {
      // The part's own channels are saved before 1, 16 and 17 are added, so that the extra ones
      // can be removed from the verdict later.
      std::memcpy(expected, mask, sizeof mask);
      for (int c : {1, 16, 17}) set_bit(mask, c);
    }
    if (n == 0) {
      reported = true;
    } else {
      pass = pgm_driver.setup != nullptr && pgm_driver.setup(PGD_SETUP_CONTINUITY, n, mask) != 0;
      if (configuration_device) {
        const bool c1 = bit(mask, 1), c16 = bit(mask, 16), c17 = bit(mask, 17);
        // For these types the driver's overall answer is discarded and the verdict comes from the
        // returned bits. Contact on exactly one of channels 16 and 17, with none on channel 1, is
        // the accepted pattern.
        pass = false;
        if ((c16 && c17) || ((c16 || c17) && c1)) {
          pgm_message(PGM_S_CONFIG_PINS);
          reported = true;
        } else if (c1) {
          pgm_message(PGM_S_CONFIG_PIN_1);
          reported = true;
        } else if (c16 != c17) {
          pass = true;
          for (int w = 0; w < PGM_CHANNEL_MASK_WORDS; ++w) {
            // Masking drops the added channels; the check passes only if every expected channel
            // made contact.
            mask[w] = static_cast<std::uint16_t>(mask[w] & expected[w]);
            if (mask[w] != expected[w]) pass = false;
          }
        }
      }
      if (!pass && !reported) {
        bool any = false;
        // No contact on any channel is reported as a whole, while a partial contact leads to the
        // name of a pin.
        for (int w = 0; w < n && w < PGM_CHANNEL_MASK_WORDS; ++w) any = any || mask[w] != 0;
        if (!any) {
          if (pgm_handler) pgm_message(PGM_E_NO_CONTACT);
          else if (in_debug()) {
            // In debug mode the user may accept the missing contact and continue.
            if (pgm_get_y_n_response(PGM_Q_NO_CONTACT)) pass = true;
            else pgm_message(PGM_S_NO_CONTACT);
          } else {
            pgm_message(PGM_S_NO_CONTACT);
          }
        } else {
          if (!pgm_report_cont_fail_pin(mask))
            pgm_message(pgm_handler ? PGM_E_PIN_NO_CONTACT : PGM_S_PIN_NO_CONTACT, "<unknown pin>");
          if (in_debug() && pgm_get_y_n_response(PGM_Q_PIN_NO_CONTACT)) pass = true;
        }
      }
    }
  }
  if (!pass && pgm_handler && pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_HANDLER_BIN, 3, nullptr);
  // A stop requested during the check overrides a pass, and the driver is reset before the notice
  // appears.
  if (pass && pgm_abort) {
    if (pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
    pgm_abort_message();
    pass = false;
  }
  return pass ? 1 : 0;
}

// Rewrites the test nodes' channels when the adapter changes. The sram_bits field of pgm_test_info
// serves as the state: 0 for standard channels, the map's marker for mapped ones. Testing it first
// keeps a repeated call from mapping the nodes twice. If entry 5 holds 20, a node on channel 5
// moves to 20 and returns to 5 once the adapter no longer needs the map.
void pgm_map_channel_numbers() {
  const int type = part_type();
  tst_socket_map map;
  if (!tst_socket_map_of(type, &map)) return;
  const int id = adapter_id();
  const bool needed = std::find(map.ids.begin(), map.ids.end(), id) != map.ids.end();
  const int size = static_cast<int>(map.entries.size());
  if (pgm_test_info.sram_bits == 0 && needed) {
    for (tst_node& n : pgm_test_info.nodes) {
      if (n.channel < 0 || n.channel >= size) internal("pgm_map_channel_numbers");
      n.channel = map.entries[static_cast<std::size_t>(n.channel)];
    }
    pgm_test_info.sram_bits = map.marker;
  } else if (pgm_test_info.sram_bits == map.marker && !needed) {
    for (tst_node& n : pgm_test_info.nodes) {
      if (n.channel < 0 || n.channel >= size) internal("pgm_map_channel_numbers");
      // Takes the first entry that holds the channel; a channel that no entry holds stays as it
      // is.
      const auto it = std::find(map.entries.begin(), map.entries.end(), n.channel);
      if (it != map.entries.end()) n.channel = static_cast<std::int32_t>(it - map.entries.begin());
    }
    pgm_test_info.sram_bits = 0;
  }
  pgm_channel_map_state = static_cast<int>(pgm_test_info.sram_bits);
}

// ---- Vector files ---------------------------------------------------------------------------

msg_id pgm_vec_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const msg_id answer = static_cast<msg_id>(pgm_vmessage(id, args));
  va_end(args);
  return answer;
}

int pgm_vec_location(const msg_location* location) {
  if (location != nullptr) msg_add_location(pgm_message_handle, location);
  return 1;
}

// The message is sent, not posted, so the frame has handled it before the conversion resumes.
int pgm_vec_yield(int) {
  if (pgm_mdi_frame_window != nullptr) SendMessage(pgm_mdi_frame_window, PGM_QLSM_YIELD, 0, 0);
  return 1;
}

// The names must match the GetProcAddress strings in pgm_convert_vec_to_scf, and the signatures
// must match the function types it casts to.
void pgm_register_vec_exports() {
  MwRegisterExport(pgm_current_instance, "pgm_vec_message", reinterpret_cast<FARPROC>(&pgm_vec_message));
  MwRegisterExport(pgm_current_instance, "pgm_vec_location", reinterpret_cast<FARPROC>(&pgm_vec_location));
  MwRegisterExport(pgm_current_instance, "pgm_vec_yield", reinterpret_cast<FARPROC>(&pgm_vec_yield));
}

// On success the open channel file and its temporary name pass to pgm_scf_handle and
// pgm_tmp_scf_name, which keep them after the return. When the conversion fails, the file is
// closed, its name released and the handle reset.
int pgm_convert_vec_to_scf(const char* path) {
  if (access(path, F_OK) != 0) {
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  std::string temp;
  if (!pgm_get_temp_name(&temp, 23)) {
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  pgm_disable_buttons();
  // The menu belongs to the frame, so its items are grayed only while this window is the active
  // child.
  if (pgm_mdi_frame_window != nullptr && pgm_child_window != nullptr &&
      reinterpret_cast<HWND>(SendMessage(pgm_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == pgm_child_window) {
    HMENU menu = GetMenu(pgm_mdi_frame_window);
    for (int id = 0x4000; id <= 0x4005; ++id) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    for (int id = 0x4102; id <= 0x4109; ++id) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
  }
  int ok = 0;
  sca_handle handle = SCA_NULL_ID;
  if (sca_open_scf(pgm_child_window, temp.c_str(), 0, &handle, 0) != SCA_OK) {
    pgm_message(PGM_S_CANT_OPEN, temp.c_str());
    pgm_release_temp_name(temp);
  } else {
    auto message = reinterpret_cast<vec_message_func>(GetProcAddress(pgm_current_instance, "pgm_vec_message"));
    auto location = reinterpret_cast<vec_location_func>(GetProcAddress(pgm_current_instance, "pgm_vec_location"));
    auto yield = reinterpret_cast<vec_progress_func>(GetProcAddress(pgm_current_instance, "pgm_vec_yield"));
    if (message == nullptr || location == nullptr || yield == nullptr) {
      sca_close_scf(handle);
      // The buttons have to be restored here, because internal() never reaches the common exit.
      pgm_enable_buttons();
      pgm_set_menu_state();
      internal("pgm_convert_vec_to_scf");
    }
    pgm_debug_message("Converting vector file '%s' to temporary SCF file '%s'", path, temp.c_str());
    ok = vec_convert_vector_file(handle, temp.c_str(), path, message, location, yield, 1);
    if (ok) {
      pgm_scf_handle = handle;
      // The displayed name is that of the vector file, not of the temporary file behind the
      // handle.
      std::snprintf(pgm_scf_name, sizeof pgm_scf_name, "%s", path);
      char temp_path[PGM_TEXT_SIZE];
      std::snprintf(temp_path, sizeof temp_path, "%s", temp.c_str());
      ge_convert_path_case(pgm_scf_name);
      ge_convert_path_case(temp_path);
      pgm_tmp_scf_name = temp_path;
    } else {
      sca_close_scf(handle);
      pgm_release_temp_name(temp);
      pgm_scf_handle = SCA_NULL_ID;
    }
  }
  pgm_enable_buttons();
  pgm_set_menu_state();
  return ok;
}
