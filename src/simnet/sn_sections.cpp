// Pin, macrocell and look-up-table sections of the timing netlist: tag 13
// (the chip, device and package names and each package pin's node), tag 14
// (each macrocell's register-feedback node) and tag 16 (the mask bytes of
// the LUT3 devices); and where a device pin lies: its quadrant and its
// position along its edge.

#include <cctype>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "genlib/ge_part.h"
#include "genlib/ge_pinclass.h"
#include "simnet/sn_internal.h"

// Gathers the pins and macrocells of one part, or of the whole design, into netlist tags, and
// works out where a package pin sits on its chip. Pin names, then the chip, device and package
// names, are packed into sn_symbols, while sn_pins pairs a node with its name's offset there. The
// symbol table is written in one piece ahead of the pin records, so names have to be added before
// the write. sn_mcells collects macrocells in the same way. The position functions at the end use
// none of this state; they work from the device description and a cell's pin number.
std::vector<char> sn_symbols;
std::int32_t sn_symbols_index = 0;
std::vector<std::pair<std::uint32_t, std::int32_t>> sn_pins;
std::vector<std::pair<std::uint32_t, std::int32_t>> sn_mcells;

namespace {

// The tag stores offsets and the table's length in 16 bits: the table ends
// at 65,535 bytes.
constexpr std::int32_t kSymbolTableSize = 0xFFFF;

// Part 0 stands for every part record in the database; another id is returned as given, as a list
// of one.
std::vector<std::int32_t> part_ids(std::int32_t part) {
  std::vector<std::int32_t> parts;
  if (part != 0) return {part};
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART))
    parts.push_back(p);
  return parts;
}

int part_index_of(std::int32_t part) { return db_rec<db_part>(part)->chip_number; }

// Keeps the low 16 bits of value, so lengths, offsets and counts have to stay at or below 65,535.
// A true result means success, as in the two helpers below.
bool append_word(std::uint32_t tag, std::uint32_t value) {
  return sn_sna_error(sna_append_tag_word(tag, static_cast<std::uint16_t>(value), sn_snf_handle)) != 0;
}

bool append_dword(std::uint32_t tag, std::uint32_t value) {
  return sn_sna_error(sna_append_tag_dword(tag, value, sn_snf_handle)) != 0;
}

bool new_tag(std::uint32_t type, std::uint32_t* tag) {
  return sn_sna_error(sna_add_tag_field(type, tag, sn_snf_handle)) != 0;
}

// vp is indexed by pin number, 1 to VPNum. A cell whose pin lies outside that range gets an empty
// name instead of a read past the array.
const char* package_pin_name(const ddf* d, int pin) {
  return pin > 0 && pin <= d->hdr.VPNum ? d->vp[pin].pin_name : "";
}

}  // namespace

// Pin tags for the chosen parts come before the first macrocell tag. A failure returns 0 at once:
// tags already added stay, and the meter does not get that step's share.
int sn_add_pin_info_for_part(std::int32_t part) {
  for (std::int32_t p : part_ids(part))
    if (!sn_add_pin_info(p)) return 0;
  sn_percent_done += 2;
  mdp_AdvanceMeter(sn_percent_done);
  for (std::int32_t p : part_ids(part))
    if (!sn_add_mcell_info(p)) return 0;
  sn_percent_done += 3;
  mdp_AdvanceMeter(sn_percent_done);
  return 1;
}

