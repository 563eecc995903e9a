// File-system calls of the platform layer.
#include "mw/mw_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_build.h"

namespace {

// Copies at most size - 1 characters and terminates (size > 0).
void copy_bounded(char* out, const char* text, size_t length, size_t size) {
  if (out == nullptr) return;
  const size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Attributes of a search entry: directory, plus hidden for ".name" and ",name".
unsigned entry_attributes(const char* name, const struct stat& status) {
  unsigned attrib = S_ISDIR(status.st_mode) ? _A_SUBDIR : _A_NORMAL;
  if (name[0] == '.' || name[0] == ',') attrib |= _A_HIDDEN;
  return attrib;
}

// Under AddressSanitizer a thread's start and end take the checker's
// allocator locks; a process forked meanwhile (a test's death test) inherits
// them held and hangs in the leak check at its exit.  There the descriptor
// is closed at once.
constexpr bool kReleaseThread = !mw_address_sanitizer;

// The descriptors of replaced files waiting to be closed, and the one thread
// that closes them.  The thread is started at the first replaced file and
// kept for the life of the process, so that a run replacing several files
// starts one thread, not one a file.  A forked child has no such thread
// (only the caller of fork is copied), and the lock it inherited may be
// held: the process that started the thread is kept, and a child of it
// closes its replaced files at once.
struct release_queue {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t waiting = PTHREAD_COND_INITIALIZER;
  std::vector<int> descriptors;
  std::atomic<pid_t> owner{0};
};

// Never destroyed: the thread may still wait on it while the process exits.
release_queue& the_release_queue() {
  static release_queue* queue = new release_queue;
  return *queue;
}

// Waits for descriptors and closes them, the last references to replaced files.
void* release_replaced_files(void* given) {
  release_queue& queue = *static_cast<release_queue*>(given);
  std::vector<int> taken;
  pthread_mutex_lock(&queue.lock);
  for (;;) {
    while (queue.descriptors.empty()) pthread_cond_wait(&queue.waiting, &queue.lock);
    taken.swap(queue.descriptors);
    pthread_mutex_unlock(&queue.lock);
    for (const int fd : taken) ::close(fd);
    taken.clear();
    pthread_mutex_lock(&queue.lock);
  }
  return nullptr;
}

// Starts the closing thread of this process; false when none starts.
// Called with the queue locked.
bool start_release_thread(release_queue& queue) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&thread, &attributes, release_replaced_files, &queue) == 0;
  pthread_attr_destroy(&attributes);
  if (started) queue.owner = ::getpid();
  return started;
}

// Hands the descriptor to the closing thread; closes it at once where no
// thread runs or none starts.
void release_in_background(int fd) {
  if (!kReleaseThread) {
    ::close(fd);
    return;
  }
  release_queue& queue = the_release_queue();
  const pid_t self = ::getpid();
  const pid_t owner = queue.owner.load();
  if (owner != 0 && owner != self) {
    ::close(fd);
    return;
  }
  pthread_mutex_lock(&queue.lock);
  const bool running = queue.owner.load() == self || start_release_thread(queue);
  if (running) {
    queue.descriptors.push_back(fd);
    pthread_cond_signal(&queue.waiting);
  }
  pthread_mutex_unlock(&queue.lock);
  if (!running) ::close(fd);
}

}  // namespace

// --- Replacing a file ------------------------------------------------------------

namespace {

// Writes size bytes whole, carrying on after a write that took less.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the bytes of the file from into the device or FIFO to, then
// removes from; 0, or -1 with errno.
int copy_into(const char* from, const char* to) {
  const int before = errno;
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  const int out = ::open(to, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  bool ok = out >= 0;
  std::vector<char> buffer(64 * 1024);
  while (ok) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write_all(out, buffer.data(), static_cast<size_t>(n));
  }
  const int error = ok ? 0 : errno;
  if (out >= 0 && ::close(out) != 0 && ok) ok = false;
  ::close(in);
  if (!ok) {
    errno = error != 0 ? error : EIO;
    return -1;
  }
  ::unlink(from);
  errno = before;
  return 0;
}

// Refuses a target that is not to be replaced, or writes into a device or
// FIFO; 1 when the caller is to rename from over to.
int put_unless_replaced(const char* from, const char* to) {
  struct stat status {};
  switch (mw_write_target_of(to)) {
    case mw_write_target::replace:
      return 1;
    case mw_write_target::direct:
      return copy_into(from, to);
    case mw_write_target::refuse:
      break;
  }
  errno = ::stat(to, &status) == 0 && S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  return -1;
}

}  // namespace

mw_write_target mw_write_target_of(const char* path) {
  // errno is kept: a write that succeeds leaves it as the caller had it.
  const int before = errno;
  struct stat status {};
  // Nothing there, or a link to nothing: a new file goes there, as before.
  const bool found = ::stat(path, &status) == 0;
  errno = before;
  if (!found || S_ISREG(status.st_mode)) return mw_write_target::replace;
  if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) return mw_write_target::direct;
  return mw_write_target::refuse;
}

