// The text editor's file service: each document's file instance has four
// slots; bytes move between the disk and the document engine through one
// module-wide buffer of 5000 bytes, one file at a time, unchanged (bytes
// that would only pass through the buffer whole skip the copy into it).
//
// A file opened for writing is written to a temporary file in the directory
// of its target (the file a symbolic link leads to, so that the link stays
// a link).  Only when everything was written and flushed does closing the
// slot rename it over the target, with the target's permission bits; any
// failure removes it and leaves the target as it was.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "genlib/ge_alloc.h"
#include "tedw/ted_internal.h"

#define TED_UNIT "teduio"

namespace {

constexpr int kMaxPath = TED_PATH_SIZE - 1;
constexpr int kFileOpenCode = 25;
constexpr int kFileReadCode = 26;
constexpr int kFileWriteCode = 27;
constexpr int kLinkDepth = 40;

ted_pool_info io_pool;
char io_buffer[TED_IO_BUFFER_SIZE];
std::uint32_t buf_idx = 0;
std::uint32_t bytes_in_io_buf = 0;
// Beneath the transfer buffer a file being read is taken from the disk in
// large blocks, sparing a system call for each 5000 bytes; it belongs to
// the one file being read, and opening any file empties it.
constexpr std::size_t kReadAhead = 256 * 1024;
char read_ahead[kReadAhead];
std::size_t ahead_idx = 0;
std::size_t ahead_len = 0;
// The same for the one file being written: what the stream has taken.
constexpr std::size_t kWriteBehind = 256 * 1024;
// Room past the block for what a caller gathers in place: such bytes
// beyond the block wait there for the next block, so that the disk is
// still written whole blocks at a time.
constexpr std::size_t kSpill = 4096;
char write_behind[kWriteBehind + kSpill];
std::size_t behind_len = 0;
std::uint64_t stream_bytes = 0;
int fault = TED_IO_FAULT_NONE;

ted_io_instance* instance(ted_io_id io) {
  return static_cast<ted_io_instance*>(ted_u_pool_record(TED_MEM_TABLE_IO, io, offsetof(ted_io_instance, live)));
}

ted_io_slot* slot_of(ted_io_id io, int slot) {
  ted_io_instance* inst = instance(io);
  if (inst == nullptr || slot < 0 || slot >= TED_IO_SLOTS) return nullptr;
  return &inst->slots[slot];
}

char* copy_text(const std::string& text) {
  auto* out = static_cast<char*>(ge_alloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void forget_write_files(ted_io_slot& s) {
  if (s.target != nullptr) ge_free_alloc_ptr(&s.target);
  if (s.temp != nullptr) ge_free_alloc_ptr(&s.temp);
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write of `path` replaces: the path itself, or where its chain
// of symbolic links ends (also when that file does not exist yet).
std::string write_target(const std::string& path) {
  std::string at = path;
  for (int depth = 0; depth < kLinkDepth; ++depth) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char link[PATH_MAX + 1];
    const ssize_t n = readlink(at.c_str(), link, PATH_MAX);
    if (n <= 0) return at;
    link[n] = '\0';
    at = link[0] == '/' ? std::string(link) : directory_of(at) + "/" + link;
  }
  return at;
}

std::uint32_t default_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<std::uint32_t>(mask);
}

// Creates the temporary file of a write; -1 when it cannot be made.
int open_for_write(ted_io_slot& s) {
  const std::string target = write_target(s.file_name);
  struct stat st {};
  std::uint32_t mode = default_file_mode();
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return -1;
    mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  }
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = directory_of(target) + "/." + name + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return -1;
  if (fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    close(fd);
    unlink(temp.c_str());
    return -1;
  }
  s.target = copy_text(target);
  s.temp = copy_text(temp);
  if (s.target == nullptr || s.temp == nullptr) {
    close(fd);
    unlink(temp.c_str());
    forget_write_files(s);
    return -1;
  }
  s.file_mode = mode;
  s.complete = 0;
  return fd;
}

// Up to `count` bytes of the file being read: the number, 0 at its end,
// -1 after a read error.
ssize_t read_in(int fd, char* out, std::size_t count) {
  if (ahead_idx == ahead_len) {
    ssize_t n = 0;
    do n = read(fd, read_ahead, kReadAhead);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    ahead_idx = 0;
    ahead_len = static_cast<std::size_t>(n);
  }
  const std::size_t n = count < ahead_len - ahead_idx ? count : ahead_len - ahead_idx;
  std::memcpy(out, read_ahead + ahead_idx, n);
  ahead_idx += n;
  return static_cast<ssize_t>(n);
}

// Writes the bytes gathered for the file being written: false when it
// took fewer.
bool flush_behind(int fd) {
  const char* data = write_behind;
  std::size_t count = behind_len;
  behind_len = 0;
  while (count > 0) {
    const ssize_t n = write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Hands bytes to the stream of the file being written: false when it took
// fewer.  The stream gathers them into large blocks for the disk.
bool write_out(int fd, const char* data, std::size_t count) {
  if (fault == TED_IO_FAULT_WRITE) return false;
  stream_bytes += count;
  while (count > 0) {
    const std::size_t room = kWriteBehind - behind_len;
    const std::size_t n = count < room ? count : room;
    std::memcpy(write_behind + behind_len, data, n);
    behind_len += n;
    data += n;
    count -= n;
    if (behind_len == kWriteBehind && !flush_behind(fd)) return false;
  }
  return true;
}

// Ends a write: the temporary file takes the target's place when it is
// complete and closes cleanly; otherwise it goes.  False on a failure.
bool finish_write(ted_io_slot& s) {
  bool ok = s.complete != 0;
  behind_len = 0;
  if (close(s.fd) != 0 || fault == TED_IO_FAULT_CLOSE) ok = false;
  s.fd = -1;
  if (ok && rename(s.temp, s.target) != 0) ok = false;
  if (!ok && s.temp != nullptr) unlink(s.temp);
  forget_write_files(s);
  return ok;
}

}  // namespace

void ted_u_io_set_fault(int f) { fault = f; }

std::uint64_t ted_u_io_get_stream_bytes() { return stream_bytes; }

void ted_u_io_init() {
  io_pool = {};
  buf_idx = 0;
  bytes_in_io_buf = 0;
  ahead_idx = ahead_len = 0;
}

void ted_u_io_end() {
  for (std::uint32_t id = 1; id < io_pool.count; ++id)
    if (instance(static_cast<ted_io_id>(id)) != nullptr) ted_u_io_delete_inst(static_cast<ted_io_id>(id));
  ted_u_mem_free(TED_MEM_TABLE_IO);
  ted_u_io_init();
}

ted_io_id ted_u_io_create_inst(ted_err_id err) {
  const ted_io_id id = ted_u_pool_create(TED_MEM_TABLE_IO, io_pool, offsetof(ted_io_instance, free_link),
                                         offsetof(ted_io_instance, live));
  if (id == 0) return 0;
  ted_io_instance* inst = instance(id);
  inst->err_id = err;
  for (ted_io_slot& s : inst->slots) s.fd = -1;
  return id;
}

void ted_u_io_delete_inst(ted_io_id io) {
  ted_io_instance* inst = instance(io);
  if (inst == nullptr) return;
  // A write still open is abandoned: its file stays as it was.
  for (int slot = 0; slot < TED_IO_SLOTS; ++slot) {
    inst->slots[slot].complete = 0;
    ted_u_io_close_file(io, slot);
  }
  ted_u_pool_delete(TED_MEM_TABLE_IO, io_pool, io, offsetof(ted_io_instance, free_link),
                    offsetof(ted_io_instance, live));
}

int ted_u_io_set_file_name(ted_io_id io, int slot, const char* path) {
  ted_io_slot* s = slot_of(io, slot);
  if (!TED_MUST(s != nullptr, TED_MUST_IO)) return 0;
  // A longer path is refused rather than cut: a cut path names another file.
  if (path == nullptr || std::strlen(path) > kMaxPath) return 0;
  std::strcpy(s->file_name, path);
  return 1;
}

const char* ted_u_io_get_file_name(ted_io_id io, int slot) {
  ted_io_slot* s = slot_of(io, slot);
  return s != nullptr ? s->file_name : "";
}

int ted_u_io_open_file(ted_io_id io, int slot, int mode) {
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS, TED_MUST_IO)) return 0;
  ted_io_slot& s = inst->slots[slot];
  if (!TED_MUST(s.mode == TED_IO_CLOSED, TED_MUST_IO)) return 0;
  if (!TED_MUST(slot <= 1, TED_MUST_IO)) return 0;
  if (mode == TED_IO_CLOSED) return 0;
  if (mode == TED_IO_READ) {
    s.fd = open(s.file_name, O_RDONLY);
    if (s.fd < 0) {
      ted_u_err_user(inst->err_id, kFileOpenCode, slot);
      return 0;
    }
  } else if (mode == TED_IO_WRITE) {
    s.fd = open_for_write(s);
    if (s.fd < 0) {
      ted_u_err_user(inst->err_id, kFileWriteCode, slot);
      return 0;
    }
  } else {
    TED_MUST(0, TED_MUST_IO);
    return 0;
  }
  s.mode = mode;
  buf_idx = 0;
  bytes_in_io_buf = 0;
  ahead_idx = ahead_len = 0;
  behind_len = 0;
  stream_bytes = 0;
  return 1;
}

