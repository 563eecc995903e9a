// Virtual pins of the user's location assignments.  An ASSIGN entry names a
// pin of the chip's package (a number, or a grid name on grid packages) or
// a logic-cell or embedded-cell location; the partitioner stores the
// virtual pin of the chip's part that the text names.  Converting an entry
// also records what kind of assignment it is on the chip and in the run's
// flags; an illegal text is an error located at the entry, and the first
// text of each class waits for the question whether to ignore that class.
// Also the small readers of ASSIGN entries the assignment code shares.

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppvpin";
constexpr std::size_t kTextSize = 1025;

// The chip of an entry's PART record; null without one.
mpp_chip* chip_of_entry(const db_assign_entry* e) {
  if (e == nullptr || !mpp_is_type(e->chip, DBRT_PART)) return nullptr;
  const int chip = db_rec<db_part>(e->chip)->chip_number;
  if (chip < 0 || chip > mpp_chips_used.count) return nullptr;
  return mpp_chip_of(chip);
}

// Records the kind of the entry's assignment in the kind word, on its chip
// and in the run's flags.
void record_kind(std::int32_t assign, int entry, int* kind) {
  if (kind == nullptr) return;
  const db_assign_entry* e = mpp_assign_entry(assign, entry);
  if (e == nullptr) return;
  mpp_chip* chip = chip_of_entry(e);
  if (e->assign_flags & 0x4) {
    *kind |= MPP_ASG_LCELL;
    if (chip != nullptr) chip->has_buried_assignments = 1;
    mpp_user_assign.buried = 1;
    return;
  }
  *kind |= (e->assign_flags & 0x1) ? MPP_ASG_INPUT_PIN : MPP_ASG_OUTPUT_PIN;
  if (chip != nullptr) chip->has_pin_assignments = 1;
  mpp_user_assign.pins = 1;
}

// Reports an illegal location at its entry and keeps the first text of its class.
void report_location(std::int32_t assign, int entry, int slot, msg_id id, const char* text) {
  char node[kTextSize];
  mpp_assign_node_name(assign, node);
  mpp_locate(assign, entry);
  mpp_error_locate_keep(assign, entry, slot, id, text, node);
}

// Only an empty pin text names no pin: a text of zeros is a pin the user
// wrote (OUTPUT_PIN = 0), refused like any pin its package lacks.
bool names_no_pin(const char* pin) { return pin[0] == '\0'; }

int pin_number(const ddf_vp& p, int package_type) {
  switch (package_type) {
    case 1:
      return p.pkg1_pin;
    case 2:
      return p.pkg2_pin;
    case 4:
      return p.pkg4_pin;
    default:
      return p.pkg5_pin;
  }
}

}  // namespace

const db_assign_entry* mpp_assign_entry(std::int32_t assign, int entry) {
  if (!mpp_is_type(assign, DBRT_ASSIGN)) return nullptr;
  const db_assign* a = db_rec<db_assign>(assign);
  if (entry < 0 || entry >= a->cnt) return nullptr;
  return &db_tail<db_assign_entry>(a)[entry];
}

char* mpp_assign_node_name(std::int32_t assign, char* buffer) {
  buffer[0] = '\0';
  if (mpp_is_type(assign, DBRT_ASSIGN)) db_get_string(buffer, assign, db_rec<db_assign>(assign)->hierarchy);
  return buffer;
}

char* mpp_assign_string(std::int32_t assign, std::uint32_t string_id, char* buffer) {
  buffer[0] = '\0';
  if (string_id != 0 && mpp_is_type(assign, DBRT_ASSIGN)) db_get_string(buffer, assign, string_id);
  return buffer;
}

int mpp_assign_chip_number(std::int32_t assign, int entry) {
  const db_assign_entry* e = mpp_assign_entry(assign, entry);
  if (e == nullptr || !mpp_is_type(e->chip, DBRT_PART)) return 0;
  return db_rec<db_part>(e->chip)->chip_number;
}

void mpp_keep_must_ignore(int slot, const char* text) {
  if (slot < 0 || slot >= MPP_MUST_IGNORE_SLOTS || mpp_must_ignore[slot] != nullptr || text == nullptr)
    return;
  char* kept = mpp_calloc_of<char>(static_cast<long>(std::strlen(text)) + 1);
  if (kept != nullptr) std::strcpy(kept, text);
  mpp_must_ignore[slot] = kept;
}