int mw_put_file(const char* from, const char* to) {
  const int put = put_unless_replaced(from, to);
  return put != 1 ? put : ::rename(from, to);
}

int mw_replace_file(const char* from, const char* to) {
  const int put = put_unless_replaced(from, to);
  if (put != 1) return put;
  // A path descriptor holds the old file without opening it for reading, so
  // that a device or a pipe in its place is not touched.
  const int before = errno;
  const int old = ::open(to, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  const int result = ::rename(from, to);
  const int error = result == 0 ? before : errno;
  if (old >= 0) {
    if (result == 0)
      release_in_background(old);
    else
      ::close(old);
  }
  errno = error;
  return result;
}

// --- File attributes -----------------------------------------------------------

DWORD GetFileAttributesA(LPCSTR path) {
  struct stat status {};
  if (path == nullptr || ::stat(path, &status) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(status.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return ::access(path, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  char path[_MAX_PATH + 1];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  copy_bounded(buffer, path, static_cast<size_t>(n), size);
  return static_cast<size_t>(n) < size ? static_cast<DWORD>(n) : size;
}

// --- Directory search ------------------------------------------------------------

bool mw_wildcard_match(const char* pattern, const char* name) {
  const char* star = nullptr;   // last '*' seen in the pattern
  const char* resume = nullptr; // name position matched by that '*' so far
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' ||
               (*pattern != '\0' && std::toupper(static_cast<unsigned char>(*pattern)) ==
                                        std::toupper(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

int _dos_findfirst(const char* pattern, unsigned mask, find_t* record) {
  if (pattern == nullptr || record == nullptr) {
    errno = EINVAL;
    return -1;
  }
  *record = find_t{};
  const char* last = nullptr;
  for (const char* p = pattern; *p != '\0'; ++p)
    if (is_separator(*p)) last = p;
  const char* component = last != nullptr ? last + 1 : pattern;
  const size_t dir_length = last != nullptr ? static_cast<size_t>(last - pattern) + 1 : 0;
  if (dir_length > _MAX_PATH || std::strlen(component) >= sizeof record->search_pattern) {
    errno = ENAMETOOLONG;
    return -1;
  }
  copy_bounded(record->search_dir, pattern, dir_length, sizeof record->search_dir);
  copy_bounded(record->search_pattern, component, std::strlen(component), sizeof record->search_pattern);
  record->search_mask = mask;
  record->search_stream = ::opendir(dir_length > 0 ? record->search_dir : ".");
  if (record->search_stream == nullptr) return -1;
  return _dos_findnext(record);
}

int _dos_findnext(find_t* record) {
  if (record == nullptr || record->search_stream == nullptr) {
    errno = ENOENT;
    return -1;
  }
  while (const dirent* entry = ::readdir(record->search_stream)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!mw_wildcard_match(record->search_pattern, name)) continue;
    struct stat status {};
    const std::string full = std::string(record->search_dir) + name;
    if (::stat(full.c_str(), &status) != 0) continue;
    const unsigned attrib = entry_attributes(name, status);
    if (attrib != 0 && record->search_mask == 0) continue;
    copy_bounded(record->name, name, std::strlen(name), sizeof record->name);
    record->attrib = attrib;
    record->size = static_cast<long>(status.st_size);
    return 0;
  }
  _dos_findclose(record);
  errno = ENOENT;
  return -1;
}

void _dos_findclose(find_t* record) {
  if (record == nullptr || record->search_stream == nullptr) return;
  ::closedir(record->search_stream);
  record->search_stream = nullptr;
}

// --- Path split and join ---------------------------------------------------------

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (path == nullptr) path = "";
  const char* rest = path;
  const char* colon = std::strchr(path, ':');
  const char* separator = std::strpbrk(path, "/\\");
  if (colon != nullptr && (separator == nullptr || colon < separator)) {
    copy_bounded(drive, path, static_cast<size_t>(colon - path) + 1, _MAX_DRIVE + 1);
    rest = colon + 1;
  } else if (drive != nullptr) {
    drive[0] = '\0';
  }
  const char* last = nullptr;
  for (const char* p = rest; *p != '\0'; ++p)
    if (is_separator(*p)) last = p;
  const char* name = last != nullptr ? last + 1 : rest;
  copy_bounded(dir, rest, static_cast<size_t>(name - rest), _MAX_DIR);
  const char* dot = std::strrchr(name, '.');
  const size_t name_length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  copy_bounded(fname, name, name_length, _MAX_FNAME);
  if (dot != nullptr)
    copy_bounded(ext, dot, std::strlen(dot), _MAX_EXT);
  else if (ext != nullptr)
    ext[0] = '\0';
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (path == nullptr) return;
  std::string out;
  if (drive != nullptr && *drive != '\0') {
    out += drive;
    if (out.back() != ':') out += ':';
  }
  if (dir != nullptr && *dir != '\0') {
    out += dir;
    if (!is_separator(out.back())) out += '/';
  }
  if (fname != nullptr) out += fname;
  if (ext != nullptr && *ext != '\0') {
    if (*ext != '.') out += '.';
    out += ext;
  }
  copy_bounded(path, out.c_str(), out.size(), _MAX_PATH);
}
