// Memory blocks: which RAM devices form which memory, its organisation and
// its initial contents, in the memory table of a netlist and in tag 22.
// Components are addressed by (row, column): the column is the bit, the row
// the address block.  Every index is checked against the table (5 when out
// of range), and a damaged tag 22 fails the load with 5.

#include <cstdio>
#include <cstring>
#include <new>

#include "snfaccss/sna_internal.h"

namespace {

// Builds, changes, queries and saves the RAM table that belongs to a netlist's file entry. A
// caller holding the edit lock creates the blocks, gives each its depth and width, then its
// component array, and then fills in the single components; the width has to come first because
// rows are counted from it. Calls on one block reach it through block_of, which checks lock and
// index, and calls on one component go on through component_index. The table travels to and from
// the netlist's tag as a byte stream, in which read_block and write_block must agree field by
// field.
void report_ram(const char* text) { sna_internal_error(kSnaInconsistent, "snaram", text, __LINE__); }

// The table of a handle that passes the check (kind 0: none, 1: read, 2: edit).
snf_ram_table* table_of(sna_handle handle, int check, const char* operation) {
  // Checks 1 and 2 leave the reporting of a missing lock to the validators. Check 0 asks for no
  // lock and reports nothing: it just keeps the handle and its row inside their tables.
  if (check == 1 && !sna_valid_for_read(handle, operation)) return nullptr;
  if (check == 2 && !sna_valid_for_edit(handle, operation)) return nullptr;
  if (check == 0 && (handle >= sna_handles.size() || sna_handles[handle].file_row >= sna_file_table.size()))
    return nullptr;
  // The entry keeps ownership. The pointer is null when the netlist has no table, and it dangles
  // once sna_create_ram_array or sna_destroy_ram_array has run.
  return sna_entry_of(handle).ram_table.get();
}

// The block index of a table, or null.
snf_ram_block* block_of(sna_handle handle, int check, std::uint16_t index, const char* operation) {
  snf_ram_table* table = table_of(handle, check, operation);
  // The bound is the number of blocks allocated, not table->count. With 4 blocks created and the
  // count lowered to 2, index 3 still resolves here, while the searches by name or device stop
  // after index 1.
  if (table == nullptr || index >= table->blocks.size()) return nullptr;
  return &table->blocks[index];
}

// The component (row, column) of a block with components of kind.
std::size_t component_index(const snf_ram_block& b, int kind, std::uint32_t row, std::uint32_t column, bool* ok) {
  *ok = b.component_kind == kind && row < b.rows && column < b.width &&
        (kind == SNF_RAM_SLICES ? b.slices.size() : b.flip_flops.size()) == std::size_t{b.rows} * b.width;
  // Row-major position: with width 8, row 1 and column 3 give 1 * 8 + 3 = 11. It may be used only
  // when *ok is true; the size test above fails when the width or kind was changed after the array
  // was made.
  return std::size_t{row} * b.width + column;
}

// Allocates the component rows (5 unless count is a multiple of the width).
sna_error_code make_components(snf_ram_block& b, std::uint16_t count, int kind) {
  // Count and kind are stored before the checks, while rows drops to 0 and both arrays are
  // emptied. A refused call therefore leaves no component that component_index would accept.
  b.component_count = count;
  b.component_kind = kind;
  b.rows = 0;
  b.flip_flops.clear();
  b.slices.clear();
  // The width is tested first because the remainder would otherwise divide by zero. A count of 0
  // passes and gives a block with no rows.
  if (b.width == 0 || count % b.width != 0 || (kind != SNF_RAM_FLIP_FLOPS && kind != SNF_RAM_SLICES))
    return SNA_BAD_FORMAT;
  try {
    if (kind == SNF_RAM_FLIP_FLOPS)
      b.flip_flops.assign(count, 0);
    else
      b.slices.assign(count, snf_ram_slice{});
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  // Set last, once the array exists: 16 components at width 8 make 2 rows, and rows * width again
  // equals the array size.
  b.rows = count / b.width;
  return SNA_OK;
}

// Takes depth * width levels from the caller, address by address with the bits of one address side
// by side, so depth and width must be set beforehand. For the other kinds of contents values is
// not read and may be null.
sna_error_code store_values(snf_ram_block& b, int contents, const std::int16_t* values) {
  if (contents < SNF_RAM_NO_VALUES || contents > SNF_RAM_VALUES) return SNA_BAD_FORMAT;
  b.contents = contents;
  if (contents != SNF_RAM_VALUES) return SNA_OK;
  try {
    b.values.assign(values, values + std::size_t{b.depth} * b.width);
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  return SNA_OK;
}

// --- Tag 22 ------------------------------------------------------------------------------------

sna_error_code read_block(sna_tag_cursor& in, snf_ram_block& b, std::uint32_t device_count) {
  // The fields come in the fixed order that write_block produces. Moving one read shifts the
  // meaning of all the bytes after it.
  b.name = in.text();
  b.depth = in.dword();
  b.width = static_cast<std::uint16_t>(in.word());
  b.component_kind = static_cast<std::int32_t>(in.word());
  b.mode = static_cast<std::int32_t>(in.word());
  b.configuration = static_cast<std::int32_t>(in.word());
  const int contents = static_cast<int>(in.word());
  // The contents kind is checked before it is stored, because it later serves as an index into
  // small tables of levels and texts.
  if (!in.ok || contents > SNF_RAM_VALUES) return SNA_BAD_FORMAT;
  b.contents = contents;
  if (contents == SNF_RAM_VALUES) {
    // Widened to 64 bits before multiplying: a 32-bit depth times a 16-bit width can need 48 bits.
    const std::uint64_t levels = std::uint64_t{b.depth} * b.width;
    // Each level takes one two-byte word. Asking for the bytes before the allocation keeps a huge
    // depth in a short tag from claiming memory that the tag could never fill.
    if (!in.has(levels * 2)) return SNA_BAD_FORMAT;
    b.values.assign(static_cast<std::size_t>(levels), 0);
    // The tag stores all addresses of bit 0, then all of bit 1, whereas memory keeps the bits of
    // one address together. With width 2 and depth 3 the six words land at positions 0, 2, 4, 1,
    // 3, 5.
    for (std::uint32_t j = 0; j < b.width; ++j)
      for (std::uint32_t a = 0; a < b.depth; ++a) b.values[std::size_t{a} * b.width + j] = static_cast<std::int16_t>(in.word());
  }
  const std::uint32_t count = in.word();
  // Creates the component array before the byte check below; the 16-bit count bounds it to 65535
  // entries. A width of 0 or an unknown component kind read above is also refused here.
  if (!in.ok || make_components(b, static_cast<std::uint16_t>(count), b.component_kind) != SNA_OK) return SNA_BAD_FORMAT;
  // Flip-flops hold one bit each, so there must be one for each bit of each address: depth 16 and
  // width 4 need exactly 64. The rows then equal the depth.
  if (b.component_kind == SNF_RAM_FLIP_FLOPS && count != std::uint64_t{b.width} * b.depth) return SNA_BAD_FORMAT;
  // Bytes per component in the tag: a flip-flop is one dword, a slice is 4 + 2 + 4 + 4 = 14 for
  // device, column, first and last.
  const std::uint64_t each = b.component_kind == SNF_RAM_FLIP_FLOPS ? 4 : 14;
  if (!in.has(count * each)) return SNA_BAD_FORMAT;
  // Components are also stored column by column, so the column runs in the outer loop although the
  // array is row-major.
  for (std::uint32_t k = 0; k < b.width; ++k) {
    for (std::uint32_t p = 0; p < b.rows; ++p) {
      const std::size_t at = std::size_t{p} * b.width + k;
      if (b.component_kind == SNF_RAM_FLIP_FLOPS) {
        b.flip_flops[at] = in.dword();
        continue;
      }
      snf_ram_slice& s = b.slices[at];
      s.device = in.dword();
      s.column = static_cast<std::uint16_t>(in.word());
      s.first = in.dword();
      s.last = in.dword();
      // A slice must name a device that the header counts. Its address range is not compared with
      // the depth here; sna_get_slice_contents and the dump bound it when they read levels.
      if (s.device >= device_count) return SNA_BAD_FORMAT;
    }
  }
  return in.ok ? SNA_OK : SNA_BAD_FORMAT;
}

// Appends one block in the layout read_block expects. The checks come before the first byte, so a
// refused block adds nothing to out.
sna_error_code write_block(sna_tag_bytes& out, const snf_ram_block& b) {
  // The setters change width, depth and counts without touching the arrays, so the figures can
  // disagree by now. A count of 8 at width 8 with no array made has 0 rows, and 0 * 8 differs from
  // 8, which refuses the block.
  if (b.width == 0 || b.component_count % b.width != 0 || std::uint64_t{b.rows} * b.width != b.component_count ||
      (b.component_kind == SNF_RAM_FLIP_FLOPS && b.component_count != std::uint64_t{b.width} * b.depth) ||
      (b.contents == SNF_RAM_VALUES && b.values.size() != std::size_t{b.depth} * b.width))
    return SNA_BAD_FORMAT;
  if (b.component_kind != SNF_RAM_FLIP_FLOPS && b.component_kind != SNF_RAM_SLICES) return SNA_BAD_FORMAT;
  out.text(b.name);
  out.dword(b.depth);
  out.word(b.width);
  out.word(static_cast<std::uint32_t>(b.component_kind));
  out.word(static_cast<std::uint32_t>(b.mode));
  out.word(static_cast<std::uint32_t>(b.configuration));
  out.word(static_cast<std::uint32_t>(b.contents));
  if (b.contents == SNF_RAM_VALUES)
    for (std::uint32_t j = 0; j < b.width; ++j)
      for (std::uint32_t a = 0; a < b.depth; ++a) out.word(static_cast<std::uint16_t>(b.values[std::size_t{a} * b.width + j]));
  out.word(b.component_count);
  for (std::uint32_t k = 0; k < b.width; ++k) {
    for (std::uint32_t p = 0; p < b.rows; ++p) {
      const std::size_t at = std::size_t{p} * b.width + k;
      if (b.component_kind == SNF_RAM_FLIP_FLOPS) {
        out.dword(b.flip_flops[at]);
        continue;
      }
      const snf_ram_slice& s = b.slices[at];
      out.dword(s.device);
      out.word(s.column);
      out.dword(s.first);
      out.dword(s.last);
    }
  }
  return SNA_OK;
}

}  // namespace

// --- Building ----------------------------------------------------------------------------------

sna_error_code sna_create_ram_array(sna_handle handle, std::uint16_t count) {
  // The validator reports the missing lock under the operation's name; report_ram then adds what
  // could not be done.
  if (!sna_valid_for_edit(handle, "sna_create_ram_array")) {
    report_ram("Could not create RAM header");
    return SNA_BAD_FORMAT;
  }
  sna_file_entry& e = sna_entry_of(handle);
  // The old table goes first, so a failed allocation leaves the netlist with no table at all
  // rather than with the former one.
  sna_destroy_ram_array(e);
  try {
    e.ram_table = std::make_unique<snf_ram_table>();
    e.ram_table->blocks.resize(count);
  } catch (const std::bad_alloc&) {
    // The table object may already exist when the resize throws. Dropping it avoids a table
    // without the promised blocks.
    e.ram_table.reset();
    sna_out_of_memory();
    report_ram("Could not create RAM header");
    return SNA_NO_MEMORY;
  }
  // The count starts equal to the number of blocks and can afterwards only be moved within it by
  // sna_set_ram_count.
  e.ram_table->count = count;
  return SNA_OK;
}

// Changes how many blocks are searched, dumped and saved, without freeing any. The upper bound
// lets sna_transfer_ram_to_tag index the blocks by count alone.
sna_error_code sna_set_ram_count(sna_handle handle, std::uint16_t count) {
  snf_ram_table* table = table_of(handle, 2, "sna_set_ram_count");
  if (table == nullptr || count > table->blocks.size()) return SNA_BAD_FORMAT;
  table->count = count;
  return SNA_OK;
}

// Call this before sna_create_component_array and sna_set_ram_contents, which both size their
// arrays from the width. name must not be null, and one longer than SNA_MAX_NAME is refused, so
// the buffer asked for by sna_get_ram_info holds it whole.
sna_error_code sna_set_ram_info(sna_handle handle, std::uint16_t index, const char* name, std::uint32_t depth,
                                std::uint16_t width) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_ram_info");
  if (b == nullptr || std::strlen(name) > SNA_MAX_NAME) return SNA_BAD_FORMAT;
  b->name = name;
  b->depth = depth;
  b->width = width;
  return SNA_OK;
}

// Changes the label only and creates no array; sna_create_component_array sets the kind together
// with the array. After a bare change component_index finds the array of the new kind empty and
// refuses access.
sna_error_code sna_set_ram_component(sna_handle handle, std::uint16_t index, int kind) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_ram_component");
  if (b == nullptr) return SNA_BAD_FORMAT;
  b->component_kind = kind;
  return SNA_OK;
}

