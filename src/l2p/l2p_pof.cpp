// POFs for configuration EPROMs: the run's configuration data cut into
// images of exactly the EPROM's capacity, one POF each (B, B_1, B_2, ...).
// Every image stays in memory until the set is complete, so PLC blocks are
// patched in place and the set is written whole or not at all.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_pof.h"
#include "l2p/l2p_internal.h"

namespace {

constexpr const char* kNotice = "Configuration data for a serial configuration EPROM";

std::string next_name(const std::string& first, const std::vector<std::string>& taken) {
  const std::size_t slash = first.rfind('/');
  const std::size_t dot = first.rfind('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string dir = slash == std::string::npos ? "" : first.substr(0, slash + 1);
  const std::string base = first.substr(dir.size(), (has_ext ? dot : first.size()) - dir.size());
  const std::string ext = has_ext ? first.substr(dot) : "";
  for (int n = 1;; ++n) {
    const std::string num = std::to_string(n);
    std::string cut = base.substr(0, std::min<std::size_t>(base.size(), 255 - (1 + num.size())));
    std::string cand = dir + cut + "_" + num + ext;
    if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return strcasecmp(t.c_str(), cand.c_str()) == 0; }))
      return cand;
  }
}

struct PofSet {
  l2p_converter* c = nullptr;
  std::int64_t cap = 0;
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<std::string> names;
  std::int64_t pos = 0;
  std::int64_t count = 0;
  int fam = 0;

  std::vector<std::uint8_t>& cur() { return images.back(); }
  void put(const std::uint8_t* p, std::int64_t n) {
    std::memcpy(cur().data() + pos, p, static_cast<std::size_t>(n));
    pos += n;
    count += 8 * n;
  }
  void close() {
    std::fill(cur().begin() + pos, cur().end(), 0xFF);
    count += 8 * (cap - pos);
    names.push_back(next_name(names.front(), names));
    images.emplace_back(static_cast<std::size_t>(cap), 0);
    pos = 0;
    if (fam == 6 || fam == 12) {
      count += 9;
    } else {
      std::memset(cur().data(), 0xFF, 4);
      pos = 4;
    }
  }
  void room(std::int64_t n) {
    if (pos + n >= cap) close();
  }
};

}  // namespace

// One POF image as a file: five packets and the file CRC.
std::vector<std::uint8_t> l2p_pof_bytes(const l2p_converter* c, const std::vector<std::uint8_t>& image) {
  ge_pof_image pof;
  pof.begin(GE_FT_POF, 5);
  const std::string creator =
      std::string("Quellis ") + (c->mode == L2P_MODE_COMPILER ? "Compiler" : "SOF Converter") + " " + ge_pof_release_text();
  pof.text_packet(1, creator);
  pof.text_packet(2, c->cpld_name);
  pof.text_packet(3, kNotice);
  const auto words = static_cast<std::uint32_t>(c->cpld_size_hi) * 65536u + static_cast<std::uint32_t>(c->cpld_size_lo);
  if (ge_mode_generic_part_type(12, c->cpld_name.c_str()) == 49) {
    pof.packet(17, static_cast<std::uint32_t>(c->cpld_bytes) + 13);
    pof.u32(0);
    pof.u16(0);
    pof.u32(words);
    pof.u16(1);
    pof.data(image.data(), image.size());
    const int fam = c->devices ? c->devices->family : 0;
    pof.u8(fam == 6 || fam == 12 ? 0xFE : 0xFF);
  } else {
    pof.packet(7, static_cast<std::uint32_t>(c->cpld_bytes) + 12);
    for (unsigned w : {0u, 0u, static_cast<unsigned>(c->cpld_size_lo), static_cast<unsigned>(c->cpld_size_hi), 0xFFu, 0u})
      pof.u16(w);
    pof.data(image.data(), image.size());
  }
  pof.finish();
  return pof.bytes;
}