int sn_add_pin_info(std::int32_t part) {
  sn_symbols.assign(static_cast<std::size_t>(kSymbolTableSize), '\0');
  // Byte 0 stays a lone terminator, which leaves offset 0 free to mean "no symbol" in
  // sn_find_symbol and sn_add_symbol.
  sn_symbols_index = 1;
  sn_pins.clear();
  const ddf* d = sn_ddf[static_cast<std::size_t>(part_index_of(part))];
  int result = 1;
  for (const sn_resource_entry& e : sn_resource) {
    if (e.rdf_id == 0 || e.part_id != part) continue;
    const db_rdf* c = db_rec<db_rdf>(e.rdf_id);
    if ((c->rdf_bits & RDFPIN) == 0 || (c->mode_bits & (DB_RDF_IS_EMPTY | DB_RDF_UNUSED_INPUT))) continue;
    // Of the cells with a dualio_id, those without RDFINP are passed over; taking both halves
    // could bring the same pin name twice and raise the duplicate report.
    if (c->dualio_id != 0 && (c->rdf_bits & RDFINP) == 0) continue;
    mdp_AdvanceClock();
    char name[SN_PATH_SIZE] = "";
    sn_get_pin_name(e.rdf_id, name);
    const std::uint32_t found = name[0] != '\0' ? sna_find_name(0, name, sn_snf_handle) : 0;
    const snf_name* rec = found != 0 ? sna_map_name(found, sn_snf_handle) : nullptr;
    const std::uint32_t node = rec != nullptr ? rec->node : 0;
    const char* pin_name = package_pin_name(d, c->pin);
    // The loop goes on after this report and stores the pin with node 0.
    if (node == 0) sn_internal_error(SN_I_PIN_WITHOUT_NODE, name, pin_name);
    const int offset = sn_add_symbol(pin_name, 0, 1);
    // Offset 0 means the name did not fit. The tag is then skipped altogether, so no partial pin
    // list is written.
    if (offset == 0) {
      result = 0;
      break;
    }
    sn_pins.emplace_back(node, offset);
  }
  if (result) {
    int chip = 0, device = 0, package = 0, pins = 0;
    // sn_get_chip_info has to run first: it fills the four numbers and appends three names to the
    // table, whose length sn_write_pin_info then takes from sn_symbols_index. The && guarantees
    // that order.
    result = sn_get_chip_info(part, &chip, &device, &package, &pins) &&
             sn_write_pin_info(chip, device, package, pins, static_cast<int>(sn_pins.size()));
  }
  sn_symbols.clear();
  sn_pins.clear();
  return result;
}

// Cuts a part name after its leading letters and digits, or after two such runs for Weave parts.
// "AB12CD34-5" gives "AB12" with one run (k stops at 4) and "AB12CD34" with two (k stops at 8).
std::string sn_device_name_of(const char* part_name, bool weave) {
  std::string name = part_name;
  std::size_t k = 0;
  for (int run = 0; run < (weave ? 2 : 1); ++run) {
    while (k < name.size() && std::isalpha(static_cast<unsigned char>(name[k]))) ++k;
    while (k < name.size() && std::isdigit(static_cast<unsigned char>(name[k]))) ++k;
  }
  return name.substr(0, k);
}

int sn_get_chip_info(std::int32_t part, int* chip, int* device, int* package, int* pin_count) {
  const int index = part_index_of(part);
  const ddf* d = sn_ddf[static_cast<std::size_t>(index)];
  const db_part* rec = db_rec<db_part>(part);
  *pin_count = sn_get_package_pin_count(index);
  const char* base = ge_base_name_of_part(rec->part_name);
  std::string device_name;
  // Without a base name the device name stays empty. An empty string is still stored as a symbol
  // with a nonzero offset, so the tag can be written.
  if (base == nullptr) sn_internal_error(SN_I_NO_MODEL_NAME, rec->part_name);
  else device_name = sn_device_name_of(base, (d->hdr.flags & DDFPM_WEAVE) != 0);
  const char* package_name = ge_get_package_name(d->pkg_type);
  if (package_name == nullptr) {
    sn_internal_error(SN_I_PACKAGE, static_cast<int>(d->pkg_type));
    package_name = "";
  }
  *chip = sn_add_symbol(rec->pof, 1, 1);
  *device = sn_add_symbol(device_name.c_str(), 1, 1);
  *package = sn_add_symbol(package_name, 1, 1);
  // Duplicates are allowed for these three names, so equal texts share an offset; a 0 here means
  // the table was full.
  return *chip != 0 && *device != 0 && *package != 0 ? 1 : 0;
}

