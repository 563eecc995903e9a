// Device architecture file reader.
#include "genlib/ge_daf.h"

#include <vector>

#include "genlib/ge_module.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"

// Loads the image in one forward pass: ge_read_daf reads the 35 header words, checks the table
// sizes they imply against the bytes left, allocates the fixed tables, then reads the architecture
// records and the remaining tables in file order. The table lists built here drive checking,
// allocating and reading alike, so the three steps agree on sizes and order. Memory comes from the
// single ge_daf_pool, whichever record is being filled, and is given back only as a whole. Records
// are filled as plain runs of 32-bit values, which works only while the structs have the packed
// layouts asserted here.
static_assert(sizeof(daf_hdr) == 35 * 4);
static_assert(offsetof(daf_hdr, bit_mask) == 34 * 4);
static_assert(sizeof(daf_default_group) == 16 && sizeof(daf_bit_jed_conv) == 32);

daf_record daf;
ge_dev_pool ge_daf_pool;

namespace {

constexpr UINT kQlsmYield = 1042;

// Reads n consecutive 32-bit values.
bool read_values(ge_be_reader& in, std::int32_t* dst, std::int64_t n) {
  // On a failure the values before the failing one have already been stored in dst.
  for (std::int64_t i = 0; i < n; ++i)
    if (!in.i32(&dst[i])) return false;
  return true;
}

// True when n values of `words` 32-bit words each can still be in the file.
bool fits(const ge_be_reader& in, std::int64_t n, std::int64_t words) {
  // Only whole words count: with 10 bytes left, 2 words fit and 3 do not.
  return n >= 0 && n * words <= static_cast<std::int64_t>(in.left() / 4);
}

// A count of zero still asks for one element, so a null result can only mean that the pool gave
// nothing.
template <class T>
bool alloc_table(T** dst, std::int64_t count) {
  *dst = static_cast<T*>(ge_daf_alloc(sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 1)));
  return *dst != nullptr;
}

// The 32-bit tables 8 to 25 in file order, with their entry counts.
struct Table {
  // Address of the record's own pointer field, so the allocation can set it and the later read
  // follows it.
  std::int32_t** dst;
  std::int64_t count;
};

// The order here is the order in the file. A header count is mostly the last index, hence one
// entry more; the 1LL also widens the sum, so a count of 2147483647 does not overflow. The
// polarities have exactly pia_wls entries, and a negative pia_wls counts as none.
std::vector<Table> int_tables_before_vpterms(daf_record* d) {
  const daf_hdr& h = d->hdr;
  return {{&d->io_wl, h.n_pins + 1LL},        {&d->mc_wl, h.n_mcs + 1LL},        {&d->exp_wl, h.exp_per_lab + 1LL},
          {&d->pia_wl, h.lab_pia_wls + 1LL},  {&d->io_pia_wl, h.n_pins + 1LL},   {&d->mc_pia_wl, h.n_mcs + 1LL},
          {&d->mc_lab, h.n_mcs + 1LL},        {&d->mc_data_bit, h.n_mcs + 1LL},  {&d->pia_data_bit, h.n_labs + 1LL},
          {&d->pia_addr, h.lab_pia_wls + 1LL}, {&d->pia_wl_polarity, h.pia_wls > 0 ? h.pia_wls : 0LL}};
}

// These follow vpterm_array in the file, which is why the tables are kept in two lists.
std::vector<Table> int_tables_after_vpterms(daf_record* d) {
  const daf_hdr& h = d->hdr;
  return {{&d->mc_pterm, h.n_mcs + 1LL},       {&d->exp_pterm, h.exp_per_lab + 1LL}, {&d->exp_data_bit, h.exp_per_lab + 1LL},
          {&d->pin_mc, h.n_pins + 1LL},        {&d->output_mc, h.n_mcs + 1LL},       {&d->bit_tab, h.n_data_bits}};
}

