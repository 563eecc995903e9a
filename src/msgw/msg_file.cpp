// The project's message file (.mmf): one entry per module number with the
// title and messages of that module's last run.  Every number is stored
// little-endian whatever the host.  The file is always rewritten through a
// temporary file, so a failure never loses the other modules' entries.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"

namespace {

// Saves, removes and restores one module's message list inside a file that all modules share.
// read_image loads the whole file and split_entries cuts it into byte ranges without decoding
// them, so a save or reset copies the other modules' bytes unchanged and hands the new body to
// msg_replace_file. A restore decodes just the wanted entry into the caller's list, and the source
// list takes just the title of each entry. Writer and Reader share one layout, so a field added or
// moved in one must change at the same place in the other.
constexpr std::int16_t kMessageTag = 241;
// Longest title, in characters, that decode_entry accepts from the file; the rest is cut off.
constexpr std::size_t kTitleKept = 129;

// --- Little-endian encoding -----------------------------------------------------------------

struct Writer {
  // The caller owns the bytes; they must outlive the writer, which appends to them.
  std::vector<std::uint8_t>& out;
  void u8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v & 0xff)); }
  void s16(int v) {
    u8(static_cast<unsigned>(v));
    u8(static_cast<unsigned>(v) >> 8);
  }
  void s32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) u8(u >> shift);
  }
  void text(const char* s) {
    std::size_t n = s != nullptr ? std::strlen(s) : 0;
    // The length goes out as a signed 16-bit number and Reader::text rejects negative ones, so
    // longer text is cut at 32767 bytes. Null is stored like empty text, as a length of 0 with no
    // bytes after it.
    if (n > 0x7fff) n = 0x7fff;
    s16(static_cast<int>(n));
    out.insert(out.end(), s, s + n);
  }
  // Three 16-bit words, least significant first, each most significant byte first.
  void time(const msg_time48& t) {
    for (std::uint16_t w : t.word) {
      u8(w >> 8);
      u8(w);
    }
  }
  // Overwrites four bytes already written. A length is not known until its contents are encoded,
  // so callers write 0 first and fill it in here.
  void patch32(std::size_t at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
};

// Bounds-checked cursor over borrowed bytes. The first read that does not fit clears ok, and from
// then on reads return 0 or empty values without moving, so a caller may read several fields and
// test ok once at the end.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool ok = true;

  bool need(std::size_t n) {
    // pos moves only after a successful check and so stays at or below size, which keeps the
    // unsigned subtraction from wrapping.
    if (!ok || size - pos < n) ok = false;
    return ok;
  }
  int s16() {
    if (!need(2)) return 0;
    // The cast restores the sign: the bytes ff ff give -1, not 65535.
    auto v = static_cast<std::int16_t>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
  }
  std::int32_t s32() {
    if (!need(4)) return 0;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(data[pos + i]) << (8 * i);
    pos += 4;
    return static_cast<std::int32_t>(u);
  }
  std::string text() {
    int n = s16();
    // If the length itself could not be read, n is 0 but need still fails because ok is already
    // false.
    if (n < 0 || !need(static_cast<std::size_t>(n))) {
      ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(data + pos), static_cast<std::size_t>(n));
    pos += static_cast<std::size_t>(n);
    return s;
  }
  msg_time48 time() {
    msg_time48 t{};
    for (std::uint16_t& w : t.word) {
      if (!need(2)) return t;
      // Here the high byte comes first, unlike in s16: the bytes 12 34 give 0x1234.
      w = static_cast<std::uint16_t>((data[pos] << 8) | data[pos + 1]);
      pos += 2;
    }
    return t;
  }
  bool at_end() const { return pos >= size; }
};

// --- The file as a list of entries ---------------------------------------------------------------

struct Entry {
  // Module numbers are not checked for duplicates: find_entry takes the first match, while
  // other_entries leaves out every match.
  int module;
  std::size_t offset;  // of the module number in the body
  std::size_t size;    // module number, length and the length's bytes
};

// Callers treat the states differently: unreadable stops a save or reset so that existing entries
// are not overwritten, while missing and foreign count as having no entries to keep.
enum class Image { missing, unreadable, foreign, valid };