// The mode is stored as given, with no range check, and the tag carries it as one word.
sna_error_code sna_set_ram_mode(sna_handle handle, std::uint16_t index, int mode) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_ram_mode");
  if (b == nullptr) return SNA_BAD_FORMAT;
  b->mode = mode;
  return SNA_OK;
}

// Stored unchecked like the mode, and independent of the component kind.
sna_error_code sna_set_ram_config(sna_handle handle, std::uint16_t index, int configuration) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_ram_config");
  if (b == nullptr) return SNA_BAD_FORMAT;
  b->configuration = configuration;
  return SNA_OK;
}

// Sets the number alone. write_block refuses the block until rows * width agrees with it, and
// sna_get_total_slice_count adds up this number, not the array size.
sna_error_code sna_set_component_count(sna_handle handle, std::uint16_t index, std::uint16_t count) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_component_count");
  if (b == nullptr) return SNA_BAD_FORMAT;
  b->component_count = count;
  return SNA_OK;
}

// Replaces whatever components the block had, of either kind, by count zeroed ones. The width must
// already be set.
sna_error_code sna_create_component_array(sna_handle handle, std::uint16_t index, std::uint16_t count, int kind) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_create_component_array");
  if (b == nullptr) return SNA_BAD_FORMAT;
  return make_components(*b, count, kind);
}

