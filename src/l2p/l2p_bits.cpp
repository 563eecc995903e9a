// The configuration bitstream in memory (chunks of 26624 bytes) and the
// serial bitstream file that carries it as text.

#include <algorithm>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "l2p/l2p_internal.h"

namespace {

// The chain of chunks being filled; count is the bits of the current
// configuration, which every chunk-end fill adds to.
struct Stream {
  l2p_converter* c;
  l2p_chunk* cur = nullptr;
  std::uint32_t pos = 0;
  std::int64_t count = 0;

  // The rest of a closed chunk counts as stream bits, because l2p_make_sbf reads a chunk to its
  // full size before it moves to the next.
  int new_chunk() {
    if (cur) {
      std::memset(cur->data + pos, 0xFF, L2P_CHUNK_BYTES - pos);
      count += 8 * static_cast<std::int64_t>(L2P_CHUNK_BYTES - pos);
    }
    auto* k = static_cast<l2p_chunk*>(ge_alloc(sizeof(l2p_chunk)));
    if (!k) return l2p_message(c, L2P_S_NO_MEMORY), L2P_NO_MEMORY;
    k->data = static_cast<std::uint8_t*>(ge_alloc(L2P_CHUNK_BYTES));
    if (!k->data) {
      ge_free_alloc_ptr(&k);
      return l2p_message(c, L2P_S_NO_MEMORY), L2P_NO_MEMORY;
    }
    k->size = L2P_CHUNK_BYTES;
    k->next = nullptr;
    // Linking the chunk at once leaves a half-built chain with the caller when a later step fails,
    // so l2p_make_sbf can free it on that path too.
    if (cur) cur->next = k;
    else *c->bitstream_out = k;
    cur = k;
    pos = 0;
    return L2P_OK;
  }
  // Makes room for a piece of n bytes: a piece that would reach the chunk's
  // end starts the next chunk.
  int room(std::int64_t n) { return pos + n >= L2P_CHUNK_BYTES ? new_chunk() : L2P_OK; }
  // Copies without a bound check: room() must have been called for the same n first.
  void put(const std::uint8_t* p, std::int64_t n) {
    std::memcpy(cur->data + pos, p, static_cast<std::size_t>(n));
    pos += static_cast<std::uint32_t>(n);
    count += 8 * n;
  }
  // A padding run of n 0xFF bytes, which may be split at a chunk end.
  int pad(std::int64_t n) {
    // With pos 26600 and n 100, new_chunk fills and counts the last 24 bytes and 76 remain for the
    // new chunk. One split is enough only while n is at most a chunk, which the clamp in
    // l2p_make_bitstream ensures.
    if (pos + n >= L2P_CHUNK_BYTES) {
      n -= L2P_CHUNK_BYTES - pos;
      if (int s = new_chunk(); s != L2P_OK) return s;
    }
    std::memset(cur->data + pos, 0xFF, static_cast<std::size_t>(n));
    pos += static_cast<std::uint32_t>(n);
    count += 8 * n;
    return L2P_OK;
  }
};

}  // namespace

