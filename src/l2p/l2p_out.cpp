// The Intel HEX, TTF and RBF writers.  One walk over the configurations
// (device by device, or bit-sliced configuration by configuration) feeds a
// sink that lays the bytes out for its format; each file is built in memory
// and written whole, so a failure leaves the old file as it was.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>

#include "genlib/ge_cfg.h"
#include "l2p/l2p_internal.h"

namespace {

// Encodes the open configuration's PLC block (its output bytes) for a count.
using PlcEncoder = std::function<std::vector<std::uint8_t>(std::uint32_t count)>;

class Sink {
 public:
  explicit Sink(int unit) : unit_(unit) {}
  virtual ~Sink() = default;
  // A section of output bytes (option section, frame, postamble).
  virtual int section(const std::vector<std::uint8_t>& bytes, bool last) = 0;
  virtual int pad(std::int64_t n) = 0;
  // Opens a configuration: writes its PLC block with a placeholder count.
  virtual int placeholder(PlcEncoder enc) = 0;
  // Closes it: writes the PLC block again with the final count.
  virtual int rewrite() = 0;
  bool open() const { return static_cast<bool>(enc_); }

 protected:
  int unit_;                         // configuration bits per output byte
  std::int64_t length_count_ = 0;    // bits since the open PLC block began
  PlcEncoder enc_;
};

// --- The walks ---------------------------------------------------------------

std::vector<std::uint8_t> slice(const l2p_device* d, std::int64_t* offset, std::int64_t n) {
  const auto* p = d->config_data.data() + *offset;
  *offset += n;
  return {p, p + n};
}

int walk_sequential(l2p_converter* c, Sink* sink) {
  int index = 0;
  for (l2p_device* d = c->devices; d; d = d->next, ++index) {
    const std::int64_t plc = l2p_section_bytes(d, L2P_SECTION_PLC);
    if (plc >= 1 && d->new_configuration) {
      if (sink->open()) {
        if (int s = sink->rewrite(); s != L2P_OK) return s;
        if (int s = sink->pad(std::int64_t{index} * std::max(l2p_n_pad_bytes, 0)); s != L2P_OK) return s;
      }
      const l2p_device* dev = d;
      int s = sink->placeholder([dev, plc](std::uint32_t count) {
        std::vector<std::uint8_t> b(static_cast<std::size_t>(plc), 0);
        std::int64_t at = 0;
        l2p_make_plc_block(dev, b.data(), &at, count);
        return b;
      });
      if (s != L2P_OK) return s;
    }
    std::int64_t offset = 0;
    if (int s = sink->section(slice(d, &offset, l2p_section_bytes(d, L2P_SECTION_OPTION)), false)) return s;
    for (std::uint32_t f = 0; f < d->frame_count(); ++f)
      if (int s = sink->section(slice(d, &offset, d->frame_bytes), false)) return s;
    if (int s = sink->section(slice(d, &offset, l2p_section_bytes(d, L2P_SECTION_POSTAMBLE)), !d->next)) return s;
  }
  return sink->open() ? sink->rewrite() : L2P_OK;
}

// One bit-sliced section: 8 x `largest` output bytes, then every device's
// offset moves on by its own section length.
std::vector<std::uint8_t> bs_section(l2p_bitslice_info* bs, std::int64_t largest, int mask) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(8 * largest));
  for (std::int64_t t = 0; t < 8 * largest; ++t) out[static_cast<std::size_t>(t)] = l2p_assemble_bs_data(bs, t, mask);
  for (int i = 0; i < bs->count; ++i) bs->offsets[static_cast<std::size_t>(i)] += l2p_section_bytes(bs->devices[static_cast<std::size_t>(i)], mask);
  return out;
}

