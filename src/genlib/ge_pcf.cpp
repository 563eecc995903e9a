// Programming control file decoder.
#include "genlib/ge_pcf.h"

#include "genlib/ge_devio.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kBlockStart = 8;  // block 0 begins behind the program file header
constexpr std::size_t kBlockHeader = 48;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(ge_be_i16(p)); }

bool read_header(ge_be_reader& in, ge_pcf_header* h) {
  const std::uint8_t* p;
  if (!in.take(kBlockHeader, &p)) return false;
  h->block_size = ge_be_u32(p);
  h->data_count = u16(p + 4);
  h->param_count = u16(p + 6);
  h->except_count = u16(p + 8);
  h->jedec_map_count = u16(p + 10);
  h->jedec_map_size = u16(p + 12);
  h->sid_words = u16(p + 14);
  h->column_list_words = u16(p + 16);
  h->block_flags = u16(p + 18);
  h->data_offset = ge_be_i32(p + 20);
  h->sid_offset = ge_be_i32(p + 24);
  h->param_offset = ge_be_i32(p + 28);
  h->except_offset = ge_be_i32(p + 32);
  h->jedec_map_offset = ge_be_i32(p + 36);
  h->column_list_offset = ge_be_i32(p + 40);
  h->next_block = ge_be_u32(p + 44);
  return true;
}

// A block's place in the image: its first byte and its size.
struct Block {
  const std::uint8_t* data;
  std::size_t size;
};

// The table of `count` records of `record` bytes at `offset` from the
// block's start, or null when any of it lies outside the block.
const std::uint8_t* table(Block b, std::int32_t offset, std::size_t count, std::size_t record) {
  if (count == 0) return b.data;
  if (offset < 0) return nullptr;
  const std::size_t start = static_cast<std::size_t>(offset);
  if (start > b.size || count * record > b.size - start) return nullptr;
  return b.data + start;
}

bool read_tables(Block b, ge_pcf_image* out) {
  const ge_pcf_header& h = out->hdr;
  const std::size_t map_entries = std::size_t{h.jedec_map_count} * h.jedec_map_size;
  const std::size_t sid_count = std::size_t{h.param_count} * h.sid_words;
  const std::uint8_t* d = table(b, h.data_offset, h.data_count, 16);
  const std::uint8_t* x = table(b, h.except_offset, h.except_count, 12);
  const std::uint8_t* p = table(b, h.param_offset, h.param_count, GE_PCF_PARAM_SIZE);
  const std::uint8_t* m = table(b, h.jedec_map_offset, map_entries, 12);
  const std::uint8_t* c = table(b, h.column_list_offset, h.column_list_words, 2);
  const std::uint8_t* v = table(b, h.sid_offset, sid_count, 2);
  if (!d || !x || !p || !m || !c || !v) return false;
  out->data.resize(h.data_count);
  for (ge_pcf_entry& e : out->data) {
    e = {u16(d), u16(d + 2), u16(d + 4), u16(d + 6), u16(d + 8), u16(d + 10), ge_be_u32(d + 12)};
    d += 16;
  }
  out->except.resize(h.except_count);
  for (ge_pcf_except& e : out->except) {
    e = {u16(x), u16(x + 2), u16(x + 4), u16(x + 6), ge_be_i32(x + 8)};
    x += 12;
  }
  out->params.resize(h.param_count);
  for (ge_pcf_param& r : out->params) {
    std::copy(p, p + GE_PCF_PARAM_SIZE, r.bytes);
    p += GE_PCF_PARAM_SIZE;
  }
  out->jedec_map.resize(map_entries);
  for (ge_pcf_jedec_entry& e : out->jedec_map) {
    e = {u16(m), u16(m + 2), u16(m + 4), u16(m + 6), ge_be_u32(m + 8)};
    m += 12;
  }
  out->column_lists.resize(h.column_list_words);
  for (std::uint16_t& w : out->column_lists) w = u16(c), c += 2;
  out->sid_values.resize(sid_count);
  for (std::uint16_t& w : out->sid_values) w = u16(v), v += 2;
  return true;
}

// Decodes the block at `start`; its header's size must cover the header
// and stay inside the image.
int decode_block(const std::uint8_t* data, std::size_t size, std::size_t start, ge_pcf_image* out) {
  ge_be_reader in{data, size, start};
  if (!read_header(in, &out->hdr)) return GE_PCF_SHORT;
  const std::size_t block = out->hdr.block_size;
  if (block < kBlockHeader || block > size - start) return GE_PCF_SHORT;
  return read_tables(Block{data + start, block}, out) ? GE_PCF_OK : GE_PCF_SHORT;
}

int check_file_header(const std::uint8_t* data, std::size_t size) {
  ge_be_reader in{data, size, 0};
  int h = ge_dev_check_header(in, "pcf", 14);
  if (h == 1) return GE_PCF_SHORT;
  return h == 0 ? GE_PCF_OK : GE_PCF_BAD_HEADER;
}

}  // namespace

int ge_pcf_decode(const std::uint8_t* data, std::size_t size, ge_pcf_image* out) {
  *out = ge_pcf_image{};
  if (int r = check_file_header(data, size)) return r;
  return decode_block(data, size, kBlockStart, out);
}

int ge_pcf_decode_blocks(const std::uint8_t* data, std::size_t size, std::vector<ge_pcf_image>* out) {
  out->clear();
  if (int r = check_file_header(data, size)) return r;
  for (std::size_t start = kBlockStart;;) {
    ge_pcf_image block;
    if (int r = decode_block(data, size, start, &block)) {
      out->clear();
      return r;
    }
    start += block.hdr.block_size;
    const bool more = block.hdr.next_block != 0;
    out->push_back(std::move(block));
    if (!more) return GE_PCF_OK;
  }
}

int ge_pcf_read_file(const std::string& path, ge_pcf_image* out) {
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) {
    *out = ge_pcf_image{};
    return GE_PCF_SHORT;
  }
  return ge_pcf_decode(bytes.data(), bytes.size(), out);
}
