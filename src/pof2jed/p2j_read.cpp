// The POF-to-JEDEC converter's driver and readers: the POF's packets (every
// packet checked against the file and the CRC), the part's control file and
// architecture file, and the fuse map built from them.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_daf.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pcf.h"
#include "genlib/ge_pof.h"
#include "pof2jed/p2j_internal.h"

// The one conversion in progress, shared by the readers below and the JEDEC writer. It is emptied
// before and after every conversion, so nothing carries over, and two conversions cannot overlap.
p2j_state p2j;

namespace {

// A cursor over the POF image; every take is checked against its end.
struct Reader {
  const std::vector<std::uint8_t>& b;
  std::size_t pos = 0;
  bool take(std::size_t n) {
    // Comparing n with the bytes left, not pos + n with the size, keeps a huge length from
    // wrapping the sum. It relies on pos never lying past the end.
    if (n > b.size() - pos) return false;
    pos += n;
    return true;
  }
  bool u16(unsigned* v) {
    if (!take(2)) return false;
    *v = b[pos - 2] | (b[pos - 1] << 8);
    return true;
  }
  bool u32(std::uint32_t* v) {
    if (!take(4)) return false;
    *v = b[pos - 4] | (b[pos - 3] << 8) | (b[pos - 2] << 16) | (std::uint32_t{b[pos - 1]} << 24);
    return true;
  }
};

// The text stops at the first zero byte; a body without one is taken whole, since find then gives
// npos.
std::string body_text(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(b.data() + at), n);
  return s.substr(0, s.find('\0'));
}

// The texts of a packet body: count zero-terminated texts from `at` on.
bool texts(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end, std::size_t count,
           std::vector<std::string>* out) {
  for (std::size_t k = 0; k < count; ++k) {
    // The search stays inside the packet, so a text whose zero lies beyond end fails rather than
    // running into the next packet.
    const void* z = at < end ? std::memchr(b.data() + at, 0, end - at) : nullptr;
    if (z == nullptr) return false;
    std::size_t n = static_cast<const std::uint8_t*>(z) - (b.data() + at);
    out->emplace_back(reinterpret_cast<const char*>(b.data() + at), n);
    at += n + 1;
  }
  return true;
}

int read_packet(Reader& in, unsigned tag, std::uint32_t length) {
  const std::vector<std::uint8_t>& b = p2j.pof;
  const std::size_t at = in.pos, end = at + length;
  // The cursor passes the whole body before the tag is looked at, so an unknown tag is simply
  // skipped, and the cases below read by at, not through the cursor.
  if (!in.take(length)) return P2J_POF_BAD;
  switch (tag) {
    case 1: p2j.id = body_text(b, at, length); break;
    case 2: {
      p2j.devname = body_text(b, at, length);
      const char* g = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, p2j.devname.c_str());
      // An unknown device leaves generic empty, which read_pcf reports as P2J_NO_PCF.
      if (g != nullptr) p2j.generic = g;
      break;
    }
    case 3:
      p2j.text = body_text(b, at, length);
      // In a JEDEC file an asterisk ends a field and character 3 ends the transmission, so either
      // one inside the comment would cut it short.
      for (char& c : p2j.text)
        if (c == 3 || c == '*' || static_cast<unsigned char>(c) >= 0x80) c = ' ';
      break;
    case 4: case 5: case 18: {
      if (length < 2) return P2J_POF_BAD;
      unsigned v = b[at] | (b[at + 1] << 8);
      if (tag == 5) p2j.secur = v;
      break;
    }
    // Only the position is kept, so p2j.pof must stay unchanged until the bodies have been used.
    case 6: case 7: case 17: p2j.packets.push_back({tag, at, length}); break;
    case 9: {
      if (length < 2) return P2J_POF_BAD;
      std::size_t n = b[at] | (b[at + 1] << 8);
      std::vector<std::string> t;
      // The n symbols are stored as 2n texts in turn: with n = 2, texts 0 and 1 make the first
      // pair, 2 and 3 the second.
      if (!texts(b, at + 2, end, 2 * n, &t)) return P2J_POF_BAD;
      for (std::size_t k = 0; k < n; ++k) p2j.symbols.push_back({t[2 * k], t[2 * k + 1]});
      break;
    }
    case 10: {
      if (length < 4) return P2J_POF_BAD;
      std::uint32_t n = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
      // Each text takes at least its zero byte, so a count above the body's length cannot be true.
      if (n > length) return P2J_POF_BAD;
      if (!texts(b, at + 4, end, n, &p2j.vectors)) return P2J_POF_BAD;
      break;
    }
    default: break;
  }
  return P2J_OK;
}