int ted_u_io_close_file(ted_io_id io, int slot) {
  ted_io_instance* inst = instance(io);
  if (inst == nullptr || slot < 0 || slot >= TED_IO_SLOTS) return 1;
  ted_io_slot& s = inst->slots[slot];
  if (s.mode == TED_IO_CLOSED) return 1;
  const int mode = s.mode;
  s.mode = TED_IO_CLOSED;
  if (mode == TED_IO_READ) {
    close(s.fd);
    s.fd = -1;
    return 1;
  }
  const bool was_complete = s.complete != 0;
  if (finish_write(s)) return 1;
  // Only a complete write that could not take its file's place is reported
  // here; an abandoned one was reported where it failed.
  if (was_complete) ted_u_err_user(inst->err_id, kFileWriteCode, slot);
  return 0;
}

int ted_u_io_read_file(ted_io_id io, int slot, char* buffer, std::uint32_t* count, int* end_of_file) {
  *end_of_file = 0;
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS && inst->slots[slot].mode == TED_IO_READ,
                TED_MUST_IO)) {
    *count = 0;
    return 0;
  }
  ted_io_slot& s = inst->slots[slot];
  std::uint32_t wanted = *count, delivered = 0;
  while (wanted > 0 && *end_of_file == 0) {
    if (bytes_in_io_buf > wanted) {
      std::memcpy(buffer + delivered, io_buffer + buf_idx, wanted);
      buf_idx += wanted;
      bytes_in_io_buf -= wanted;
      delivered += wanted;
      wanted = 0;
    } else if (bytes_in_io_buf > 0) {
      std::memcpy(buffer + delivered, io_buffer + buf_idx, bytes_in_io_buf);
      delivered += bytes_in_io_buf;
      wanted -= bytes_in_io_buf;
      buf_idx = 0;
      bytes_in_io_buf = 0;
    } else {
      // Nothing waits in the transfer buffer: the bytes go from the
      // read-ahead block straight to the caller, the same bytes in the
      // same order as through the buffer, one copy fewer.
      const ssize_t n = read_in(s.fd, buffer + delivered, wanted);
      if (n < 0) {
        *count = delivered;
        ted_u_err_user(inst->err_id, kFileReadCode, slot);
        return 0;
      }
      delivered += static_cast<std::uint32_t>(n);
      wanted -= static_cast<std::uint32_t>(n);
      if (n == 0) *end_of_file = 1;
    }
  }
  *count = delivered;
  return 1;
}

