// File and directory access.
#include "genlib/ge_file.h"
#include "genlib/ge_whole_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/uio.h>
#include <climits>
#include <vector>

#include "mw/mw_file.h"

namespace {

// Whether the project's report file may be read (0) or is being written (1).
int rpt_file_flag = 0;

// True when path exists as a directory afterwards (made when missing).
bool ensure_directory(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  return ::mkdir(path.c_str(), 0777) == 0;
}

}  // namespace

// --- File descriptors ------------------------------------------------------------

int ge_creat(const char* path, mode_t mode) { return ::creat(path, mode); }

int ge_open(const char* path, int flags, ...) {
  if ((flags & O_CREAT) == 0) return ::open(path, flags);
  va_list args;
  va_start(args, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(args, int));
  va_end(args);
  return ::open(path, flags, mode);
}

int ge_close(int fd) { return ::close(fd); }
ssize_t ge_read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t ge_write(int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); }
off_t ge_lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }

// --- Status, access, removal ---------------------------------------------------------

int ge_stat(const char* path, struct stat* status) { return ::stat(path, status); }

std::int64_t ge_stat_mtime(const struct stat& status) {
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

std::int64_t ge_file_mtime(const char* path) {
  struct stat status {};
  if (path == nullptr || path[0] == '\0' || ::stat(path, &status) != 0) return 0;
  return ge_stat_mtime(status);
}
int ge_access(const char* path, int mode) { return ::access(path, mode); }
int ge_remove(const char* path) { return std::remove(path); }
int ge_rename(const char* old_path, const char* new_path) { return mw_put_file(old_path, new_path); }

// --- Streams ---------------------------------------------------------------------

std::FILE* ge_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }
std::FILE* ge_freopen(const char* path, const char* mode, std::FILE* stream) {
  return std::freopen(path, mode, stream);
}

// --- Directory search ------------------------------------------------------------

int ge_dos_findfirst(const char* pattern, unsigned mask, find_t* record) {
  return _dos_findfirst(pattern, mask, record);
}
int ge_dos_findnext(find_t* record) { return _dos_findnext(record); }
void ge_dos_findclose(find_t* record) { _dos_findclose(record); }

// --- Services ----------------------------------------------------------------------

long ge_file_size(const char* path) {
  struct stat status {};
  if (ge_stat(path, &status) != 0) return -1;
  return static_cast<long>(status.st_size);
}

// Walks the prefixes /a, /a/b, /a/b/c of the path and makes each missing one.
// Each prefix is named by its full path, so the working directory never
// changes.
int ge_create_dir(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  const std::string full(path);
  size_t slash = full.find('/', 1);
  while (slash != std::string::npos) {
    if (!ensure_directory(full.substr(0, slash))) return 0;
    slash = full.find('/', slash + 1);
  }
  return ensure_directory(full) ? 1 : 0;
}

void ge_rpt_file_semaphore(int set, int* value) {
  if (value == nullptr) return;
  if (set != 0)
    rpt_file_flag = *value;
  else
    *value = rpt_file_flag;
}