sna_error_code sna_set_slice_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                                  const snf_ram_slice* slice) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_slice_info");
  bool ok = false;
  // A null block leaves ok false, so the one test below covers a missing lock, a bad index, the
  // wrong kind and a position out of range.
  const std::size_t at = b != nullptr ? component_index(*b, SNF_RAM_SLICES, row, column, &ok) : 0;
  if (!ok) return SNA_BAD_FORMAT;
  // The slice is copied whole. Neither its device number nor its address range is checked at this
  // point.
  b->slices[at] = *slice;
  return SNA_OK;
}

sna_error_code sna_set_ff_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                               std::uint32_t value) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_ff_info");
  bool ok = false;
  // Same pattern as in sna_set_slice_info, but the kind passed here makes a block of slices fail.
  const std::size_t at = b != nullptr ? component_index(*b, SNF_RAM_FLIP_FLOPS, row, column, &ok) : 0;
  if (!ok) return SNA_BAD_FORMAT;
  b->flip_flops[at] = value;
  return SNA_OK;
}

// The block's depth and width at the time of this call decide how many levels are read from
// values.
sna_error_code sna_set_ram_contents(sna_handle handle, std::uint16_t index, int contents,
                                    const std::int16_t* values) {
  snf_ram_block* b = block_of(handle, 2, index, "sna_set_ram_contents");
  if (b == nullptr) return SNA_BAD_FORMAT;
  return store_values(*b, contents, values);
}