struct FileImage {
  Image state = Image::missing;
  std::vector<std::uint8_t> body;  // everything after the program header
  std::vector<Entry> entries;      // complete entries, in file order
};

// Each entry is a 2-byte module number, a 4-byte length and that many bytes, so a length of 4
// makes an entry of 10 bytes. Splitting stops at the first incomplete entry; whatever follows is
// not listed and is therefore dropped at the next rewrite.
void split_entries(FileImage& image) {
  Reader in{image.body.data(), image.body.size()};
  while (!in.at_end()) {
    std::size_t start = in.pos;
    int module = in.s16();
    std::int32_t length = in.s32();
    if (!in.ok || length < 0 || !in.need(static_cast<std::size_t>(length))) break;  // cut short
    in.pos += static_cast<std::size_t>(length);
    image.entries.push_back({module, start, in.pos - start});
  }
}

FileImage read_image(const char* path) {
  FileImage image;
  int fd = ge_open(path, O_RDONLY);
  if (fd < 0) {
    // Only a file that does not exist counts as missing; any other open error must not look like
    // an empty file, or a save would replace it.
    image.state = (errno == ENOENT) ? Image::missing : Image::unreadable;
    return image;
  }
  if (ge_read_header(fd, GE_FT_MMF) != GE_HEADER_OK) {
    image.state = Image::foreign;
  } else {
    image.state = Image::valid;
    std::uint8_t buffer[4096];
    ssize_t got;
    while ((got = ge_read(fd, buffer, sizeof buffer)) > 0) image.body.insert(image.body.end(), buffer, buffer + got);
    // The entries read before the error are still split, so code that rewrites the file has to
    // test the state and not just the entries.
    if (got < 0) image.state = Image::unreadable;
    split_entries(image);
  }
  ge_close(fd);
  return image;
}

const Entry* find_entry(const FileImage& image, int module) {
  for (const Entry& entry : image.entries) {
    if (entry.module == module) return &entry;
  }
  return nullptr;
}

// The entries of every other module, to be kept in the rewritten file.
std::vector<std::uint8_t> other_entries(const FileImage& image, int module) {
  std::vector<std::uint8_t> kept;
  // A foreign file contributes nothing, so a rewrite replaces it with a proper message file.
  if (image.state != Image::valid) return kept;
  for (const Entry& entry : image.entries) {
    if (entry.module == module) continue;
    auto first = image.body.begin() + static_cast<std::ptrdiff_t>(entry.offset);
    kept.insert(kept.end(), first, first + static_cast<std::ptrdiff_t>(entry.size));
  }
  return kept;
}

bool is_untitled_path(const char* path) {
  char base[GE_BASE_SIZE];
  ge_splitpath(path, nullptr, nullptr, base, nullptr);
  return ge_is_untitled_name(base) != 0;
}

// The project's source directory, with its trailing separator.
std::string source_directory() {
  char dir[1024] = "";
  ge_get_src_path(dir, "", "");
  return dir;
}

// --- Writing an entry ------------------------------------------------------------------------------

void write_location(Writer& out, const msg_compact_location& c, const std::string& src_dir) {
  std::string file = c.file != nullptr ? c.file : "";
  if (!file.empty()) {
    char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
    ge_splitpath(file.c_str(), drive, dir, base, ext);
    std::string where = std::string(drive) + dir;
    // A file directly in the source directory is stored by name alone, and read_location puts the
    // current source directory back in front. With the sources in /p/src/, /p/src/a.c is stored as
    // a.c; if they are in /q/src/ when it is read, it becomes /q/src/a.c.
    if (!where.empty() && ge_strcmp_paths(where.c_str(), src_dir.c_str()) == 0) file = std::string(base) + ext;
  }
  // The order and widths from here on must match read_location exactly, since the fields carry no
  // tags.
  out.s16(c.kind);
  out.text(c.node_path);
  out.s32(c.line);
  out.s16(c.column);
  out.text(file.c_str());
  out.s16(c.channel);
  out.time(c.start_time);
  out.time(c.end_time);
  out.text(c.hierarchy_path);
  out.text(c.design_name);
  out.s32(c.instance);
  out.text(c.node_name);
  out.text(c.reserved);
  out.s32(c.net);
  out.text(c.port_name);
  out.s16(0);  // the hierarchy node means nothing outside the running program
}