int l2p_make_pofs(l2p_converter* c) {
  l2p_device* d = c->devices;
  if (!d || c->cpld_bytes <= 0) return l2p_internal_error("l2ppof", "l2p_make_pofs");
  PofSet set;
  set.c = c;
  set.cap = c->cpld_bytes;
  set.fam = d->family;
  set.names.push_back(c->output_path);
  set.images.emplace_back(static_cast<std::size_t>(set.cap), 0);
  std::size_t plc_image = 0;
  std::int64_t plc_pos = 0;
  const l2p_device* plc_dev = d;
  auto plc_bytes = [&](const l2p_device* dev) {
    return (set.fam == 6 || set.fam == 12) ? std::int64_t{l2p_section_bytes(dev, L2P_SECTION_PLC)} : 0;
  };
  auto finalise = [&](const l2p_device* dev, std::int64_t value) -> int {
    std::int64_t at = plc_pos;
    return l2p_make_plc_block(dev, set.images[plc_image].data(), &at, static_cast<std::uint32_t>(value));
  };
  // A PLC block, placeholder count, at the current position; a block that
  // would not end before the image's end moves to the next POF.
  auto begin_plc = [&](const l2p_device* dev) -> int {
    const std::int64_t real = l2p_section_bytes(dev, L2P_SECTION_PLC);
    if (real > 0 && set.pos + real >= set.cap) set.close();
    plc_image = set.images.size() - 1;
    plc_pos = set.pos;
    plc_dev = dev;
    std::int64_t at = set.pos;
    if (int s = l2p_make_plc_block(dev, set.cur().data(), &at, static_cast<std::uint32_t>(set.count)); s != L2P_OK)
      return s;
    set.pos = at;
    set.count += 8 * plc_bytes(dev);
    return L2P_OK;
  };
  if (int s = begin_plc(d); s != L2P_OK) return s;
  int passed = 0;
  for (;;) {
    const std::uint8_t* data = d->config_data.data();
    std::int64_t offset = d->frame_bytes;
    set.room(d->frame_bytes);
    set.put(data, d->frame_bytes);
    for (std::uint32_t f = 0; f < d->frame_count(); ++f) {
      set.room(d->frame_bytes);
      set.put(data + offset, d->frame_bytes);
      offset += d->frame_bytes;
    }
    const std::int64_t post = d->blocks[9].bytes;
    if (!(set.fam == 16 && !d->next)) {
      set.room(post);
      set.put(data + offset, post);
    }
    if (!d->next) break;
    ++passed;
    d = d->next;
    if (d->family != set.fam) return l2p_internal_error("l2ppof", "l2p_make_pofs");
    if (d->new_configuration) {
      if (int s = finalise(plc_dev, set.count); s != L2P_OK) return s;
      set.count = 0;
      std::int64_t pad = std::int64_t{passed} * std::max(l2p_n_pad_bytes, 0);
      pad = std::min<std::int64_t>(pad, set.fam == 16 ? set.cap - 4 : set.cap);
      if (set.pos + pad >= set.cap) {
        const std::int64_t fill = set.cap - set.pos;
        std::fill(set.cur().begin() + set.pos, set.cur().end(), 0xFF);
        set.count += 8 * fill;
        pad -= fill;
        set.pos = set.cap;
        set.close();
      }
      std::fill(set.cur().begin() + set.pos, set.cur().begin() + set.pos + pad, 0xFF);
      set.pos += pad;
      set.count += 8 * pad;
      if (set.pos + plc_bytes(d) >= set.cap) set.close();
      if (int s = begin_plc(d); s != L2P_OK) return s;
    }
  }
  std::fill(set.cur().begin() + set.pos, set.cur().end(), 0xFF);
  if (set.fam == 16) set.count -= 8 * std::int64_t{d->frame_bytes} - d->frame_bits - 9;
  if (int s = finalise(plc_dev, set.count); s != L2P_OK) return s;
  // Write the set; a failure removes the files this run wrote.
  for (std::size_t i = 0; i < set.images.size(); ++i) {
    const int err = ge_write_file_whole(set.names[i], "wb", [&](std::FILE* f) {
      const std::vector<std::uint8_t> bytes = l2p_pof_bytes(c, set.images[i]);
      return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    });
    if (err != 0) {
      for (std::size_t k = 0; k < i; ++k) ge_remove(set.names[k].c_str());
      l2p_message(c, L2P_S_CANT_OPEN, set.names[i].c_str());
      return L2P_POF_OPEN;
    }
  }
  return L2P_OK;
}