// --- Querying ----------------------------------------------------------------------------------

sna_error_code sna_get_ram_count(sna_handle handle, std::uint16_t* count) {
  *count = 0;
  // The read lock is required even though the answer may be zero. A netlist without a table is no
  // error: the count stays 0 and the call succeeds.
  if (!sna_valid_for_read(handle, "sna_get_ram_count")) return SNA_BAD_FORMAT;
  const snf_ram_table* table = sna_entry_of(handle).ram_table.get();
  if (table != nullptr) *count = table->count;
  return SNA_OK;
}

sna_error_code sna_get_ram_info(sna_handle handle, std::uint16_t index, char* name, std::uint32_t* depth,
                                std::uint16_t* width) {
  // All three outputs are cleared first, so a failed call leaves an empty name and zero sizes, not
  // old data.
  name[0] = '\0';
  *depth = 0;
  *width = 0;
  // Check 0: this query works without a read lock, unlike those for the component kind and the
  // mode.
  const snf_ram_block* b = block_of(handle, 0, index, "sna_get_ram_info");
  if (b == nullptr) return SNA_BAD_FORMAT;
  // The caller's buffer must have SNA_MAX_NAME + 1 bytes. A longer name that came from a tag is
  // cut to fit.
  std::snprintf(name, SNA_MAX_NAME + 1, "%s", b->name.c_str());
  *depth = b->depth;
  *width = b->width;
  return SNA_OK;
}

