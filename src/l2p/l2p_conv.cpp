// The configuration data model: a device's blocks and sections, its frames
// with their CRC, the PLC block, and the bit-slice record.

#include <algorithm>
#include <cstring>
#include <vector>

#include "genlib/ge_binary.h"
#include "l2p/l2p_internal.h"

namespace {

// Block order of a generated section: block 8 comes before block 7.
constexpr int kBlockOrder[10] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9};


// Bits are numbered from the lowest bit of byte 0 upwards: bit 10 is bit 2 of byte 1.
inline int get_bit(const std::uint8_t* p, std::int64_t n) { return (p[n >> 3] >> (n & 7)) & 1; }
// Writes zeros as well as ones, so a field can be overwritten without clearing it first; rewriting
// a PLC block in place depends on this.
inline void put_bit(std::uint8_t* p, std::int64_t n, int v) {
  if (v) {
    p[n >> 3] = static_cast<std::uint8_t>(p[n >> 3] | (1u << (n & 7)));
  } else {
    p[n >> 3] = static_cast<std::uint8_t>(p[n >> 3] & ~(1u << (n & 7)));
  }
}

// The bit reversal of every byte, and the frame CRC of every byte (its
// eight bits taken from the lowest up) on a register of 0.
struct ByteTables {
  std::uint8_t reversed[256];
  std::uint8_t crc[256];
  ByteTables() {
    // Each entry is the register after eight shifts. For v = 1 it runs 0x88, 0x44, 0x22, 0x11,
    // 0x80, 0x40, 0x20, 0x10, so crc[1] is 0x10, and reversed[1] is 0x80.
    for (unsigned v = 0; v < 256; ++v) {
      unsigned rev = 0, reg = v;
      for (int n = 0; n < 8; ++n) {
        rev |= ((v >> n) & 1u) << (7 - n);
        reg = (reg & 1u) ? (reg >> 1) ^ 0x88u : reg >> 1;
      }
      reversed[v] = static_cast<std::uint8_t>(rev);
      crc[v] = static_cast<std::uint8_t>(reg);
    }
  }
};
const ByteTables& byte_tables() {
  // Built once, on the first call.
  static const ByteTables tables;
  return tables;
}

}  // namespace

// Returns 1 and fills both outputs, or returns 0 and leaves them untouched for a type outside the
// table. A row must leave 1 to 8 stop bits after start bit, data and CRC, or
// l2p_generate_data_frames rejects it: 281 data bits in 37 bytes leave 296 - 290 = 6.
int l2p_frame_geometry(int type, std::int32_t* frame_bits, std::int32_t* frame_bytes) {
  struct Row { int lo, hi, bits, bytes; };
  static constexpr Row kRows[] = {{32, 33, 177, 24},  {34, 43, 281, 37}, {46, 46, 281, 37}, {44, 45, 363, 47},
                                  {88, 93, 334, 43},  {95, 96, 334, 43}, {99, 108, 478, 61}, {112, 112, 723, 92}};
  for (const Row& r : kRows) {
    if (type >= r.lo && type <= r.hi) {
      *frame_bits = r.bits;
      *frame_bytes = r.bytes;
      return 1;
    }
  }
  return 0;
}

// The fill value is repeated in each byte, and a partial byte is rounded up: 25 bits take 4 bytes.
// A block of 0 bits gets empty data.
int l2p_set_up_block(l2p_converter*, l2p_block* b, int bits, int fill, int sections) {
  b->bits = bits;
  b->bytes = (bits + 7) / 8;
  b->sections = sections;
  b->data.assign(static_cast<std::size_t>(b->bytes), static_cast<std::uint8_t>(fill));
  return L2P_OK;
}

