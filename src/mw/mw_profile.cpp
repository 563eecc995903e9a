// Private-profile (ini file) calls of the platform layer.
//
// The file is read whole (its lines kept while it stays unchanged, below)
// and, for a write, rewritten whole into a temporary file in the same
// directory that then replaces it, so a failed write leaves the old file as
// it was.
#include "mw/mw_profile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mw/mw_file.h"

namespace {

using Lines = std::vector<std::string>;
constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Names compare without case; two empty names are equal without a call
// (an empty view may hold no pointer at all).
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

// The name of a "[name]" line; nothing for any other line.
std::optional<std::string_view> section_of(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The key and value of a "key=value" line; nothing for comments, section
// lines and lines without '='.
std::optional<KeyLine> key_of(std::string_view line) {
  const std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  const size_t eq = t.find('=');
  if (eq == npos) return std::nullopt;
  return KeyLine{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

// Index of the first "[section]" line, or npos.
size_t find_section(const Lines& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name = section_of(lines[i]);
    if (name && same_name(*name, section)) return i;
  }
  return npos;
}

// One past the last line of the section whose header is at start.
size_t section_end(const Lines& lines, size_t start) {
  size_t i = start + 1;
  while (i < lines.size() && !section_of(lines[i])) ++i;
  return i;
}

// Index of the key's line within the section at start, or npos.
size_t find_key(const Lines& lines, size_t start, std::string_view key) {
  const size_t end = section_end(lines, start);
  for (size_t i = start + 1; i < end; ++i) {
    const auto kv = key_of(lines[i]);
    if (kv && same_name(kv->key, key)) return i;
  }
  return npos;
}

// The last file read or written: its bytes and lines.  A file read again
// that holds the same bytes takes the kept lines instead of splitting them
// again; while the program runs, the file is read many times over, and
// after each of our own writes it holds what we wrote.
//
// The read itself is left out only while the file stays as it was: the
// same file (device and inode), size and change times (`stamped`).  Those
// tell every later change only when any change after our look gives the
// file a later change time than the one we saw.  That holds for a file
// whose last change lies more than kSettledSeconds back when it is looked
// at, however coarse the file system's clock.  It holds for any file on a
// file system whose change times are fine-grained once they have been
// looked at (ext4, xfs, btrfs and tmpfs from Linux 6.13): there a file
// just written, by us or by another run, is read once too.
constexpr long kSettledSeconds = 2;

struct Kept {
  std::string path;
  std::string bytes;
  bool stamped = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  std::shared_ptr<const Lines> lines;
};
Kept kept;
std::mutex kept_lock;
// Open holds (mw_profile_hold_start): while any is open, the kept file is
// read from memory without a look at the file.
std::atomic<int> holds{0};

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool still_as_kept(const char* file, const struct stat& status) {
  return kept.lines != nullptr && kept.stamped && kept.path == file && kept.device == status.st_dev &&
         kept.inode == status.st_ino && kept.size == status.st_size && same_time(kept.modified, status.st_mtim) &&
         same_time(kept.changed, status.st_ctim);
}

bool settled(const struct stat& status) {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return now.tv_sec - status.st_mtim.tv_sec > kSettledSeconds && now.tv_sec - status.st_ctim.tv_sec > kSettledSeconds;
}

// Whether the running kernel is Linux 6.13 or later, whose ext4, xfs,
// btrfs and tmpfs give a change after a look at the file a later change
// time than the one seen.
bool kernel_restamps_changes() {
  static const bool restamps = [] {
    utsname name{};
    if (::uname(&name) != 0 || std::strcmp(name.sysname, "Linux") != 0) return false;
    char* rest = nullptr;
    const long major = std::strtol(name.release, &rest, 10);
    const long minor = *rest == '.' ? std::strtol(rest + 1, nullptr, 10) : 0;
    return major > 6 || (major == 6 && minor >= 13);
  }();
  return restamps;
}

// Whether a change of the file after this look always shows in its change
// time, however soon it comes.
bool changes_show_at_once(const char* file) {
  if (!kernel_restamps_changes()) return false;
  struct statfs system {};
  if (::statfs(file, &system) != 0) return false;
  constexpr long kExt4 = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994;
  const long type = static_cast<long>(system.f_type);
  return type == kExt4 || type == kXfs || type == kBtrfs || type == kTmpfs;
}

void stamp(const struct stat& status) {
  kept.stamped = true;
  kept.device = status.st_dev;
  kept.inode = status.st_ino;
  kept.size = status.st_size;
  kept.modified = status.st_mtim;
  kept.changed = status.st_ctim;
}

void forget_kept() {
  std::lock_guard<std::mutex> hold(kept_lock);
  kept = Kept{};
}

// Keeps what was just written to the file, for the reads that follow.  It
// is not stamped: the next read looks at the file and reads it once more,
// which stamps it.
void keep_written(const char* file, std::string bytes, const Lines& lines) {
  std::lock_guard<std::mutex> hold(kept_lock);
  kept = Kept{};
  kept.path = file;
  kept.bytes = std::move(bytes);
  kept.lines = std::make_shared<const Lines>(lines);
}

// The file's bytes; false when it could not be read.
bool read_bytes(const char* file, std::string& bytes) {
  const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The lines of a text, split at each '\n' (a last line needs none), each
// without a '\r' at its end.
std::shared_ptr<const Lines> split_lines(std::string_view text) {
  auto lines = std::make_shared<Lines>();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines->emplace_back(line);
    if (end == npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads the file's lines.  A missing file has none (and sets *missing when
// given); any other failure to read gives nothing, so that a write never
// replaces a file it could not read.
std::shared_ptr<const Lines> read_lines(const char* file, bool* missing = nullptr) {
  if (holds.load(std::memory_order_relaxed) > 0) {
    std::lock_guard<std::mutex> hold(kept_lock);
    if (kept.lines != nullptr && kept.path == file) return kept.lines;
  }
  struct stat status {};
  if (::stat(file, &status) != 0) {
    if (errno != ENOENT) return nullptr;
    if (missing != nullptr) *missing = true;
    return std::make_shared<const Lines>();
  }
  if (!S_ISREG(status.st_mode)) return nullptr;
  {
    std::lock_guard<std::mutex> hold(kept_lock);
    if (still_as_kept(file, status)) return kept.lines;
  }
  std::string bytes;
  if (!read_bytes(file, bytes)) return nullptr;
  std::lock_guard<std::mutex> hold(kept_lock);
  std::shared_ptr<const Lines> lines =
      kept.lines != nullptr && kept.path == file && kept.bytes == bytes ? kept.lines : split_lines(bytes);
  kept = Kept{};
  kept.path = file;
  kept.bytes = std::move(bytes);
  kept.lines = lines;
  // The stat taken before the read stands for what was read only when a
  // change after it would show (a change between the look and the read
  // then shows at the next look, which reads the file again).
  if (settled(status) || changes_show_at_once(file)) stamp(status);
  return lines;
}

const Lines kNoLines;

// Permission bits for the replacement file: the old file's, or for a new
// file 0666 less the umask.
mode_t mode_for(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the lines into a temporary file beside the target and renames it
// over the target.  A symbolic link is followed, so the link stays.  The
// rename keeps the old file whole when a write fails, as for every other
// file the program writes; the temporary file is not synced to the disk
// first, since that wait (milliseconds) came into every batch run that
// changed a setting, such as the design name.
bool save(const char* file, const Lines& lines) {
  std::string target = file;
  if (char* real = ::realpath(file, nullptr)) {
    target = real;
    std::free(real);
  }
  forget_kept();
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  std::string data;
  for (const std::string& line : lines) data.append(line).push_back('\n');
  const bool ok = ::fchmod(fd, mode_for(target)) == 0 && write_all(fd, data);
  if (::close(fd) != 0 || !ok || mw_replace_file(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  keep_written(file, std::move(data), lines);
  return true;
}

// A value enclosed in matching quotes loses them.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::string> lookup(const Lines& lines, const char* section, const char* key) {
  const size_t start = find_section(lines, trim(section));
  if (start == npos) return std::nullopt;
  const size_t at = find_key(lines, start, trim(key));
  if (at == npos) return std::nullopt;
  return std::string(unquote(key_of(lines[at])->value));
}

// Copies a text into buffer (size > 0), cut to size - 1; returns the length copied.
DWORD copy_text(std::string_view text, LPSTR buffer, DWORD size) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies names each followed by a NUL, and a second NUL at the end.  When the
// buffer is too small the list is cut and still ends in two NULs; the result
// is then size - 2.
DWORD copy_list(const std::vector<std::string_view>& names, LPSTR buffer, DWORD size) {
  std::string joined;
  for (std::string_view name : names) joined.append(name).push_back('\0');
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  if (joined.size() + 1 <= size) {
    std::memcpy(buffer, joined.data(), joined.size());
    buffer[joined.size()] = '\0';
    if (joined.empty()) buffer[1] = '\0';
    return static_cast<DWORD>(joined.size());
  }
  std::memcpy(buffer, joined.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::vector<std::string_view> section_names(const Lines& lines) {
  std::vector<std::string_view> names;
  for (const std::string& line : lines)
    if (const auto name = section_of(line); name && !name->empty()) names.push_back(*name);
  return names;
}

std::vector<std::string_view> key_names(const Lines& lines, const char* section) {
  std::vector<std::string_view> names;
  const size_t start = find_section(lines, trim(section));
  if (start == npos) return names;
  const size_t end = section_end(lines, start);
  for (size_t i = start + 1; i < end; ++i)
    if (const auto kv = key_of(lines[i]); kv && !kv->key.empty()) names.push_back(kv->key);
  return names;
}

bool has_line_break(const char* text) { return text != nullptr && std::strpbrk(text, "\r\n") != nullptr; }

// Sets key=value in the section, adding the key after the section's last
// non-blank line or the section at the end of the file.
void set_value(Lines& lines, const char* section, const char* key, std::string_view value) {
  std::string line(trim(key));
  line += '=';
  line += value;
  const size_t start = find_section(lines, trim(section));
  if (start == npos) {
    std::string header(1, '[');
    header += trim(section);
    header += ']';
    lines.push_back(header);
    lines.push_back(line);
    return;
  }
  const size_t at = find_key(lines, start, trim(key));
  if (at != npos) {
    // The key keeps the spelling it has in the file.
    lines[at] = std::string(key_of(lines[at])->key) + "=" + std::string(value);
    return;
  }
  size_t insert = section_end(lines, start);
  while (insert > start + 1 && trim(lines[insert - 1]).empty()) --insert;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
}

// Removes the section (key null) or the key; false when there was nothing to remove.
bool remove_entry(Lines& lines, const char* section, const char* key) {
  const size_t start = find_section(lines, trim(section));
  if (start == npos) return false;
  if (key == nullptr) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start),
                lines.begin() + static_cast<std::ptrdiff_t>(section_end(lines, start)));
    return true;
  }
  const size_t at = find_key(lines, start, trim(key));
  if (at == npos) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

}  // namespace

void mw_profile_hold_start() { holds.fetch_add(1, std::memory_order_relaxed); }

void mw_profile_hold_stop() { holds.fetch_sub(1, std::memory_order_relaxed); }

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size,
                               LPCSTR file) {
  return mw_get_profile_string(section, key, def, buffer, size, file, nullptr);
}

DWORD mw_get_profile_string(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file,
                            bool* missing) {
  if (missing != nullptr) *missing = false;
  if (buffer == nullptr || size == 0) return 0;
  const std::shared_ptr<const Lines> read = file != nullptr ? read_lines(file, missing) : nullptr;
  const Lines& lines = read != nullptr ? *read : kNoLines;
  if (section == nullptr) return copy_list(section_names(lines), buffer, size);
  if (key == nullptr) return copy_list(key_names(lines, section), buffer, size);
  if (const auto value = lookup(lines, section, key)) return copy_text(*value, buffer, size);
  std::string_view fallback = def != nullptr ? def : "";
  const size_t last = fallback.find_last_not_of(' ');
  fallback = last == npos ? std::string_view{} : fallback.substr(0, last + 1);
  return copy_text(fallback, buffer, size);
}

namespace {

// Whether a section and key may be written: names that would not read back
// as themselves are refused.
bool writable_names(LPCSTR section, LPCSTR key) {
  if (section == nullptr || trim(section).empty()) return false;
  if (has_line_break(section) || std::strchr(section, ']') != nullptr) return false;
  return key == nullptr || (!has_line_break(key) && std::strchr(key, '=') == nullptr && !trim(key).empty());
}

// One write into the lines: a null value removes the key, a null key the section.
void apply_write(Lines& lines, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (key == nullptr || value == nullptr) {
    remove_entry(lines, section, key);
    return;
  }
  // A value is one line: a line break would start new keys or sections.
  std::string_view text = value;
  text = text.substr(0, text.find_first_of("\r\n"));
  set_value(lines, section, key, text);
}

// Saves the lines unless the file already reads this way: the program
// writes the same settings many times over, and each save costs a temporary
// file and a rename.
BOOL save_changed(LPCSTR file, const Lines& lines, const Lines& read) {
  if (lines == read) return TRUE;
  return save(file, lines) ? TRUE : FALSE;
}

}  // namespace

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (file == nullptr || !writable_names(section, key)) return FALSE;
  const std::shared_ptr<const Lines> read = read_lines(file);
  if (read == nullptr) return FALSE;
  Lines lines = *read;
  apply_write(lines, section, key, value);
  return save_changed(file, lines, *read);
}

BOOL mw_write_profile_strings(LPCSTR section, const LPCSTR* keys, const LPCSTR* values, int count, LPCSTR file) {
  if (file == nullptr || count < 0 || (count > 0 && (keys == nullptr || values == nullptr))) return FALSE;
  for (int i = 0; i < count; ++i)
    if (keys[i] == nullptr || !writable_names(section, keys[i])) return FALSE;
  const std::shared_ptr<const Lines> read = read_lines(file);
  if (read == nullptr) return FALSE;
  Lines lines = *read;
  for (int i = 0; i < count; ++i) apply_write(lines, section, keys[i], values[i]);
  return save_changed(file, lines, *read);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
  if (section == nullptr || key == nullptr || file == nullptr) return static_cast<UINT>(def);
  const std::shared_ptr<const Lines> read = read_lines(file);
  const Lines& lines = read != nullptr ? *read : kNoLines;
  const auto value = lookup(lines, section, key);
  if (!value) return static_cast<UINT>(def);
  const long number = std::strtol(value->c_str(), nullptr, 10);
  if (number > INT_MAX || number < INT_MIN) return static_cast<UINT>(number > 0 ? INT_MAX : INT_MIN);
  return static_cast<UINT>(static_cast<int>(number));
}