// Compares names exactly, letter case included, and gives the first match when two blocks share a
// name. Without a match *index keeps its former value.
sna_error_code sna_get_ram_index(sna_handle handle, const char* name, std::uint16_t* index) {
  const snf_ram_table* table = table_of(handle, 1, "sna_get_ram_index");
  if (table == nullptr) return SNA_BAD_FORMAT;
  // Both limits matter: count may be lower than the number of blocks, and blocks beyond it do not
  // take part in the search.
  for (std::uint16_t i = 0; i < table->count && i < table->blocks.size(); ++i) {
    if (table->blocks[i].name == name) {
      *index = i;
      return SNA_OK;
    }
  }
  return SNA_BAD_FORMAT;
}

// Finds the memory that a device belongs to by walking the slices of the counted blocks; the first
// slice naming the device decides.
sna_error_code sna_get_ram_index_from_device_id(sna_handle handle, std::uint32_t device, std::uint16_t* index) {
  const snf_ram_table* table = table_of(handle, 1, "sna_get_ram_index_from_device_id");
  if (table == nullptr) return SNA_BAD_FORMAT;
  for (std::uint16_t i = 0; i < table->count && i < table->blocks.size(); ++i) {
    const snf_ram_block& b = table->blocks[i];
    // Flip-flop blocks are passed over, so a device number equal to some flip-flop value does not
    // match.
    if (b.component_kind == SNF_RAM_FLIP_FLOPS) continue;
    for (const snf_ram_slice& s : b.slices) {
      if (s.device == device) {
        *index = i;
        return SNA_OK;
      }
    }
  }
  return SNA_BAD_FORMAT;
}

// On failure *kind is left untouched, so the return code has to be looked at first; the mode,
// configuration and component count queries behave alike.
sna_error_code sna_get_ram_component(sna_handle handle, std::uint16_t index, int* kind) {
  const snf_ram_block* b = block_of(handle, 1, index, "sna_get_ram_component");
  if (b == nullptr) return SNA_BAD_FORMAT;
  *kind = b->component_kind;
  return SNA_OK;
}

sna_error_code sna_get_ram_mode(sna_handle handle, std::uint16_t index, int* mode) {
  const snf_ram_block* b = block_of(handle, 1, index, "sna_get_ram_mode");
  if (b == nullptr) return SNA_BAD_FORMAT;
  *mode = b->mode;
  return SNA_OK;
}

// Needs no read lock, since block_of is called with check 0.
sna_error_code sna_get_ram_config(sna_handle handle, std::uint16_t index, int* configuration) {
  const snf_ram_block* b = block_of(handle, 0, index, "sna_get_ram_config");
  if (b == nullptr) return SNA_BAD_FORMAT;
  *configuration = b->configuration;
  return SNA_OK;
}

// Gives the stored number, which sna_set_component_count may have changed without changing the
// array.
sna_error_code sna_get_component_count(sna_handle handle, std::uint16_t index, std::uint16_t* count) {
  const snf_ram_block* b = block_of(handle, 0, index, "sna_get_component_count");
  if (b == nullptr) return SNA_BAD_FORMAT;
  *count = b->component_count;
  return SNA_OK;
}