int walk_bitslice(l2p_converter* c, Sink* sink) {
  for (l2p_device* first = c->devices; first;) {
    if (sink->open()) {
      if (int s = sink->rewrite(); s != L2P_OK) return s;
    }
    auto bs = std::make_shared<l2p_bitslice_info>();
    if (int s = l2p_setup_bitslice_info(c, bs.get(), first); s != L2P_OK) return s;
    if (bs->largest_plc_bytes) {
      int s = sink->placeholder([bs](std::uint32_t count) {
        bs->plc_value = static_cast<std::int32_t>(count);
        l2p_make_plc_block_bs(bs.get());
        std::vector<const std::uint8_t*> src;
        for (auto& b : bs->plc_buffers) src.push_back(b.data());
        std::vector<std::int32_t> saved = bs->offsets;
        std::fill(bs->offsets.begin(), bs->offsets.end(), 0);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(8 * bs->largest_plc_bytes));
        for (std::size_t t = 0; t < out.size(); ++t)
          out[t] = l2p_assemble_bs_data(bs.get(), static_cast<std::int64_t>(t), L2P_SECTION_PLC, &src);
        bs->offsets = saved;
        return out;
      });
      if (s != L2P_OK) return s;
    }
    l2p_device* next = first;
    for (int i = 0; i < bs->count; ++i) next = next->next;
    if (int s = sink->section(bs_section(bs.get(), bs->largest_option_bytes, L2P_SECTION_OPTION), false)) return s;
    for (int f = 0; f < bs->largest_frame_count; ++f)
      if (int s = sink->section(bs_section(bs.get(), bs->largest_frame_bytes, L2P_SECTION_FRAME), false)) return s;
    if (int s = sink->section(bs_section(bs.get(), bs->largest_postamble_bytes, L2P_SECTION_POSTAMBLE), !next)) return s;
    first = next;
  }
  return sink->open() ? sink->rewrite() : L2P_OK;
}

// --- Intel HEX ---------------------------------------------------------------

constexpr char kHexDigits[] = "0123456789ABCDEF";

class HexSink : public Sink {
 public:
  HexSink(int unit, std::uint32_t start, bool down) : Sink(unit), address_(start), dir_(down ? -1 : 1) {}

  std::string text;
  bool out_of_range = false;

  int section(const std::vector<std::uint8_t>& bytes, bool) override {
    const std::int64_t n = static_cast<std::int64_t>(bytes.size());
    std::int64_t room = segment_room(true);
    if (room < n) {
      fill(room);
      ela(address_);
    }
    run(bytes.data(), n, address_);
    address_ += dir_ * n;
    length_count_ += n * unit_;
    return L2P_OK;
  }

  int pad(std::int64_t p) override {
    p = std::min<std::int64_t>(p, 65534);
    if (p <= 0) return L2P_OK;
    std::int64_t room = segment_room(true);
    if (room < p) {
      fill(room);
      ela(address_);
      p -= room;
    }
    fill(p);
    return L2P_OK;
  }

  int placeholder(PlcEncoder enc) override {
    enc_ = std::move(enc);
    plc_address_ = address_;
    std::vector<std::uint8_t> probe = enc_(0);
    const std::int64_t n = static_cast<std::int64_t>(probe.size());
    const std::int64_t room = room_at(plc_address_);
    if (room != 0 && room < n) {
      std::vector<std::uint8_t> ff(static_cast<std::size_t>(room), 0xFF);
      run(ff.data(), room, plc_address_);
      plc_address_ += dir_ * room;
      length_count_ += room * unit_;
    }
    ela(plc_address_);
    plc_file_pos_ = text.size();
    length_count_ += n * unit_;
    const std::vector<std::uint8_t> block = enc_(static_cast<std::uint32_t>(length_count_));
    run(block.data(), n, plc_address_);
    address_ = plc_address_ + dir_ * n;
    return L2P_OK;
  }

  int rewrite() override {
    const std::vector<std::uint8_t> block = enc_(static_cast<std::uint32_t>(length_count_));
    std::string saved;
    saved.swap(text);
    run(block.data(), static_cast<std::int64_t>(block.size()), plc_address_);
    saved.replace(plc_file_pos_, text.size(), text);
    text.swap(saved);
    length_count_ = 0;
    enc_ = nullptr;
    return L2P_OK;
  }