// Lays out the ten blocks that the section generator later strings together. The part name,
// generic type and, for the PLC blocks of the second layout, the output format must be set before
// this call.
int l2p_get_device_info(l2p_converter* c, l2p_device* d) {
  if (!d) return l2p_internal_error("l2pconv", "l2p_get_device_info");
  d->family = l2p_family_of_part_name(d->part_name.c_str());
  if (!l2p_frame_geometry(d->generic_type, &d->frame_bits, &d->frame_bytes))
    return l2p_internal_error("l2pconv", "l2p_get_device_info");
  const int fb = d->frame_bytes * 8;
  struct Spec { int bits, fill, sections; };
  if (d->family == 6 || d->family == 12) {
    // The PLC blocks add up to 56 bits, 7 whole bytes. The option blocks come to 4 + 32 + (fb -
    // 36) = fb bits, exactly one frame, a size l2p_convert_sof_data relies on.
    const Spec s[10] = {{12, 0xFF, L2P_SECTION_PLC},       {8, 0xFF, L2P_SECTION_PLC},
                        {8, 0x46, L2P_SECTION_PLC},        {24, 0xFF, L2P_SECTION_PLC},
                        {4, 0xFF, L2P_SECTION_PLC},        {4, 0x06, L2P_SECTION_OPTION},
                        {32, 0xFF, L2P_SECTION_OPTION},    {fb - 36, 0xFF, L2P_SECTION_OPTION},
                        {0, 0, L2P_SECTION_NONE},          {8, 0xFF, L2P_SECTION_POSTAMBLE}};
    for (int i = 0; i < 10; ++i) l2p_set_up_block(c, &d->blocks[i], s[i].bits, s[i].fill, s[i].sections);
  } else {
    const bool pof = c->format == L2P_FORMAT_POF;
    // Here too the option section fills exactly one frame: 16 + 8 + 24 + (fb - 56) + 8 = fb. The
    // PLC section is 25 + 7 = 32 bits for a POF and empty for other formats, so l2p_make_bitstream
    // then writes no count.
    const Spec s[10] = {{16, 0xFF, L2P_SECTION_OPTION},
                        {8, 0x62, L2P_SECTION_OPTION},
                        {0, 0, L2P_SECTION_NONE},
                        {pof ? 25 : 0, 0xFF, L2P_SECTION_PLC | L2P_BLOCK_REVERSED},
                        {pof ? 7 : 0, 0xFF, L2P_SECTION_PLC},
                        {0, 0, L2P_SECTION_NONE},
                        {24, 0xFF, L2P_SECTION_OPTION},
                        {fb - 56, 0xFF, L2P_SECTION_OPTION},
                        {8, 0xFF, L2P_SECTION_OPTION},
                        {16, 0xFF, L2P_SECTION_POSTAMBLE}};
    for (int i = 0; i < 10; ++i) l2p_set_up_block(c, &d->blocks[i], s[i].bits, s[i].fill, s[i].sections);
  }
  return L2P_OK;
}

// Adds up the blocks that belong to any section in mask; the frame flag adds the size of a single
// frame, not of all frames.
std::int32_t l2p_dev_file_section_bit_count(const l2p_device* d, int mask) {
  std::int32_t bits = 0;
  for (const l2p_block& b : d->blocks)
    if (b.sections & mask) bits += b.bits;
  if (mask & L2P_SECTION_FRAME) bits += d->frame_bytes * 8;
  return bits;
}

// Reverses the order of count bits in place, exchanging from both ends inwards; a count of 0 or 1
// changes nothing.
void l2p_swap_bits(std::uint8_t* buffer, std::int64_t first, std::int64_t count) {
  if (!buffer) return;
  for (std::int64_t a = first, b = first + count - 1; a < b; ++a, --b) {
    const int x = get_bit(buffer, a), y = get_bit(buffer, b);
    put_bit(buffer, a, y);
    put_bit(buffer, b, x);
  }
}

// Both positions are bit positions and are advanced past the copied run, so successive calls
// append. Neither needs to be byte aligned.
std::int64_t l2p_copy_bits(std::uint8_t* dst, std::int64_t* dst_pos, const std::uint8_t* src, std::int64_t* src_pos,
                           std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) put_bit(dst, (*dst_pos)++, get_bit(src, (*src_pos)++));
  return count;
}

// Appends the blocks selected by mask at *bit_pos and moves it to the end of the section. The
// buffer must already be large enough.
void l2p_generate_dev_file_section(const l2p_device* d, std::uint8_t* buffer, std::int64_t* bit_pos, int mask) {
  for (int i : kBlockOrder) {
    const l2p_block& b = d->blocks[i];
    if (!(b.sections & mask) || b.bits == 0) continue;
    const std::int64_t start = *bit_pos;
    std::int64_t src = 0;
    l2p_copy_bits(buffer, bit_pos, b.data.data(), &src, b.bits);
    // The reversal covers only this block's bits. It puts the 25-bit length count into the stream
    // highest bit first, though l2p_make_plc_block stores it lowest first.
    if (b.sections & L2P_BLOCK_REVERSED) l2p_swap_bits(buffer, start, b.bits);
  }
}

