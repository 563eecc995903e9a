// Programming control file decoder.
#include "genlib/ge_pcf.h"

#include "genlib/ge_devio.h"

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

// The table of `count` records of `record` bytes at `offset` from block 0,
// or null when any of it lies outside the image.
const std::uint8_t* table(const std::uint8_t* data, std::size_t size, std::int32_t offset, std::size_t count,
                          std::size_t record) {
  if (count == 0) return data;
  if (offset < 0) return nullptr;
  std::size_t start = kBlockStart + static_cast<std::size_t>(offset);
  if (start > size || count * record > size - start) return nullptr;
  return data + start;
}

}  // namespace

int ge_pcf_decode(const std::uint8_t* data, std::size_t size, ge_pcf_image* out) {
  *out = ge_pcf_image{};
  ge_be_reader in{data, size, 0};
  int h = ge_dev_check_header(in, "pcf", 14);
  if (h == 1) return GE_PCF_SHORT;
  if (h != 0) return GE_PCF_BAD_HEADER;
  if (!read_header(in, &out->hdr)) return GE_PCF_SHORT;
  const std::uint8_t* d = table(data, size, out->hdr.data_offset, out->hdr.data_count, 16);
  const std::uint8_t* x = table(data, size, out->hdr.except_offset, out->hdr.except_count, 12);
  if (d == nullptr || x == nullptr) return GE_PCF_SHORT;
  out->data.resize(out->hdr.data_count);
  for (ge_pcf_entry& e : out->data) {
    e = {u16(d), u16(d + 2), u16(d + 4), u16(d + 6), u16(d + 8), u16(d + 10), ge_be_u32(d + 12)};
    d += 16;
  }
  out->except.resize(out->hdr.except_count);
  for (ge_pcf_except& e : out->except) {
    e = {u16(x), u16(x + 2), u16(x + 4), u16(x + 6), ge_be_i32(x + 8)};
    x += 12;
  }
  return GE_PCF_OK;
}

int ge_pcf_read_file(const std::string& path, ge_pcf_image* out) {
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) {
    *out = ge_pcf_image{};
    return GE_PCF_SHORT;
  }
  return ge_pcf_decode(bytes.data(), bytes.size(), out);
}