  void end() { text += ":00000001FF\n"; }

 private:
  std::int64_t address_;
  int dir_;
  std::int64_t plc_address_ = 0;
  std::size_t plc_file_pos_ = 0;
  bool ela_written_ = false;

  std::int64_t room_at(std::int64_t a) const {
    const std::int64_t limit = dir_ > 0 ? 0xFFFF : 0;
    return (dir_ * (limit - (a & 0xFFFF)) + 1) & 0xFFFF;
  }
  // Room left in the current segment; a segment's first byte gets its
  // extended linear address record (when asked) and counts as 0xFFFF.
  std::int64_t segment_room(bool record) {
    std::int64_t room = room_at(address_);
    if (room == 0) {
      if (record) ela(address_);
      room = 0xFFFF;
    }
    return room;
  }
  void fill(std::int64_t n) {
    std::vector<std::uint8_t> ff(static_cast<std::size_t>(n), 0xFF);
    run(ff.data(), n, address_);
    address_ += dir_ * n;
    length_count_ += n * unit_;
  }
  void line(unsigned count, unsigned address, unsigned type, const std::uint8_t* data) {
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    char buf[16];
    std::snprintf(buf, sizeof buf, ":%02X%04X%02X", count, address & 0xFFFF, type);
    text += buf;
    for (unsigned k = 0; k < count; ++k) {
      text += kHexDigits[data[k] >> 4];
      text += kHexDigits[data[k] & 15];
      sum += data[k];
    }
    text += kHexDigits[((0x100 - (sum & 0xFF)) & 0xFF) >> 4];
    text += kHexDigits[(0x100 - (sum & 0xFF)) & 0xF];
    text += '\n';
  }
  void ela(std::int64_t a) {
    if (a < 0 || a > 0xFFFFFFFFll) {
      out_of_range = true;
      return;
    }
    const std::uint8_t d[2] = {static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16)};
    line(2, 0, 4, d);
    ela_written_ = true;
  }
  // Data records of a run of n stream bytes whose first lies at a.
  void run(const std::uint8_t* p, std::int64_t n, std::int64_t a) {
    const std::int64_t lo = dir_ > 0 ? a : a - n + 1, hi = dir_ > 0 ? a + n - 1 : a;
    if (n > 0 && (lo < 0 || hi > 0xFFFFFFFFll)) {
      out_of_range = true;
      return;
    }
    std::uint8_t rec[255];
    for (std::int64_t k = 0; k < n; k += 255) {
      const std::int64_t cnt = std::min<std::int64_t>(255, n - k);
      std::int64_t at;
      if (dir_ > 0) {
        at = a + k;
        std::copy(p + k, p + k + cnt, rec);
      } else {
        at = a - k - cnt + 1;
        for (std::int64_t m = 0; m < cnt; ++m) rec[m] = p[k + cnt - 1 - m];
      }
      if (!ela_written_) ela(at);
      line(static_cast<unsigned>(cnt), static_cast<unsigned>(at & 0xFFFF), 0, rec);
    }
  }
};

int finish_hex(l2p_converter* c, HexSink* sink, int status) {
  if (status == L2P_OK && sink->out_of_range) {
    l2p_message(c, L2P_S_HEX_RANGE, c->output_path.c_str());
    return L2P_HEX_RANGE;
  }
  if (status != L2P_OK) return status;
  sink->end();
  return l2p_write_output(c, c->output_path, std::vector<std::uint8_t>(sink->text.begin(), sink->text.end()),
                          L2P_HEX_OPEN);
}

// --- TTF and RBF -------------------------------------------------------------

class TtfSink : public Sink {
 public:
  TtfSink(int unit, int radix) : Sink(unit), radix_(radix) {}
  std::string text;