int l2p_device_code_of_device(int type, std::uint8_t* code, int* bits) {
  int v = -1;
  if (type == 88 || (type >= 90 && type <= 92)) v = 0x25;
  else if (type == 93 || type == 95 || type == 96) v = 0x29;
  else if (type >= 99 && type <= 101) v = 0x27;
  else if (type >= 102 && type <= 104) v = 0x2B;
  else if (type >= 105 && type <= 108) v = 0x21;
  else if (type == 112) v = 0x24;
  // A type without a code ends in an internal error with the outputs unset; otherwise the code
  // sits in the low byte of a 16-bit field whose high byte is 0.
  if (v < 0) return l2p_internal_error("l2pconv", "l2p_device_code_of_device");
  code[0] = static_cast<std::uint8_t>(v);
  code[1] = 0;
  *bits = 16;
  return L2P_OK;
}

// Adjusts the option register in block 6 after the SOF's own value has been copied there. The
// result is the device's opt_reg_modified flag, which only the branch for families 6 and 12 sets.
int l2p_modify_opt_reg(l2p_converter* c, l2p_device* d) {
  std::vector<std::uint8_t>& reg = d->blocks[6].data;
  if (d->family == 6 || d->family == 12) {
    // Bit 4 of the first byte is cleared only in these three formats and only when another chip
    // follows, so the device chain must be linked before the data is converted.
    const bool daisy = c->format == L2P_FORMAT_HEX || c->format == L2P_FORMAT_TTF || c->format == L2P_FORMAT_RBF;
    if (daisy && d->next && !reg.empty() && (reg[0] & 0x10)) {
      reg[0] = static_cast<std::uint8_t>(reg[0] & ~0x10);
      d->opt_reg_modified = 1;
    }
    return d->opt_reg_modified;
  }
  if (d->family == 16) {
    std::uint8_t code[2];
    int bits = 0;
    if (l2p_device_code_of_device(d->generic_type, code, &bits) != L2P_OK) return 0;
    reg[0] = static_cast<std::uint8_t>(reg[0] & 0x7F);
    // The code starts at bit 8, replacing bytes 1 and 2 of the register: type 112 gives 0x24, 0x00
    // there. Byte 0 loses only its top bit.
    std::int64_t dst = 8, src = 0;
    l2p_copy_bits(reg.data(), &dst, code, &src, bits);
    return d->opt_reg_modified;
  }
  l2p_internal_error("l2pconv", "l2p_modify_opt_reg");
  return 0;
}

// The table entries assume no start value, so the 0xFF here applies to the bytewise and the
// bitwise path alike.
void l2p_init_data_frame_crc(unsigned* r) { *r = 0xFF; }

void l2p_update_data_frame_crc(int bit, unsigned* r) {
  *r = (static_cast<unsigned>(bit) != (*r & 1u)) ? ((*r >> 1) ^ 0x88u) : (*r >> 1);
}

