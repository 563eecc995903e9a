// Loading the device model from the part's routing-architecture file (its
// old-router flavour, olm/<name>.maf in the program directory): the file is
// read through the general library's parser into the device pool, one node
// is filled per routing element (olm_update.cpp), then the virtual pins are
// bound, the peripheral-signal mappings resolved and, when the project asks,
// the 2x2 multiplexers replaced by direct connections.  The model is kept
// while the part and the 2x2 setting stay the same.  Also the configuration
// bits of one connection for the assembler.

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <strings.h>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "olm/olm_internal.h"

namespace {

// The bytes under 0x46 carry the reported numbers: 0x0D is 13 and the low half 0x0007 is 7, which
// gives F 13/7; in kParseNoMemory the low half 0x0010 is 16.
constexpr std::uint32_t kParseBadHeader = 0x460D0007;

// The compile clock every 64 elements: the clock acts at most every 100 ms,
// and asking it for every one of the tens of thousands of elements of a
// large part costs more than building their nodes.
void advance_clock(int element) {
  // Element 0 satisfies the test too, so a loop over fewer than 64 elements still advances the
  // clock once.
  if (element % 64 == 0) mdp_AdvanceClock();
}
constexpr std::uint32_t kParseNoMemory = 0x460D0010;

// The parser's failure as the router reports it: a bad header F 13/7, out of
// memory F 13/16, any other fault of the file (cut short, counts or indexes
// out of range) F 13/9.
[[noreturn]] void parse_failed(std::uint32_t failure, const char* path) {
  // The tests have no else between them: the mapping relies on olm_stop not returning for these
  // codes, otherwise a bad header would go on to be reported as a read fault.
  if (failure == kParseBadHeader) olm_stop(OLM_F_HEADER, path);
  if (failure == kParseNoMemory) olm_stop(OLM_F_MEMORY);
  olm_stop(OLM_F_READ, path);
}

// The bytes of `f` from where it stands to its end.  Read straight into a
// buffer of the file's size (one byte more, so that the read that finds the
// end needs no growth) that nothing clears first; a file that has no size to
// tell, or grows meanwhile, is read on in doubling steps.
struct file_bytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

file_bytes read_whole_file(std::FILE* f) {
  // Stays in force when the size cannot be told or when nothing lies between the position and the
  // end.
  std::size_t capacity = 8192;
  const long here = std::ftell(f);
  if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
    const long end = std::ftell(f);
    // The position must be restored before the size is used, since the reading below starts
    // wherever the stream stands. A 10000-byte file read from its start gets 10001 bytes: the
    // first fread returns 10000, the second asks for the one byte left, gets 0 and ends the loop
    // without growing.
    if (std::fseek(f, here, SEEK_SET) == 0 && end > here) capacity = static_cast<std::size_t>(end - here) + 1;
  }
  // A plain new[] leaves the bytes uninitialised, where std::make_unique would zero them; only the
  // first `size` bytes may be read.
  file_bytes bytes{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacity]), 0};
  for (;;) {
    // Growing comes before reading so that fread is not asked for 0 bytes, which would return 0
    // and look like the end of the file.
    if (bytes.size == capacity) {
      std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[2 * capacity]);
      std::memcpy(grown.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(grown);
      capacity *= 2;
    }
    const std::size_t n = std::fread(bytes.data.get() + bytes.size, 1, capacity - bytes.size, f);
    // A short read does not end the loop; only a read that brings nothing does.
    if (n == 0) break;
    bytes.size += n;
  }
  return bytes;
}

// Frees the parser's record however the copy ends.
struct parsed_maf {
  // Value-initialised, so that the destructor hands ge_close_maf defined fields even when the
  // parser gives up early.
  maf_record record{};
  ~parsed_maf() { ge_close_maf(&record); }
};

// Both ends are included: indexes 0 to 7 make 8.
int range_of(const olm_element_type& t) { return t.max_index - t.min_index + 1; }