// Checks that the header's counts are not negative and that the tables they
// size can be in the file; the architecture lists are checked as they come.
bool counts_fit(daf_record* d, const ge_be_reader& in) {
  const daf_hdr& h = d->hdr;
  // The fixed part of each record in 32-bit words: 9 for an architecture, 4 for a default group, 8
  // for a JEDEC group, 2 for oe_pin, 2 for a vpterm. With every count zero this gives 18 + 4 + 8 +
  // 2 + 2 = 34 words, and the table lists add 15, so at least 196 bytes must remain.
  std::int64_t words = 9LL * (h.arch1_bits + 1LL + h.arch2_bits + 1LL) + 4LL * (h.n_default_groups + 1LL) +
                       8LL * (h.n_jedec_groups + 1LL) + 2 + 2LL * (h.n_vpterms + 1LL);
  for (const std::int32_t c : {h.arch1_bits, h.arch2_bits, h.n_default_groups, h.n_jedec_groups, h.n_vpterms, h.n_pins,
                               h.n_mcs, h.n_labs, h.exp_per_lab, h.lab_pia_wls, h.n_data_bits})
    if (c < 0) return false;
  for (const Table& t : int_tables_before_vpterms(d)) words += t.count;
  for (const Table& t : int_tables_after_vpterms(d)) words += t.count;
  return fits(in, words, 1);
}

// Sets up everything whose size the header gives; the lists inside each architecture are left to
// read_arch. After a failure the blocks already handed out stay in the pool until ge_free_daf.
int alloc_daf(daf_record* d, int yield) {
  const daf_hdr& h = d->hdr;
  ge_daf_yield(yield);
  if (!alloc_table(&d->arch_hdr1, h.arch1_bits + 1LL) || !alloc_table(&d->arch_hdr2, h.arch2_bits + 1LL) ||
      !alloc_table(&d->default_group, h.n_default_groups + 1LL) || !alloc_table(&d->bit_jed_conv, h.n_jedec_groups + 1LL) ||
      !alloc_table(&d->vpterm_array, h.n_vpterms + 1LL))
    return GE_DAF_NO_MEMORY;
  for (const Table& t : int_tables_before_vpterms(d)) {
    *t.dst = nullptr;  // an empty table (the polarities of a part without interconnect) is none
    if (t.count > 0 && !alloc_table(t.dst, t.dst == &d->bit_tab ? t.count + 1 : t.count)) return GE_DAF_NO_MEMORY;
  }
  // bit_tab gets one entry more than read_tables fills, so its last entry is not file data.
  for (const Table& t : int_tables_after_vpterms(d))
    if (!alloc_table(t.dst, t.dst == &d->bit_tab ? t.count + 1 : t.count)) return GE_DAF_NO_MEMORY;
  return GE_DAF_OK;
}

int read_arch(daf_arch* a, ge_be_reader& in, int yield) {
  std::int32_t v[9];
  if (!read_values(in, v, 9)) return GE_DAF_SHORT_READ;
  a->arch_type = v[0];
  a->arch_value = v[1];
  a->num_bits = v[2];
  a->offset = v[3];
  a->index = v[4];
  a->num_vpterm = v[5];
  a->addr_rows = v[6];
  a->addr_columns = v[7];
  a->num_select = v[8];
  // The stored counts are last indexes: -1 becomes an empty list and is refused below, as is
  // anything lower.
  std::int64_t selects = a->num_select + 1LL, vpterms = a->num_vpterm + 1LL;
  std::int64_t rows = a->addr_rows + 1LL, cols = a->addr_columns + 1LL;
  // All three lists are checked together before any is allocated, so the reads below do not test
  // their results. For num_select 3, num_vpterm 1, addr_rows 1 and addr_columns 7 that is 4 + 8 +
  // 16 = 28 words. Rows and columns are at most 2^31 each, so the product stays within 64 bits.
  if (selects < 1 || vpterms < 1 || rows < 1 || cols < 1 || !fits(in, selects + 4 * vpterms + rows * cols, 1))
    return GE_DAF_SHORT_READ;
  ge_daf_yield(yield);
  if (!alloc_table(&a->select, selects)) return GE_DAF_NO_MEMORY;
  read_values(in, a->select, selects);
  ge_daf_yield(yield);
  if (!alloc_table(&a->arch_vpterm, vpterms)) return GE_DAF_NO_MEMORY;
  read_values(in, &a->arch_vpterm[0].input_eq_type, 4 * vpterms);
  // A table of row pointers, with a separate pool block for each row; the file holds the rows one
  // after another.
  if (!alloc_table(&a->arch_addr, rows)) return GE_DAF_NO_MEMORY;
  for (std::int64_t r = 0; r < rows; ++r) {
    ge_daf_yield(yield);
    if (!alloc_table(&a->arch_addr[r], cols)) return GE_DAF_NO_MEMORY;
    read_values(in, a->arch_addr[r], cols);
  }
  return GE_DAF_OK;
}

