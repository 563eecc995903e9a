// What lets the SVF writer start from other files: a JEDEC fuse file copied
// to a temporary file and converted to a temporary POF by the JEDEC-to-POF
// converter, and an SRAM object file's configuration bitstream.  Temporary
// names are made by mkstemp in $TMPDIR; the file mkstemp creates is kept
// open as the name's reservation until the temporary files are removed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "j2p/j2p.h"
#include "l2p/l2p.h"
#include "svf/svf_internal.h"

namespace {

// Prepares input for the writer by two separate routes. For a JEDEC file it reserves a base name,
// copies the file to that name with the JEDEC extension, runs the converter and hands back the
// path of the POF beside it. For an SRAM object file it fills svf_tree_info with the bitstream,
// the part and the file's name and date. Reservations pile up in a shared list, and
// svf_release_temp_names must be called once the POF is no longer needed.
constexpr const char* kSource = "svffile2.cpp";

// Reserved temporary names: the placeholder file mkstemp made and its
// descriptor.
struct Reservation {
  // The bare name without an extension; the JEDEC and POF names are derived from it.
  std::string base;
  int fd;
};
std::vector<Reservation> reservations;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The placeholder made by mkstemp, or an empty text.
std::string reserve(int* fd) {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkstemp writes the chosen name over the X characters, so the
  // text must be a modifiable string.
  std::string pattern = std::string(dir != nullptr && *dir ? dir : "/tmp") + "/PGMXXXXXX";
  *fd = mkstemp(pattern.data());
  return *fd < 0 ? std::string() : pattern;
}

// Removes only the placeholder; files with an extension added to the same base are left for others
// to delete.
void release(const Reservation& r) {
  close(r.fd);
  unlink(r.base.c_str());
}

void remove_quietly(const std::string& path) {
  if (path.empty()) return;
  if (svf_debug_mode) svf_debug_message("Deleting temporary file: %s", path.c_str());
  std::remove(path.c_str());
}

// Reads four bytes, lowest first, whatever the alignment: 34 12 00 00 gives 0x1234. The unsigned
// cast keeps bytes from 0x80 up from being sign-extended.
std::uint32_t le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
}

// The message for a converter result other than 0 and 18.
void report_conversion(int result, const char* jedec, const char* pof, const char* text) {
  // What text holds depends on the result: for several codes it is the name of the file concerned,
  // for 15 a device name or nothing. The sums of a checksum mismatch are dealt with in convert and
  // don't come here.
  switch (result) {
    case 1: svf_message(SVF_S_NO_MEMORY); return;
    case 2: case 3: case 9: case 10: svf_message(SVF_S_CANT_OPEN, text); return;
    case 4: svf_message(SVF_S_CANT_OPEN, jedec); return;
    case 5: svf_message(SVF_S_CANT_OPEN, pof); return;
    case 6: case 7: svf_message(SVF_S_CANT_READ, text); return;
    case 8: svf_message(SVF_S_CANT_WRITE, pof); return;
    case 11: case 12: svf_message(SVF_S_BAD_VERSION, text); return;
    case 13: case 14: case 16: case 17: svf_message(SVF_S_BAD_FILE, jedec); return;
    case 15:
      if (*text) svf_message(SVF_S_BAD_DEVICE, jedec, text);
      else svf_message(SVF_S_BAD_FILE, jedec);
      return;
    default: svf_internal_error(kSource, "svf_convert_jedec_to_pof"); return;
  }
}

// Runs the converter on the temporary JEDEC copy; 1 when the POF is there.
int convert(const std::string& jedec, const std::string& temporary_jedec, const std::string& pof) {
  char text[1100] = {};
  std::int32_t sum = 0;
  if (svf_debug_mode) svf_debug_message("Converting JEDEC to POF: %s", temporary_jedec.c_str());
  // The converter is told only the JEDEC path, so the POF is expected under the same base name.
  // The last argument, 0 here, is 1 in the second run that accepts a wrong checksum.
  int result = j2p_convert_jedec_to_pof(temporary_jedec.c_str(), text, &sum, 0);
  if (result == J2P_CHECKSUM) {
    int ok = 0;
    // On a checksum mismatch text carries two 32-bit sums in its first eight bytes instead of
    // characters. The question names the user's own file, not the temporary copy. Answering no
    // returns 0 without a further message.
    if (svf_get_y_n_response(SVF_C_CHECKSUM, jedec.c_str(), static_cast<unsigned>(le32(text)),
                             static_cast<unsigned>(le32(text + 4)))) {
      result = j2p_convert_jedec_to_pof(temporary_jedec.c_str(), text, &sum, 1);
      ok = result == J2P_OK;
      if (!ok) svf_message(SVF_S_CANT_READ, jedec.c_str());
    }
    remove_quietly(temporary_jedec);
    return ok;
  }
  remove_quietly(temporary_jedec);
  if (result == J2P_OK) return 1;
  report_conversion(result, jedec.c_str(), pof.c_str(), text);
  return 0;
}

}  // namespace