void write_message(Writer& out, const msg_error_msg& message, const std::string& src_dir) {
  std::size_t start = out.out.size();
  out.s16(kMessageTag);
  std::size_t length_at = out.out.size();
  out.s32(0);
  out.s16(message.type);
  out.text(message.text);
  out.s16(message.location_count);
  msg_location_node* node = message.locations;
  // The count ends the loop: the location list is circular, so following next alone would not
  // reach a null.
  for (int i = 0; i < message.location_count && node != nullptr; ++i, node = node->next) {
    write_location(out, node->location, src_dir);
  }
  // This length includes the tag and the length field itself, 6 bytes more than what follows them,
  // whereas an entry's length counts only the bytes after it.
  out.patch32(length_at, static_cast<std::int32_t>(out.out.size() - start));
}

std::vector<std::uint8_t> encode_entry(int module, const msg_error_struct& list) {
  std::vector<std::uint8_t> bytes;
  Writer out{bytes};
  std::string src_dir = source_directory();
  out.s16(module);
  out.s32(0);
  std::size_t after_length = bytes.size();
  out.text(list.title);
  out.s16(list.message_count);
  int written = 0;
  for (msg_error_msg* m = list.first; m != nullptr && written < list.message_count; m = m->next, ++written) {
    write_message(out, *m, src_dir);
  }
  // Offset 2 is where the length lies, right behind the 2-byte module number. An entry with an
  // empty title and no messages has 2 bytes of title length and 2 of message count, so 4 is
  // stored.
  out.patch32(2, static_cast<std::int32_t>(bytes.size() - after_length));
  return bytes;
}

// --- Reading an entry --------------------------------------------------------------------------------

bool read_field(Reader& in, char* field, std::size_t size) {
  std::string s = in.text();
  return in.ok && msg_copy_field(field, size, s.c_str());
}

bool read_location(Reader& in, msg_location& l, const std::string& src_dir) {
  // The caller reuses one location for the whole list, so values from the previous round must go
  // first.
  msg_clear_location(&l);
  l.kind = in.s16();
  // After one text field fails the later ones are skipped while the numbers are still read. Those
  // values are then meaningless, but the result is false and the caller discards the location.
  bool ok = read_field(in, l.node_path, sizeof l.node_path);
  l.line = in.s32();
  l.column = static_cast<std::int16_t>(in.s16());
  ok = ok && read_field(in, l.file, sizeof l.file);
  l.channel = static_cast<std::uint16_t>(in.s16());
  l.start_time = in.time();
  l.end_time = in.time();
  ok = ok && read_field(in, l.hierarchy_path, sizeof l.hierarchy_path);
  ok = ok && read_field(in, l.design_name, sizeof l.design_name);
  l.instance = in.s32();
  ok = ok && read_field(in, l.node_name, sizeof l.node_name);
  ok = ok && read_field(in, l.reserved, sizeof l.reserved);
  l.net = in.s32();
  ok = ok && read_field(in, l.port_name, sizeof l.port_name);
  in.s16();  // the stored hierarchy node is ignored
  l.hierarchy_node = nullptr;
  // A name without a slash or colon is taken to lie in the source directory; anything else is kept
  // as stored.
  if (ok && l.file[0] != '\0' && std::strchr(l.file, '/') == nullptr && std::strchr(l.file, ':') == nullptr) {
    std::string full = src_dir + l.file;
    ok = msg_copy_field(l.file, sizeof l.file, full.c_str());
  }
  return ok && in.ok;
}

// Builds the circular, doubly linked list that the rest of the message code expects, with ordinals
// counted from 1. On failure the nodes linked so far stay attached to the message, and
// read_message frees them with it.
bool read_locations(Reader& in, msg_error_msg& message, const std::string& src_dir) {
  msg_location location;
  msg_location_node* last = nullptr;
  for (int i = 1; i <= message.location_count; ++i) {
    if (!read_location(in, location, src_dir)) return false;
    msg_location_node* node = msg_shrink_location(&location);
    if (node == nullptr) return false;
    node->ordinal = static_cast<std::int16_t>(i);
    if (last == nullptr) {
      message.locations = node;
      node->next = node->previous = node;
    } else {
      node->previous = last;
      node->next = message.locations;
      last->next = node;
      message.locations->previous = node;
    }
    last = node;
  }
  return true;
}