// Copies the type table in file order and takes the per-row, per-column and fast-input counts from
// the index ranges. It has to run before fill_header and check_counts, which use those counts.
void read_element_types(const maf_record& m) {
  olm_element_type_array = static_cast<olm_element_type*>(
      olm_device_alloc(sizeof(olm_element_type) * static_cast<std::size_t>(m.num_element_types)));
  for (int i = 0; i < m.num_element_types; ++i) {
    const olm_element_type& t = m.element_types[i];
    switch (t.type) {
      case OLM_ROW_IO: olm_number_of_io_per_row = range_of(t); break;
      case OLM_COLUMN_IO: olm_number_of_io_per_column = range_of(t); break;
      case OLM_GH: olm_number_of_gh_per_row = range_of(t); break;
      case OLM_FAST_GH: olm_number_of_fast_gh_per_row = range_of(t); break;
      case OLM_GV: olm_number_of_gv_per_column = range_of(t); break;
      case OLM_FAST_INPUT: olm_number_of_fast_inputs = range_of(t); break;
      // These kinds are accepted but set no count here; the counts per LAB come from olm_ddf in
      // create_device.
      case OLM_MCELL: case OLM_PIA: case OLM_PCLK: case OLM_PCLR: case OLM_POE: case OLM_PCE: case OLM_PIA_INPUT:
        break;
      default: olm_stop(OLM_I_VALUE, t.type, "element_type_info.type", __LINE__, OLM_DEV);
    }
    // The position must stay that of the file, because an element names its type by index into
    // this table and olm_element_code looks it up that way.
    olm_element_type_array[i] = t;
  }
}

// The node tables are sized by these counts; a file whose types claim more
// nodes of a kind than it has elements does not describe a part.
void check_counts() {
  // This count has a fixed limit of its own; the others are measured against the number of
  // elements in the file.
  OLM_CHECK(olm_number_of_gv_per_column <= MAX_GV_PER_COLUMN, OLM_DEV);
  OLM_CHECK(olm_number_of_gh_per_row <= olm_num_elements, OLM_DEV);
  OLM_CHECK(olm_number_of_fast_gh_per_row <= olm_num_elements, OLM_DEV);
  OLM_CHECK(olm_number_of_io_per_row <= olm_num_elements, OLM_DEV);
  OLM_CHECK(olm_number_of_io_per_column <= olm_num_elements, OLM_DEV);
  OLM_CHECK(olm_number_of_fast_inputs <= olm_num_elements, OLM_DEV);
}

// The initialiser is positional, so its order must follow the fields of olm_maf_header_record.
void fill_header() {
  olm_maf_hdr = olm_maf_header_record{olm_number_of_rows,          olm_number_of_columns,
                                      olm_number_of_gh_per_row,    olm_number_of_gv_per_column,
                                      olm_number_of_io_per_row,    olm_number_of_io_per_column,
                                      olm_number_of_fast_inputs,   olm_num_elements,
                                      olm_peripheral_signal_mappings};
}

// Makes deep copies in the device pool: the parser's record is released when olm_read_maf_image
// ends, so no node may keep a pointer into it.
void read_routing_elements(const maf_record& m) {
  olm_element_list = static_cast<olm_maf_element**>(
      olm_device_alloc(sizeof(olm_maf_element*) * static_cast<std::size_t>(m.num_elements)));
  for (int i = 0; i < m.num_elements; ++i) {
    advance_clock(i);
    const maf_element& src = *m.elements[i];
    OLM_CHECK(src.num_dests >= 0, OLM_DEV);
    OLM_CHECK(src.num_bit_addresses >= 0, OLM_DEV);
    auto* e = static_cast<olm_maf_element*>(olm_device_alloc(sizeof(olm_maf_element)));
    *e = olm_maf_element{src.type_index, src.row, src.column, src.index, src.num_sources, src.num_dests,
                         src.num_bit_addresses, nullptr, nullptr};
    // With a count of zero the pointer stays null, so users must go by dest_count and not by the
    // pointer; the same holds for bit_addresses below.
    if (e->dest_count > 0) {
      e->destinations = static_cast<std::int32_t*>(olm_device_alloc(4 * static_cast<std::size_t>(e->dest_count)));
      std::memcpy(e->destinations, src.dests, 4 * static_cast<std::size_t>(e->dest_count));
    }
    if (e->bit_address_count > 0) {
      e->bit_addresses = static_cast<olm_bit_address_entry*>(
          olm_device_alloc(sizeof(olm_bit_address_entry) * static_cast<std::size_t>(e->bit_address_count)));
      for (int b = 0; b < e->bit_address_count; ++b)
        e->bit_addresses[b] = {src.bit_addresses[b].bit_address, src.bit_addresses[b].bit_location};
    }
    olm_element_list[i] = e;
  }
}