// Copies the slice out, so the caller's copy does not follow later edits. Row and column must be
// inside the component array, and the block must be made of slices.
sna_error_code sna_get_slice_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                                  snf_ram_slice* slice) {
  const snf_ram_block* b = block_of(handle, 1, index, "sna_get_slice_info");
  bool ok = false;
  const std::size_t at = b != nullptr ? component_index(*b, SNF_RAM_SLICES, row, column, &ok) : 0;
  if (!ok) return SNA_BAD_FORMAT;
  *slice = b->slices[at];
  return SNA_OK;
}

// Reads one flip-flop under the read lock; a block of slices is refused by the kind test in
// component_index.
sna_error_code sna_get_ff_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                               std::uint32_t* value) {
  const snf_ram_block* b = block_of(handle, 1, index, "sna_get_ff_info");
  bool ok = false;
  const std::size_t at = b != nullptr ? component_index(*b, SNF_RAM_FLIP_FLOPS, row, column, &ok) : 0;
  if (!ok) return SNA_BAD_FORMAT;
  *value = b->flip_flops[at];
  return SNA_OK;
}

// Gives the initial levels covered by one component: a single one for a flip-flop, last - first +
// 1 for a slice. The caller must size levels for that, for example 1024 entries for the range 0 to
// 1023, which sna_get_slice_info tells beforehand.
sna_error_code sna_get_slice_contents(sna_handle handle, std::uint16_t index, std::uint32_t row,
                                      std::uint32_t column, int* contents, std::int16_t* levels) {
  const snf_ram_block* b = block_of(handle, 0, index, "sna_get_slice_contents");
  if (b == nullptr) return SNA_BAD_FORMAT;
  *contents = b->contents;
  const bool values = b->contents == SNF_RAM_VALUES;
  bool ok = false;
  if (b->component_kind == SNF_RAM_FLIP_FLOPS) {
    component_index(*b, SNF_RAM_FLIP_FLOPS, row, column, &ok);
    // sna_create_component_array does not tie the rows of flip-flops to the depth, so the row is
    // checked again before it serves as an address into the values.
    if (!ok || (values && row >= b->depth)) return SNA_BAD_FORMAT;
    // Indexed by the contents kind: no values gives 2, all zeros gives 0, all ones gives 1.
    // Renumbering those constants would break this table and the texts in the dump.
    static constexpr std::int16_t kLevel[] = {2, 0, 1};
    levels[0] = values ? b->values[std::size_t{row} * b->width + column] : kLevel[b->contents];
    return SNA_OK;
  }
  const std::size_t at = component_index(*b, SNF_RAM_SLICES, row, column, &ok);
  if (!ok) return SNA_BAD_FORMAT;
  const snf_ram_slice& s = b->slices[at];
  // last is inclusive, so first == last means one level. With stored values the range must end
  // below the depth, because each address becomes a row of b.values.
  if (s.last < s.first || (values && s.last >= b->depth)) return SNA_BAD_FORMAT;
  // Addresses are shifted to start at 0: a slice from 512 to 1023 fills levels[0] to levels[511].
  // A block without given values yields 0 here, not the 2 used for flip-flops, so only *contents
  // tells it from all zeros.
  for (std::uint32_t a = s.first; a <= s.last; ++a)
    levels[a - s.first] = values ? b->values[std::size_t{a} * b->width + column]
                                 : static_cast<std::int16_t>(b->contents == SNF_RAM_ALL_ONES ? 1 : 0);
  return SNA_OK;
}

sna_error_code sna_get_total_slice_count(sna_handle handle, std::uint16_t* count) {
  *count = 0;
  const snf_ram_table* table = table_of(handle, 0, "sna_get_total_slice_count");
  // No table counts as zero slices, and so does a handle out of range.
  if (table == nullptr) return SNA_OK;
  std::uint32_t sum = 0;
  for (std::uint16_t i = 0; i < table->count && i < table->blocks.size(); ++i)
    if (table->blocks[i].component_kind == SNF_RAM_SLICES) sum += table->blocks[i].component_count;
  *count = static_cast<std::uint16_t>(sum);
  return SNA_OK;
}

// --- Tag and netlist maintenance ---------------------------------------------------------------

