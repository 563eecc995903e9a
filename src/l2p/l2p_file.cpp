// Reading the SOFs of a run and the parts' programming control files: every
// image is read whole and checked before anything of it is used.

#include <cstdio>
#include <cstring>

#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pcf.h"
#include "l2p/l2p_internal.h"

namespace {

constexpr int kLookupMode = 12;
constexpr int kEpromFamily = 7;


// Reads a whole file of a type into image; a status from the table of the
// type's failures (open, read, version, not that type), reported.
struct ReadStatuses { int open, read, version, bad; };

int read_whole(l2p_converter* c, const std::string& path, int type, const ReadStatuses& st,
               std::vector<std::uint8_t>* image) {
  const long size = ge_file_size(path.c_str());
  if (size < 1) return l2p_message(c, L2P_S_CANT_READ, path.c_str()), st.read;
  std::FILE* f = ge_fopen(path.c_str(), "rb");
  if (!f) return l2p_message(c, L2P_S_CANT_OPEN, path.c_str()), st.open;
  image->assign(static_cast<std::size_t>(size), 0);
  const std::size_t got = std::fread(image->data(), 1, image->size(), f);
  std::fclose(f);
  int version = 0;
  const int h = ge_check_header_bytes(image->data(), got, type, &version);
  int status = L2P_OK;
  msg_id id = 0;
  if (h == 1) status = st.read, id = L2P_S_CANT_READ;
  else if (h == 2) status = st.bad, id = L2P_S_BAD_FILE;
  else if (h == 3) status = st.version, id = L2P_S_BAD_VERSION;
  else if (got != image->size()) status = st.read, id = L2P_S_CANT_READ;
  if (status != L2P_OK) {
    image->clear();
    l2p_message(c, id, path.c_str());
  }
  return status;
}

std::string sof_full_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  char path[1025] = {};
  ge_get_src_path(path, name.c_str(), "");
  return path[0] ? std::string(path) : name;
}

}  // namespace

bool l2p_packets_in_bounds(const std::uint8_t* image, std::size_t size) {
  if (size < 12) return false;
  const std::uint32_t count = l2p_get_u32(image + 8);
  if (count == 0 || count >= 0x8000) return false;
  std::size_t at = 12;
  for (std::uint32_t p = 0; p < count; ++p) {
    if (size - at < 6) return false;
    const unsigned tag = l2p_get_u16(image + at);
    const std::uint32_t len = l2p_get_u32(image + at + 2);
    if (size - at - 6 < len) return false;
    const std::uint8_t* body = image + at + 6;
    if (tag == 17) {
      // A data packet's header, and its bit count inside the body.
      if (len < 12) return false;
      const std::uint64_t bits = l2p_get_u32(body + 6);
      if ((bits + 7) / 8 > len - 12) return false;
    }
    at += 6 + std::size_t{len};
  }
  return true;
}

bool l2p_find_packet(const std::uint8_t* image, std::size_t size, unsigned tag, int n, const std::uint8_t** body,
                     std::uint32_t* length) {
  if (!image || !l2p_packets_in_bounds(image, size)) return false;
  const std::uint32_t count = l2p_get_u32(image + 8);
  std::size_t at = 12;
  for (std::uint32_t p = 0; p < count; ++p) {
    const unsigned t = l2p_get_u16(image + at);
    const std::uint32_t len = l2p_get_u32(image + at + 2);
    if (t == tag && n-- == 0) {
      *body = image + at + 6;
      *length = len;
      return true;
    }
    at += 6 + std::size_t{len};
  }
  return false;
}

