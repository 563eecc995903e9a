// File and directory access.
//
// Thin wrappers that stand for the C library's file calls (same arguments,
// same results, same errno; they report nothing), a DOS-style directory
// search with wildcard patterns, and a few small file services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "mw/mw_file.h"

// --- File descriptors ------------------------------------------------------------

int ge_creat(const char* path, mode_t mode);
// The mode argument is read only when flags hold O_CREAT.
int ge_open(const char* path, int flags, ...);
int ge_close(int fd);
ssize_t ge_read(int fd, void* buffer, size_t count);
ssize_t ge_write(int fd, const void* buffer, size_t count);
off_t ge_lseek(int fd, off_t offset, int whence);

// --- Status, access, removal ---------------------------------------------------------

int ge_stat(const char* path, struct stat* status);
// Modification time of a file at the file system's full resolution, in
// nanoseconds since the epoch; 0 when the file is missing.  Times of files
// written within one second stay apart.
std::int64_t ge_file_mtime(const char* path);
std::int64_t ge_stat_mtime(const struct stat& status);
// Access mode F_OK 0, W_OK 2, R_OK 4; 0 allowed, -1 not.
int ge_access(const char* path, int mode);
int ge_remove(const char* path);
// Puts the finished file old_path in place of new_path as mw_put_file does:
// renamed over a regular file, copied into a device or FIFO, refused for a
// directory or other target; 0, or -1 with errno.
int ge_rename(const char* old_path, const char* new_path);

// --- Streams ---------------------------------------------------------------------

std::FILE* ge_fopen(const char* path, const char* mode);
std::FILE* ge_freopen(const char* path, const char* mode, std::FILE* stream);

// --- Directory search ------------------------------------------------------------

// Starts a search for pattern ("dir/name*.ext"); 0 with the first match in record, -1 none.
int ge_dos_findfirst(const char* pattern, unsigned mask, find_t* record);
// The next match; 0 found, -1 (errno ENOENT) when the directory is exhausted.
int ge_dos_findnext(find_t* record);
// Ends a search, releasing what it still holds.
void ge_dos_findclose(find_t* record);

// --- Services ----------------------------------------------------------------------

// Size of a file in bytes; -1 when its status cannot be read.
long ge_file_size(const char* path);
// Creates every missing directory of an absolute path; 1 when it all exists afterwards.
int ge_create_dir(const char* path);
// set != 0: the report-file flag = *value; set == 0: *value = the flag.
void ge_rpt_file_semaphore(int set, int* value);
// Copies text into out in lower case; out must hold the whole text.
char* convert_to_lowercase(char* out, const char* text);

// --- Writing a file whole -----------------------------------------------------------

// Writes path whole or not at all: fill writes a temporary file beside it
// ("<path>.tmp", opened with mode), which then takes path's place.  Returns
// 0 when the file was written, else the errno of the failure (EIO when fill
// itself failed without one); path is then left as it was.  When path is
// already a regular file with the same bytes (one link, the owner and
// permissions a new file gets), it is kept with its modification time set
// to now, and the temporary file is removed.  A character device or FIFO at
// path (or a link to one) is filled straight, with no temporary file; a
// directory or other target is refused (EISDIR, EINVAL) and left as it was.
// The file a whole write replaces by its rename is freed before the write
// returns (freed), or let go on a thread of its own (let_go, as
// mw_replace_file does: the write does not wait for the disk to discard
// its blocks, and its descriptor stays open a moment after the write).
enum class ge_replaced_file { freed, let_go };
int ge_write_file_whole(const std::string& path, const char* mode, const std::function<bool(std::FILE*)>& fill,
                        ge_replaced_file replaced = ge_replaced_file::freed);
// Whether ge_write_file_whole could put a file at path now: its temporary
// file can be created there (it is removed again) and path is no directory.
bool ge_can_write_file_whole(const std::string& path);
// Whether the file at path may stay in place of the file replacement
// instead of a rename of replacement over it: a regular file of one link
// with replacement's bytes, owner and permissions, so that keeping it
// leaves what the rename would leave (but for the times).
bool ge_same_as_replacement(const std::string& replacement, const std::string& path);
// Whether a failed write of path is to be reported: true for the first
// failure, false for the failures after it until a write of path succeeds
// again (error 0 records the success).
bool ge_first_write_failure(const std::string& path, int error);

// --- Mapping a file ------------------------------------------------------------------

// The first `size` bytes of an open file mapped read-only and private, with
// their pages read in at once; unmapped when the object goes.  Empty (false)
// when the file could not be mapped: the reader then reads it itself.  The
// rest of a mapping's last page reads as zeros.
class ge_mapped_file {
 public:
  ge_mapped_file() = default;
  ge_mapped_file(int fd, std::size_t size);
  ~ge_mapped_file();
  ge_mapped_file(const ge_mapped_file&) = delete;
  ge_mapped_file& operator=(const ge_mapped_file&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  const char* data() const { return static_cast<const char*>(data_); }
  std::size_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};