int ted_u_io_write_file(ted_io_id io, int slot, const char* data, std::uint32_t count) {
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS && inst->slots[slot].mode == TED_IO_WRITE,
                TED_MUST_IO))
    return 0;
  ted_io_slot& s = inst->slots[slot];
  s.complete = 0;
  while (count > 0) {
    // With the transfer buffer empty, whole buffers' worth go to the
    // stream at once: what the buffer would have handed on, uncopied.
    if (buf_idx == 0 && count >= TED_IO_BUFFER_SIZE) {
      const std::uint32_t whole = count - count % TED_IO_BUFFER_SIZE;
      if (!write_out(s.fd, data, whole)) {
        ted_u_err_user(inst->err_id, kFileWriteCode, slot);
        return 0;
      }
      data += whole;
      count -= whole;
      continue;
    }
    const std::uint32_t room = TED_IO_BUFFER_SIZE - buf_idx;
    if (count < room) {
      std::memcpy(io_buffer + buf_idx, data, count);
      buf_idx += count;
      break;
    }
    std::memcpy(io_buffer + buf_idx, data, room);
    data += room;
    count -= room;
    buf_idx = 0;
    if (!write_out(s.fd, io_buffer, TED_IO_BUFFER_SIZE)) {
      ted_u_err_user(inst->err_id, kFileWriteCode, slot);
      return 0;
    }
  }
  return 1;
}