int mpp_get_vpin(std::int32_t assign, int entry, int* kind) {
  const db_assign_entry* e = mpp_assign_entry(assign, entry);
  if (e == nullptr) return 0;
  char pin[kTextSize];
  mpp_assign_string(assign, e->pin_assignment, pin);
  mdp_AdvanceClock();
  if (!mpp_is_type(e->chip, DBRT_PART)) return 0;
  const int number = db_rec<db_part>(e->chip)->chip_number;
  if (number < 0 || number > mpp_chips_used.count) {
    mpp_internal(MPP_I_CHIP_RANGE, kUnit, number, mpp_chips_used.count);
    return 0;
  }
  const mpp_chip* chip = mpp_chip_of(number);
  if (chip->avail_index == 0 || chip->is_auto) return 0;
  if ((e->assign_flags & 0x10) && kind != nullptr) *kind |= MPP_ASG_EMBEDDED;
  int cell_vpin = 0, pin_vpin = 0;
  if (e->mc != 0) {
    if (kind != nullptr) *kind |= MPP_ASG_MCELL_TEXT;
    cell_vpin = mpp_get_mcell_vpin(assign, entry, kind, chip->device);
  }
  if (!names_no_pin(pin)) {
    if (kind != nullptr) *kind |= MPP_ASG_PIN_TEXT;
    pin_vpin = mpp_get_pin_vpin(assign, entry, kind, chip->device);
  }
  return cell_vpin != 0 ? cell_vpin : pin_vpin;
}

int mpp_get_mcell_vpin(std::int32_t assign, int entry, int* kind, const ddf* device) {
  const db_assign_entry* e = mpp_assign_entry(assign, entry);
  if (e == nullptr || device == nullptr) return 0;
  record_kind(assign, entry, kind);
  char text[kTextSize];
  mpp_assign_string(assign, e->mc, text);
  const bool embedded = kind != nullptr && (*kind & MPP_ASG_EMBEDDED);
  const int vpin =
      embedded ? ge_vpin_of_ec_assign_string(device, text) : ge_vpin_of_lc_assign_string(device, text);
  if (vpin > 0) return vpin;
  if (kind != nullptr)
    report_location(assign, entry, MPP_MUST_IGNORE_LCELL, vpin == 0 ? MPP_E_LC_NONE : MPP_E_LC_INVALID, text);
  return 0;
}

int mpp_get_pin_vpin(std::int32_t assign, int entry, int* kind, const ddf* device) {
  const db_assign_entry* e = mpp_assign_entry(assign, entry);
  if (e == nullptr || device == nullptr || !mpp_is_type(e->chip, DBRT_PART)) return 0;
  record_kind(assign, entry, kind);
  char pin[kTextSize];
  mpp_assign_string(assign, e->pin_assignment, pin);
  if (strcasecmp(pin, "ANY") == 0) {
    if (kind != nullptr) *kind = 0;
    return 0;
  }
  const char* part_name = db_rec<db_part>(e->chip)->part_name;
  const int vpin = mpp_get_vpin_of_pin_pkg(pin, ge_package_type(part_name), device, e->chip);
  if (vpin <= 0 && kind != nullptr)
    report_location(assign, entry, MPP_MUST_IGNORE_PIN, MPP_E_PIN_INVALID, pin);
  return vpin > 0 ? vpin : 0;
}

int mpp_get_vpin_of_pin_pkg(const char* pin, int package_type, const ddf* device, std::int32_t part) {
  if (device == nullptr || device->vp == nullptr) return 0;
  switch (package_type) {
    case 1:
    case 2:
    case 4:
    case 5: {
      if (!mpp_is_digit_string(pin)) return 0;
      const long wanted = std::strtol(pin, nullptr, 10);
      for (int v = 1; v <= device->hdr.VPNum; ++v)
        if (pin_number(device->vp[v], package_type) == wanted) return v;
      return 0;
    }
    case 3:
    case 6:
      for (int v = 1; v <= device->hdr.VPNum; ++v) {
        const ddf_vp& p = device->vp[v];
        const char* grid = package_type == 3 ? p.pkg3_name : p.pkg6_name;
        char name[sizeof p.pkg3_name + 1] = "";
        std::memcpy(name, grid, sizeof p.pkg3_name);
        if (strncasecmp(name, pin, 5) == 0) return v;
      }
      return 0;
    default:
      mpp_fatal(MPP_F_NO_AVAIL_PART, mpp_is_type(part, DBRT_PART) ? db_rec<db_part>(part)->part_name : "");
      return 0;
  }
}

int mpp_is_digit_string(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return 0;
  return 1;
}

const char* mpp_get_pin_name(int vpin, const ddf* device, int package_type) {
  static char buffer[16];
  if (device == nullptr || device->vp == nullptr || vpin < 1 || vpin > device->hdr.VPNum) return buffer;
  const ddf_vp& p = device->vp[vpin];
  switch (package_type) {
    case 1:
    case 2:
    case 4:
    case 5:
      std::snprintf(buffer, sizeof buffer, "%d", pin_number(p, package_type));
      break;
    case 3:
    case 6: {
      const char* grid = package_type == 3 ? p.pkg3_name : p.pkg6_name;
      std::snprintf(buffer, sizeof buffer, "%.*s", static_cast<int>(sizeof p.pkg3_name), grid);
      break;
    }
    default:
      mpp_internal(MPP_I_BAD_CASE, kUnit);
  }
  return buffer;
}