msg_error_msg* read_message(Reader& in, const std::string& src_dir) {
  // Tag and length are read past without being checked; the end of a message follows from its
  // fields alone.
  in.s16();  // tag
  in.s32();  // length
  int type = in.s16();
  std::string text = in.text();
  int count = in.s16();
  if (!in.ok || count < 0) return nullptr;
  auto* message = static_cast<msg_error_msg*>(msg_alloc(sizeof(msg_error_msg)));
  if (message == nullptr) return nullptr;
  message->type = type;
  message->text = msg_insert_text(text.c_str());
  message->location_count = static_cast<std::int16_t>(count);
  // The text is tested before any location is read, and either failure releases the whole message,
  // so the caller gets a complete message or null.
  if (message->text == nullptr || !read_locations(in, *message, src_dir)) {
    msg_free_msg_list(&message);
    return nullptr;
  }
  return message;
}

// Stays null until msg_set_list_view_reset registers a function; until then reinit_list empties
// lists by hand even when there is a window.
msg_list_view_reset list_view_reset = nullptr;

// Empties the list: a window's list as the window initialises it, a list
// without window by hand.
void reinit_list(HWND window, msg_window_state* state, msg_error_struct* list) {
  if (window != nullptr && state != nullptr && list_view_reset != nullptr) {
    list_view_reset(window, state, list);
    return;
  }
  msg_free_error_structure(list, 0);
  list->modified = 0;
  list->owned = 0;
  list->locked = 0;
}

// Expects the reader at the entry's length, just behind the module number. On failure the list may
// already hold the title and some messages, so the caller has to empty it again.
bool decode_entry(Reader& in, msg_error_struct* list) {
  in.s32();  // length
  std::string title = in.text();
  int count = in.s16();
  if (!in.ok || count < 0) return false;
  if (title.size() > kTitleKept) title.resize(kTitleKept);
  ge_strncpy(list->title, title.c_str(), sizeof list->title);
  std::string src_dir = source_directory();
  for (int i = 0; i < count; ++i) {
    msg_error_msg* message = read_message(in, src_dir);
    if (message == nullptr) return false;
    msg_append_to_list(list, message);
  }
  // The list now matches what the file holds, so there is nothing to save.
  list->modified = 0;
  return true;
}

}  // namespace

// Returns the function registered before, so a caller can put it back.
msg_list_view_reset msg_set_list_view_reset(msg_list_view_reset reset) {
  return std::exchange(list_view_reset, reset);
}

// --- Replacing a file -----------------------------------------------------------------------------------

bool msg_replace_file(const char* path, const std::vector<std::uint8_t>& bytes, int header_type) {
  char dir[GE_DIR_SIZE] = "";
  ge_splitpath(path, nullptr, dir, nullptr, nullptr);
  // The temporary file goes into the target's own directory because a rename works only within one
  // file system.
  std::string pattern = std::string(dir) + "MXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    msg_msg(0, SY_S_CANT_OPEN, path);
    return false;
  }
  // The mask can be read only by setting it, hence the second call to restore it. mkstemp creates
  // the file for its owner alone; with a mask of 022 the file ends up as 0644.
  mode_t mask = umask(0);  // a new file's usual permissions
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = header_type == 0 || ge_write_header(fd, header_type) == 0;
  ok = ok && (bytes.empty() || ge_write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  // The close comes first in the expression so that the descriptor is released even after a failed
  // write; an error on closing also prevents the rename.
  ok = (ge_close(fd) == 0) && ok;
  ok = ok && ge_rename(name.data(), path) == 0;
  if (!ok) {
    ge_remove(name.data());
    msg_msg(0, SY_S_CANT_WRITE, path);
  }
  return ok;
}

// --- Operations ------------------------------------------------------------------------------------------