// A frame is a start bit 0, the frame's data bits in fetch order, the CRC-8
// of those bits and stop ones to the frame's last byte.  The data bits are
// fetched from the highest down (family 16: frame by frame, each frame's
// bits from its lowest up), so a frame is built a byte at a time: eight
// source bits taken at once, bit-reversed by table where the order runs
// down, the CRC updated by table, the whole shifted by the start bit.
int l2p_generate_data_frames(const l2p_device* d, std::int64_t* bit_pos, std::uint8_t* out, const std::uint8_t* data,
                             std::uint32_t frames) {
  // Frames are addressed by whole bytes, so the section in front must end on a byte boundary.
  if (*bit_pos % 8 != 0) return l2p_internal_error("l2pconv", "l2p_generate_data_frames");
  const std::int64_t D = d->frame_bits, B = d->frame_bytes;
  const std::int64_t total = static_cast<std::int64_t>(d->data_bits), source_bytes = (total + 7) / 8;
  const std::int64_t r = D % 8 == 0 ? 0 : D - 8 * (B - 3) - 7;  // data bits in the frame's next-to-last byte
  // Holds only if the data divides into whole frames and 1 to 8 stop ones remain. For D = 281 and
  // B = 37, r is 281 - 272 - 7 = 2, and 1 + 281 + 8 + 6 = 296 bits fill the frame.
  if (total % D != 0 || r < 0 || r >= 8 || 1 + D + 8 + (8 - r) != 8 * B)
    return l2p_internal_error("l2pconv", "l2p_generate_data_frames");
  const bool mirror = d->family == 16;
  const ByteTables& t = byte_tables();
  // Eight source bits from bit position pos (may lie partly outside the data).
  auto eight = [&](std::int64_t pos) {
    // Rounds down for negative positions too, where plain division would round towards zero. For
    // pos = -3, q is -1 and the shift 5, which yields three zeros followed by data bits 0 to 4.
    const std::int64_t q = pos >= 0 ? pos / 8 : -((7 - pos) / 8);
    const unsigned lo = q >= 0 && q < source_bytes ? data[q] : 0u;
    const unsigned hi = q + 1 >= 0 && q + 1 < source_bytes ? data[q + 1] : 0u;
    return static_cast<std::uint8_t>(((hi << 8 | lo) >> (pos - 8 * q)) & 0xFF);
  };
  const std::int64_t full = D / 8, seq_bytes = (D + 7) / 8;
  std::vector<std::uint8_t> seq(static_cast<std::size_t>(seq_bytes));
  std::uint8_t* frame = out + *bit_pos / 8;
  for (std::uint32_t k = 0; k < frames; ++k, frame += B) {
    // Frames are taken from the end of the source: with 562 bits and D = 281, frame 0 starts at
    // bit 281 and frame 1 at bit 0.
    const std::int64_t base = total - static_cast<std::int64_t>(k + 1) * D;  // the frame's lowest source bit
    for (std::int64_t m = 0; m < seq_bytes; ++m)
      seq[m] = mirror ? eight(base + 8 * m) : t.reversed[eight(base + D - 8 * m - 8)];
    // The last fetch reaches beyond this frame's bits. What lies there must be masked off, since
    // the CRC is later ORed into the same byte; for D = 281 just one bit is kept.
    if (D % 8) seq[seq_bytes - 1] &= static_cast<std::uint8_t>((1u << (D % 8)) - 1);
    unsigned crc;
    l2p_init_data_frame_crc(&crc);
    // Whole bytes go through the table and the D % 8 bits left over singly, which gives the same
    // register as feeding all D bits one at a time.
    for (std::int64_t m = 0; m < full; ++m) crc = t.crc[(crc ^ seq[m]) & 0xFF];
    for (std::int64_t n = 8 * full; n < D; ++n) l2p_update_data_frame_crc((seq[n >> 3] >> (n & 7)) & 1, &crc);
    // The data shifted past the start bit, then the CRC and the stop ones.
    std::fill(frame, frame + B, 0);
    // Shifting by one leaves bit 0 clear as the start bit; the top bit of each sequence byte
    // carries into the next frame byte.
    frame[0] = static_cast<std::uint8_t>(seq[0] << 1);
    for (std::int64_t m = 1; m < seq_bytes; ++m) frame[m] = static_cast<std::uint8_t>(seq[m - 1] >> 7 | seq[m] << 1);
    if (seq_bytes < B) frame[seq_bytes] = static_cast<std::uint8_t>(seq[seq_bytes - 1] >> 7);
    // The CRC goes in lowest bit first and may span two bytes. For D = 281 it starts at bit 282:
    // six bits land in byte 35, two in byte 36, and stop ones fill bits 290 to 295.
    const std::int64_t at = 1 + D;
    frame[at >> 3] = static_cast<std::uint8_t>(frame[at >> 3] | crc << (at & 7));
    if (at & 7) frame[(at >> 3) + 1] = static_cast<std::uint8_t>(frame[(at >> 3) + 1] | crc >> (8 - (at & 7)));
    for (std::int64_t n = at + 8; n < 8 * B; ++n) put_bit(frame, n, 1);
  }
  *bit_pos += static_cast<std::int64_t>(frames) * B * 8;
  return L2P_OK;
}

