// The conversions between JEDEC fuse files and POFs, run through
// temporary files so that no file of the project is overwritten: a JEDEC
// file is copied and converted into a temporary POF, a POF converted into a
// JEDEC file that replaces the target only when complete.  Temporary names
// lie each in a private directory (mkdtemp) that is removed with
// everything in it when the name is released.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "j2p/j2p.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_internal.h"
#include "pof2jed/p2j.h"

namespace {

// Converts in either direction through files that share one base name in a private directory, with
// the directories still in use listed in temp_dirs. pgm_convert_jedec_to_pof takes a temporary
// name, copies the source there, runs the converter and hands the POF to the caller, who later
// releases its name. pgm_convert_pof_to_jedec uses up the POF it is given and puts the result over
// the target by a rename. Both leave the low 16 bits of the converter's checksum in the current
// tree-info record.
constexpr std::size_t kCopyBlock = 16384;

// Holds directories exactly as mkdtemp named them; an entry stays until its name is released, and
// release finds it by comparing strings.
std::vector<std::string> temp_dirs;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Removes plain entries only. A subdirectory would stay and make rmdir fail, and such failures are
// ignored.
void remove_dir(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

void delete_temporary(const std::string& path) {
  pgm_debug_message("Deleting temporary file: %s", path.c_str());
  std::remove(path.c_str());
}

// A name in a new private directory, without the file mkstemp made.
std::string make_name(std::string* dir) {
  // An empty TMPDIR counts as unset.
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/PGMXXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  *dir = pattern;
  // mkstemp picks the unique name; its file is removed again at once because only the base name is
  // wanted, to which extensions are added later.
  std::string file = pattern + "/PGMXXXXXX";
  const int fd = mkstemp(file.data());
  if (fd < 0) {
    // The directory is not yet in temp_dirs, so nothing else would remove it.
    remove_dir(pattern);
    return {};
  }
  close(fd);
  unlink(file.c_str());
  return file;
}

std::uint32_t le32(const char* p) { return pgm_le(reinterpret_cast<const std::uint8_t*>(p), 4); }

// The message of a JEDEC-to-POF result other than 0, 18 and 19.
void report_j2p(int result, const std::string& jedec, const std::string& pof, const char* text) {
  // The messages name the user's JEDEC file, not the temporary copy that was converted. For
  // several results, text holds the name to show.
  switch (result) {
    case 1: pgm_message(PGM_S_NO_MEMORY); return;
    case 2: case 3: case 9: case 10: pgm_message(PGM_S_CANT_OPEN, text); return;
    case 4: pgm_message(PGM_S_CANT_OPEN, jedec.c_str()); return;
    case 5: pgm_message(PGM_S_CANT_OPEN, pof.c_str()); return;
    case 6: case 7: pgm_message(PGM_S_CANT_READ, text); return;
    case 8: pgm_message(PGM_S_CANT_WRITE, pof.c_str()); return;
    case 11: case 12: pgm_message(PGM_S_BAD_VERSION, text); return;
    case 13: case 14: case 16: case 17: pgm_message(PGM_S_BAD_FILE, jedec.c_str()); return;
    case 15:
      // The converter may give a reason for result 15; without one the plain bad-file message is
      // used.
      if (*text == '\0') pgm_message(PGM_S_BAD_FILE, jedec.c_str());
      else pgm_message(0x5308001F, jedec.c_str(), text);
      return;
    default: pgm_internal_error("pgmfile2", "pgm_convert_jedec_to_pof");
  }
}

// The message of a POF-to-JEDEC result other than 0.
void report_p2j(int result, const std::string& pof, const std::string& intermediate, const char* text) {
  switch (result) {
    case 1: pgm_message(PGM_S_NO_MEMORY); return;
    case 2: pgm_message(PGM_S_CANT_OPEN, pof.c_str()); return;
    case 3: case 4: case 11: case 12: pgm_message(PGM_S_CANT_OPEN, text); return;
    case 5: pgm_message(PGM_S_CANT_OPEN, intermediate.c_str()); return;
    case 6: case 13: pgm_message(PGM_S_CANT_READ, pof.c_str()); return;
    case 7: case 8: pgm_message(PGM_S_CANT_READ, text); return;
    case 9: case 10: pgm_message(PGM_S_BAD_VERSION, text); return;
    // The part name comes from the current tree-info record, so that must be the record of the POF
    // being converted.
    case 14: pgm_message(0x5308001E, pgm_tree_info->part_name); return;
    default: pgm_internal_error("pgmfile2", "pgm_convert_pof_to_jedec");
  }
}

// Runs the JEDEC-to-POF converter on the copy; 1 with the POF beside it.
// A file whose fuse checksum (C field) or transmission checksum disagrees
// with its contents is used only when the user says so.
int convert_copy(const std::string& jedec, const std::string& copy, const std::string& pof, std::int32_t* sum) {
  char text[1100] = {};
  pgm_debug_message("Converting JEDEC to POF: %s", copy.c_str());
  int result = j2p_convert_jedec_to_pof(copy.c_str(), text, sum, 0);
  // Every result but the two checksum mismatches is final, so the copy can go at once. After a
  // mismatch it must stay for a possible second run.
  if (result != J2P_CHECKSUM && result != J2P_FUSE_CHECKSUM) {
    delete_temporary(copy);
    if (result == J2P_OK) return 1;
    report_j2p(result, jedec, pof, text);
    return 0;
  }
  int ok = 0;
  const msg_id question = result == J2P_FUSE_CHECKSUM ? PGM_C_FUSE_CHECKSUM : PGM_C_TRANSMISSION_CHECKSUM;
  // For a checksum mismatch, text holds not words but two 32-bit numbers, at bytes 0 and 4, which
  // the question shows.
  if (pgm_get_y_n_response(question, jedec.c_str(), static_cast<unsigned>(le32(text)),
                           static_cast<unsigned>(le32(text + 4)))) {
    // The last argument is now 1, to convert in spite of the mismatch. A user who answers no gets
    // result 0 without a further message.
    result = j2p_convert_jedec_to_pof(copy.c_str(), text, sum, 1);
    ok = result == J2P_OK;
    if (!ok) pgm_message(PGM_S_CANT_READ, jedec.c_str());
  }
  delete_temporary(copy);
  return ok;
}

// Copies `from` over `to` through a temporary file beside it: `to` is
// replaced only when the copy is complete.
bool replace_with_copy(const std::string& from, const std::string& to) {
  // The temporary lies in the target's own directory, so the rename stays within one file system.
  std::string temporary = to + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  close(fd);
  // The process mask can be read only by setting it, so it is set to 0 and put back. mkstemp
  // creates files with mode 0600; with a mask of 022 the chmod makes that 0644, as for an ordinary
  // new file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(temporary.c_str(), 0666 & ~mask);
  const bool ok = pgm_copy_file(from.c_str(), temporary.c_str()) && ge_rename(temporary.c_str(), to.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

}  // namespace

int pgm_get_temp_name(std::string* path_out, int type) {
  std::string name;
  // Tries up to ten names, since the JEDEC, POF and SCF names on the same base must all be free.
  // After a failure *path_out is still written, but its directory does not exist, so it counts
  // only with result 1.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string dir;
    name = make_name(&dir);
    if (name.empty()) continue;
    if (!exists(pgm_path_with_ext(name, GE_FT_JED)) && !exists(pgm_path_with_ext(name, GE_FT_POF)) &&
        !exists(pgm_path_with_ext(name, GE_FT_SCF))) {
      temp_dirs.push_back(dir);
      *path_out = pgm_path_with_ext(name, type);
      return 1;
    }
    remove_dir(dir);
  }
  *path_out = pgm_path_with_ext(name, type);
  return 0;
}

void pgm_release_temp_name(const std::string& path) {
  // Any path in a listed directory releases the whole directory, whatever its extension. A path
  // elsewhere is ignored, so project files are not touched.
  const std::string dir = directory_of(path);
  const auto it = std::find(temp_dirs.begin(), temp_dirs.end(), dir);
  if (it == temp_dirs.end()) return;
  remove_dir(dir);
  temp_dirs.erase(it);
}

void pgm_release_temp_names() {
  for (const std::string& dir : temp_dirs) remove_dir(dir);
  temp_dirs.clear();
}

// Returns 1 only for a complete copy. A failure can leave `to` partly written, so a target that
// matters needs a temporary name, as in replace_with_copy.
int pgm_copy_file(const char* from, const char* to) {
  pgm_debug_message("Copying file %s to %s", from, to);
  if (access(from, F_OK) != 0) return 0;
  const long size = ge_file_size(from);
  void* buffer = pgm_alloc(kCopyBlock);
  if (buffer == nullptr) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  const int in = open(from, O_RDONLY);
  // The target is opened, and so truncated, only after the source has opened.
  const int out = in < 0 ? -1 : open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  long written = 0;
  bool failed = in < 0 || out < 0;
  while (!failed) {
    const ssize_t got = read(in, buffer, kCopyBlock);
    // A write that takes fewer bytes than were read counts as a failure; it is not continued.
    if (got < 0 || (got > 0 && write(out, buffer, static_cast<std::size_t>(got)) != got)) {
      failed = true;
      break;
    }
    written += got;
    // A short block is the end: 40000 bytes come as 16384, 16384 and 7232. A file of exact blocks
    // ends with a read of 0.
    if (static_cast<std::size_t>(got) < kCopyBlock) break;
  }
  if (in >= 0) close(in);
  // close can be the first call to report a failed write, so its result counts.
  if (out >= 0 && close(out) != 0) failed = true;
  pgm_free(&buffer);
  // The size taken before copying must match too, which catches a source that changed length
  // meanwhile.
  return !failed && written == size ? 1 : 0;
}

int pgm_convert_jedec_to_pof(const char* jedec_path, std::string* pof_out) {
  const std::string jedec = jedec_path;
  if (!exists(jedec)) return pgm_message(PGM_S_CANT_OPEN, jedec_path), 0;
  std::string pof;
  if (!pgm_get_temp_name(&pof, GE_FT_POF)) return pgm_message(PGM_S_CANT_OPEN, jedec_path), 0;
  // The converter is given only the copy's path, so the POF is expected beside it under the same
  // base name.
  const std::string copy = pgm_path_with_ext(pof, GE_FT_JED);
  std::int32_t sum = 0;
  int ok = pgm_copy_file(jedec_path, copy.c_str());
  if (!ok) pgm_message(PGM_S_CANT_OPEN, jedec_path);
  else ok = convert_copy(jedec, copy, pof, &sum);
  if (!ok) {
    // Removes the directory with the copy and any partial POF. On success it stays until the
    // caller releases the name.
    pgm_release_temp_name(pof);
    return 0;
  }
  // Only 16 bits are kept: a sum of 0x12345 is stored as 0x2345.
  pgm_tree_info->checksum = sum & 0xFFFF;
  *pof_out = pof;
  return 1;
}

int pgm_convert_pof_to_jedec(const char* pof_path, const char* jedec_path) {
  const std::string pof = pof_path, jedec = jedec_path;
  if (!exists(pof)) return pgm_message(PGM_S_CANT_WRITE, jedec_path), 0;
  const std::string intermediate = pgm_path_with_ext(pof, GE_FT_JED);
  pgm_debug_message("Converting POF to JEDEC: %s", pof_path);
  const char* okay = ge_get_cfg("ASM_JEDEC_OKAY");
  const int force = okay != nullptr && strcasecmp(okay, "YES") == 0;
  char text[1100] = {};
  std::int32_t sum = 0;
  const int result = p2j_convert_pof_to_jedec(pof_path, force, text, &sum);
  // The POF is deleted whether the conversion worked or not, so pof_path must name a temporary
  // file, not one the user wants to keep.
  delete_temporary(pof);
  if (result != P2J_OK) {
    report_p2j(result, pof, intermediate, text);
    return 0;
  }
  // Up to here the target is untouched; the checksum is stored only once it has been replaced.
  if (!replace_with_copy(intermediate, jedec)) return pgm_message(PGM_S_CANT_WRITE, jedec_path), 0;
  delete_temporary(intermediate);
  pgm_tree_info->checksum = sum & 0xFFFF;
  return 1;
}