// Strings together the config_data of the chained devices, which must be generated beforehand.
// Each PLC block carries the bit count of its configuration, known only at that configuration's
// end, so it is written provisionally and then rewritten in place.
int l2p_make_bitstream(l2p_converter* c) {
  l2p_device* d = c->devices;
  if (!d) return l2p_internal_error("l2pconv", "l2p_make_bitstream");
  const int fam = d->family;
  const std::int64_t pad = std::min<std::int64_t>(std::max(l2p_n_pad_bytes, 0), L2P_CHUNK_BYTES);
  Stream s{c};
  if (int st = s.new_chunk(); st != L2P_OK) return st;
  std::int64_t earlier = 0;
  // Where the open configuration's PLC block lies. The chunk is remembered as well as the
  // position, since the stream has often moved on to later chunks by the time the count is final.
  l2p_chunk* plc_chunk = nullptr;
  std::uint32_t plc_pos = 0;
  const l2p_device* plc_dev = nullptr;
  auto write_plc = [&](const l2p_device* dev, std::int64_t value) -> int {
    std::int64_t at = plc_pos;
    return l2p_make_plc_block(dev, plc_chunk->data, &at, static_cast<std::uint32_t>(value));
  };
  auto begin_plc = [&](const l2p_device* dev) -> int {
    const std::int64_t plc = l2p_section_bytes(dev, L2P_SECTION_PLC);
    plc_chunk = s.cur;
    plc_pos = s.pos;
    plc_dev = dev;
    std::int64_t at = s.pos;
    if (int st = l2p_make_plc_block(dev, s.cur->data, &at, static_cast<std::uint32_t>(s.count)); st != L2P_OK) return st;
    s.pos = static_cast<std::uint32_t>(at);
    s.count += 8 * plc;
    return L2P_OK;
  };
  std::int64_t plc = l2p_section_bytes(d, L2P_SECTION_PLC);
  if (plc) {
    if (int st = begin_plc(d); st != L2P_OK) return st;
  }
  for (;;) {
    const std::int64_t opt = l2p_section_bytes(d, L2P_SECTION_OPTION);
    const std::int64_t post = l2p_section_bytes(d, L2P_SECTION_POSTAMBLE);
    // Option section, frames and postamble are each placed whole, so none of them straddles two
    // chunks.
    if (int st = s.room(opt); st != L2P_OK) return st;
    const std::uint8_t* data = d->config_data.data();
    s.put(data, opt);
    std::int64_t offset = opt;
    for (std::uint32_t f = 0; f < d->frame_count(); ++f) {
      if (int st = s.room(d->frame_bytes); st != L2P_OK) return st;
      s.put(data + offset, d->frame_bytes);
      offset += d->frame_bytes;
    }
    // In family 16 the last chip's postamble is left out; chips before it keep theirs.
    if (!(fam == 16 && !d->next)) {
      if (int st = s.room(post); st != L2P_OK) return st;
      s.put(data + offset, post);
    }
    if (!d->next) break;
    l2p_device* next = d->next;
    const std::int64_t next_plc = l2p_section_bytes(next, L2P_SECTION_PLC);
    // The count is final here and must be stored before it is reset for the next configuration.
    if (next->new_configuration && plc) {
      if (int st = write_plc(plc_dev, s.count); st != L2P_OK) return st;
    }
    d = next;
    plc = next_plc;
    if (plc && d->new_configuration) {
      // The count restarts per configuration, while the reported size covers them all, so closed
      // ones are summed in earlier. The padding that follows belongs to the new configuration's
      // count.
      earlier += s.count;
      s.count = 0;
      // Each configuration gets the whole padding, whatever a chunk end took.
      if (int st = s.pad(pad); st != L2P_OK) return st;
      if (int st = s.room(plc); st != L2P_OK) return st;
      if (int st = begin_plc(d); st != L2P_OK) return st;
    }
  }
  // Trailing padding is added only after more than one counted configuration, and before the last
  // PLC block is rewritten, so that its count includes it.
  if (earlier != 0) {
    if (int st = s.pad(pad); st != L2P_OK) return st;
  }
  // This fill is not counted; it only gives the bytes behind the stream's end a defined value.
  std::memset(s.cur->data + s.pos, 0xFF, L2P_CHUNK_BYTES - s.pos);
  // Takes the stop ones of one frame off the count: a frame of 92 bytes with 723 data bits has 736
  // - 723 - 9 = 4 of them, the 9 being start bit and CRC.
  if (fam == 16) s.count -= 8 * std::int64_t{d->frame_bytes} - d->frame_bits - 9;
  *c->bitstream_size_out = static_cast<std::uint32_t>(earlier + s.count);
  if (plc_dev) return write_plc(plc_dev, s.count);
  return L2P_OK;
}