std::string svf_path_with_ext(const std::string& path, int type) {
  char out[GE_PATH_SIZE + 8];
  // A path too long for the buffer is cut, leaving the terminator in place.
  std::snprintf(out, sizeof out, "%s", path.c_str());
  ge_add_ext(out, ge_get_file_ext(type));
  return ge_convert_path_case(out);
}

// Tries up to ten names. A base is taken only if no JEDEC, POF or SCF file already uses it,
// because files with those extensions may be written next to it. On failure *path is left
// unchanged.
int svf_get_temp_name(std::string* path, int type) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    int fd = -1;
    const std::string base = reserve(&fd);
    if (base.empty()) break;
    if (!exists(svf_path_with_ext(base, GE_FT_JED)) && !exists(svf_path_with_ext(base, GE_FT_POF)) &&
        !exists(svf_path_with_ext(base, GE_FT_SCF))) {
      // The descriptor stays open and the placeholder stays on disk, so mkstemp can't give the
      // same base to another process meanwhile.
      reservations.push_back({base, fd});
      *path = svf_path_with_ext(base, type);
      return 1;
    }
    release({base, fd});
  }
  return 0;
}

void svf_release_temp_names() {
  for (const Reservation& r : reservations) release(r);
  reservations.clear();
}

// On success the caller owns the POF and must delete it, then release the names. *pof_path is set
// only in that case.
int svf_convert_jedec_to_pof(const char* jedec_path, std::string* pof_path) {
  const std::string jedec = jedec_path;
  if (!exists(jedec)) return svf_message(SVF_S_CANT_OPEN, jedec_path), 0;
  std::string pof;
  if (!svf_get_temp_name(&pof, GE_FT_POF)) return svf_message(SVF_S_CANT_OPEN, jedec_path), 0;
  const std::string temporary_jedec = svf_path_with_ext(pof, GE_FT_JED);
  int ok = svf_copy_file(jedec_path, temporary_jedec.c_str());
  if (!ok) {
    // A failed copy can leave a partial target behind, which svf_copy_file doesn't delete.
    remove_quietly(temporary_jedec);
    svf_message(SVF_S_CANT_OPEN, jedec_path);
  } else {
    ok = convert(jedec, temporary_jedec, pof);
  }
  if (!ok) {
    std::remove(pof.c_str());
    // Drops every reservation held, not just the one made by this call.
    svf_release_temp_names();
    return 0;
  }
  *pof_path = pof;
  return 1;
}

