// The memory section of the timing netlist: every RAM device the tracer
// creates is filed under its logical memory; after the network, each memory
// whose slices are all in the netlist becomes one memory block and every
// slice of a partly present memory a single-bit block of its own, with
// their initial contents, in the netlist's memory table.

#include <algorithm>
#include <cstdarg>
#include <new>

#include "errhand/eh.h"
#include "genlib/ge_hex.h"
#include "genlib/ge_mif.h"
#include "simnet/sn_internal.h"

namespace {

// One memory as the tracer has met it so far. Comparing seen with the memory's number of slices
// later decides between one block and single-bit blocks.
struct logical_ram {
  std::int32_t ram_id = 0;
  int mode = 0;           // 1 synchronous
  int configuration = 1;  // 2 for ram_bits 0x2
  std::int32_t depth = 0, width = 0;
  int seen = 0;
  std::vector<std::int32_t> devices;  // by row * width + column; -1 unseen
};

// Filled while the network is traced, then read and cleared by sn_generate_ram_tag. Blocks are
// numbered in the order in which their memories were first met.
std::vector<logical_ram> sn_logical_ram_head;

const db_ram_slice* slice_of(std::int32_t id) { return db_rec<db_ram_slice>(id); }
const db_ram* ram_of(std::int32_t id) { return db_rec<db_ram>(id); }
// The record's tail holds count - 1 slice ids, which is why loops over it stop there.
const std::int32_t* slices_of(const db_ram* ram) { return db_tail<std::int32_t>(ram); }

// Address range of one row of slices. For 1500 words and 2 slices per bit, 750 rounds up to 1024.
// A slices_per_bit of 0 or less is taken as 1, which also prevents a division by zero.
std::int32_t slice_depth(const db_ram* ram) {
  const std::int32_t per_bit = ram->slices_per_bit > 0 ? ram->slices_per_bit : 1;
  return sn_raise_to_power_of_two(ram->num_words / per_bit);
}

// Rows follow one another in the array: with width 8, row 1 and column 3 give 11. The result is
// not checked against the array; callers do that before they use it.
int position(const logical_ram& e, std::int32_t slice) {
  return sn_get_ram_row(slice) * e.width + sn_get_ram_col(slice);
}

std::string memory_name(std::int32_t ram_id) {
  char hpath[1024] = "";
  db_get_default_hpath_of_node(hpath, ram_id);
  // A memory without a hierarchical name gets a colon and its net id, so its block still has a
  // name.
  if (hpath[0] != '\0') return hpath;
  return ":" + std::to_string(ram_of(ram_id)->n.net_id);
}

// The level kind of a block's bits and, for kind 3, the bits as levels.
int contents_kind(const std::vector<std::int16_t>& levels) {
  bool zeros = true, ones = true;
  for (std::int16_t v : levels) {
    zeros = zeros && v == 0;
    ones = ones && v == 1;
  }
  // Uniform contents are stored as a kind alone. An empty list counts as all zeros, because
  // neither flag is ever cleared.
  return zeros ? SNF_RAM_ALL_ZEROS : ones ? SNF_RAM_ALL_ONES : 3;
}

// The content bytes of a memory with initial contents; null after an
// internal error.
const db_symbols* content_of(const db_ram* ram) {
  if (ram->initial_content <= 0 || !db_is_valid_record(ram->initial_content)) {
    sn_internal_error(SN_I_TEXT, "Ram has initialized bit set, but no initial contents");
    return nullptr;
  }
  const db_symbols* content = db_rec<db_symbols>(ram->initial_content);
  if (content->length <= 0) {
    sn_internal_error(SN_I_TEXT, "Content record has a length of 0");
    return nullptr;
  }
  return content;
}

// A netlist error is passed to sn_sna_error, and a nonzero answer from it lets writing go on.
bool checked(sna_error_code code) { return code == SNA_OK || sn_sna_error(code) != 0; }

bool write_contents(std::uint16_t index, const std::vector<std::int16_t>& levels) {
  const int kind = contents_kind(levels);
  // The levels are passed for kind 3 only; for the uniform kinds the pointer is null.
  return checked(sna_set_ram_contents(sn_snf_handle, index, kind, kind == 3 ? levels.data() : nullptr));
}

bool write_header(std::uint16_t index, const std::string& name, std::uint32_t depth, std::uint16_t width,
                  const logical_ram& e, std::uint16_t components) {
  // The steps run in this order and stop at the first failure. The component array comes last and
  // must exist before the callers enter their slices.
  return checked(sna_set_ram_info(sn_snf_handle, index, name.c_str(), depth, width)) &&
         checked(sna_set_ram_component(sn_snf_handle, index, SNF_RAM_SLICES)) &&
         checked(sna_set_ram_mode(sn_snf_handle, index, e.mode)) &&
         checked(sna_set_ram_config(sn_snf_handle, index, e.configuration)) &&
         checked(sna_create_component_array(sn_snf_handle, index, components, SNF_RAM_SLICES));
}

// Writes a memory whose slices have all been seen as one block with its full depth and width, then
// enters each slice at its row and column.
bool write_whole(std::uint16_t index, const logical_ram& e) {
  const db_ram* ram = ram_of(e.ram_id);
  const int slices = ram->count - 1;
  if (!write_header(index, memory_name(e.ram_id), static_cast<std::uint32_t>(ram->num_words),
                    static_cast<std::uint16_t>(ram->data_width), e, static_cast<std::uint16_t>(slices)))
    return false;
  bool ok = true;
  // Bit 0x4 says that the memory has initial contents. Without it the block is marked as having no
  // values, which differs from all zeros.
  if ((ram->ram_bits & 0x4) == 0) {
    ok = checked(sna_set_ram_contents(sn_snf_handle, index, SNF_RAM_NO_VALUES, nullptr));
  } else if (const db_symbols* content = content_of(ram); content != nullptr) {
    // Words start on byte boundaries, low bit first. With width 9 a word takes 2 bytes, so bit 8
    // of word 3 is bit 0 of byte 3 * 2 + 1 = 7 and lands in level 3 * 9 + 8 = 35.
    const int width = ram->data_width, bytes_per_word = (width + 7) / 8;
    const auto* bytes = db_tail<std::uint8_t>(content);
    std::vector<std::int16_t> levels(static_cast<std::size_t>(ram->num_words) * static_cast<std::size_t>(width), 0);
    for (std::int32_t word = 0; word < ram->num_words; ++word)
      for (int bit = 0; bit < width; ++bit) {
        const std::int64_t at = static_cast<std::int64_t>(word) * bytes_per_word + bit / 8;
        if (at >= content->length) continue;  // short contents read as 0, never past the record
        levels[static_cast<std::size_t>(word) * static_cast<std::size_t>(width) + static_cast<std::size_t>(bit)] =
            static_cast<std::int16_t>((bytes[at] >> (bit % 8)) & 1);
      }
    ok = write_contents(index, levels);
  }
  for (int j = 0; j < slices && ok; ++j) {
    const std::int32_t id = slices_of(ram)[j];
    const db_ram_slice* s = slice_of(id);
    const int at = position(e, id);
    // The device is looked up by the slice's position, not by j, because the order of ids in the
    // record need not be the order by row and column.
    const std::int32_t device = at >= 0 && at < static_cast<int>(e.devices.size()) ? e.devices[static_cast<std::size_t>(at)] : -1;
    const snf_ram_slice entry{static_cast<std::uint32_t>(device), static_cast<std::uint16_t>(s->bit_number),
                              static_cast<std::uint32_t>(s->first_address), static_cast<std::uint32_t>(s->last_address)};
    ok = checked(sna_set_slice_info(sn_snf_handle, index, static_cast<std::uint32_t>(sn_get_ram_row(id)),
                                    static_cast<std::uint32_t>(sn_get_ram_col(id)), &entry));
  }
  return ok;
}

// Writes one slice as a memory of its own, one bit wide. Its name is the memory's name with row
// and column appended, which keeps the slices of one memory apart.
bool write_slice(std::uint16_t index, const logical_ram& e, std::int32_t id, std::int32_t device) {
  const db_ram* ram = ram_of(e.ram_id);
  const db_ram_slice* s = slice_of(id);
  // Both addresses are inclusive: 1024 to 2047 gives 1024 words.
  const std::int32_t depth = s->last_address - s->first_address + 1;
  char name[1200];
  std::snprintf(name, sizeof name, "%s~%d_%d", memory_name(e.ram_id).c_str(), sn_get_ram_row(id), sn_get_ram_col(id));
  if (depth <= 0 || !write_header(index, name, static_cast<std::uint32_t>(depth), 1, e, 1)) return false;
  bool ok = true;
  if ((ram->ram_bits & 0x4) == 0) {
    ok = checked(sna_set_ram_contents(sn_snf_handle, index, SNF_RAM_NO_VALUES, nullptr));
  } else if (const db_symbols* content = content_of(ram); content != nullptr) {
    std::vector<unsigned char> bits(static_cast<std::size_t>(depth), 0);
    // Picks this slice's bit out of the memory's contents, one entry per address starting at
    // first_address. Problems are reported through the two callbacks.
    ge_ram_get_content_of_segment(db_tail<std::uint8_t>(content), static_cast<unsigned>(ram->num_words), ram->data_width,
                                  static_cast<unsigned>(content->length), static_cast<unsigned>(s->first_address),
                                  s->bit_number, static_cast<unsigned>(depth), sn_ram_error, sn_ram_locate_error,
                                  bits.data());
    ok = write_contents(index, std::vector<std::int16_t>(bits.begin(), bits.end()));
  }
  // The block holds this slice alone, so its bit number is 0 and its addresses start again at 0;
  // it is entered at row 0, column 0.
  const snf_ram_slice entry{static_cast<std::uint32_t>(device), 0, 0, static_cast<std::uint32_t>(depth - 1)};
  return ok && checked(sna_set_slice_info(sn_snf_handle, index, 0, 0, &entry));
}

}  // namespace