char* convert_to_lowercase(char* out, const char* text) {
  char* p = out;
  for (; *text != '\0'; ++text, ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  *p = '\0';
  return out;
}

// --- Writing a file whole -----------------------------------------------------------

namespace {

// The temporary file a whole-file write fills before it is renamed over
// path (and which the check that the write can be made tries).
std::string temp_path_of(const std::string& path) { return path + ".tmp"; }

// Reads up to size bytes (fewer only at the end of the file); -1 on an error.
ssize_t read_full(int fd, char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Whether two open files hold the same bytes (both of the given size).  The
// buffers are as long as the file up to a chunk, and not cleared first: most
// files compared are small project files.
bool same_bytes(int a, int b, off_t size) {
  constexpr off_t kChunk = 64 * 1024;
  const size_t chunk = static_cast<size_t>(std::min(size, kChunk));
  const std::unique_ptr<char[]> left(new char[chunk + 1]), right(new char[chunk + 1]);
  off_t compared = 0;
  while (compared < size) {
    const ssize_t n = read_full(a, left.get(), chunk);
    if (n <= 0 || read_full(b, right.get(), static_cast<size_t>(n)) != n) return false;
    if (std::memcmp(left.get(), right.get(), static_cast<size_t>(n)) != 0) return false;
    compared += n;
  }
  return compared == size;
}

// Whether a file of old's status may stay where a new file of fresh's
// status would go, its bytes found the same: a regular file of one link,
// with the permissions and owner a new file gets.
bool may_stay(const struct stat& old, const struct stat& fresh) {
  return S_ISREG(old.st_mode) && old.st_nlink == 1 && old.st_mode == fresh.st_mode &&
         old.st_uid == fresh.st_uid && old.st_gid == fresh.st_gid;
}

// Renames the whole temporary file over path, as `replaced` asks; 0, or -1
// with errno set.
int put_in_place(const std::string& temp, const std::string& path, ge_replaced_file replaced) {
  return replaced == ge_replaced_file::let_go ? mw_replace_file(temp.c_str(), path.c_str())
                                              : mw_put_file(temp.c_str(), path.c_str());
}

// Fills a device or FIFO at path straight, as it keeps no old bytes to
// save; 0, or the errno of the failure.
int write_into(const std::string& path, const char* mode, const std::function<bool(std::FILE*)>& fill) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (f == nullptr) return errno != 0 ? errno : EIO;
  int error = 0;
  try {
    errno = 0;
    const bool filled = fill(f);
    if (std::fflush(f) != 0 || std::ferror(f) != 0 || !filled) error = errno != 0 ? errno : EIO;
  } catch (...) {
    std::fclose(f);
    throw;
  }
  if (std::fclose(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

}  // namespace

bool ge_same_as_replacement(const std::string& replacement, const std::string& path) {
  struct stat old_status {}, new_status {};
  if (::lstat(path.c_str(), &old_status) != 0 || ::stat(replacement.c_str(), &new_status) != 0) return false;
  if (old_status.st_size != new_status.st_size || !may_stay(old_status, new_status)) return false;
  const int a = ::open(replacement.c_str(), O_RDONLY | O_CLOEXEC);
  if (a < 0) return false;
  const int b = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const bool same = b >= 0 && same_bytes(a, b, new_status.st_size);
  if (b >= 0) ::close(b);
  ::close(a);
  return same;
}

bool ge_can_write_file_whole(const std::string& path) {
  switch (mw_write_target_of(path.c_str())) {
    case mw_write_target::refuse:
      return false;
    case mw_write_target::direct:
      return ::access(path.c_str(), W_OK) == 0;
    case mw_write_target::replace:
      break;
  }
  const std::string temp = temp_path_of(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(temp.c_str());
  return true;
}

int ge_write_file_whole(const std::string& path, const char* mode, const std::function<bool(std::FILE*)>& fill,
                        ge_replaced_file replaced) {
  // A device or FIFO is written into: a rename over it would put a file in
  // its place.  A directory or socket is refused where the finished file is
  // put in place, after the write, where callers have always met it.
  if (mw_write_target_of(path.c_str()) == mw_write_target::direct) return write_into(path, mode, fill);
  const std::string temp = temp_path_of(path);
  std::FILE* f = std::fopen(temp.c_str(), mode);
  if (f == nullptr) return errno != 0 ? errno : EIO;
  int error = 0;
  try {
    errno = 0;
    const bool filled = fill(f);
    if (std::fflush(f) != 0 || std::ferror(f) != 0 || !filled) error = errno != 0 ? errno : EIO;
  } catch (...) {
    std::fclose(f);
    std::remove(temp.c_str());
    throw;
  }
  if (std::fclose(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  // A file that already holds these bytes stays, with the time of this
  // write: replacing it would free its blocks on the disk, and a file
  // system that discards freed blocks makes the rename wait for the disk.
  if (error == 0 && ge_same_as_replacement(temp, path) && ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0) {
    std::remove(temp.c_str());
    return 0;
  }
  if (error == 0 && put_in_place(temp, path, replaced) != 0) error = errno != 0 ? errno : EIO;
  if (error != 0) std::remove(temp.c_str());
  return error;
}

// --- A whole-file write that keeps matching bytes ------------------------------------

namespace {

// The old file's bytes are read and compared a chunk at a time.
constexpr std::size_t kMatchChunk = 64 * 1024;

// Writes the pieces whole, carrying on after a write that took less.
bool write_pieces(int fd, const iovec* pieces, int count) {
  std::vector<iovec> rest(pieces, pieces + count);
  std::size_t first = 0;
  while (first < rest.size()) {
    const int batch = static_cast<int>(std::min<std::size_t>(rest.size() - first, IOV_MAX));
    const ssize_t wrote = ::writev(fd, rest.data() + first, batch);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    auto done = static_cast<std::size_t>(wrote);
    while (first < rest.size() && done >= rest[first].iov_len) done -= rest[first++].iov_len;
    if (first < rest.size()) {
      rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + done;
      rest[first].iov_len -= done;
    }
  }
  return true;
}

// Copies from's bytes at [at, length) to to's position by reads and writes.
bool copy_by_reads(int from, int to, off_t at, off_t length) {
  const std::unique_ptr<char[]> buffer(new char[kMatchChunk]);
  while (at < length) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(length - at, kMatchChunk));
    const ssize_t n = ::pread(from, buffer.get(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    const iovec piece{buffer.get(), static_cast<std::size_t>(n)};
    if (!write_pieces(to, &piece, 1)) return false;
    at += n;
  }
  return true;
}

// Copies from's first length bytes to to's position, in the kernel where it can.
bool copy_prefix(int from, int to, off_t length) {
  off_t at = 0;
  while (at < length) {
    const ssize_t n = ::copy_file_range(from, &at, to, nullptr, static_cast<std::size_t>(length - at), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return copy_by_reads(from, to, at, length);
  }
  return true;
}

}  // namespace

ge_whole_file_writer::ge_whole_file_writer(std::string path, ge_replaced_file replaced)
    : path_(std::move(path)), temp_(temp_path_of(path_)), replaced_(replaced) {
  // A directory or socket is refused where the finished file is put in
  // place (the failure callers have always met there, after the write).
  if (mw_write_target_of(path_.c_str()) == mw_write_target::direct) {
    // The bytes go straight into the device or FIFO, in place of the temporary file.
    temp_fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (temp_fd_ < 0) error_ = errno != 0 ? errno : EIO;
    direct_ = true;
    return;
  }
  struct stat status {};
  if (::lstat(path_.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1)
    old_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (old_ >= 0 && ::fstat(old_, &status) == 0 && S_ISREG(status.st_mode)) {
    old_size_ = status.st_size;
    buffer_.reset(new char[kMatchChunk]);
    return;
  }
  diverge();
}

ge_whole_file_writer::~ge_whole_file_writer() {
  drop_temp();
  if (old_ >= 0) ::close(old_);
}

bool ge_whole_file_writer::write(const iovec* pieces, int count) {
  for (int i = 0; i < count && error_ == 0 && old_ >= 0; ++i) {
    const off_t start = matched_;
    const auto* data = static_cast<const char*>(pieces[i].iov_base);
    if (match(data, pieces[i].iov_len)) continue;
    const auto done = static_cast<std::size_t>(matched_ - start);
    const iovec tail{const_cast<char*>(data) + done, pieces[i].iov_len - done};
    if (diverge() && write_temp(&tail, 1)) write_temp(pieces + i + 1, count - i - 1);
    return error_ == 0;
  }
  if (error_ == 0 && old_ < 0) write_temp(pieces, count);
  return error_ == 0;
}

// Compares the next n bytes with the old file's, advancing matched_ over
// the bytes found the same.  The old file is read ahead a chunk at a time
// (pieces are often a page of a channel's transitions, about 1 KiB).
bool ge_whole_file_writer::match(const char* data, std::size_t n) {
  if (static_cast<off_t>(n) > old_size_ - matched_) return false;
  while (n > 0) {
    if (matched_ == window_at_ + window_size_ && !read_ahead()) return false;
    const auto held = static_cast<std::size_t>(window_at_ + window_size_ - matched_);
    const std::size_t take = std::min(n, held);
    if (std::memcmp(buffer_.get() + (matched_ - window_at_), data, take) != 0) return false;
    matched_ += static_cast<off_t>(take);
    data += take;
    n -= take;
  }
  return true;
}

// The old file's next chunk, from matched_ on.
bool ge_whole_file_writer::read_ahead() {
  const auto want = static_cast<std::size_t>(std::min<off_t>(old_size_ - matched_, kMatchChunk));
  const ssize_t got = read_full(old_, buffer_.get(), want);
  window_at_ = matched_;
  window_size_ = got > 0 ? got : 0;
  return got > 0;
}

// From here on the bytes go to the temporary file, which first gets the
// old file's bytes matched so far.
bool ge_whole_file_writer::diverge() {
  if (!open_temp()) return false;
  if (old_ >= 0 && matched_ > 0 && !copy_prefix(old_, temp_fd_, matched_)) error_ = errno != 0 ? errno : EIO;
  if (old_ >= 0) ::close(old_);
  old_ = -1;
  return error_ == 0;
}

bool ge_whole_file_writer::write_temp(const iovec* pieces, int count) {
  if (count > 0 && !write_pieces(temp_fd_, pieces, count)) error_ = errno != 0 ? errno : EIO;
  return error_ == 0;
}

// The old file holds every byte added: it stays, with the time of this
// write, when a new file would get its owner and permissions (the temporary
// file, made empty, shows them), as ge_write_file_whole keeps it.
bool ge_whole_file_writer::keep_old() {
  if (!open_temp()) return false;
  struct stat old_status {};
  struct stat new_status {};
  if (::fstat(old_, &old_status) != 0 || ::fstat(temp_fd_, &new_status) != 0 ||
      !may_stay(old_status, new_status) || ::utimensat(AT_FDCWD, path_.c_str(), nullptr, 0) != 0)
    return false;
  drop_temp();
  return true;
}

// The temporary file, made at the first call.
bool ge_whole_file_writer::open_temp() {
  if (temp_fd_ >= 0) return true;
  temp_fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (temp_fd_ < 0) {
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  temp_made_ = true;
  return true;
}

void ge_whole_file_writer::drop_temp() {
  if (temp_fd_ >= 0) ::close(temp_fd_);
  temp_fd_ = -1;
  if (temp_made_) ::unlink(temp_.c_str());
  temp_made_ = false;
}

// The temporary file, whole, takes path's place.
void ge_whole_file_writer::rename_temp() {
  const int closed = ::close(temp_fd_);
  temp_fd_ = -1;
  if (closed != 0) {
    error_ = errno != 0 ? errno : EIO;
    return;
  }
  if (direct_) return;
  if (put_in_place(temp_, path_, replaced_) != 0)
    error_ = errno != 0 ? errno : EIO;
  else
    temp_made_ = false;
}

int ge_whole_file_writer::finish() {
  if (error_ == 0 && old_ >= 0 && matched_ == old_size_ && keep_old()) return 0;
  if (error_ == 0 && old_ >= 0) diverge();
  if (error_ == 0) rename_temp();
  if (error_ != 0) drop_temp();
  return error_;
}

bool ge_first_write_failure(const std::string& path, int error) {
  static std::set<std::string> failing;  // paths whose last write failed and was reported
  if (error == 0) {
    failing.erase(path);
    return false;
  }
  return failing.insert(path).second;
}

ge_mapped_file::ge_mapped_file(int fd, std::size_t size) {
  if (size == 0) return;
  void* m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (m == MAP_FAILED) return;
  data_ = m;
  size_ = size;
}

ge_mapped_file::~ge_mapped_file() {
  if (data_ != nullptr) munmap(data_, size_);
}