// --- Serial bitstream file ---------------------------------------------------

std::size_t l2p_convert_to_sbf_block(const std::uint8_t* bits, std::size_t bit_count, char* text, std::size_t size,
                                     std::size_t* length) {
  std::uint32_t acc = 0;
  int pending = 0;
  std::size_t remaining = bit_count, room = size, column = 0;
  char* out = text;
  // When room runs short no new byte is loaded, but whole groups of six still in acc are written
  // out. Input is therefore consumed in whole bytes except at the very end of bit_count.
  while (pending + remaining > 5 && (room > 11 || pending >= 6)) {
    if (pending < 6) {
      const std::uint32_t byte = *bits++;
      if (remaining > 8) {
        acc |= byte << pending;
        pending += 8;
        remaining -= 8;
      } else {
        acc |= (byte & ((1u << remaining) - 1)) << pending;
        pending += static_cast<int>(remaining);
        remaining = 0;
      }
    }
    // Six bits, lowest first, become one character from 0x20 to 0x5F: 0x05 gives 0x45 'E', 0x3F
    // stays '?'.
    const unsigned v = acc & 0x3F;
    acc >>= 6;
    pending -= 6;
    *out++ = static_cast<char>((v & 0x20) ? v : v + 0x40);
    --room;
    if (++column == 60) {
      *out++ = '\n';
      --room;
      column = 0;
    }
  }
  // One to five bits may still be unread when too few are left to form a group.
  if (remaining < 6 && remaining > 0) {
    acc |= (std::uint32_t{*bits} & ((1u << remaining) - 1)) << pending;
    pending += static_cast<int>(remaining);
    remaining = 0;
  }
  // Leftover bits go out singly as 'j' or 'k', which lie outside the range of the six-bit
  // characters and so can't be confused with them.
  for (; pending > 0; --pending, acc >>= 1, --room, ++column) *out++ = (acc & 1) ? 'k' : 'j';
  if (column != 0) {
    *out++ = '\n';
    --room;
  }
  *length = size - room;
  return bit_count - remaining;
}

int l2p_make_sbf(l2p_converter* c) {
  l2p_chunk* first = nullptr;
  std::uint32_t total = 0;
  c->bitstream_out = &first;
  c->bitstream_size_out = &total;
  const int built = l2p_make_bitstream(c);
  std::vector<std::uint8_t> file;
  const char pre[] = "mpso\n\n";
  file.insert(file.end(), pre, pre + 6);
  std::int64_t left = total;
  char text[4096];
  for (l2p_chunk* k = first; built == L2P_OK && k && left > 0; k = k->next) {
    std::int64_t in_chunk = std::min<std::int64_t>(left, 8 * std::int64_t{k->size});
    const std::uint8_t* p = k->data;
    while (in_chunk > 0) {
      std::size_t len = 0;
      const std::size_t used = l2p_convert_to_sbf_block(p, static_cast<std::size_t>(in_chunk), text, sizeof text, &len);
      file.insert(file.end(), text, text + len);
      // A block that stops for lack of room has used whole bytes, so no bits are lost here; an odd
      // count can only occur in the last block, after which p is not read again.
      p += used / 8;
      in_chunk -= static_cast<std::int64_t>(used);
      left -= static_cast<std::int64_t>(used);
    }
  }
  // Runs after failed builds too, and the two pointers are cleared because they refer to locals of
  // this function.
  l2p_free_bitstream(&first);
  c->bitstream_out = nullptr;
  c->bitstream_size_out = nullptr;
  if (built != L2P_OK) {
    l2p_message(c, L2P_S_CANT_WRITE, c->output_path.c_str());
    return built;
  }
  const char post[] = "??????\n";
  file.insert(file.end(), post, post + 7);
  return l2p_write_output(c, c->output_path, file, L2P_FILE_OPEN);
}