void read_mappings(maf_record& m) {
  olm_peripheral_signal_mapping_list = static_cast<olm_peripheral_signal_mapping*>(olm_device_alloc(
      sizeof(olm_peripheral_signal_mapping) * static_cast<std::size_t>(m.num_peripheral_mappings)));
  for (int i = 0; i < m.num_peripheral_mappings; ++i) {
    mdp_AdvanceClock();
    maf_peripheral_mapping* src = m.peripheral_mappings[i];
    olm_peripheral_signal_mapping& dst = olm_peripheral_signal_mapping_list[i];
    dst.element = src->element;
    dst.count = src->count;
    // The array has room for three codes more than are filled: a count of 2 allocates 20 bytes and
    // copies 8. Readers must stop at `count`, as olm_resolve_peripheral_signal_mappings does.
    dst.codes = static_cast<std::int32_t*>(olm_device_alloc(4 * (static_cast<std::size_t>(src->count) + 3)));
    std::memcpy(dst.codes, ge_maf_mapping_codes(src), 4 * static_cast<std::size_t>(src->count));
  }
}

using olm_update_fn = void (*)(int);
// Covers the same kinds that read_element_types lets through, so a new kind must be added in both
// switches; with only the first one changed, build_nodes stops at its first element.
olm_update_fn update_of(int code) {
  switch (code) {
    case OLM_MCELL: return olm_update_mcell;
    case OLM_PIA: return olm_update_pia;
    case OLM_ROW_IO: return olm_update_row_io;
    case OLM_COLUMN_IO: return olm_update_column_io;
    case OLM_GH: return olm_update_gh;
    case OLM_FAST_GH: return olm_update_fast_gh;
    case OLM_GV: return olm_update_gv;
    case OLM_PCLK: case OLM_PCLR: case OLM_POE: case OLM_PCE: return olm_update_peripheral_signal;
    case OLM_FAST_INPUT: return olm_update_fast_input;
    case OLM_PIA_INPUT: return olm_update_pia_input;
    default: return nullptr;
  }
}

void build_nodes() {
  // Not used by name: what counts is its lifetime, from before the first update until after the
  // last.
  const olm_row_line_links links;
  for (int e = 0; e < olm_num_elements; ++e) {
    advance_clock(e);
    const olm_update_fn update = update_of(olm_element_code(e));
    if (update == nullptr) olm_stop(OLM_I_ELEMENT_TYPE);
    update(e);
  }
}

