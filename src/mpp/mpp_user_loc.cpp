// Location texts of the user's assignments turned into numbers and checked
// against the chip's part: LAB, embedded array block, row and column names,
// and virtual pins that may not take an assignment.  A failed check is an
// error located at the assignment's line; the first failing text of the
// pin class and of the logic-cell class is kept for the question whether
// to ignore that class.  With DEMOTE_SPECIFIC_LCELL_ASSIGNMENTS_TO_LAB_
// ASSIGNMENTS on, logic-cell locations stand for their LAB.

#include <cctype>
#include <cstring>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"
#include "mpp/mpp_internal.h"

// Turns the location part of an assignment item into a number and checks it against the device.
// mpp_get_lab_row_col_assign picks the sort of location and sets the flags, then either demotes a
// logic cell to its LAB or converts the name through mpp_process_lab_row_col_assign. The range and
// virtual pin checks run afterwards on the number and flags it produced. A number of 0 means none,
// and -1 stands for "ANY". This switch is shared by all items, so it must be set before the first
// one is resolved.
int mpp_demote_vpin_to_lab = 0;

namespace {

constexpr const char* kUnit = "mppuser";
constexpr std::size_t kTextSize = 1025;
constexpr int kLocationKinds = MPP_ASG_LAB | MPP_ASG_COLUMN | MPP_ASG_ROW;

// Both counts must exceed 1; a device with a single row or column is handled as having LABs alone.
bool has_rows_and_columns(const ddf* d) {
  return d != nullptr && d->aux_hdr.rows > 1 && d->aux_hdr.columns > 1;
}

// The slot that keeps the first text of a failed check, by the location flags.
int slot_of(int flags, int cell_kinds) {
  // The cell kinds are tested first, so an item with both cell and pin flags lands in the
  // logic-cell slot. A result of -1 matches neither class.
  if (flags & cell_kinds) return MPP_MUST_IGNORE_LCELL;
  if (flags & (MPP_ASG_INPUT_PIN | MPP_ASG_OUTPUT_PIN)) return MPP_MUST_IGNORE_PIN;
  return -1;
}

// Reports a check's error at the item: the message carries the location
// name (when given) and the node name.
void report_item(std::int32_t assign, int item, int slot, msg_id id, const char* name) {
  char node[kTextSize];
  mpp_assign_node_name(assign, node);
  mpp_locate(assign, item);
  if (name != nullptr) {
    mpp_error_locate_keep(assign, item, slot, id, name, node);
  } else {
    mpp_error_locate_keep(assign, item, slot, id, node);
  }
}

// The item's LAB, row or column text by the location flag.
const char* location_name(const db_assign_entry* e, std::int32_t assign, int flags, char* buffer) {
  // LAB is tested before row, and column is what remains, so flags must hold one of the three
  // kinds.
  const std::uint32_t id = (flags & MPP_ASG_LAB)   ? e->lab_assignment
                           : (flags & MPP_ASG_ROW) ? e->row_assignment
                                                   : e->col_assignment;
  return mpp_assign_string(assign, id, buffer);
}

msg_id location_error(int flags) {
  if (flags & MPP_ASG_LAB) return MPP_E_LAB;
  return (flags & MPP_ASG_ROW) ? MPP_E_ROW : MPP_E_COLUMN;
}

mpp_chip* chip_of_number(int chip) {
  return chip >= 0 && chip <= mpp_chips_used.count ? mpp_chip_of(chip) : nullptr;
}

// The number of a logic-cell location demoted to its LAB (or, for an
// embedded cell, the block letter after the first "_").
int demoted_number(std::int32_t assign, int item, const db_assign_entry* e, int* flags, const ddf* device) {
  if (e->assign_flags & 0x4) {
    *flags |= MPP_ASG_LCELL;
    if (e->assign_flags & 0x10) *flags |= MPP_ASG_EMBEDDED;
  }
  int number = 0;
  if (*flags & MPP_ASG_EMBEDDED) {
    char text[kTextSize];
    mpp_assign_string(assign, e->mc, text);
    const char* bar = std::strchr(text, '_');
    // The letter gives the block number in either case: in "LC3_B1" the "B" after the bar is 66 -
    // 64 = 2. Without a bar the number stays 0.
    if (bar != nullptr && bar[1] != '\0') number = std::toupper(static_cast<unsigned char>(bar[1])) - 64;
  } else {
    const int vpin = mpp_get_mcell_vpin(assign, item, flags, device);
    number = vpin > 0 && device != nullptr && device->vp != nullptr ? device->vp[vpin].lab : 0;
  }
  *flags |= MPP_ASG_LAB;
  // The LAB flag is set even when the number is 0, so the caller stays on the LAB path and does
  // not look up a virtual pin.
  return number;
}

// Converts and checks a LAB, row or column name of the item (demotion off).
int converted_number(std::int32_t assign, int item, const db_assign_entry* e, int* flags, const ddf* device) {
  char name[kTextSize];
  location_name(e, assign, *flags, name);
  int number = 0;
  if (has_rows_and_columns(device)) {
    // A name longer than four characters is not converted at all; its number stays 0 and is
    // reported like an unknown name.
    if (std::strlen(name) <= 4) number = mpp_process_lab_row_col_assign(assign, item, name, flags, device);
    if (number == 0)
      report_item(assign, item, slot_of(*flags, MPP_ASG_LCELL | MPP_ASG_COLUMN | MPP_ASG_ROW),
                  location_error(*flags), name);
    return number;
  }
  // A row or column has no meaning on such a device, so it is refused before conversion.
  if (*flags & (MPP_ASG_ROW | MPP_ASG_COLUMN)) {
    report_item(assign, item, slot_of(*flags, MPP_ASG_LCELL | MPP_ASG_COLUMN | MPP_ASG_ROW), MPP_E_NO_ROWS,
                name);
    return 0;
  }
  number = mpp_process_lab_row_col_assign(assign, item, name, flags, device);
  // An embedded block is reported here even when its name converts to a number.
  if (number == 0 || (*flags & MPP_ASG_EMBEDDED))
    report_item(assign, item, slot_of(*flags, MPP_ASG_LCELL | MPP_ASG_COLUMN | MPP_ASG_ROW), MPP_E_LAB, name);
  return number;
}

}  // namespace