sna_error_code sna_read_ram_tag(sna_handle handle, std::uint32_t tag) {
  // Tag numbers start at 1, hence tag - 1 below. The header must already be loaded, since its
  // device count limits the slices.
  sna_file_entry& e = sna_entry_of(handle);
  sna_tag_cursor in(e.tags[tag - 1]);
  const std::uint32_t count = in.word();
  if (!in.ok) return SNA_BAD_FORMAT;
  // Needs the edit lock, which sna_create_ram_array checks, and discards any earlier table before
  // the first block is read.
  if (sna_error_code code = sna_create_ram_array(handle, static_cast<std::uint16_t>(count)); code != SNA_OK) return code;
  sna_error_code code = SNA_OK;
  try {
    for (snf_ram_block& b : e.ram_table->blocks)
      if ((code = read_block(in, b, e.header->device_count)) != SNA_OK) break;
  } catch (const std::bad_alloc&) {
    code = sna_out_of_memory();
  }
  // All or nothing: one bad block or a failed allocation drops the blocks already read too.
  if (code != SNA_OK) sna_destroy_ram_array(e);
  return code;
}

// A netlist without such a tag is normal and succeeds, leaving the present table as it is.
sna_error_code sna_init_ram_from_tag(sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_init_ram_from_tag")) return SNA_BAD_ARGUMENT;
  const std::uint32_t tag = sna_find_tag(sna_entry_of(handle), SNF_TAG_RAM);
  return tag == 0 ? SNA_OK : sna_read_ram_tag(handle, tag);
}

// Rebuilds the tag from the table in memory. With no table or a count of 0 the old tag is still
// removed and none is written.
sna_error_code sna_transfer_ram_to_tag(sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_transfer_ram_to_tag")) return SNA_BAD_FORMAT;
  sna_file_entry& e = sna_entry_of(handle);
  // Every old tag 22 goes: one left before the new tag would be read back.
  bool marked = false;
  for (std::uint32_t t = 0; t < e.tags.size(); ++t) {
    if (e.tags[t].type != SNF_TAG_RAM) continue;
    // Tag numbers are one higher than their position in e.tags.
    if (sna_error_code code = sna_delete_tag_field(t + 1, handle); code != SNA_OK) return code;
    marked = true;
  }
  if (marked)
    if (sna_error_code code = sna_garbage_collect(handle); code != SNA_OK) return code;
  if (!e.ram_table || e.ram_table->count == 0) return SNA_OK;
  // All blocks are gathered here before the new tag is added, so a block refused by write_block
  // cannot leave a half-filled tag behind.
  sna_tag_bytes out;
  out.word(e.ram_table->count);
  for (std::uint16_t i = 0; i < e.ram_table->count; ++i)
    if (sna_error_code code = write_block(out, e.ram_table->blocks[i]); code != SNA_OK) return code;
  std::uint32_t tag = 0;
  if (sna_error_code code = sna_add_tag_field(SNF_TAG_RAM, &tag, handle); code != SNA_OK) return code;
  return sna_append_tag_buffer(tag, out.bytes.data(), static_cast<std::uint32_t>(out.bytes.size()), handle);
}

// Keeps a slice pointing at its device after that device got a new number. A missing table is an
// error here, but an old_id that no slice uses is not.
sna_error_code sna_remap_ram_device_id(sna_handle handle, std::uint32_t old_id, std::uint32_t new_id) {
  if (!sna_valid_for_edit(handle, "sna_remap_ram_device_id") || !sna_entry_of(handle).ram_table) {
    report_ram("Failure to remap RAM device id: file snaram");
    return SNA_BAD_FORMAT;
  }
  for (snf_ram_block& b : sna_entry_of(handle).ram_table->blocks) {
    if (b.component_kind != SNF_RAM_SLICES) continue;
    for (snf_ram_slice& s : b.slices) {
      if (s.device == old_id) {
        s.device = new_id;
        // Stops at the first hit, so it relies on a device standing in one slice. Blocks beyond
        // the count are searched as well.
        return SNA_OK;
      }
    }
  }
  return SNA_OK;
}

// Frees the blocks with their components and values, and does nothing when there is no table. It
// checks no lock, so that is up to the caller.
void sna_destroy_ram_array(sna_file_entry& e) { e.ram_table.reset(); }