// Picks the chip's data out of its SOF image and builds config_data as option section, frames and
// postamble. The blocks must have been laid out by l2p_get_device_info.
int l2p_convert_sof_data(l2p_converter* c, l2p_device* d) {
  const std::uint8_t* img = d->sof_image.data();
  const std::size_t size = d->sof_image.size();
  // The loop below reads tags and lengths without checks of its own, so the packet bounds are
  // tested first.
  if (size < 12 || !l2p_packets_in_bounds(img, size)) return l2p_internal_error("l2pconv", "l2p_convert_sof_data");
  const std::uint32_t packets = l2p_get_u32(img + 8);
  const std::uint8_t* data = nullptr;
  bool seen18 = false, seen19 = false;
  std::size_t at = 12;
  for (std::uint32_t p = 0; p < packets; ++p) {
    // A packet is a 2-byte tag, a 4-byte body length and the body. For tags 17, 18 and 19 the
    // first packet counts and repeats are ignored; other tags are skipped.
    const unsigned tag = l2p_get_u16(img + at);
    const std::uint32_t len = l2p_get_u32(img + at + 2);
    const std::uint8_t* body = img + at + 6;
    at += 6 + std::size_t{len};
    if (tag == 17 && !data) {
      d->data_bits = l2p_get_u32(body + 6);
      data = body + 12;
    } else if (tag == 18 && !seen18) {
      seen18 = true;
      if (len != 2 && len != 4) return l2p_internal_error("l2pconv", "l2p_convert_sof_data");
      l2p_block& b = d->blocks[6];
      // The register holds 3 bytes in the second layout, so a 4-byte body is cut to fit. The
      // adjustment has to follow the copy, which would otherwise overwrite it.
      std::memcpy(b.data.data(), body, std::min<std::size_t>(len, b.data.size()));
      l2p_modify_opt_reg(c, d);
    } else if (tag == 19 && !seen19) {
      seen19 = true;
      l2p_block& b = d->blocks[8];
      // The body has 12 bytes ahead of the block's contents. In families 6 and 12 block 8 is
      // empty, so only a length of exactly 12 is accepted there.
      if (len != static_cast<std::uint32_t>(b.bytes) + 12) return l2p_internal_error("l2pconv", "l2p_convert_sof_data");
      if (b.bytes > 0) {
        std::memcpy(b.data.data(), body + 12, static_cast<std::size_t>(b.bytes));
        if (d->family == 16) b.data[0] = static_cast<std::uint8_t>(b.data[0] | 0x80);
      }
    }
  }
  if (!data) return l2p_internal_error("l2pconv", "l2p_convert_sof_data");
  const std::uint32_t frames = d->frame_count();
  // The extra frame is the option section, which is one frame long. With 100 frames of 37 bytes
  // and a 1-byte postamble this is 101 * 37 + 1 = 3738 bytes.
  const std::size_t config_size =
      (std::size_t{frames} + 1) * static_cast<std::size_t>(d->frame_bytes) + static_cast<std::size_t>(d->blocks[9].bytes);
  d->config_data.assign(config_size, 0);
  std::int64_t pos = 0;
  // Comes after the packet loop because blocks 6 and 8 may have been filled from packets; pos then
  // runs through all three steps.
  l2p_generate_dev_file_section(d, d->config_data.data(), &pos, L2P_SECTION_OPTION);
  if (int s = l2p_generate_data_frames(d, &pos, d->config_data.data(), data, frames); s != L2P_OK) return s;
  l2p_generate_dev_file_section(d, d->config_data.data(), &pos, L2P_SECTION_POSTAMBLE);
  return L2P_OK;
}

// Stops at the first chip that fails; chips before it keep their converted data.
int l2p_generate_lattix_data(l2p_converter* c) {
  for (l2p_device* d = c->devices; d; d = d->next)
    if (int s = l2p_convert_sof_data(c, d); s != L2P_OK) return s;
  return L2P_OK;
}

int l2p_make_plc_block(const l2p_device* d, std::uint8_t* buffer, std::int64_t* byte_pos, std::uint32_t count) {
  std::uint32_t v = count;
  if (d->family == 6 || d->family == 12) {
    static constexpr std::uint32_t kRecode[4] = {3, 1, 0, 2};
    v = 0;
    // Recodes the 24-bit count in pairs of bits, 0 to 3, 1 to 1, 2 to 0 and 3 to 2. A count of 6
    // has the pairs 2, 1 and then zeros, which gives 0xFFFFF4.
    for (int k = 0; k < 12; ++k) v |= kRecode[(count >> (2 * k)) & 3u] << (2 * k);
  }
  // The PLC blocks with the length count in place of block 3's fill.
  l2p_device tmp;
  // A scratch device keeps d unchanged. Blocks 0 to 4 are enough, as both layouts keep their PLC
  // blocks within them.
  tmp.family = d->family;
  for (int i = 0; i < 5; ++i) tmp.blocks[i] = d->blocks[i];
  l2p_block& b3 = tmp.blocks[3];
  // Stores the count lowest byte first; the bits beyond the block's own length are not copied out.
  for (std::size_t k = 0; k < b3.data.size(); ++k) b3.data[k] = static_cast<std::uint8_t>(v >> (8 * k));
  std::int64_t bit = *byte_pos * 8;
  l2p_generate_dev_file_section(&tmp, buffer, &bit, L2P_SECTION_PLC);
  if (bit % 8 != 0) return l2p_internal_error("l2pconv", "l2p_make_plc_block");
  *byte_pos = bit / 8;
  return L2P_OK;
}

