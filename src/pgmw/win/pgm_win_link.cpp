// The programmer's side of the hardware manager: binding the driver, the
// hardware attributes mirrored into the programmer's globals, exclusive use
// around each operation, the part type given to the driver, the voltages of
// the next step by the part's margin mode and the adapter, whether the
// hardware can test the part, the hardware listed as debug lines, and the
// cable driver's extended error record shown as a message.

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "pgmw/win/pgm_win_internal.h"

// Keeps the programmer's global picture of the hardware in step with the driver and wraps the
// driver calls that an operation needs. pgm_get_attributes reads the driver's record and copies it
// into the globals that layout, voltage choice and test checks consult. An operation obtains the
// hardware with pgm_request_hardware, which may also check the adapter, and gives it back with
// pgm_release_hardware. Part type and voltages go through the function pointers in pgm_driver,
// which are tested for null before use.
int pgm_driver_handle = 0;
phm_driver_ops pgm_driver;
phm_hw_attributes pgm_attributes;
phm_client pgm_driver_info;
int pgm_hardware_card = 0, pgm_hardware_adapter = 0, pgm_calibration = 0;
int pgm_funct_test = 0, pgm_continuity_test = 0;

namespace {

void clear_hardware_globals() {
  pgm_hardware_card = pgm_hardware_box = pgm_hardware_adapter = pgm_adapter_id = 0;
  pgm_funct_test = pgm_continuity_test = 0;
}

void copy_identity() {
  pgm_hardware_card = pgm_attributes.card_type;
  pgm_hardware_box = pgm_attributes.unit_type;
  pgm_hardware_adapter = pgm_attributes.adapter_type;
  pgm_adapter_id = pgm_attributes.adapter_id;
  pgm_calibration = pgm_attributes.calibration;
}

}  // namespace

// The globals are cleared first, so a failed read leaves no stale card or adapter behind. Having
// no driver counts as success with everything zero; a failed setup call, a wrong record version or
// a status other than ready or in use returns 0. The old test flag is saved before the clear
// because a change alters the box count.
int pgm_get_attributes() {
  const int had_test = pgm_funct_test;
  clear_hardware_globals();
  int result = 1;
  if (pgm_driver_handle != 0) {
    if (pgm_driver.setup == nullptr) {
      pgm_message(PGM_I_INTERNAL, "pgmdrv", "pgm_get_attributes");
      result = 0;
    } else if (pgm_driver.setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, &pgm_attributes) == 0) {
      result = 0;
    } else if (pgm_attributes.record_version != PHM_RECORD_VERSION) {
      pgm_message(PGM_I_INTERNAL, "pgmdrv", "pgm_get_attributes");
      result = 0;
    } else if (pgm_attributes.status == PHM_STATUS_READY || pgm_attributes.status == PHM_STATUS_IN_USE) {
      copy_identity();
      pgm_funct_test = (pgm_attributes.flags & PHM_FLAG_FUNCTIONAL_TEST) != 0;
      pgm_continuity_test = (pgm_attributes.flags & PHM_FLAG_CONTINUITY) != 0;
    } else {
      result = 0;
    }
  }
  if (pgm_funct_test != had_test) {
    // The Test box comes or goes: the layout changes.
    if (pgm_child_window != nullptr) {
      RECT c{};
      GetClientRect(pgm_child_window, &c);
      pgm_calculate_positions(c.right - c.left, c.bottom - c.top);
      InvalidateRect(pgm_child_window, nullptr, TRUE);
    }
    if (!pgm_funct_test) pgm_scf_loaded = 0;
  }
  return result;
}

int pgm_initialize_hardware() {
  const int result = phm_initialize_hardware(&pgm_driver_info);
  if (result == 1) {
    pgm_get_attributes();
    return result;
  }
  pgm_driver_handle = 0;
  pgm_driver = phm_driver_ops{};
  clear_hardware_globals();
  pgm_calibration = 0;
  pgm_scf_loaded = 0;
  // If a configured driver setting exists, the failure is reported; with none of the four set, the
  // hardware setup is opened instead.
  if (ge_get_cfg("PROGRAMMER_DRIVER") != nullptr || ge_get_cfg("PROGRAMMER_ADDRESS") != nullptr ||
      ge_get_cfg("PROGRAMMER_COM_PORT") != nullptr || ge_get_cfg("PROGRAMMER_BAUD_RATE") != nullptr)
    pgm_message(PGM_S_NO_HARDWARE);
  else
    pgm_hardware_setup();
  return result;
}