// Creates the model named `name`, reading it through `read` when the cached
// one does not fit.
void create_device(const char* name, int force_reload, const std::function<void()>& read) {
  const long memory_before = olm_cumulative_memory;
  // Set ahead of the cache test, so these limits are taken from olm_ddf on each call, even when
  // the loaded model is kept.
  olm_number_of_pia_per_lab = olm_ddf->hdr.MaxLABIn;
  olm_pia_inputs_per_lab = olm_ddf->hdr.MaxLABIn;
  olm_number_of_mcells_per_lab = olm_ddf->hdr.MaxMC;
  OLM_CHECK(olm_number_of_mcells_per_lab <= MAX_MCELLS_PER_LAB, OLM_DEV);
  // An empty olm_loaded_device means that no model is loaded. Names are compared without regard to
  // case. The 2x2 setting is not compared, so a change of that alone does not get past this test;
  // the caller has to pass force_reload.
  if (!force_reload && olm_loaded_device[0] != '\0' && strcasecmp(name, olm_loaded_device) == 0) return;
  if (olm_loaded_device[0] != '\0') olm_free_device_info();
  // Cleared before reading, so that a stop inside read() leaves no name behind that a later call
  // could take for a finished model.
  olm_loaded_device[0] = '\0';
  read();
  std::strncpy(olm_loaded_device, name, sizeof olm_loaded_device - 1);
  // strncpy writes no terminator when the name fills the space it is given, so one is set
  // explicitly.
  olm_loaded_device[sizeof olm_loaded_device - 1] = '\0';
  // Has to follow read(), which sets the numbers of rows, columns and lines.
  olm_alloc_device_structures();
  // Reset before the nodes are built, so that the values of an earlier part do not carry over.
  olm_max_gh_node_sources = olm_max_gv_node_sources = 0;
  build_nodes();
  // The passes from here on walk the finished node tables, so they cannot move ahead of
  // build_nodes. The check must also come after the mapping, since it tests the vpin numbers that
  // the mapping writes.
  olm_mark_dedicated_inputs();
  olm_map_virtual_pins();
  olm_check_virtual_pins();
  olm_count_same_row_io_for_labs();
  olm_resolve_peripheral_signal_mappings();
  // Only a part that has 2x2 multiplexers can do without them: the fitter
  // asks every Slate-type part to be loaded without them first.
  if (olm_ignore_2x2_muxes && olm_part_has_2x2_muxes()) olm_remove_2x2_muxes();
  olm_debug_message("olm_create_device() cumulative memory used -- %ld", olm_cumulative_memory - memory_before);
}

}  // namespace

// Goes in two steps, from the element to its type index and from there to the kind code. An
// element whose element_type is 3 has the code held in entry 3 of the type table, which need not
// be 3.
int olm_element_code(int element) {
  OLM_CHECK(element >= 0 && element < olm_num_elements, OLM_DEV);
  const int type = olm_element_list[element]->element_type;
  OLM_CHECK(type >= 0 && type < olm_maf_header_read.element_types, OLM_DEV);
  return olm_element_type_array[type].type;
}