int msg_save_error_list(const char* path, msg_error_struct* list) {
  // No project (no path) or an untitled one: there is no message file to keep.
  if (path == nullptr || path[0] == '\0' || list == nullptr || is_untitled_path(path)) return 1;
  ge_set_hourglass();
  FileImage image = read_image(path);
  int ok = 0;
  if (image.state == Image::unreadable) {
    msg_msg(0, SY_S_CANT_READ, path);
  } else {
    // The old entry is left out and the new one appended, so a saved module moves to the end of
    // the file.
    std::vector<std::uint8_t> body = other_entries(image, list->module);
    std::vector<std::uint8_t> entry = encode_entry(list->module, *list);
    body.insert(body.end(), entry.begin(), entry.end());
    ok = msg_replace_file(path, body, GE_FT_MMF) ? 1 : 0;
    // Cleared only on success, so a failed save leaves the list marked as it was.
    if (ok) list->modified = 0;
  }
  // Runs whether or not the file could be written.
  msg_write_regtest_messages(list, path);
  ge_unset_hourglass();
  return ok;
}

int msg_reset_message_file(const char* path, int module) {
  if (path == nullptr || is_untitled_path(path)) return 1;
  FileImage image = read_image(path);
  if (image.state == Image::unreadable) {
    msg_msg(0, SY_S_CANT_READ, path);
    return 0;
  }
  // Without an entry for the module a valid file is left alone. A missing or foreign one goes on
  // to the rewrite and becomes a file with a header and no entries.
  if (image.state == Image::valid && find_entry(image, module) == nullptr) return 1;
  return msg_replace_file(path, other_entries(image, module), GE_FT_MMF) ? 1 : 0;
}

// Returns 1 only when the list was filled from the file. If there is no entry for the module the
// result is 0 and the list keeps its contents, because it is emptied only once an entry has been
// found.
int msg_restore_error_list(HWND window, const char* path, int module, msg_window_state* state,
                           msg_error_struct* list) {
  FileImage image = read_image(path);
  if (image.state == Image::unreadable) {
    msg_msg(0, SY_S_CANT_OPEN, path);
    return 0;
  }
  if (image.state == Image::foreign) ge_remove(path);
  const Entry* entry = image.state == Image::valid ? find_entry(image, module) : nullptr;
  if (entry == nullptr) return 0;
  ge_set_hourglass();
  reinit_list(window, state, list);
  // Skips the module number and ends the reader at the entry's own end, so a damaged entry cannot
  // run on into the next one. split_entries guarantees at least 6 bytes, so the subtraction cannot
  // wrap.
  Reader in{image.body.data() + entry->offset + 2, entry->size - 2};
  bool ok = decode_entry(in, list);
  ge_unset_hourglass();
  if (!ok) {
    // Removes what was decoded before the failure, so no partial list is left.
    reinit_list(window, state, list);
    msg_msg(0, SY_S_CANT_READ, path);
    return 0;
  }
  return 1;
}

// --- The select command's sources -------------------------------------------------------------------

msg_source* msg_create_source_list(const char* path) {
  FileImage image = read_image(path);
  msg_source* first = nullptr;
  msg_source** tail = &first;
  for (const Entry& entry : image.entries) {
    // The title starts after the 2-byte module number and the 4-byte length.
    Reader in{image.body.data() + entry.offset + 6, entry.size - 6};
    std::string title = in.text();
    auto* source = static_cast<msg_source*>(msg_alloc(sizeof(msg_source)));
    if (source == nullptr || (source->title = msg_insert_text(title.c_str())) == nullptr) {
      // The new source is not linked yet, so it is freed apart from the list built so far.
      msg_free(&source);
      msg_free_source_list(&first);
      return nullptr;
    }
    source->module = entry.module;
    *tail = source;
    // Nothing here sets the last next, so the end of the list depends on msg_alloc returning
    // zeroed memory.
    tail = &source->next;
  }
  return first;
}

// Leaves the caller's pointer null. Each next is fetched before its node is freed, since it lies
// inside that node.
void msg_free_source_list(msg_source** list) {
  if (list == nullptr) return;
  while (*list != nullptr) {
    msg_source* next = (*list)->next;
    msg_free(&(*list)->title);
    msg_free(list);
    *list = next;
  }
}