void pgm_shutdown_hardware() {
  phm_release_handle(&pgm_driver_info);
  // If the handle is 0 by now, this takes the no-driver path: it zeroes the identity globals and,
  // if the Test box was present, lays the window out again.
  pgm_get_attributes();
}

void pgm_show_hardware() {
  if (!pgm_get_attributes()) return;
  static const char* const kCards[] = {"No programming card", "PC3", "PC4", "PC5", "PC6"};
  if (pgm_hardware_card == 0) {
    pgm_message(PGM_D_DEBUG, kCards[0]);
  } else if (pgm_hardware_card >= 1 && pgm_hardware_card <= 4) {
    pgm_message(PGM_D_CARD, kCards[pgm_hardware_card], 0x280);
  } else {
    pgm_message(PGM_D_DEBUG, "Unknown programming card");
    pgm_message(PGM_D_VALUE, "type", pgm_hardware_card);
  }
  switch (pgm_hardware_box) {
    case 0: pgm_message(PGM_D_DEBUG, "No programming fixture"); break;
    case 7: pgm_message(PGM_D_DEBUG, "BPU Base Programming Unit"); break;
    case 8: pgm_message(PGM_D_DEBUG, "TB1 Tester board"); break;
    case 5: pgm_message(PGM_D_FIXTURE, "ADA3-12"); break;
    case 6: pgm_message(PGM_D_FIXTURE, "ADA3-12A"); break;
    default:
      pgm_message(PGM_D_DEBUG, "Unknown programming fixture");
      pgm_message(PGM_D_VALUE, "type", pgm_hardware_box);
  }
  switch (pgm_hardware_adapter) {
    case 0: pgm_message(PGM_D_DEBUG, "No programming adapter"); break;
    case 10: pgm_message(PGM_D_DEBUG, "Vcc-mode programming adapter"); break;
    case 11: pgm_message(PGM_D_DEBUG, "Margin-mode programming adapter"); break;
    case 12: pgm_message(PGM_D_DEBUG, "Functional test adapter"); break;
    default:
      pgm_message(PGM_D_DEBUG, "Unknown adapter type");
      pgm_message(PGM_D_VALUE, "type", pgm_hardware_adapter);
  }
  pgm_message(PGM_D_VALUE, "Adapter ID", pgm_adapter_id);
  pgm_message(PGM_D_VALUE, "Calibration", pgm_calibration);
}

int pgm_set_part_type() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  info.part_type = ge_mode_generic_part_type(12, info.part_name);
  // Returns 0 without a message when the part is unknown or no driver is bound; a message appears
  // just when the driver itself refuses. The part type is stored in either case.
  if (info.part_type == 0 || pgm_driver_handle == 0 || pgm_driver.setup == nullptr) return 0;
  const int answer = pgm_driver.setup(PGD_SETUP_PART_TYPE, info.part_type, reinterpret_cast<void*>(static_cast<std::intptr_t>(info.current_tree)));
  if (answer == 0) pgm_message(PGM_S_PART_REFUSED, info.part_name);
  return answer;
}

// A nonzero result means the caller holds the hardware and must call pgm_release_hardware; on 0
// there is nothing to give back, since a failed adapter check releases it here. The adapter check
// is skipped on request, for box type 13, and for configuring without fuse data. In debug mode the
// user may continue despite a failed check.
int pgm_request_hardware(int check_adapter) {
  if (pgm_driver_handle == 0 || pgm_driver.setup == nullptr) {
    pgm_hardware_card = pgm_hardware_box = pgm_hardware_adapter = pgm_adapter_id = pgm_calibration = 0;
    pgm_message(PGM_S_NO_HARDWARE);
    return 0;
  }
  int result = phm_request_hardware(&pgm_driver_info);
  if (result) copy_identity();
  const bool configure_without_data = pgm_last_command == PGM_CMD_CONFIGURE && !pgm_tree_info->fuse_mapped;
  if (!result || check_adapter == 0 || pgm_hardware_box == 13 || configure_without_data) return result;
  if (pgm_driver.setup(PGD_SETUP_CHECK_ADAPTER, 0, nullptr) == 0) {
    if (pgm_debug_mode || pgm_user_debug) result = pgm_get_y_n_response(PGM_Q_NO_ADAPTER) ? 1 : 0;
    else {
      pgm_message(PGM_S_NO_ADAPTER);
      result = 0;
    }
    if (!result) pgm_release_hardware();
  }
  return result;
}