// Takes the path the library builds beside the program, splits it and puts it together again with
// the olm folder added. `path` must hold GE_PATH_SIZE characters, as in olm_read_maf.
void olm_maf_path(char* path, const char* name) {
  char beside[GE_PATH_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
  const char* extension = ge_get_file_ext(64);
  ge_get_exe_path(beside, name, extension != nullptr ? extension : "maf");
  ge_splitpath(beside, nullptr, dir, base, ext);
  // The slash is added only when the directory is not empty and lacks one: "/opt/bin" and
  // "/opt/bin/" both give "/opt/bin/olm", and an empty directory gives the relative "olm".
  const std::string folder = std::string(dir) + (dir[0] != '\0' && dir[std::strlen(dir) - 1] != '/' ? "/" : "") + "olm";
  ge_makepath(path, nullptr, folder.c_str(), base, ext);
}

// Fills the tables from an image in memory; `path` serves only to name the source in a failure
// message. The order matters: the counts are read and checked before olm_alloc_info_structures,
// and the elements and mappings are copied while `parsed` still owns the record.
void olm_read_maf_image(const std::uint8_t* data, std::size_t size, const char* path) {
  parsed_maf parsed;
  maf_record& m = parsed.record;
  if (const std::uint32_t failure = ge_parse_maf(&m, data, size, 1, 0)) parse_failed(failure, path);
  // Keeps the counts as the file gave them; olm_element_code checks type indexes against
  // element_types here.
  olm_maf_header_read = {m.rows, m.columns, m.num_element_types, m.num_elements, m.num_peripheral_mappings};
  olm_number_of_rows = m.rows;
  olm_number_of_columns = m.columns;
  olm_num_elements = m.num_elements;
  olm_peripheral_signal_mappings = m.num_peripheral_mappings;
  // Rows and columns are held to the fixed limits before anything is allocated;
  // olm_remove_2x2_muxes walks tables with MAX_COL columns.
  OLM_CHECK(olm_number_of_rows <= MAX_ROW, OLM_DEV);
  OLM_CHECK(olm_number_of_columns <= MAX_COL, OLM_DEV);
  // Only a fast GH entry in the type table sets this count, so without the reset a part that has
  // none would keep the number of the part before it.
  olm_number_of_fast_gh_per_row = 0;
  read_element_types(m);
  fill_header();
  check_counts();
  olm_alloc_info_structures();
  // Comes after olm_alloc_info_structures, because it writes into olm_col_info.
  for (int c = 0; c < olm_number_of_columns; ++c) olm_col_info[c].section = m.column_sections[c];
  read_routing_elements(m);
  read_mappings(m);
}

void olm_read_maf(const char* name) {
  char path[GE_PATH_SIZE];
  olm_maf_path(path, name);
  mafp = olm_open_file(path, "rb");
  const file_bytes bytes = read_whole_file(mafp);
  std::FILE* f = mafp;
  // The global is cleared before the close, so that it does not go on pointing at a closed stream.
  // The file is also closed before parsing starts, so a parse failure leaves it not open.
  mafp = nullptr;
  olm_close_file(f, path);
  olm_read_maf_image(bytes.data.get(), bytes.size, path);
}

void olm_create_device(const char* name, int force_reload) {
  // The reader is called only when the model has to be rebuilt; a call that keeps the cached model
  // does not open the file.
  create_device(name, force_reload, [name] { olm_read_maf(name); });
}

void olm_create_device_from_image(const char* name, const std::uint8_t* data, std::size_t size, int force_reload) {
  // The lambda copies the pointer and not the bytes. It runs before create_device returns, so
  // `data` need only stay valid for the length of this call. `name` stands in for the path in
  // messages.
  create_device(name, force_reload, [=] { olm_read_maf_image(data, size, name); });
}

// ---- After the elements ---------------------------------------------------------------------
void olm_mark_dedicated_inputs() {
  // Marks each row, column and fast input I/O as dedicated first, then clears the mark on those
  // that a GH or GV line lists. The setting loops must therefore come first. Fast GH lines are not
  // looked at, so being listed on one of them does not clear the mark.
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i) olm_row_io_array[r][i]->dedicated_input = 1;
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i) olm_column_io_array[c][i]->dedicated_input = 1;
  for (int i = 0; i < olm_number_of_fast_inputs; ++i) olm_fast_input_array[i]->dedicated_input = 1;
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int g = 0; g < olm_number_of_gh_per_row; ++g)
      for (olm_io* io : olm_gh_array[r][g]->io)
        if (io != nullptr) io->dedicated_input = 0;
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int g = 0; g < olm_number_of_gv_per_column; ++g)
      for (olm_io* io : olm_gv_array[c][g]->io)
        if (io != nullptr) io->dedicated_input = 0;
}