std::int32_t sn_raise_to_power_of_two(std::int32_t n) {
  std::int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// The last address selects the row. With 2048 words in two slices per bit the row depth is 1024,
// so a slice ending at 1023 is in row 0 and one ending at 2047 in row 1.
int sn_get_ram_row(std::int32_t slice_id) {
  const db_ram_slice* s = slice_of(slice_id);
  return s->last_address / slice_depth(ram_of(s->parent));
}

int sn_get_ram_col(std::int32_t slice_id) { return slice_of(slice_id)->bit_number; }

// Callback for ge_ram_get_content_of_segment, which passes on the message with its argument list.
int sn_ram_error(msg_id id, va_list args) {
  eh_vmsg(id, args);
  return 1;
}

int sn_ram_locate_error(msg_location* location) {
  return eh_write_error_locations(location->kind, location->node_path, location->line, location->column,
                                  location->file);
}

// A device at a slice position outside its memory's array, or an
// allocation that fails, ends the compile: an incomplete memory table is
// never written.
int sn_update_logical_ram_component_array(int resource, std::uint32_t device) {
  const db_rdf_ram* rdf_ram = db_rec<db_rdf_ram>(sn_rdf(resource)->ram_rdf);
  const std::int32_t slice = rdf_ram->ram_slice_id, ram_id = slice_of(slice)->parent;
  auto it = std::find_if(sn_logical_ram_head.begin(), sn_logical_ram_head.end(),
                         [ram_id](const logical_ram& e) { return e.ram_id == ram_id; });
  try {
    if (it == sn_logical_ram_head.end()) {
      const db_ram* ram = ram_of(ram_id);
      logical_ram e;
      e.ram_id = ram_id;
      e.mode = (rdf_ram->ram_bits & 0x40) != 0 ? 1 : 0;
      e.configuration = (rdf_ram->ram_bits & 0x2) != 0 ? 2 : 1;
      e.depth = ram->num_words;
      e.width = ram->data_width;
      // One place per slice, with -1 for a device not yet seen; sn_generate_ram_tag depends on
      // this value to skip such slices. The lower limit of 0 keeps a count of 0 from turning into
      // a huge size.
      e.devices.assign(static_cast<std::size_t>(std::max(ram->count - 1, 0)), -1);
      sn_logical_ram_head.push_back(std::move(e));
      // push_back can move the vector's storage and invalidate the old iterator, so it is taken
      // again.
      it = sn_logical_ram_head.end() - 1;
    }
  } catch (const std::bad_alloc&) {
    sn_internal_error(SN_I_ASSERTION, "allocation of a memory's slice array", "snram", __LINE__);
    return 0;
  }
  const int at = position(*it, slice);
  if (at < 0 || at >= static_cast<int>(it->devices.size())) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Memory slice %d lies outside its memory %d", slice, ram_id));
    return 0;
  }
  // Counts filings, not distinct positions, so the completeness test relies on a slice being filed
  // once.
  ++it->seen;
  it->devices[static_cast<std::size_t>(at)] = static_cast<std::int32_t>(device);
  return 1;
}

