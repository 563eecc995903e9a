// Buffered drawing-file io: five channels per io instance (drawing file,
// symbol file, clipboard block, text output, OrCAD library), one shared
// 512-byte buffer, the program file header or the OrCAD signatures on
// opening, and the label primitives of the labelled record formats.
//
// A file opened for writing is written to a temporary file beside it (mode
// 0666 less the umask) that replaces the target only when the channel is
// closed after a complete write; a failure leaves the target as it was.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gedw/ged_internal.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "mw/mw_clip.h"

namespace {

constexpr int kTempSize = GED_IO_NAME_SIZE + 16;

struct io_channel {
  std::int32_t mode = GED_IO_CLOSED;
  char name[GED_IO_NAME_SIZE] = "";
  int fd = -1;
  char temp[kTempSize] = "";  // the file written until the channel closes
  bool abandoned = false;     // a failure ended the write: closing discards it
};

struct io_inst {
  io_channel channels[GED_IO_CHANNELS];
  ged_err_id err = 0;
  ged_mem_id mem = 0;
  std::uint16_t link = 0;
};

ged_inst_table<io_inst, GED_MEM_IO_INST> inst_list;

// The shared stream state.
unsigned char io_buffer[GED_IO_BUFFER_SIZE];
int buf_idx = 0;
int bytes_in_io_buf = 0;
// Beneath the buffer, a file read is taken from the disk in large blocks
// and handed to the buffer 512 bytes at a time, sparing a system call per
// buffer.  The block belongs to one descriptor; before another descriptor
// reads, or its own is positioned or closed, the bytes not yet handed out go
// back by moving the file position back, so every file stands where reading
// it 512 bytes at a time would have left it.
constexpr std::size_t kReadAhead = 64 * 1024;
unsigned char read_ahead[kReadAhead];
int ahead_fd = -1;
std::size_t ahead_idx = 0;
std::size_t ahead_len = 0;
// A drawing or symbol file written is handed to the disk in large blocks in
// the same way: the 512-byte buffers a write fills are gathered per
// descriptor and written when 64 KB have gathered and whenever the buffer is
// written out (ged_u_io_write_file_end: on closing or positioning the
// channel), so that the file holds the same bytes, in the same order, as
// writing every buffer at once would give.  A block that cannot be written
// fails its channel as a failed buffer does; the gathered bytes of an
// abandoned write are dropped.  Text and library files write every buffer at
// once.
constexpr std::size_t kWriteBehind = 64 * 1024;
struct write_behind {
  int fd = -1;
  std::vector<unsigned char> bytes;
};
write_behind behind_blocks[GED_IO_CHANNELS];
unsigned char* clp_file = nullptr;
std::size_t clp_file_len = 0;
std::size_t clp_file_idx = 0;

constexpr char kOrcSchematic16[18] = {'S', 'c', 'h', 'e', 'm', 'a', 't', 'i', 'c', ' ',
                                      'F', 'I', 'L', 'E', 0x0D, 0x0A, 0x1A, 0x00};
constexpr char kOrcLibrary16[18] = {'L', 'I', 'B', 'R', 'A', 'R', 'Y', ' ', 'O', 'B',
                                    'J', 'E', 'C', 'T', 0x0D, 0x0A, 0x1A, 0x00};
constexpr char kOrcSchematic32[25] = "OrCAD 32bit Schematic   ";
constexpr char kOrcLibrary32[25] = "OrCAD 32bit Library     ";
constexpr unsigned char kOrcSchematicPrefix[8] = {0x78, 0x31, 0x30, 0x30, 0x88, 0xCE, 0xCF, 0xCF};
constexpr unsigned char kOrcLibraryPrefix[8] = {0x76, 0x37, 0x30, 0x30, 0x8A, 0xC8, 0xCF, 0xCF};

io_inst& inst_of(ged_io_id id) { return inst_list.at(id); }

void empty_buffer() {
  buf_idx = 0;
  bytes_in_io_buf = 0;
}

bool is_file_channel(ged_io_channel channel) {
  return channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL || channel == GED_IO_TEXT || channel == GED_IO_LIBRARY;
}

// Raises status 41 unless the channel is open.
io_channel& open_channel(ged_io_id id, ged_io_channel channel, const char* where) {
  io_inst& inst = inst_of(id);
  if (channel < 0 || channel >= GED_IO_CHANNELS || inst.channels[channel].mode == GED_IO_CLOSED)
    ged_u_err_must(inst.err, false, GED_ST_INTERNAL_UTIL, where);
  return inst.channels[channel];
}

bool has_extension(const char* name, const char* ext) {
  char found[GE_EXT_SIZE];
  ge_splitpath(name, nullptr, nullptr, nullptr, found);
  return found[0] == '.' && strcasecmp(found + 1, ext) == 0;
}

// Channels 0 and 1: the extension the stored name gets.
void settle_extension(io_channel& ch, ged_io_channel channel, int mode, bool orcad) {
  if (channel != GED_IO_DRAWING && channel != GED_IO_SYMBOL) return;
  if (orcad || (channel == GED_IO_SYMBOL && mode == GED_IO_READ)) {
    ge_add_default_ext(ch.name, ge_get_file_ext(orcad ? GE_FT_SCH : GE_FT_SYM));
  } else {
    ge_add_ext(ch.name, ge_get_file_ext(channel == GED_IO_DRAWING ? GE_FT_GDF : GE_FT_SYM));
  }
}

// Creates the temporary file a write goes to, beside the target.
int create_temp(io_channel& ch, int flags) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = std::string(ch.name) + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + "~";
    ge_strncpy(ch.temp, temp.c_str(), sizeof ch.temp);
    int fd = ge_open(ch.temp, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int open_fd(io_channel& ch, ged_io_channel channel, int mode) {
  if (mode == GED_IO_READ) return ge_open(ch.name, O_RDONLY);
  int flags = (channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL) ? O_RDWR : O_WRONLY;
  return create_temp(ch, flags);
}

// Gives the read-ahead block up; unless its descriptor is about to be closed
// or positioned anew, the bytes not handed out go back to the file.
void drop_read_ahead(bool give_back) {
  if (give_back && ahead_fd >= 0 && ahead_idx < ahead_len)
    ge_lseek(ahead_fd, -static_cast<off_t>(ahead_len - ahead_idx), SEEK_CUR);
  ahead_fd = -1;
  ahead_idx = ahead_len = 0;
}

void drop_read_ahead_of(int fd) {
  if (fd >= 0 && ahead_fd == fd) drop_read_ahead(false);
}

// The next at most 512 bytes of a file into the buffer, as one read of them
// would give them: a count, 0 at the end, or negative on a read error.
ssize_t read_block(int fd) {
  if (ahead_fd != fd) {
    drop_read_ahead(true);
    ahead_fd = fd;
  }
  if (ahead_idx == ahead_len) {
    ssize_t n = ge_read(fd, read_ahead, kReadAhead);
    if (n <= 0) {
      ahead_idx = ahead_len = 0;
      return n;
    }
    ahead_idx = 0;
    ahead_len = static_cast<std::size_t>(n);
  }
  std::size_t n = std::min(static_cast<std::size_t>(GED_IO_BUFFER_SIZE), ahead_len - ahead_idx);
  std::memcpy(io_buffer, read_ahead + ahead_idx, n);
  ahead_idx += n;
  return static_cast<ssize_t>(n);
}

// Reads the first block after the header into the buffer without consuming it.
void prime(io_inst& inst, io_channel& ch, ged_io_channel channel) {
  ssize_t n = read_block(ch.fd);
  ged_u_err_haveto(inst.err, n >= 0, GED_ST_FILE_READ, channel);
  buf_idx = 0;
  bytes_in_io_buf = static_cast<int>(n);
}

void open_drawing_header(io_inst& inst, io_channel& ch, ged_io_channel channel, int mode, bool orcad,
                         std::intptr_t* argument) {
  int type = (channel == GED_IO_DRAWING || has_extension(ch.name, "gdf")) ? GE_FT_GDF : GE_FT_SYM;
  if (mode == GED_IO_READ) {
    int version = 0;
    int result = orcad ? ged_u_io_read_orc_header(ch.fd, &version) : ge_read_header_and_version(ch.fd, type, &version);
    ged_u_err_haveto(inst.err, result == 0, GED_ST_FILE_CONTENT, channel);
    if (argument != nullptr) *argument = version;
    prime(inst, ch, channel);
  } else {
    int version = argument != nullptr ? static_cast<int>(*argument) : -2;
    int result = orcad ? ged_u_io_write_orc_header(ch.fd, version) : ge_write_header(ch.fd, type);
    ged_u_err_haveto(inst.err, result == 0, GED_ST_FILE_WRITE, channel);
  }
}

// 1, or 0 when the file read is not an OrCAD library.
int open_library_header(io_inst& inst, io_channel& ch, int mode, std::intptr_t* argument) {
  if (mode == GED_IO_READ) {
    int version = 0;
    int result = ged_u_io_read_lib_header(ch.fd, &version);
    ged_u_err_haveto(inst.err, result != 1, GED_ST_FILE_CONTENT, GED_IO_LIBRARY);
    if (result == 2) return 0;
    if (argument != nullptr) *argument = version;
    prime(inst, ch, GED_IO_LIBRARY);
  } else {
    int version = argument != nullptr ? static_cast<int>(*argument) : -2;
    ged_u_err_haveto(inst.err, ged_u_io_write_lib_header(ch.fd, version) == 0, GED_ST_FILE_WRITE, GED_IO_LIBRARY);
  }
  return 1;
}

void open_clipboard(io_inst& inst, int mode, std::intptr_t* argument) {
  if (mode == GED_IO_READ) {
    HGLOBAL block = argument != nullptr ? reinterpret_cast<HGLOBAL>(*argument) : nullptr;
    clp_file = static_cast<unsigned char*>(ged_u_mem_set_handle(inst.mem, GED_MEM_CLIPBOARD, block));
    clp_file_len = GlobalSize(block);
  } else {
    clp_file = nullptr;
    clp_file_len = 0;
  }
  clp_file_idx = 0;
}

// The gathering block of a descriptor, or a free one taken for it (null
// when `take` is false and it has none, or when none is free).
write_behind* behind_of(int fd, bool take) {
  if (fd < 0) return nullptr;
  write_behind* free_block = nullptr;
  for (write_behind& b : behind_blocks) {
    if (b.fd == fd) return &b;
    if (b.fd < 0 && free_block == nullptr) free_block = &b;
  }
  if (!take || free_block == nullptr) return nullptr;
  free_block->fd = fd;
  free_block->bytes.clear();
  free_block->bytes.reserve(kWriteBehind);
  return free_block;
}

// Forgets a descriptor's gathered bytes.
void drop_behind_of(int fd) {
  if (write_behind* b = behind_of(fd, false)) {
    b->fd = -1;
    b->bytes.clear();
  }
}

// Writes a descriptor's gathered bytes to its file.
void flush_behind(io_inst& inst, io_channel& ch, ged_io_channel channel) {
  write_behind* b = behind_of(ch.fd, false);
  if (b == nullptr || b->bytes.empty()) return;
  const std::size_t n = b->bytes.size();
  if (ch.abandoned) {
    // Closing or positioning an abandoned channel writes nothing more.
    b->bytes.clear();
    return;
  }
  bool ok = ge_write(ch.fd, b->bytes.data(), n) == static_cast<ssize_t>(n);
  b->bytes.clear();
  if (!ok) ch.abandoned = true;
  ged_u_err_haveto(inst.err, ok, GED_ST_FILE_WRITE, channel);
}

// Writes one buffer's worth of bytes (the buffer's own, or a full buffer's
// worth straight from the caller) as writing the buffer would.
void write_block_from(io_inst& inst, io_channel& ch, ged_io_channel channel, const unsigned char* bytes, int count) {
  const bool gathered = channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL;
  write_behind* b = ch.abandoned || !gathered ? nullptr : behind_of(ch.fd, true);
  if (b != nullptr) {
    if (b->bytes.size() + static_cast<std::size_t>(count) > kWriteBehind) flush_behind(inst, ch, channel);
    b->bytes.insert(b->bytes.end(), bytes, bytes + count);
    return;
  }
  bool ok = !ch.abandoned && ge_write(ch.fd, bytes, static_cast<std::size_t>(count)) == count;
  if (!ok) ch.abandoned = true;
  ged_u_err_haveto(inst.err, ok, GED_ST_FILE_WRITE, channel);
}

void write_block(io_inst& inst, io_channel& ch, ged_io_channel channel, int count) {
  write_block_from(inst, ch, channel, io_buffer, count);
}

// Ends a file channel: a complete write replaces its target, an abandoned one
// is removed.
void finish_file(io_inst& inst, io_channel& ch, ged_io_channel channel) {
  drop_read_ahead_of(ch.fd);
  drop_behind_of(ch.fd);
  if (ch.fd >= 0) ge_close(ch.fd);
  ch.fd = -1;
  bool replace = ch.mode == GED_IO_WRITE && !ch.abandoned;
  bool renamed = true;
  if (ch.mode == GED_IO_WRITE) {
    if (replace) renamed = ge_rename(ch.temp, ch.name) == 0;
    if (!replace || !renamed) ge_remove(ch.temp);
    ch.temp[0] = '\0';
  }
  ch.mode = GED_IO_CLOSED;
  ch.abandoned = false;
  ged_u_err_haveto(inst.err, renamed, GED_ST_FILE_WRITE, channel);
}

int read_signature(int fd, int* version, const char* sig16, int compare16, const char* sig32) {
  char head[18];
  if (ge_read(fd, head, 18) != 18) return 1;
  if (std::memcmp(head, sig16, static_cast<std::size_t>(compare16)) == 0) {
    *version = -2;
    return 0;
  }
  char prefix[8];
  char sig[24];
  if (ge_lseek(fd, 0, SEEK_SET) != 0 || ge_read(fd, prefix, 8) != 8 || ge_read(fd, sig, 24) != 24) return 1;
  if (std::memcmp(sig, sig32, 24) == 0) {
    *version = -1;
    return 0;
  }
  return ge_lseek(fd, 0, SEEK_SET) == 0 ? 2 : 1;
}

int write_signature(int fd, int version, const char* sig16, const unsigned char* prefix, const char* sig32) {
  if (version == -2) return ge_write(fd, sig16, 18) == 18 ? 0 : 1;
  if (ge_write(fd, prefix, 8) != 8) return 1;
  return ge_write(fd, sig32, 24) == 24 ? 0 : 1;
}

}  // namespace

void ged_u_io_init() { inst_list.clear(); }
void ged_u_io_end() {}

ged_io_id ged_u_io_create_inst(ged_err_id err, ged_mem_id mem) {
  ged_io_id id = inst_list.create();
  io_inst& inst = inst_of(id);
  inst.err = err;
  inst.mem = mem;
  return id;
}

void ged_u_io_delete_inst(ged_io_id id) {
  ged_u_io_abandon_writes(id);
  for (int c = 0; c < GED_IO_CHANNELS; ++c) ged_u_io_close_file(id, c);
  inst_list.release(id);
}

void ged_u_io_set_file_name(ged_io_id id, ged_io_channel channel, const char* name) {
  ge_strncpy(inst_of(id).channels[channel].name, name, GED_IO_NAME_SIZE);
}

const char* ged_u_io_get_file_name(ged_io_id id, ged_io_channel channel) { return inst_of(id).channels[channel].name; }

int ged_u_io_get_mode(ged_io_id id, ged_io_channel channel) { return inst_of(id).channels[channel].mode; }

int ged_u_io_is_orcad_file(ged_io_id id, ged_io_channel channel) {
  return channel == GED_IO_DRAWING && has_extension(inst_of(id).channels[channel].name, ge_get_file_ext(GE_FT_SCH))
             ? 1
             : 0;
}

int ged_u_io_open_file(ged_io_id id, ged_io_channel channel, int mode, std::intptr_t* argument) {
  io_inst& inst = inst_of(id);
  ged_u_err_must(inst.err, channel >= 0 && channel < GED_IO_CHANNELS, GED_ST_INTERNAL_UTIL, "ged_u_io_open_file");
  io_channel& ch = inst.channels[channel];
  bool orcad = ged_u_io_is_orcad_file(id, channel) != 0;
  ged_u_err_must(inst.err, ch.mode == GED_IO_CLOSED, GED_ST_INTERNAL_UTIL, "ged_u_io_open_file: channel open");
  settle_extension(ch, channel, mode, orcad);
  ch.abandoned = false;
  if (channel == GED_IO_CLIPBOARD) {
    open_clipboard(inst, mode, argument);
  } else {
    ch.fd = open_fd(ch, channel, mode);
    ged_u_err_haveto(inst.err, ch.fd >= 0, GED_ST_FILE_OPEN, channel);
  }
  ch.mode = mode;
  empty_buffer();
  if (channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL) open_drawing_header(inst, ch, channel, mode, orcad, argument);
  if (channel == GED_IO_LIBRARY) return open_library_header(inst, ch, mode, argument);
  return 1;
}

void ged_u_io_close_file(ged_io_id id, ged_io_channel channel) {
  io_inst& inst = inst_of(id);
  ged_u_err_must(inst.err, channel >= 0 && channel < GED_IO_CHANNELS, GED_ST_INTERNAL_UTIL, "ged_u_io_close_file");
  io_channel& ch = inst.channels[channel];
  if (ch.mode == GED_IO_WRITE && !ch.abandoned) {
    ged_u_io_write_file_end(id, channel);
  } else {
    empty_buffer();
  }
  if (ch.mode == GED_IO_CLOSED) return;
  if (channel == GED_IO_CLIPBOARD) {
    // A block nobody took over after a failed write is freed; otherwise it
    // belongs to whoever took or handed in its handle.
    if (ch.mode == GED_IO_WRITE && ch.abandoned) {
      ged_u_mem_free(inst.mem, GED_MEM_CLIPBOARD);
    } else {
      ged_u_mem_clear_handle(inst.mem, GED_MEM_CLIPBOARD);
    }
    clp_file = nullptr;
    clp_file_len = clp_file_idx = 0;
    ch.mode = GED_IO_CLOSED;
    ch.abandoned = false;
    return;
  }
  finish_file(inst, ch, channel);
}

void ged_u_io_abandon_writes(ged_io_id id) {
  for (io_channel& ch : inst_of(id).channels)
    if (ch.mode == GED_IO_WRITE) ch.abandoned = true;
}

void ged_u_io_seek_file(ged_io_id id, ged_io_channel channel, long offset) {
  io_channel& ch = open_channel(id, channel, "ged_u_io_seek_file");
  io_inst& inst = inst_of(id);
  if (channel == GED_IO_CLIPBOARD) {
    if (static_cast<std::size_t>(offset) <= clp_file_len) clp_file_idx = static_cast<std::size_t>(offset);
    return;
  }
  if (channel == GED_IO_TEXT) return;
  if (ch.mode == GED_IO_WRITE) ged_u_io_write_file_end(id, channel);
  drop_read_ahead_of(ch.fd);
  ged_u_err_haveto(inst.err, ge_lseek(ch.fd, offset, SEEK_SET) == offset, GED_ST_FILE_READ, channel);
  empty_buffer();
  if (ch.mode == GED_IO_READ) prime(inst, ch, channel);
}

void ged_u_io_read_file(ged_io_id id, ged_io_channel channel, void* target, std::size_t count) {
  // The usual case of a record's fields, as ged_u_io_read_file_some takes it.
  if ((channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL) && count < static_cast<std::size_t>(bytes_in_io_buf)) {
    open_channel(id, channel, "ged_u_io_read_file");
    std::memcpy(target, io_buffer + buf_idx, count);
    buf_idx += static_cast<int>(count);
    bytes_in_io_buf -= static_cast<int>(count);
    return;
  }
  ged_u_io_read_file_some(id, channel, target, count);
}

std::size_t ged_u_io_file_size(ged_io_id id, ged_io_channel channel) {
  if (channel < 0 || channel >= GED_IO_CHANNELS || channel == GED_IO_CLIPBOARD) return 0;
  const io_channel& ch = inst_of(id).channels[channel];
  struct stat st {};
  if (ch.mode == GED_IO_CLOSED || ch.fd < 0 || fstat(ch.fd, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

const unsigned char* ged_u_io_take_buffered(ged_io_id id, ged_io_channel channel, std::size_t count) {
  // The condition of ged_u_io_read_file's usual case.
  if ((channel != GED_IO_DRAWING && channel != GED_IO_SYMBOL) || count >= static_cast<std::size_t>(bytes_in_io_buf))
    return nullptr;
  open_channel(id, channel, "ged_u_io_read_file");
  const unsigned char* taken = io_buffer + buf_idx;
  buf_idx += static_cast<int>(count);
  bytes_in_io_buf -= static_cast<int>(count);
  return taken;
}

const unsigned char* ged_u_io_peek_buffered(ged_io_id id, ged_io_channel channel, std::size_t* count) {
  *count = 0;
  if (channel != GED_IO_DRAWING && channel != GED_IO_SYMBOL) return nullptr;
  open_channel(id, channel, "ged_u_io_peek_buffered");
  *count = bytes_in_io_buf > 0 ? static_cast<std::size_t>(bytes_in_io_buf) : 0;
  return io_buffer + buf_idx;
}

std::size_t ged_u_io_read_file_some(ged_io_id id, ged_io_channel channel, void* target, std::size_t count) {
  io_channel& ch = open_channel(id, channel, "ged_u_io_read_file");
  auto* out = static_cast<unsigned char*>(target);
  const std::size_t wanted = count;
  if (channel != GED_IO_CLIPBOARD && channel != GED_IO_TEXT && count < static_cast<std::size_t>(bytes_in_io_buf)) {
    std::memcpy(out, io_buffer + buf_idx, count);
    buf_idx += static_cast<int>(count);
    bytes_in_io_buf -= static_cast<int>(count);
    return wanted;
  }
  if (channel == GED_IO_CLIPBOARD) {
    // A block cut short reads its last bytes and zeros past them, as a file
    // does, and is then at its end: the reader's next label is "none", so
    // a record loop ends instead of reading the same record for ever.
    std::size_t n = std::min(count, clp_file_len - clp_file_idx);
    std::memcpy(out, clp_file + clp_file_idx, n);
    std::memset(out + n, 0, count - n);
    clp_file_idx += n;
    return n;
  }
  if (channel == GED_IO_TEXT) return 0;
  while (true) {
    if (count < static_cast<std::size_t>(bytes_in_io_buf)) {
      std::memcpy(out, io_buffer + buf_idx, count);
      buf_idx += static_cast<int>(count);
      bytes_in_io_buf -= static_cast<int>(count);
      return wanted;
    }
    std::memcpy(out, io_buffer + buf_idx, static_cast<std::size_t>(bytes_in_io_buf));
    out += bytes_in_io_buf;
    count -= static_cast<std::size_t>(bytes_in_io_buf);
    prime(inst_of(id), ch, channel);
    if (bytes_in_io_buf == 0 || count == 0) return wanted - count;
  }
}

void ged_u_io_write_file(ged_io_id id, ged_io_channel channel, const void* source, std::size_t count) {
  io_channel& ch = open_channel(id, channel, "ged_u_io_write_file");
  const auto* in = static_cast<const unsigned char*>(source);
  if (channel != GED_IO_CLIPBOARD && count < static_cast<std::size_t>(GED_IO_BUFFER_SIZE - buf_idx)) {
    std::memcpy(io_buffer + buf_idx, in, count);
    buf_idx += static_cast<int>(count);
    return;
  }
  io_inst& inst = inst_of(id);
  if (channel == GED_IO_CLIPBOARD) {
    while (clp_file_idx + count >= clp_file_len) {
      clp_file = static_cast<unsigned char*>(ged_u_mem_alloc(inst.mem, GED_MEM_CLIPBOARD, 2));
      clp_file_len = ged_u_mem_get_size(inst.mem, GED_MEM_CLIPBOARD);
    }
    std::memcpy(clp_file + clp_file_idx, in, count);
    clp_file_idx += count;
    return;
  }
  while (count > 0) {
    std::size_t room = static_cast<std::size_t>(GED_IO_BUFFER_SIZE - buf_idx);
    if (buf_idx == 0 && count > room) {
      // A full buffer's worth with the buffer empty goes on without passing
      // through it: the same bytes, in the same blocks.
      write_block_from(inst, ch, channel, in, GED_IO_BUFFER_SIZE);
      in += GED_IO_BUFFER_SIZE;
      count -= GED_IO_BUFFER_SIZE;
      continue;
    }
    if (count < room) {
      std::memcpy(io_buffer + buf_idx, in, count);
      buf_idx += static_cast<int>(count);
      return;
    }
    std::memcpy(io_buffer + buf_idx, in, room);
    in += room;
    count -= room;
    buf_idx = 0;
    write_block(inst, ch, channel, GED_IO_BUFFER_SIZE);
  }
}

void ged_u_io_write_file_end(ged_io_id id, ged_io_channel channel) {
  io_channel& ch = open_channel(id, channel, "ged_u_io_write_file_end");
  if (!is_file_channel(channel)) return;
  if (buf_idx != 0) {
    int count = buf_idx;
    buf_idx = 0;
    write_block(inst_of(id), ch, channel, count);
  }
  flush_behind(inst_of(id), ch, channel);
}

void ged_swap_bytes(void* buffer, int size) {
  if (buffer == nullptr) return;
  auto* b = static_cast<unsigned char*>(buffer);
  for (int i = 0, j = size - 1; i < j; ++i, --j) std::swap(b[i], b[j]);
}

void ged_u_io_read_bytes(ged_io_id id, ged_io_channel channel, void* target, int size, int count) {
  std::memset(target, 0, static_cast<std::size_t>(size));
  auto* out = static_cast<unsigned char*>(target);
  bool buffered = (channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL || channel == GED_IO_LIBRARY) &&
                  count < bytes_in_io_buf && inst_of(id).channels[channel].mode == GED_IO_READ;
  if (buffered) {
    // The usual case: the bytes are in the buffer already.
    for (int i = 0; i < count; ++i) out[i] = io_buffer[buf_idx + i];
    buf_idx += count;
    bytes_in_io_buf -= count;
  } else {
    ged_u_io_read_file(id, channel, target, static_cast<std::size_t>(count));
  }
  if constexpr (std::endian::native == std::endian::big) ged_swap_bytes(target, size);
}

void ged_u_io_write_bytes(ged_io_id id, ged_io_channel channel, void* source, int size) {
  if constexpr (std::endian::native == std::endian::big) ged_swap_bytes(source, size);
  ged_u_io_write_file(id, channel, source, static_cast<std::size_t>(size));
}

std::size_t ged_u_io_bytes_left(ged_io_channel channel) {
  if (channel == GED_IO_CLIPBOARD) return clp_file_len - clp_file_idx;
  return static_cast<std::size_t>(bytes_in_io_buf);
}

int ged_u_io_get_label(ged_io_channel channel) {
  if (channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL) return bytes_in_io_buf > 0 ? io_buffer[buf_idx] : GED_IO_NO_LABEL;
  if (channel == GED_IO_CLIPBOARD) return clp_file_idx < clp_file_len ? clp_file[clp_file_idx] : GED_IO_NO_LABEL;
  return GED_IO_NO_LABEL;
}

bool ged_u_io_is_label(ged_io_id id, ged_io_channel channel, int label, bool required) {
  bool found = ged_u_io_get_label(channel) == label;
  if (!found && required) ged_u_err_haveto(inst_of(id).err, false, GED_ST_FILE_CONTENT, channel);
  return found;
}

bool ged_u_io_read_label(ged_io_id id, ged_io_channel channel, int label, bool required) {
  if (!ged_u_io_is_label(id, channel, label, required)) return false;
  if ((channel == GED_IO_DRAWING || channel == GED_IO_SYMBOL) && bytes_in_io_buf > 1) {
    // The label byte is buffered: it is passed over as reading it would.
    open_channel(id, channel, "ged_u_io_read_file");
    ++buf_idx;
    --bytes_in_io_buf;
    return true;
  }
  unsigned char byte = 0;
  ged_u_io_read_file(id, channel, &byte, 1);
  return true;
}

bool ged_u_io_file_exist(const char* path) { return path != nullptr && ge_access(path, 0) == 0; }

int ged_u_io_read_orc_header(int fd, int* version) {
  return read_signature(fd, version, kOrcSchematic16, 18, kOrcSchematic32);
}

int ged_u_io_read_lib_header(int fd, int* version) {
  return read_signature(fd, version, kOrcLibrary16, 17, kOrcLibrary32);
}

int ged_u_io_write_orc_header(int fd, int version) {
  return write_signature(fd, version, kOrcSchematic16, kOrcSchematicPrefix, kOrcSchematic32);
}

int ged_u_io_write_lib_header(int fd, int version) {
  return write_signature(fd, version, kOrcLibrary16, kOrcLibraryPrefix, kOrcLibrary32);
}