// Allocates nothing, so alloc_daf must have succeeded on the same header first.
int read_tables(daf_record* d, ge_be_reader& in, int yield) {
  const daf_hdr& h = d->hdr;
  ge_daf_yield(yield);
  if (!read_values(in, &d->default_group[0].start_addr, 4 * (h.n_default_groups + 1LL)) ||
      !read_values(in, &d->bit_jed_conv[0].bit_array_baseaddr, 8 * (h.n_jedec_groups + 1LL)) ||
      !read_values(in, d->oe_pin, 2))
    return GE_DAF_SHORT_READ;
  for (const Table& t : int_tables_before_vpterms(d)) {
    ge_daf_yield(yield);
    // A polarity table with no entries has a null pointer here; its count of zero keeps
    // read_values from touching it.
    if (!read_values(in, *t.dst, t.count)) return GE_DAF_SHORT_READ;
  }
  if (!read_values(in, &d->vpterm_array[0].input_eq_type, 2 * (h.n_vpterms + 1LL))) return GE_DAF_SHORT_READ;
  for (const Table& t : int_tables_after_vpterms(d)) {
    ge_daf_yield(yield);
    if (!read_values(in, *t.dst, t.count)) return GE_DAF_SHORT_READ;
  }
  return GE_DAF_OK;
}

}  // namespace

void* ge_daf_alloc(std::size_t size) { return ge_dev_pool_alloc(&ge_daf_pool, size); }

// Interface code can run during the message while a record is only partly filled; the record is
// complete once ge_read_daf has returned GE_DAF_OK.
void ge_daf_yield(int yield) {
  if (yield) ge_send_message(ge_mdi_frame_window, kQlsmYield, 0, 0);
}

// Clears *d without returning its earlier blocks to the pool. After an error *d may be partly
// filled, and ge_free_daf is what releases it.
int ge_read_daf(const std::uint8_t* data, std::size_t size, daf_record* d, int yield) {
  ge_be_reader in{data, size, 0};
  *d = daf_record{};
  ge_daf_yield(yield);
  if (ge_dev_check_header(in, "daf", 14) != 0) return GE_DAF_BAD_HEADER;
  if (!read_values(in, &d->hdr.total_bits, 35)) return GE_DAF_SHORT_READ;
  // Must come before alloc_daf, so that a damaged count is refused instead of turning into a huge
  // allocation.
  if (!counts_fit(d, in)) return GE_DAF_SHORT_READ;
  if (int r = alloc_daf(d, yield)) return r;
  // The bound is inclusive because the file holds arch1_bits + 1 records; every arch_hdr1 record
  // precedes the first arch_hdr2 record.
  for (std::int64_t i = 0; i <= d->hdr.arch1_bits; ++i)
    if (int r = read_arch(&d->arch_hdr1[i], in, yield)) return r;
  for (std::int64_t i = 0; i <= d->hdr.arch2_bits; ++i)
    if (int r = read_arch(&d->arch_hdr2[i], in, yield)) return r;
  return read_tables(d, in, yield);
}

int ge_open_daf(const char* part_name, daf_record* d, int yield) {
  // Every entry of the part table: a hidden part has its architecture too.
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, part_name);
  // Leaves *d as it was, like the other GE_DAF_NO_FILE returns; only ge_read_daf clears it.
  if (!generic) return GE_DAF_NO_FILE;
  std::string path = ge_dev_exe_path(generic, ge_get_file_ext(6));
  if (!ge_dev_file_exists(path)) return GE_DAF_NO_FILE;
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) return GE_DAF_NO_FILE;
  // The record keeps no pointer into bytes, since every value is copied out, so the image can go
  // when this returns.
  return ge_read_daf(bytes.data(), bytes.size(), d, yield);
}

// The argument only selects which record is cleared; null empties the pool alone. Pointers held by
// other records must not be followed afterwards.
void ge_free_daf(daf_record* d) {
  ge_dev_pool_free(&ge_daf_pool);
  if (d) *d = daf_record{};
}

std::size_t ge_daf_array_bytes(const daf_hdr& h) {
  // Other widths have no array layout, and this also keeps zero out of the division below.
  if (h.n_data_bits != 8 && h.n_data_bits != 16) return 0;
  if (h.total_bits < 0) return 0;
  // The extra word makes room for address total_bits itself: 1000 bits at 16 a word give 62 + 1 =
  // 63 words, or 126 bytes, and address 1000 falls in word 62.
  std::size_t words = static_cast<std::size_t>(h.total_bits) / static_cast<std::size_t>(h.n_data_bits) + 1;
  return words * static_cast<std::size_t>(h.n_data_bits / 8);
}