void sn_free_logical_rams() { sn_logical_ram_head.clear(); }

// Runs after tracing, when the seen counts are final. Returns 1 if the table was written or there
// was nothing to write.
int sn_generate_ram_tag() {
  int blocks = 0;
  for (const logical_ram& e : sn_logical_ram_head)
    blocks += e.seen == ram_of(e.ram_id)->count - 1 ? 1 : e.seen;
  bool ok = true;
  if (blocks > 0) {
    ok = checked(sna_create_ram_array(sn_snf_handle, static_cast<std::uint16_t>(blocks)));
    std::uint16_t index = 0;
    for (const logical_ram& e : sn_logical_ram_head) {
      if (!ok) break;
      const db_ram* ram = ram_of(e.ram_id);
      if (e.seen == ram->count - 1) {
        ok = write_whole(index++, e);
        continue;
      }
      // A partly present memory: each seen slice with the device at its own position.
      for (int j = 0; j < ram->count - 1 && ok; ++j) {
        const std::int32_t id = slices_of(ram)[j];
        const int at = position(e, id);
        // A slice that was not traced still has -1 at its position and gets no block.
        if (at < 0 || at >= static_cast<int>(e.devices.size()) || e.devices[static_cast<std::size_t>(at)] == -1)
          continue;
        ok = write_slice(index++, e, id, e.devices[static_cast<std::size_t>(at)]);
      }
    }
  }
  // Done after a failure as well, so that no entries are carried over into a later run.
  sn_free_logical_rams();
  return ok ? 1 : 0;
}