// Collects the chips of one configuration, at most eight because each supplies one bit of an
// output byte. The record borrows the device pointers.
int l2p_setup_bitslice_info(l2p_converter*, l2p_bitslice_info* bs, l2p_device* first) {
  if (!first) return l2p_internal_error("l2pconv", "l2p_setup_bitslice_info");
  // A record in use may be set up again, but only for a configuration with the same number of
  // chips.
  const int old = bs->count;
  if (bs->count) l2p_cleanup_bitslice_info(bs);
  int count = 0;
  // The first chip may itself carry the new_configuration mark, so the mark ends the run only on
  // later ones.
  for (l2p_device* d = first; d && (d == first || !d->new_configuration); d = d->next) ++count;
  if ((old && old != count) || count > 8) return l2p_internal_error("l2pconv", "l2p_setup_bitslice_info");
  bs->count = count;
  l2p_device* d = first;
  for (int i = 0; i < count; ++i, d = d->next) {
    bs->devices.push_back(d);
    bs->offsets.push_back(0);
    bs->largest_frame_bytes = std::max(bs->largest_frame_bytes, d->frame_bytes);
    bs->largest_frame_count = std::max(bs->largest_frame_count, static_cast<std::int32_t>(d->frame_count()));
    if (d->family == 6 || d->family == 12)
      bs->largest_plc_bytes = std::max(bs->largest_plc_bytes, l2p_section_bytes(d, L2P_SECTION_PLC));
    bs->largest_option_bytes = std::max(bs->largest_option_bytes, l2p_section_bytes(d, L2P_SECTION_OPTION));
    bs->largest_postamble_bytes = std::max(bs->largest_postamble_bytes, l2p_section_bytes(d, L2P_SECTION_POSTAMBLE));
  }
  // The buffers share the largest size so that one index serves all chips. Without a family 6 or
  // 12 chip that size stays 0 and none are made.
  if (bs->largest_plc_bytes)
    for (l2p_device* dev : bs->devices)
      bs->plc_buffers.emplace_back(static_cast<std::size_t>(bs->largest_plc_bytes), dev->family == 16 ? 0xFF : 0);
  return L2P_OK;
}

// Resets the count and the largest sizes as well as the lists; the devices themselves are left
// alone.
void l2p_cleanup_bitslice_info(l2p_bitslice_info* bs) { *bs = l2p_bitslice_info{}; }

void l2p_make_plc_block_bs(l2p_bitslice_info* bs) {
  for (std::size_t i = 0; i < bs->plc_buffers.size(); ++i) {
    std::int64_t pos = 0;
    // A chip without a PLC section keeps its buffer's initial fill.
    if (l2p_section_bytes(bs->devices[i], L2P_SECTION_PLC) > 0)
      l2p_make_plc_block(bs->devices[i], bs->plc_buffers[i].data(), &pos, static_cast<std::uint32_t>(bs->plc_value));
  }
}

// Builds one output byte from bit n of the section in up to eight chips, chip i supplying bit i.
// Unused positions read as 1: two chips with bits 0 and 1 give 0xFE.
std::uint8_t l2p_assemble_bs_data(const l2p_bitslice_info* bs, std::int64_t n, int mask,
                                  const std::vector<const std::uint8_t*>* sources) {
  unsigned out = 0;
  for (int i = 0; i < 8; ++i) {
    int bit = 1;
    if (i < bs->count) {
      const l2p_device* d = bs->devices[static_cast<std::size_t>(i)];
      const std::int64_t byte = bs->offsets[static_cast<std::size_t>(i)] + n / 8;
      const std::int64_t limit = sources ? bs->largest_plc_bytes : d->config_size();
      const std::uint8_t* src = sources ? (*sources)[static_cast<std::size_t>(i)] : d->config_data.data();
      // A chip whose section is shorter than the largest supplies ones past its end rather than
      // bits of its next section.
      if (src && byte < limit && n / 8 < l2p_section_bytes(d, mask)) bit = (src[byte] >> (n % 8)) & 1;
    }
    out |= static_cast<unsigned>(bit) << i;
  }
  return static_cast<std::uint8_t>(out);
}