int read_pof() {
  const std::vector<std::uint8_t>& b = p2j.pof;
  int version = 0;
  if (ge_check_header_bytes(b.data(), b.size(), 14, &version) != GE_HEADER_OK &&
      ge_check_header_bytes(b.data(), b.size(), 66, &version) != GE_HEADER_OK)
    return P2J_POF_BAD;
  Reader in{b, 8};
  std::uint32_t count;
  if (!in.u32(&count)) return P2J_POF_BAD;
  for (std::uint32_t k = 0; k < count; ++k) {
    unsigned tag;
    std::uint32_t length;
    if (!in.u16(&tag) || !in.u32(&length)) return P2J_POF_BAD;
    if (tag == 8) {
      unsigned stored;
      // The CRC is taken before the stored value is read, so it covers everything up to and
      // including this packet's own tag and length. A match ends the reading, whatever count says.
      std::uint16_t crc = ge_pof_crc(b.data(), in.pos);
      if (length != 2 || !in.u16(&stored) || stored != crc) return P2J_POF_BAD;
      return P2J_OK;
    }
    if (int r = read_packet(in, tag, length)) return r;
  }
  return P2J_POF_BAD;  // no CRC packet
}

int read_pcf(char* text) {
  std::string path = ge_dev_exe_path(p2j.generic, ge_get_file_ext(12));
  // The path is written before any check, so the caller has it for whichever failure follows.
  std::snprintf(text, 1024, "%s", path.c_str());
  if (p2j.generic.empty() || !ge_dev_file_exists(path)) return P2J_NO_PCF;
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) return P2J_PCF_OPEN;
  int r = ge_pcf_decode(bytes.data(), bytes.size(), &p2j.pcf);
  return r == GE_PCF_OK ? P2J_OK : r == GE_PCF_BAD_HEADER ? P2J_PCF_HEADER : P2J_PCF_READ;
}

int read_daf(char* text) {
  std::string path = ge_dev_exe_path(p2j.generic, ge_get_file_ext(6));
  std::snprintf(text, 1024, "%s", path.c_str());
  if (!ge_dev_file_exists(path)) return P2J_NO_DAF;
  // Set before the open, so that p2j_end frees daf even when the open fails partway.
  p2j.daf_open = true;
  switch (ge_open_daf(p2j.devname.c_str(), &daf, 0)) {
    case GE_DAF_OK: return P2J_OK;
    case GE_DAF_NO_FILE: return P2J_DAF_OPEN;
    case GE_DAF_SHORT_READ: return P2J_DAF_READ;
    case GE_DAF_BAD_HEADER: return P2J_DAF_HEADER;
    case GE_DAF_NO_MEMORY: return P2J_NO_MEMORY;
    default: return P2J_OTHER;
  }
}

void p2j_end() {
  if (p2j.daf_open) ge_free_daf(&daf);
  p2j = p2j_state{};
}

// The order matters: the POF gives the part names that find the two support files, and the DAF's
// header decides whether a JEDEC file may be written at all. *checksum is touched only on success.
int convert(const char* pof_path, int force, char* text, std::int32_t* checksum) {
  p2j = p2j_state{};
  p2j.pof_path = pof_path;
  if (!ge_dev_load_file(p2j.pof_path, p2j.pof)) return P2J_POF_OPEN;
  if (int r = read_pof()) return r;
  if (int r = read_pcf(text)) return r;
  if (int r = read_daf(text)) return r;
  if (!force && !daf.hdr.jedec_defined) return P2J_NO_JEDEC;
  if (int r = p2j_set_jedec_array_info()) return r;
  if (int r = p2j_write_jed()) return r;
  if (checksum != nullptr) *checksum = p2j_fuse_checksum();
  return P2J_OK;
}

}  // namespace

int p2j_DllEntry() { return 1; }

int p2j_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 61, 0x8000, 0x8000, "p2j");
  return 1;
}