  int section(const std::vector<std::uint8_t>& bytes, bool last) override {
    l2p_do_ttf_record(&text, bytes.data(), bytes.size(), radix_, last);
    length_count_ += static_cast<std::int64_t>(bytes.size()) * unit_;
    return L2P_OK;
  }
  int pad(std::int64_t n) override {
    if (n <= 0) return L2P_OK;
    return section(std::vector<std::uint8_t>(static_cast<std::size_t>(n), 0xFF), false);
  }
  int placeholder(PlcEncoder enc) override {
    enc_ = std::move(enc);
    plc_pos_ = text.size();
    const std::size_t n = enc_(0).size();
    length_count_ += static_cast<std::int64_t>(n) * unit_;
    const std::vector<std::uint8_t> block = enc_(static_cast<std::uint32_t>(length_count_));
    l2p_do_ttf_record(&text, block.data(), block.size(), radix_, false);
    return L2P_OK;
  }
  int rewrite() override {
    const std::vector<std::uint8_t> block = enc_(static_cast<std::uint32_t>(length_count_));
    std::string rec;
    l2p_do_ttf_record(&rec, block.data(), block.size(), radix_, false);
    text.replace(plc_pos_, rec.size(), rec);
    length_count_ = 0;
    enc_ = nullptr;
    return L2P_OK;
  }

 private:
  int radix_;
  std::size_t plc_pos_ = 0;
};

int ttf_radix(int format) {
  if (format == L2P_FORMAT_RBF || format == L2P_FORMAT_RBF_BITSLICE) return 2;
  int radix = 10;
  if (const char* v = ge_get_cfg("L2P_TTF_RADIX"); v && *v) std::sscanf(v, "%d", &radix);
  return radix;
}

int make_ttf(l2p_converter* c, bool bitslice) {
  TtfSink sink(bitslice ? 1 : 8, ttf_radix(c->format));
  const int status = bitslice ? walk_bitslice(c, &sink) : walk_sequential(c, &sink);
  if (status != L2P_OK) return status;
  return l2p_write_output(c, c->output_path, std::vector<std::uint8_t>(sink.text.begin(), sink.text.end()),
                          bitslice ? L2P_HEX_OPEN : L2P_FILE_OPEN);
}

}  // namespace

void l2p_do_ttf_record(std::string* out, const std::uint8_t* bytes, std::size_t count, int radix, bool last) {
  if (radix == 2) {
    out->append(reinterpret_cast<const char*>(bytes), count);
    return;
  }
  const std::size_t per_line = radix == 10 ? 127 : 101;
  // The text of every byte value, formatted once per radix.
  struct Texts {
    char text[256][12];
    std::size_t length;
    explicit Texts(const char* fmt) {
      for (int v = 0; v < 256; ++v) std::snprintf(text[v], sizeof text[v], fmt, v);
      length = std::strlen(text[0]);
    }
  };
  static const Texts kOctal("%04o"), kHex("0x%02X"), kDecimal("%3d");
  const Texts& t = radix == 8 ? kOctal : radix == 16 ? kHex : kDecimal;
  out->reserve(out->size() + count * (t.length + 1) + count / per_line + 2);
  for (std::size_t k = 0; k < count; ++k) {
    out->append(t.text[bytes[k]], t.length);
    if (!(last && k + 1 == count)) out->push_back(',');
    if ((k + 1) % per_line == 0 || k + 1 == count) out->push_back('\n');
  }
}

int l2p_make_hex(l2p_converter* c) {
  HexSink sink(8, c->start_address, c->address_down != 0);
  return finish_hex(c, &sink, walk_sequential(c, &sink));
}

int l2p_make_hex_bitslice(l2p_converter* c) {
  HexSink sink(1, c->start_address, c->address_down != 0);
  return finish_hex(c, &sink, walk_bitslice(c, &sink));
}

int l2p_make_ttf(l2p_converter* c) { return make_ttf(c, false); }
int l2p_make_ttf_bitslice(l2p_converter* c) { return make_ttf(c, true); }