void olm_map_virtual_pins() {
  // Virtual pins are numbered from 1. The cell part and the input part are tested separately, so
  // one pin can bind both a macrocell and an I/O.
  for (int v = 1; v <= olm_vpin_count(); ++v) {
    const ddf_vp& p = olm_vp(v);
    if (p.mask & GE_VP_LCELL) {
      const int lab = olm_row_col_to_lab(p.cell_row, p.cell_col);
      OLM_CHECK(p.cell_index >= 0 && p.cell_index < olm_number_of_mcells_per_lab, OLM_DEV);
      olm_mcell_array[lab][p.cell_index]->vpin = v;
    }
    if ((p.mask & GE_VP_INPUT) == 0) continue;
    const int row = p.row, col = p.col, index = olm_vp_io_index(v);
    olm_io* io = nullptr;
    // A coordinate of -1 means that it does not apply, and the pair selects the table: row 2,
    // column -1, index 5 is olm_row_io_array[2][5]; row -1, column 4 is a column I/O; -1 for both
    // is a fast input.
    if (row >= 0 && col == -1) {
      OLM_CHECK(row < olm_number_of_rows && index >= 0 && index < olm_number_of_io_per_row, OLM_DEV);
      io = olm_row_io_array[row][index];
    } else if (row == -1 && col >= 0) {
      OLM_CHECK(col < olm_number_of_columns && index >= 0 && index < olm_number_of_io_per_column, OLM_DEV);
      io = olm_column_io_array[col][index];
    } else if (row == -1 && col == -1) {
      OLM_CHECK(index >= 0 && index < olm_number_of_fast_inputs, OLM_DEV);
      io = olm_fast_input_array[index];
    } else {
      olm_stop(OLM_I_STATE, OLM_DEV, __LINE__, "pin with non-negative row and column");
    }
    io->vpin = v;
  }
}

void olm_check_virtual_pins() {
  // Run after olm_map_virtual_pins. Each macrocell must have been bound to a pin from 1 to the pin
  // count.
  const int vpins = olm_vpin_count();
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int m = 0; m < olm_number_of_mcells_per_lab; ++m) {
      const olm_mcell* mcell = olm_mcell_array[l][m];
      if (!((mcell->vpin >= 1) && (mcell->vpin <= vpins)))
        olm_check_failed("(mcell->vpin >= 1) && (mcell->vpin <= olm_ddf->hdr.VPNum)", __LINE__, OLM_DEV);
    }
  auto check = [vpins](const olm_io* io) {
    // Only the upper limit is tested, so an I/O that no virtual pin uses may keep a vpin of 0.
    if (!(io->vpin <= vpins)) olm_check_failed("io->vpin <= olm_ddf->hdr.VPNum", __LINE__, OLM_DEV);
  };
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i) check(olm_row_io_array[r][i]);
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i) check(olm_column_io_array[c][i]);
  for (int i = 0; i < olm_number_of_fast_inputs; ++i) check(olm_fast_input_array[i]);
}

void olm_resolve_peripheral_signal_mappings() {
  // Makes one signal available under further types. Each code of a mapping names another type, and
  // the first unmarked slot of that type is pointed at the mapping's own signal. The object is
  // shared and not copied, so a change through one slot shows through the others.
  for (int k = 0; k < olm_peripheral_signal_mappings; ++k) {
    mdp_AdvanceClock();
    const olm_peripheral_signal_mapping& m = olm_peripheral_signal_mapping_list[k];
    const int code = olm_element_code(m.element);
    const int type = olm_get_peripheral_signal_type_from_mux_type(code);
    const int index = olm_element_list[m.element]->index;
    OLM_CHECK(index >= 0, OLM_DEV);
    OLM_CHECK(index < MAX_PERIPHERAL_SIGNALS_PER_TYPE, OLM_DEV);
    olm_peripheral_signal* peripheral_signal = olm_peripheral_signal_array[type][index];
    // The slot search below takes a slot with mark 0 as free. A signal without a mark would leave
    // its new slot looking free, and the next mapping would overwrite it.
    OLM_CHECK(peripheral_signal->mark, OLM_DEV);
    for (int t = 0; t < m.count; ++t) {
      const int other = olm_get_peripheral_signal_type_from_mux_type(m.codes[t]);
      bool found = false;
      for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE && !found; ++s)
        if (olm_peripheral_signal_array[other][s]->mark == 0) {
          olm_peripheral_signal_array[other][s] = peripheral_signal;
          found = true;
        }
      // Stops when the other type has no free slot left among its MAX_PERIPHERAL_SIGNALS_PER_TYPE.
      OLM_CHECK(found, OLM_DEV);
    }
  }
  // Drops the placeholders that neither an element nor a mapping filled; afterwards a null slot
  // means no signal. This must wait until the last mapping is done, because the search above reads
  // the mark of the free slots.
  for (int t = 0; t < OLM_PERIPHERAL_TYPES; ++t)
    for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++s)
      if (olm_peripheral_signal_array[t][s] != nullptr && olm_peripheral_signal_array[t][s]->mark == 0)
        olm_peripheral_signal_array[t][s] = nullptr;
}