int l2p_read_control_file(l2p_converter* c, const std::string& part, std::uint32_t* bit_count,
                          std::uint32_t* size_words) {
  const char* generic = ge_mode_generic_part_name(kLookupMode, part.c_str());
  char path[1025] = {};
  if (!generic || !*generic || ge_get_exe_path(path, generic, "pcf") != 0) {
    std::string shown = path[0] ? path : part + ".pcf";
    return l2p_message(c, L2P_S_CANT_OPEN, shown.c_str()), L2P_PART_UNKNOWN;
  }
  std::vector<std::uint8_t> image;
  if (int s = read_whole(c, path, GE_FT_PCF, {L2P_PCF_OPEN, L2P_PCF_READ, L2P_PCF_VERSION, L2P_PCF_BAD}, &image))
    return s;
  ge_pcf_image pcf;
  if (ge_pcf_decode(image.data(), image.size(), &pcf) != GE_PCF_OK || pcf.data.empty())
    return l2p_message(c, L2P_S_BAD_FILE, path), L2P_PCF_BAD;
  // The size record is block 0's first entry: its two count words.
  *bit_count = ge_pcf_fuse_count(pcf.data[0]);
  if (size_words) {
    size_words[0] = pcf.data[0].n_rows;
    size_words[1] = pcf.data[0].n_cols;
  }
  return L2P_OK;
}

int l2p_check_sof(l2p_converter* c, const std::vector<std::uint8_t>& image, std::string* part_name) {
  const std::uint8_t* img = image.data();
  if (!l2p_packets_in_bounds(img, image.size())) return L2P_SOF_BAD;
  const std::uint32_t count = l2p_get_u32(img + 8);
  int n1 = 0, n2 = 0, n8 = 0, n17 = 0;
  std::int64_t tag19_length = -1;  // the first tag-19 packet's
  unsigned file_crc = 0;
  std::string part;
  std::size_t at = 12, last_end = 12;
  for (std::uint32_t p = 0; p < count; ++p) {
    const unsigned tag = l2p_get_u16(img + at);
    const std::uint32_t len = l2p_get_u32(img + at + 2);
    const std::uint8_t* body = img + at + 6;
    switch (tag) {
      case 1: ++n1; break;
      case 2:
        ++n2;
        part.assign(reinterpret_cast<const char*>(body), strnlen(reinterpret_cast<const char*>(body), len));
        break;
      case 8:
        ++n8;
        if (len >= 2) file_crc = l2p_get_u16(body);
        break;
      case 17: ++n17; break;
      case 18:
        if (len != 2 && len != 4) return L2P_SOF_BAD;
        break;
      case 19:
        if (tag19_length < 0) tag19_length = len;
        break;
      default: break;
    }
    at += 6 + std::size_t{len};
    last_end = at;
  }
  unsigned short crc;
  ge_crc_init(&crc);
  ge_crc_update(&crc, img, last_end >= 14 ? last_end - 2 : 0);
  if (file_crc != 0 && file_crc != ge_crc_get_value(&crc)) return L2P_SOF_CRC;
  if (n1 != 1 || n2 != 1 || n17 < 1 || n8 != 1) return L2P_SOF_BAD;
  if (part.empty()) return L2P_SOF_BAD;
  if (ge_mode_part_id_of_part_name(kLookupMode, part.c_str()) <= 0) return L2P_PART_UNKNOWN;
  // The tag-19 packet carries the family's option byte (family 16) or
  // nothing after its 12-byte header.
  const std::int64_t tag19_body = l2p_family_of_part_name(part.c_str()) == 16 ? 13 : 12;
  if (tag19_length >= 0 && tag19_length != tag19_body) return L2P_SOF_BAD;
  *part_name = part;
  std::uint32_t bits = 0;
  if (int s = l2p_read_control_file(c, part, &bits); s != L2P_OK) return s;
  // At least one data packet carries exactly the part's bit count.
  for (int n = 0;; ++n) {
    const std::uint8_t* body;
    std::uint32_t len;
    if (!l2p_find_packet(img, image.size(), 17, n, &body, &len)) return L2P_SOF_BAD;
    if (l2p_get_u32(body + 6) == bits) return L2P_OK;
  }
}