int sn_get_package_pin_count(int part_index) {
  const ddf* d = sn_ddf[static_cast<std::size_t>(part_index)];
  if (d->pkg_type < 1 || d->pkg_type > 6) {
    sn_internal_error(SN_I_PACKAGE, static_cast<int>(d->pkg_type));
    return 0;
  }
  // For these two types the pins are counted from the pkg_pins grid, where a zero entry is a place
  // without a pin: a 10 by 10 grid with 36 zeros gives 64. If height times width is not positive,
  // pkg_pin_count entries are scanned instead.
  if (d->pkg_type == 3 || d->pkg_type == 6) {
    const int entries = d->pkg_height * d->pkg_width > 0 ? d->pkg_height * d->pkg_width : d->pkg_pin_count;
    int count = 0;
    for (int k = 0; d->pkg_pins != nullptr && k < entries; ++k) count += d->pkg_pins[k] != 0;
    return count;
  }
  return d->pkg_pin_count;
}

int sn_write_pin_info(int chip, int device, int package, int pin_count, int n) {
  std::uint32_t tag = 0;
  if (!new_tag(SNF_TAG_PIN_INFO, &tag)) return 0;
  // The length covers the leading zero byte, so stored offsets index the tag's bytes directly.
  // After adding "A1" and "B2" to a fresh table, the offsets are 1 and 4 and the length is 7.
  const std::uint32_t length = static_cast<std::uint32_t>(sn_symbols_index);
  if (!append_word(tag, length)) return 0;
  if (!sn_sna_error(sna_append_tag_buffer(tag, sn_symbols.data(), length, sn_snf_handle))) return 0;
  // The order of these five words is the tag's layout; n comes last because it tells a reader how
  // many node and offset pairs follow.
  for (int v : {chip, device, package, pin_count, n})
    if (!append_word(tag, static_cast<std::uint32_t>(v))) return 0;
  for (int k = 0; k < n; ++k)
    if (!append_dword(tag, sn_pins[static_cast<std::size_t>(k)].first) ||
        !append_word(tag, static_cast<std::uint32_t>(sn_pins[static_cast<std::size_t>(k)].second)))
      return 0;
  return 1;
}

int sn_add_mcell_info(std::int32_t part) {
  sn_mcells.clear();
  for (const sn_resource_entry& e : sn_resource) {
    if (e.rdf_id == 0 || e.part_id != part) continue;
    const db_rdf* c = db_rec<db_rdf>(e.rdf_id);
    if (c->mc == 0 || (c->mode_bits & DB_RDF_IS_EMPTY)) continue;
    mdp_AdvanceClock();
    sn_mcells.emplace_back(e.register_feedback, c->mc);
  }
  // The tag is written even when no macrocell was found, with a count of 0. It carries the chip
  // name itself because the symbol table belongs to the pin tag.
  const int result = sn_write_mcell_info(db_rec<db_part>(part)->pof, static_cast<int>(sn_mcells.size()));
  sn_mcells.clear();
  return result;
}

int sn_write_mcell_info(const char* chip_name, int n) {
  std::uint32_t tag = 0;
  if (!new_tag(SNF_TAG_MACROCELL_INFO, &tag)) return 0;
  const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(chip_name) + 1);
  if (!append_word(tag, length) || !sn_sna_error(sna_append_tag_buffer(tag, chip_name, length, sn_snf_handle)) ||
      !append_word(tag, static_cast<std::uint32_t>(n)))
    return 0;
  for (int k = 0; k < n; ++k)
    if (!append_dword(tag, sn_mcells[static_cast<std::size_t>(k)].first) ||
        !append_word(tag, static_cast<std::uint32_t>(sn_mcells[static_cast<std::size_t>(k)].second)))
      return 0;
  return 1;
}

int sn_add_lut3_data_tag() {
  std::uint32_t tag = 0;
  if (!new_tag(SNF_TAG_LUT_DATA, &tag) || !append_word(tag, static_cast<std::uint32_t>(sn_lut3_count))) return 0;
  // With no mask bytes the tag consists of its zero count alone.
  if (sn_lut3_count == 0) return 1;
  return sn_sna_error(sna_append_tag_buffer(tag, sn_lut3_data.data(), static_cast<std::uint32_t>(sn_lut3_count), sn_snf_handle));
}