void olm_remove_2x2_muxes() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int g = 0; g < olm_number_of_gh_per_row; ++g) {
      olm_gh* gh = olm_gh_array[r][g];
      // Each GH line must still use its multiplexers. The flag is cleared below, so a second run
      // on the same model stops here.
      OLM_CHECK(gh->uses_2x2, OLM_DEV);
      // Runs over the full table width and not just the part's columns; empty slots are null and
      // skipped. An input with lab 12 and index 3 makes the line point straight at
      // olm_pia_array[12][3]. The pia_inputs entries stay, so uses_2x2 is what tells which links
      // apply.
      for (int c = 0; c < MAX_COL; ++c)
        for (int s = 0; s < OLM_PIAS_PER_COLUMN; ++s)
          if (const olm_pia_input* in = gh->pia_inputs[c][s]) gh->pia[c][s] = olm_pia_array[in->lab][in->index];
      gh->uses_2x2 = 0;
    }
}

// ---- Configuration bits for the assembler ---------------------------------------------------
void olm_set_assembler_info(std::int32_t mux_record_id, int element, int destination_element) {
  OLM_CHECK(element >= 0 && element < olm_num_elements, OLM_DEV);
  const olm_maf_element* e = olm_element_list[element];
  // An entry counts when its destination slot holds the wanted element. Slots beyond dest_count
  // match nothing, and if the element is listed in two slots the bits of both are taken.
  auto selects = [&](const olm_bit_address_entry& b) {
    const int slot = b.dest_slot();
    return slot < e->dest_count && e->destinations[slot] == destination_element;
  };
  // The entries are counted first because the record is allocated at its final size; the second
  // pass then fills it.
  int count = 0;
  for (int i = 0; i < e->bit_address_count; ++i) count += selects(e->bit_addresses[i]) ? 1 : 0;
  // Stays 0 when no bit selects this destination, and 0 is then stored in the mux record as
  // meaning no bit addresses.
  std::int32_t bit_address_id = 0;
  if (count > 0) {
    // One block holds the header and its entries: for a count of 3, sizeof(db_bit_address) plus
    // three entries, which db_tail finds behind the header.
    bit_address_id = db_malloc_record(DBRT_BIT_ADDRESS, static_cast<std::uint32_t>(sizeof(db_bit_address) +
                                                                                     sizeof(db_bit_address_entry) * count));
    if (bit_address_id == 0) olm_stop(OLM_F_MEMORY);
    db_bit_address* record = db_rec<db_bit_address>(bit_address_id);
    record->count = count;
    db_bit_address_entry* entries = db_tail<db_bit_address_entry>(record);
    int bit_address_count = 0;
    for (int i = 0; i < e->bit_address_count; ++i) {
      const olm_bit_address_entry& b = e->bit_addresses[i];
      if (!selects(b)) continue;
      if (!(b.bit_address >= 0)) olm_check_failed("element->bit_addresses[i].bit_address >= 0", __LINE__, OLM_DEV);
      entries[bit_address_count++] = {b.bit_address, b.bits(), b.setting()};
    }
    // Both passes use the same `selects` test, so the numbers can differ only if the element or
    // the record changed in between.
    if (!(bit_address_count == db_rec<db_bit_address>(bit_address_id)->count))
      olm_check_failed("bit_address_count == DB_BIT_ADDRESS_PTR(bit_address_id)->count", __LINE__, OLM_DEV);
  }
  // The mux record is looked up by its id only now, so no pointer to it is held across
  // db_malloc_record.
  db_rec<db_mux_element>(mux_record_id)->bit_address_info = bit_address_id;
}