int p2j_qls_init(HWND, HWND, HINSTANCE) { return 1; }

int p2j_convert_pof_to_jedec(const char* pof_path, int force, char* text, std::int32_t* checksum) {
  char scratch[1024];
  // The readers always write the path, so a caller without a buffer gets a local one.
  int r = convert(pof_path, force, text != nullptr ? text : scratch, checksum);
  p2j_end();
  return r;
}

int p2j_set_jedec_array_info() {
  const daf_hdr& h = daf.hdr;
  // A negative count would turn into a huge size in the cast below.
  if (h.n_jedec_bits < 0) return P2J_OTHER;
  const int type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, p2j.devname.c_str());
  const std::uint8_t erased = type == 27 ? 0xFF : 0xAA;
  p2j.jedec_array.assign((static_cast<std::size_t>(h.n_jedec_bits) + 7) / 8, erased);
  const std::size_t bytes = ge_daf_array_bytes(h);
  p2j.bit_array.assign(bytes, erased);
  // A 16-bit part starts from its initial word instead, high byte first: 0x1234 fills the array
  // with 0x12, 0x34, 0x12 and so on.
  if (h.n_data_bits == 16)
    for (std::size_t i = 0; i < bytes; ++i)
      p2j.bit_array[i] = static_cast<std::uint8_t>(i % 2 == 0 ? (h.initial_arr_val >> 8) & 0xFF : h.initial_arr_val & 0xFF);
  int result = P2J_OK;
  const std::size_t width = static_cast<std::size_t>(h.n_data_bits / 8);
  for (const p2j_packet& p : p2j.packets) {
    if (p.tag != 7) continue;
    if (p.length < 12) return P2J_POF_BAD;
    const std::uint8_t* d = p2j.pof.data() + p.at;
    // The body opens with six little-endian words, 12 bytes in all, which must all equal those of
    // a control file entry; that entry says where the data goes.
    auto w16 = [d](int k) { return static_cast<unsigned>(d[2 * k] | (d[2 * k + 1] << 8)); };
    const ge_pcf_entry* e = nullptr;
    for (const ge_pcf_entry& x : p2j.pcf.data)
      if (x.col == w16(0) && x.row == w16(1) && x.n_cols == w16(2) && x.n_rows == w16(3) && x.mask == w16(4) && x.flags == w16(5)) {
        e = &x;
        break;
      }
    if (e == nullptr) {
      // An unmatched block does not stop the others from being placed, but the conversion still
      // fails at the end.
      result = P2J_OTHER;
      continue;
    }
    const std::size_t column = static_cast<std::size_t>(e->n_rows) * width;
    if (p.length < 12 + column * e->n_cols) return P2J_POF_BAD;
    // The distance between columns in the array depends on which side of first_pia_addr the block
    // starts.
    const std::size_t w = e->offset < static_cast<std::uint32_t>(h.first_pia_addr) ? h.pt_wls : h.pia_wls;
    for (std::size_t g = 0; g < e->n_cols; ++g) {
      // Columns are packed in the packet but spaced w words apart in the array. With offset 100, w
      // 80 and width 2, column 3 goes to byte (100 + 240) * 2 = 680; words between columns keep
      // their initial value.
      std::size_t to = (e->offset + g * w) * width;
      if (to > bytes || column > bytes - to) return P2J_POF_BAD;
      std::memcpy(p2j.bit_array.data() + to, d + 12 + g * column, column);
    }
  }
  return result;
}

int p2j_fuse_checksum() {
  // Fuses past the array (an array made shorter than the part's fuses)
  // count as 0, as the fuse list writes them.
  const std::int64_t n =
      std::min<std::int64_t>(daf.hdr.n_jedec_bits, static_cast<std::int64_t>(p2j.jedec_array.size()) * 8);
  std::int32_t sum = 0;
  for (std::int64_t k = 0; k < n / 8; ++k) sum += p2j.jedec_array[static_cast<std::size_t>(k)];
  // The last partial byte counts only its low bits: for 10 fuses, byte 0 is added whole and byte 1
  // is masked with 3.
  if (n % 8) sum += p2j.jedec_array[static_cast<std::size_t>(n / 8)] & ((1 << (n % 8)) - 1);
  return sum;
}