// Steps from string to string by length plus terminator, ignoring case, and returns the offset of
// the first match or 0.
int sn_find_symbol(const char* text) {
  for (std::int32_t at = 1; at < sn_symbols_index;) {
    const char* s = &sn_symbols[static_cast<std::size_t>(at)];
    if (strcasecmp(s, text) == 0) return at;
    at += static_cast<std::int32_t>(std::strlen(s)) + 1;
  }
  return 0;
}

// Returns the text's offset, reusing an earlier entry that differs at most in case. A forbidden
// duplicate is reported, yet its offset is still returned. kind selects the message and has no
// effect on storage.
int sn_add_symbol(const char* text, int allow_duplicate, int kind) {
  const int found = sn_find_symbol(text);
  if (found != 0) {
    if (!allow_duplicate) {
      if (kind >= 0 && kind <= 2) sn_internal_error(kind == 0 ? SN_I_DUP_PIN_SYMBOL : kind == 1 ? SN_I_DUP_CHIP_SYMBOL : SN_I_DUP_OTHER_SYMBOL, text);
      else sn_internal_error(SN_I_SYMBOL_KIND, kind);
    }
    return found;
  }
  const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
  // The terminator has to fit too: at index 65,530 a name of four characters ends exactly at
  // 65,535, while one of five is refused.
  if (sn_symbols_index + length + 1 <= kSymbolTableSize && !sn_symbols.empty()) {
    const std::int32_t at = sn_symbols_index;
    std::memcpy(&sn_symbols[static_cast<std::size_t>(at)], text, static_cast<std::size_t>(length) + 1);
    sn_symbols_index += length + 1;
    return at;
  }
  if (kind >= 0 && kind <= 2)
    sn_message(kind == 0 ? SN_W_PIN_SYMBOLS_FULL : kind == 1 ? SN_W_CHIP_SYMBOLS_FULL : SN_W_OTHER_SYMBOLS_FULL, text);
  else
    sn_internal_error(SN_I_SYMBOL_KIND, kind);
  return 0;
}

// Returns quadrant 1 to 4, or 0 if there is none. h tells which half of the edge holds the pin: 1
// or 2 by column on sides 1 and 2, 3 or 4 by row on sides 3 and 4. pin has to be a valid index
// into vp.
int sn_get_pin_part_position(int pin, const ddf* d) {
  const int rows = d->aux_hdr.rows, cols = d->aux_hdr.columns;
  const std::uint32_t mask = d->hdr.flags;
  const char* invalid = "Division of Chip not valid for architecure.";
  if (rows < 2 || cols < 2) {
    sn_internal_error(SN_I_TEXT, invalid);
    return 0;
  }
  const ddf_vp& vp = d->vp[pin];
  if (vp.row == -1 && vp.col == -1) return 0;
  const int side = ge_get_pin_position(pin, d);
  const int k = vp.periph_index;
  int h = 0;
  if (side == 1 || side == 2) {
    h = vp.col < cols / 2 ? 1 : 2;
    // An odd column count leaves a middle column that belongs to neither half, so periph_index
    // decides. With 7 columns, column 2 is in half 1, column 4 in half 2, and column 3 gets here.
    if (cols % 2 == 1 && vp.col == cols / 2) {
      if (mask & DDFPM_BASALT) h = k > 9 ? 1 : 2;
      else if (mask & (DDFPM_LOOM | DDFPM_WEAVE)) h = k % 2 == 1 ? 1 : 2;
      else {
        sn_internal_error(SN_I_TEXT, invalid);
        return 0;
      }
    }
  } else if (side == 3 || side == 4) {
    h = vp.row < rows / 2 ? 3 : 4;
    if (rows % 2 == 1 && vp.row == rows / 2) {
      if (mask & (DDFPM_BASALT | DDFPM_LOOM)) h = k < 8 ? 3 : 4;
      else if (mask & DDFPM_WEAVE) h = (k >= 4 && k <= 7) || (k >= 12 && k <= 15) ? 4 : 3;
      else {
        sn_internal_error(SN_I_TEXT, invalid);
        return 0;
      }
    }
  } else {
    sn_internal_error(SN_I_TEXT, "Chip Division Corrupt");
    return 0;
  }
  // Half 1 meets sides 1 and 2 in quadrants 1 and 3; half 3 meets sides 3 and 4 in quadrants 1 and
  // 2.
  static const int kQuadrant[5][5] = {{0}, {0, 1, 3, 0, 0}, {0, 2, 4, 0, 0}, {0, 0, 0, 1, 2}, {0, 0, 0, 3, 4}};
  // kQuadrant[h][side]: (1,1) (3,3) give 1; (1,2) (4,3) give 2; (2,1) (3,4) give 3; (2,2) (4,4) give 4.
  const int q = kQuadrant[h][side];
  if (q == 0) sn_internal_error(SN_I_TEXT, "Chip Division Corrupt");
  return q;
}