int mpp_check_demote_vpin_to_LAB() {
  // An unset option leaves the text empty and gives 0. "ON" in either case, or "1", turns demotion
  // on.
  char value[33] = "";
  if (const char* v = ge_get_prj_cfg("DEMOTE_SPECIFIC_LCELL_ASSIGNMENTS_TO_LAB_ASSIGNMENTS"))
    std::snprintf(value, sizeof value, "%s", v);
  return strcasecmp(value, "ON") == 0 || std::strcmp(value, "1") == 0 ? 1 : 0;
}

// The flags must be initialised by the caller: they are left as they are when no location is
// found, and are tested below.
int mpp_get_lab_row_col_assign(std::int32_t assign, int item, int* flags) {
  const db_assign_entry* e = mpp_assign_entry(assign, item);
  if (e == nullptr) return 0;
  const int chip = mpp_assign_chip_number(assign, item);
  if (chip < 0 || chip > mpp_chips_used.count) {
    mpp_internal(MPP_I_CHIP_RANGE, kUnit, chip, mpp_chips_used.count);
    return 0;
  }
  const mpp_chip* c = mpp_chip_of(chip);
  // Chips without a fixed device choice return before the flags are touched, so no LAB, row or
  // column is taken from the item.
  if (c->avail_index == 0 || c->is_auto) return 0;
  // A LAB outranks a row, and a row a column. Demotion applies just to an item that names none of
  // them.
  if (e->lab_assignment != 0) {
    *flags = MPP_ASG_LAB;
  } else if (e->row_assignment != 0) {
    *flags = MPP_ASG_ROW;
  } else if (e->col_assignment != 0) {
    *flags = MPP_ASG_COLUMN;
  } else if (mpp_demote_vpin_to_lab && e->mc != 0) {
    return demoted_number(assign, item, e, flags, c->device);
  }
  if (!(*flags & kLocationKinds) || mpp_demote_vpin_to_lab) return 0;
  return converted_number(assign, item, e, flags, c->device);
}

// Expects the LAB, row or column flag to be set already and adds the item's class to it. The marks
// on the chip and in mpp_user_assign are made before the name is converted, so a bad name sets
// them too.
int mpp_process_lab_row_col_assign(std::int32_t assign, int item, const char* name, int* flags,
                                   const ddf* device) {
  const db_assign_entry* e = mpp_assign_entry(assign, item);
  if (e == nullptr) return 0;
  mpp_chip* chip = chip_of_number(mpp_assign_chip_number(assign, item));
  if (e->assign_flags & 0x4) {
    *flags |= MPP_ASG_LCELL;
    if (e->assign_flags & 0x10) *flags |= MPP_ASG_EMBEDDED;
    if (chip != nullptr) chip->has_buried_assignments = 1;
    mpp_user_assign.buried = 1;
  } else {
    *flags |= (e->assign_flags & 0x1) ? MPP_ASG_INPUT_PIN : MPP_ASG_OUTPUT_PIN;
    if (chip != nullptr) chip->has_pin_assignments = 1;
    mpp_user_assign.pins = 1;
  }
  if (*flags & MPP_ASG_LAB) {
    // Just the first character names an embedded block; the rest of the text is ignored.
    if (*flags & MPP_ASG_EMBEDDED) return ge_ec_eab_of_eab_name(static_cast<unsigned char>(name[0]));
    return ge_lab_of_lab_name(name, device);
  }
  if (*flags & MPP_ASG_ROW) {
    // The value -1 is not 0, so it is not reported as a failed conversion, and it passes the upper
    // limits checked later.
    if (strcasecmp(name, "ANY") == 0) return -1;
    short row = 0;
    ge_lc_row_of_row_name(static_cast<unsigned char>(name[0]), &row);
    return row;
  }
  if (*flags & MPP_ASG_COLUMN) {
    if (strcasecmp(name, "ANY") == 0) return -1;
    int value = 0;
    // Reads the leading digits: "12" and "12X" give 12, and a name without digits gives 0, which
    // the caller reports. The bound stops the loop at six digits at most, before the value could
    // overflow.
    for (const char* c = name; *c >= '0' && *c <= '9' && value < 100000; ++c) value = value * 10 + (*c - '0');
    return value;
  }
  return 0;
}