// Replaces the table by one memory of 1024 addresses and 1 bit, made of a single slice on device.
// Nothing is written to a tag until sna_transfer_ram_to_tag runs.
sna_error_code sna_add_dummy_ram_tag(sna_handle handle, std::uint32_t device) {
  // Column 0, addresses 0 to 1023: the inclusive range matches the depth of 1024 set below.
  const snf_ram_slice slice{device, 0, 0, 1023};
  sna_error_code code = sna_create_ram_array(handle, 1);
  // Each step runs only if the one before succeeded, and the order counts: the width set here lets
  // the next call turn 1 component into 1 row.
  if (code == SNA_OK) code = sna_set_ram_info(handle, 0, "dummy_ram", 1024, 1);
  if (code == SNA_OK) code = sna_create_component_array(handle, 0, 1, SNF_RAM_SLICES);
  if (code == SNA_OK) code = sna_set_slice_info(handle, 0, 0, 0, &slice);
  if (code != SNA_OK) report_ram("CREATE DUMMY RAM TAG");
  return code;
}

void sna_dump_ram_tag(sna_handle handle) {
  // Opened in the current directory, replacing an earlier dump. The file is made before the lock
  // check so that a refusal can be noted in it.
  std::FILE* f = std::fopen("sna_ram.dmp", "w");
  if (f == nullptr) return;
  if (!sna_valid_for_read(handle, "sna_dump_ram_tag")) {
    std::fputs("Access denied (sna_dump)\n", f);
    std::fclose(f);
    return;
  }
  const snf_ram_table* table = sna_entry_of(handle).ram_table.get();
  if (table == nullptr) {
    std::fclose(f);
    return;
  }
  std::fprintf(f, "DUMPING RAM TAG\n****************\nNUMBER OF RAMS = %d\n\n", table->count);
  for (std::uint16_t i = 0; i < table->count && i < table->blocks.size(); ++i) {
    const snf_ram_block& b = table->blocks[i];
    std::fprintf(f, "RAM # %d:\t %s\t Depth=%d\t Width=%d\n", i, b.name.c_str(), static_cast<int>(b.depth), b.width);
    std::fprintf(f, "\tMode:%d\t Configuration:%d\t Component:%d\n", b.mode, b.configuration, b.component_kind);
    std::fprintf(f, "\tNumber of Components = %d\n", b.component_count);
    if (b.component_kind == SNF_RAM_FLIP_FLOPS) std::fputs("\t\tImplemented using Flip-flops", f);
    // The kind is part of the loop condition, so flip-flop blocks print just the line above.
    for (std::uint32_t j = 0; b.component_kind == SNF_RAM_SLICES && j < b.rows; ++j) {
      for (std::uint32_t k = 0; k < b.width; ++k) {
        const snf_ram_slice& s = b.slices[std::size_t{j} * b.width + k];
        std::fprintf(f, "\t\tSLICE(%d,%d): id=%d\t col=%d\t first=%d\t last=%d\n", static_cast<int>(j),
                     static_cast<int>(k), static_cast<int>(s.device), s.column, static_cast<int>(s.first),
                     static_cast<int>(s.last));
        std::fputs("\t\tSLICE CONTENTS:\n", f);
        static constexpr const char* kKinds[] = {"\t\tNo Initial values given\n", "\t\tInitialized to ALL ZEROs\n",
                                                 "\t\tInitialized to ALL ONEs\n"};
        if (b.contents != SNF_RAM_VALUES) {
          // contents is 0, 1 or 2 here, as stored values were excluded, and picks the matching
          // text.
          std::fputs(kKinds[b.contents], f);
          continue;
        }
        // Stops at the depth as well as at last, because a slice read from a tag may reach past
        // the stored values.
        for (std::uint32_t a = s.first; a <= s.last && a < b.depth; ++a)
          std::fprintf(f, "%d ", b.values[std::size_t{a} * b.width + k]);
        std::fputs("\n\n", f);
      }
    }
    std::fputs("\n", f);
  }
  std::fputs("\nDONE.....\n", f);
  std::fclose(f);
}