int sn_get_relative_loc_of_pin(int pin, const ddf* d) {
  const int side = ge_get_pin_position(pin, d);
  // Side 0 leaves quietly here; passed on, it would be reported as a corrupt division.
  if (side == 0) return 0;
  const int q = sn_get_pin_part_position(pin, d);
  if (q == 0) return 0;
  const ddf_vp& vp = d->vp[pin];
  const int k = vp.periph_index;
  const std::uint32_t mask = d->hdr.flags;
  if (side == 1 || side == 2) {
    const int v = q == 1 || q == 3 ? vp.col : d->aux_hdr.columns - vp.col;
    // Each column spans ten positions, with two periph_index values to a position, and the two
    // halves count in opposite directions. Column 2 with k = 4 gives 20 - 2 + 9 = 27 in quadrant
    // 1; v = 2 with k = 4 gives 22 in quadrant 2.
    if (mask & DDFPM_BASALT) return q == 1 || q == 3 ? 10 * v - k / 2 + 9 : 10 * v + k / 2;
    if (mask & (DDFPM_LOOM | DDFPM_WEAVE)) return q == 1 || q == 3 ? 2 * v + (k + 1) % 2 : 2 * v + k % 2;
    return 0;
  }
  const int v = 8 * (q == 1 || q == 2 ? vp.row : d->aux_hdr.rows - vp.row);
  if (mask & (DDFPM_BASALT | DDFPM_LOOM)) return q == 1 || q == 2 ? v + k / 2 : v - k / 2 + 7;
  // Eight positions to a row, mirrored in quadrants 3 and 4: with k = 5 the offset is 5 in the
  // upper formula and (15 - 5) % 8 = 2 in the mirrored one.
  if (mask & DDFPM_WEAVE) return q == 1 || q == 2 ? v + k % 8 : v + (15 - k) % 8;
  return 0;
}

namespace {
// Maps a missing or out-of-range pin to 0, so the three functions below return 0 for it and do not
// index vp with it.
int cell_pin(std::int32_t rdf, const ddf* d) {
  const int pin = db_rec<db_rdf>(rdf)->pin;
  return pin > 0 && pin <= d->hdr.VPNum ? pin : 0;
}
}  // namespace

int sn_pin_side(std::int32_t rdf, const ddf* d) {
  const int pin = cell_pin(rdf, d);
  return pin != 0 ? ge_get_pin_position(pin, d) : 0;
}

int sn_pin_quadrant(std::int32_t rdf, const ddf* d) {
  const int pin = cell_pin(rdf, d);
  return pin != 0 ? sn_get_pin_part_position(pin, d) : 0;
}

int sn_pin_location(std::int32_t rdf, const ddf* d) {
  const int pin = cell_pin(rdf, d);
  return pin != 0 ? sn_get_relative_loc_of_pin(pin, d) : 0;
}