int svf_copy_file(const char* source, const char* target) {
  if (svf_debug_mode) svf_debug_message("Copying file %s to %s", source, target);
  if (access(source, F_OK) != 0) return 0;
  // Taken before copying and compared with the bytes written, so a source that changes length or a
  // read that ends early counts as a failure.
  const long size = ge_file_size(source);
  void* buffer = svf_alloc(65536);
  if (buffer == nullptr) return svf_message(SVF_S_NO_MEMORY), 0;
  const int in = open(source, O_RDONLY);
  // Mode 0600 gives only the owner access to a newly created copy.
  const int out = in < 0 ? -1 : open(target, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  long written = 0;
  bool failed = in < 0 || out < 0;
  while (!failed) {
    const ssize_t got = read(in, buffer, 65536);
    if (got < 0) {
      failed = true;
      break;
    }
    if (got > 0 && write(out, buffer, static_cast<std::size_t>(got)) != got) failed = true;
    written += got;
    // A short read means the end: 70000 bytes take reads of 65536 and 4464. A file of exactly
    // 65536 bytes needs a second read, which returns 0.
    if (got < 65536) break;
  }
  if (in >= 0) close(in);
  // Some file systems report a failed write only at close, so its result counts too.
  if (out >= 0 && close(out) != 0) failed = true;
  svf_free(&buffer);
  return !failed && written == size;
}

int svf_get_sof_part_name(const char* path) {
  svf_tree_info_rec* info = svf_tree_info;
  char sof[GE_PATH_SIZE + 8];
  const bool present = ge_get_src_path(sof, path, ge_get_file_ext(GE_FT_SOF)) == 0;
  std::FILE* f = present ? std::fopen(sof, "rb") : nullptr;
  std::string part;
  bool part_found = false, data_found = false;
  if (f != nullptr && ge_fread_header(f, GE_FT_SOF) == 0) {
    unsigned char word[6];
    std::uint32_t count = 0;
    if (std::fread(word, 1, 4, f) == 4) count = le32(reinterpret_cast<char*>(word));
    // Each record starts with a two-byte tag and a four-byte length, lowest byte first. The scan
    // ends as soon as a known part and the configuration data have both been seen.
    for (std::uint32_t k = 0; k < count && !(part_found && data_found); ++k) {
      if (std::fread(word, 1, 6, f) != 6) break;
      const unsigned tag = word[0] | word[1] << 8;
      const std::uint32_t length = le32(reinterpret_cast<char*>(word + 2));
      if (tag == 2) {
        if (length > 32) break;
        // One byte longer than the longest name accepted and zero-filled, so a name of 32
        // characters is still terminated.
        char name[33] = {};
        if (std::fread(name, 1, length, f) != length) break;
        part = name;
        part_found = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, name) != 0;
        if (part_found) info->part_type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, name);
      } else if (tag == 17 && !data_found) {
        // The contents are thrown away; reading them shows that the data is there in full, which
        // fseek wouldn't, as it can move past the end of a file.
        std::vector<unsigned char> body(length);
        if (std::fread(body.data(), 1, length, f) != length) break;
        data_found = true;
      } else if (std::fseek(f, static_cast<long>(length), SEEK_CUR) != 0) {
        break;
      }
    }
  }
  if (f != nullptr) std::fclose(f);
  if (part_found && data_found) {
    std::snprintf(info->device_name, sizeof info->device_name, "%s", part.c_str());
    return 1;
  }
  // Also undoes a part type stored above when the data record then turned out to be missing.
  info->device_name[0] = '\0';
  info->part_type = 0;
  return 0;
}

// Clears the old object first and sets object_loaded as good as last, so after a failure the flag
// stays 0 even if some fields are already filled.
int svf_load_sram_data(const char* path) {
  svf_tree_info_rec* info = svf_tree_info;
  info->sram_data.clear();
  info->sram_bits = 0;
  info->object_loaded = 0;
  info->uses_trees = 0;
  char sof[GE_PATH_SIZE + 8];
  if (ge_get_src_path(sof, path, ge_get_file_ext(GE_FT_SOF)) != 0) return svf_message(SVF_S_CANT_OPEN, sof), 0;
  const char* names[1] = {sof};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0, word = 0;
  if (l2p_generate_bitstream(names, 1, &first, &bits, &word) != 0) return 0;
  int ok = 1;
  if (bits == 0) {
    svf_internal_error(kSource, "svf_load_sram_data");
    ok = 0;
  } else {
    info->sram_bits = bits;
    // Rounds up to whole bytes: 9 bits give (9 - 1) / 8 + 1 = 2. Zero bits had to be ruled out
    // first, since bits - 1 would wrap round.
    info->sram_data.assign((bits - 1) / 8 + 1, 0);
    std::size_t at = 0;
    for (l2p_chunk* c = first; c != nullptr && at < info->sram_data.size(); c = c->next) {
      // The last chunk is cut to the room left. Too few bytes in the whole chain is an internal
      // error.
      const std::size_t n = std::min<std::size_t>(c->size, info->sram_data.size() - at);
      std::memcpy(info->sram_data.data() + at, c->data, n);
      at += n;
    }
    if (at < info->sram_data.size()) {
      svf_internal_error(kSource, "svf_load_sram_data");
      ok = 0;
    }
  }
  // Reached with ok at 0 as well, so the chunks are freed on both outcomes.
  l2p_free_bitstream(&first);
  if (!ok) return 0;
  if (!svf_get_sof_part_name(path)) return svf_message(SVF_S_CANT_READ, sof), 0;
  info->object_loaded = 1;
  info->object_name = ge_convert_path_case(sof);
  info->object_date = svf_file_date(sof);
  return 1;
}