char* ted_u_io_read_in_place(ted_io_id io, int slot, std::uint32_t* count, int* end_of_file) {
  *end_of_file = 0;
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS && inst->slots[slot].mode == TED_IO_READ,
                TED_MUST_IO)) {
    *count = 0;
    return nullptr;
  }
  const std::uint32_t wanted = *count;
  *count = 0;
  if (wanted == 0) return io_buffer;
  // What waits in the transfer buffer comes first, as through a read.
  if (bytes_in_io_buf > 0) {
    const std::uint32_t n = wanted < bytes_in_io_buf ? wanted : bytes_in_io_buf;
    char* at = io_buffer + buf_idx;
    buf_idx = n < bytes_in_io_buf ? buf_idx + n : 0;
    bytes_in_io_buf -= n;
    *count = n;
    return at;
  }
  if (ahead_idx == ahead_len) {
    ssize_t n = 0;
    do n = read(inst->slots[slot].fd, read_ahead, kReadAhead);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      ted_u_err_user(inst->err_id, kFileReadCode, slot);
      return nullptr;
    }
    ahead_idx = 0;
    ahead_len = static_cast<std::size_t>(n);
    if (n == 0) {
      *end_of_file = 1;
      return read_ahead;
    }
  }
  const std::size_t n = wanted < ahead_len - ahead_idx ? wanted : ahead_len - ahead_idx;
  char* at = read_ahead + ahead_idx;
  ahead_idx += n;
  *count = static_cast<std::uint32_t>(n);
  return at;
}

char* ted_u_io_write_room(ted_io_id io, int slot, std::uint32_t want, std::uint32_t* room) {
  *room = 0;
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS &&
                    inst->slots[slot].mode == TED_IO_WRITE && want <= kSpill,
                TED_MUST_IO))
    return nullptr;
  ted_io_slot& s = inst->slots[slot];
  s.complete = 0;
  // Bytes waiting in the transfer buffer were handed over first: they go
  // to the stream before anything written in the room.
  const std::uint32_t pending = buf_idx;
  buf_idx = 0;
  // What the stream holds stays under a block, so the spill leaves room.
  if ((pending > 0 && !write_out(s.fd, io_buffer, pending)) || fault == TED_IO_FAULT_WRITE) {
    ted_u_err_user(inst->err_id, kFileWriteCode, slot);
    return nullptr;
  }
  *room = static_cast<std::uint32_t>(kWriteBehind + kSpill - behind_len);
  return write_behind + behind_len;
}

int ted_u_io_write_taken(ted_io_id io, int slot, std::uint32_t count) {
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS &&
                    inst->slots[slot].mode == TED_IO_WRITE && buf_idx == 0 &&
                    count <= kWriteBehind + kSpill - behind_len,
                TED_MUST_IO))
    return 0;
  bool ok = fault != TED_IO_FAULT_WRITE;
  behind_len += count;
  stream_bytes += count;
  if (ok && behind_len >= kWriteBehind) {
    // A whole block goes to the disk; what spilt past it starts the next.
    const std::size_t spilt = behind_len - kWriteBehind;
    behind_len = kWriteBehind;
    ok = flush_behind(inst->slots[slot].fd);
    std::memmove(write_behind, write_behind + kWriteBehind, spilt);
    behind_len = spilt;
  }
  if (!ok) ted_u_err_user(inst->err_id, kFileWriteCode, slot);
  return ok ? 1 : 0;
}

int ted_u_io_write_file_end(ted_io_id io, int slot) {
  ted_io_instance* inst = instance(io);
  if (!TED_MUST(inst != nullptr && slot >= 0 && slot < TED_IO_SLOTS && inst->slots[slot].mode == TED_IO_WRITE,
                TED_MUST_IO))
    return 0;
  ted_io_slot& s = inst->slots[slot];
  const std::uint32_t pending = buf_idx;
  buf_idx = 0;
  if ((pending > 0 && !write_out(s.fd, io_buffer, pending)) || !flush_behind(s.fd)) {
    s.complete = 0;
    ted_u_err_user(inst->err_id, kFileWriteCode, slot);
    return 0;
  }
  s.complete = 1;
  return 1;
}

int ted_u_io_file_exist(const char* path) {
  struct stat st {};
  return path != nullptr && stat(path, &st) == 0 ? 1 : 0;
}

int ted_u_io_get_file_time(const char* path, std::int64_t* time) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0) {
    *time = 0;
    return 0;
  }
  *time = static_cast<std::int64_t>(st.st_mtime);
  return 1;
}

int ted_u_io_is_file_later(const char* path, std::int64_t time) {
  if (path == nullptr || path[0] == '\0') return 0;
  std::int64_t t = 0;
  return ted_u_io_get_file_time(path, &t) != 0 && t > time ? 1 : 0;
}