int l2p_load_sof(l2p_converter* c, const std::string& path, std::vector<std::uint8_t>* image, std::string* part) {
  if (int s = read_whole(c, path, GE_FT_SOF, {L2P_SOF_OPEN, L2P_SOF_READ, L2P_SOF_VERSION, L2P_SOF_BAD}, image))
    return s;
  const int s = l2p_check_sof(c, *image, part);
  if (s == L2P_SOF_BAD || s == L2P_SOF_CRC || s == L2P_PART_UNKNOWN) l2p_message(c, L2P_S_BAD_FILE, path.c_str());
  return s;
}

int l2p_read_sof_file(l2p_converter* c, const std::string& name, int new_configuration) {
  if (name.empty() || name.back() == '/') return l2p_internal_error("l2pfile", "l2p_read_sof_file");
  const std::string path = sof_full_path(name);
  std::vector<std::uint8_t> image;
  std::string part;
  int s = l2p_load_sof(c, path, &image, &part);
  if (s != L2P_OK) return s;
  auto dev = std::make_unique<l2p_device>();
  dev->sof_path = path;
  dev->part_name = part;
  dev->generic_type = ge_mode_generic_part_type(kLookupMode, part.c_str());
  dev->sof_image = std::move(image);
  dev->new_configuration = new_configuration;
  l2p_device* d = dev.get();
  if (!c->device_store.empty()) c->device_store.back()->next = d;
  else c->devices = d;
  c->device_store.push_back(std::move(dev));
  if ((s = l2p_get_device_info(c, d)) != L2P_OK) return s;
  // A data packet must be a whole number of frames: a partial last frame
  // would be dropped without a word.
  const std::uint8_t* body;
  std::uint32_t len;
  l2p_find_packet(d->sof_image.data(), d->sof_image.size(), 17, 0, &body, &len);
  const std::uint32_t bits = l2p_get_u32(body + 6);
  if (bits == 0 || bits % static_cast<std::uint32_t>(d->frame_bits) != 0) {
    l2p_message(c, L2P_S_BAD_FILE, path.c_str());
    return L2P_SOF_BAD;
  }
  return L2P_OK;
}

int l2p_read_sofs(l2p_converter* c) {
  int flag = 1, counted = 0;
  for (const std::string& name : c->sof_names) {
    if (name == L2P_NEW_CONFIGURATION) {
      flag = 1;
      continue;
    }
    if (int s = l2p_read_sof_file(c, name, flag); s != L2P_OK) return s;
    ++counted;
    flag = 0;
  }
  return counted ? L2P_OK : L2P_NO_SOF;
}

int l2p_get_cpld_info(l2p_converter* c, const char* eprom) {
  std::string name;
  if (c->mode == L2P_MODE_COMPILER || !eprom || !*eprom) {
    const int t = c->devices ? c->devices->generic_type : 0;
    const int member = t >= 32 && t <= 35 ? 1 : t >= 36 && t <= 46 ? 2 : (t >= 88 && t <= 112 && t != 94) ? 0 : -1;
    if (member < 0) return l2p_internal_error("l2pfile", "l2p_get_cpld_info");
    // The configuration EPROM family's members in table order: Spindle-a,
    // Spindle-b, Spindle-c.
    const std::vector<std::string> eproms = l2p_get_family_members(kEpromFamily);
    if (static_cast<int>(eproms.size()) <= member) return l2p_internal_error("l2pfile", "l2p_get_cpld_info");
    name = eproms[static_cast<std::size_t>(member)];
  } else {
    name = eprom;
  }
  c->cpld_name = name;
  std::uint32_t bits = 0, words[2] = {0, 0};
  if (int s = l2p_read_control_file(c, name, &bits, words); s != L2P_OK) return s;
  c->cpld_size_hi = static_cast<std::int32_t>(words[0]);
  c->cpld_size_lo = static_cast<std::int32_t>(words[1]);
  if (ge_mode_generic_part_type(kLookupMode, name.c_str()) == 49)
    c->cpld_bytes = static_cast<std::int32_t>((std::uint32_t(c->cpld_size_hi) * 65536u + std::uint32_t(c->cpld_size_lo)) / 8);
  else
    c->cpld_bytes = c->cpld_size_hi * c->cpld_size_lo;
  return L2P_OK;
}