// Returns 1 when the location passes or there is nothing to check it against, and 0 after
// reporting an error.
int mpp_check_lab_row_col_assign(std::int32_t assign, int item, int value, int chip, int flags) {
  const db_assign_entry* e = mpp_assign_entry(assign, item);
  const mpp_chip* c = chip_of_number(chip);
  if (e == nullptr || c == nullptr) return 1;
  const ddf* d = c->device;
  char name[kTextSize];
  location_name(e, assign, flags, name);
  msg_id failed = 0;
  // A value of 0 is passed over here because a failed conversion has already been reported.
  if (has_rows_and_columns(d) && value != 0) {
    // On a device with rows and columns, a LAB is refused for items carrying either of the pin
    // flags 0x1 and 0x2.
    if ((flags & MPP_ASG_LAB) && (e->assign_flags & 0x3)) {
      failed = MPP_E_LAB;
    } else if ((flags & MPP_ASG_ROW) && value > d->aux_hdr.rows) {
      failed = MPP_E_ROW;
    } else if ((flags & MPP_ASG_COLUMN) && (value > d->aux_hdr.columns || (flags & MPP_ASG_EMBEDDED))) {
      failed = MPP_E_COLUMN;
    }
  }
  if (failed == 0 && (flags & MPP_ASG_LAB) && d != nullptr) {
    // Embedded blocks are limited by the number of rows, other LABs by the device's LAB count.
    const int limit = (flags & MPP_ASG_EMBEDDED) ? d->aux_hdr.rows : d->hdr.LABNum;
    if (value > limit) failed = MPP_E_LAB;
  }
  if (failed == 0) return 1;
  report_item(assign, item, slot_of(flags, MPP_ASG_LCELL), failed, name);
  return 0;
}

int mpp_check_vpins(std::int32_t assign, int item, int vpin, int chip, int flags) {
  const mpp_chip* c = chip_of_number(chip);
  // With no chip, no virtual pin or no entry in the list of available chips there is nothing to
  // check, which counts as passed.
  if (c == nullptr || vpin <= 0 || c->avail_index < 0 || c->avail_index >= mpp_chips_avail.count) return 1;
  const ddf* d = mpp_chips_avail.items[c->avail_index].device;
  if (d == nullptr || d->vp == nullptr || vpin > d->hdr.VPNum) return 1;
  const std::uint32_t mask = d->vp[vpin].mask;
  msg_id failed = 0;
  // These bits refuse the pin for every class. The next test concerns logic cells and outputs
  // alone: mask 0x4 fails for an output, while 0x6 passes because 0x2 is among the bits of 0x8012.
  if (mask & 0x6000) {
    failed = MPP_E_VPIN_REFUSED;
  } else if ((flags & (MPP_ASG_LCELL | MPP_ASG_OUTPUT_PIN)) && (mask & 0xC) && !(mask & 0x8012)) {
    failed = MPP_E_DEDICATED_INPUT;
  }
  if (failed == 0) return 1;
  report_item(assign, item, slot_of(flags, MPP_ASG_LCELL), failed, nullptr);
  return 0;
}

// The results are written just where they apply, so the caller must preset them. A bad virtual pin
// leaves all three alone, and a device without rows and columns sets the LAB alone.
void mpp_get_vpin_lab_row_col(int vpin, const ddf* device, int* lab, int* row, int* col) {
  if (vpin == 0 || device == nullptr || device->vp == nullptr || vpin < 0 || vpin > device->hdr.VPNum) return;
  const ddf_vp& p = device->vp[vpin];
  *lab = p.lab;
  if (!has_rows_and_columns(device)) return;
  // The device table counts rows and columns from 0 and the results from 1, so row 0 becomes 1.
  // With 0x8000 set, the LAB is replaced by the cell's row plus 1, and row and column keep the
  // caller's values.
  if (p.mask & 0x1) {
    *row = p.row + 1;
    *col = p.col + 1;
  } else if (p.mask & 0x8000) {
    *lab = p.cell_row + 1;
  } else {
    *row = p.cell_row + 1;
    *col = p.cell_col + 1;
  }
}

// Here avail indexes the list of available chips and is not a chip number. One shared bit with the
// mask is enough for 1; an index or pin out of range gives 0.
int mpp_check_vpin_flags(int vpin, std::uint32_t mask, int avail) {
  if (avail < 0 || avail >= mpp_chips_avail.count) return 0;
  const ddf* d = mpp_chips_avail.items[avail].device;
  if (d == nullptr || d->vp == nullptr || vpin < 1 || vpin > d->hdr.VPNum) return 0;
  return (d->vp[vpin].mask & mask) != 0 ? 1 : 0;
}