void pgm_release_hardware() { phm_release_hardware(&pgm_driver_info); }

// Margin type 0 never uses the margin voltage. Type 1 uses it on adapters 11 and 12 when margin is
// nonzero, and adapter 10 runs without it. Type 2 needs adapter 11 or 12. Other combinations raise
// an internal message and go on with margin off.
int pgm_set_voltages(int margin, int pulse, int vcc, int vmarg, int vpd, int vpg) {
  const std::uint16_t margin_type = pgm_params != nullptr ? pgm_param_word(*pgm_params, 105) : 0;
  bool on = false;
  bool bad = false;
  switch (margin_type) {
    case 0: break;
    case 1:
      if (pgm_hardware_adapter == 11 || pgm_hardware_adapter == 12) on = margin != 0;
      else if (pgm_hardware_adapter != 10) bad = true;
      break;
    case 2:
      if (pgm_hardware_adapter == 11 || pgm_hardware_adapter == 12) on = true;
      else bad = true;
      break;
    default: bad = true;
  }
  if (bad) {
    on = false;
    pgm_message(PGM_I_INTERNAL, "pgmdrv", "pgm_set_voltages");
  }
  const int nominal = pgm_params != nullptr ? pgm_param_word(*pgm_params, 0) : 0;
  const int technology = pgm_params != nullptr ? pgm_param_word(*pgm_params, PGM_PARAM_DEVICE_TECHNOLOGY) : 0;
  // A vcc of 0 means the part's nominal value. With margin on, the nominal value also replaces the
  // caller's unless technology is 1 or the vcc debug parameter is set. This must precede the vmarg
  // copy below.
  if (vcc == 0 || (on && technology != 1 && pgm_get_debug_param("vcc") == 0)) vcc = nominal;
  if (!on) vmarg = vcc;
  // Bits add up: margin on with the 0x10 flag set gives 1 + 2 + 4 = 7, and neither gives 1.
  int mode = 1;
  if (on) mode += 2;
  if (pgm_params != nullptr && (pgm_param_word(*pgm_params, PGM_PARAM_FLAGS) & 0x10) != 0) mode += 4;
  if (pgm_driver.program_setup != nullptr) pgm_driver.program_setup(mode, pulse, vcc, vmarg, vpd, vpg);
  return margin;
}

int pgm_check_test_hardware() {
  if (!pgm_get_attributes()) return 0;
  const int type = ge_mode_generic_part_type(12, pgm_tree_info->part_name);
  const char* barrow = ge_get_cfg("TEST_BARROW_C_ADB312");
  // Adapter 12 is enough once the driver reports functional test. Type 27 also passes without it,
  // unless adapter 11 is fitted, if the setting reads ON in any letter case.
  const bool result = pgm_funct_test && (pgm_hardware_adapter == 12 ||
                                         (type == 27 && pgm_hardware_adapter != 11 && barrow != nullptr &&
                                          strcasecmp(barrow, "ON") == 0));
  if (!result && pgm_hardware_card != 0) pgm_message(PGM_S_NO_TEST_HARDWARE);
  return result ? 1 : 0;
}

int pgm_display_extended_error_info(const void* record) {
  // Returns 1 when a message was shown and 0 for a null record, a wrong marker or an unknown code.
  // Word 1 holds the code; the port text starts at byte 8 for codes 1 and 2, but at byte 12 for
  // code 3.
  if (record == nullptr) return 0;
  const auto* words = static_cast<const std::uint32_t*>(record);
  if (words[0] != PGM_EXTENDED_ERROR_MARKER) return 0;
  const char* port12 = reinterpret_cast<const char*>(words + 2);
  const char* port3 = reinterpret_cast<const char*>(words + 3);
  switch (words[1]) {
    case 1: pgm_message(PGM_S_PORT_MISSING, port12); return 1;
    case 2: pgm_message(PGM_S_PORT_IN_USE, port12); return 1;
    case 3: pgm_message(PGM_S_PORT_BAUD, port3); return 1;
    case 4: pgm_message(PGM_S_CABLE_BUSY); return 1;
    case 5: pgm_message(PGM_S_CABLE_NO_ANSWER); return 1;
    case 6: pgm_message(PGM_S_CABLE_NOT_CONFIG); return 1;
    default: return 0;
  }
}
