// The schematic extractor's netlist output: the program file header, then
// the writer's bytes in blocks of 2,048.  The bytes go to a temporary file
// beside the netlist's path, which takes the path's place only once the
// file was closed complete; a netlist abandoned by a failure leaves nothing
// behind.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "g2cw/g2c_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "mw/mw_file.h"

namespace {

constexpr std::size_t kBufferSize = 2048;
constexpr int kNameSize = 1025;

char cnf_file_name[kNameSize] = "";
std::string temporary_name;
int cnf_file = -1;
int cnf_file_open_flag = 0;
unsigned char io_buffer[kBufferSize];
std::size_t buf_idx = 0;

std::string temporary_of(const char* path) { return std::string(path) + ".tmp"; }

bool write_all(int fd, const void* data, std::size_t length) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (length > 0) {
    const ssize_t n = ::write(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The 8-byte program file header of a netlist file: the upper-case
// extension, NUL-padded, and the version, little-endian.
bool write_header(int fd) {
  unsigned char header[8] = {};
  const char* ext = ge_get_file_ext(GE_FT_CNF);
  for (int i = 0; i < 6 && ext[i] != '\0'; ++i)
    header[i] = static_cast<unsigned char>(ext[i] >= 'a' && ext[i] <= 'z' ? ext[i] - 'a' + 'A' : ext[i]);
  const unsigned version = ge_file_data[GE_FT_CNF].written;
  header[6] = static_cast<unsigned char>(version & 0xFF);
  header[7] = static_cast<unsigned char>(version >> 8);
  return write_all(fd, header, sizeof header);
}

void flush_block() {
  if (!write_all(cnf_file, io_buffer, buf_idx)) g2c_u_err_must(0, '#', cnf_file_name);
  buf_idx = 0;
}

}  // namespace

void g2c_u_io_init() {
  buf_idx = 0;
  cnf_file_open_flag = 0;
  cnf_file = -1;
  cnf_file_name[0] = '\0';
  temporary_name.clear();
}

void g2c_u_io_set_cnf_file_name(const char* path) { ge_strncpy(cnf_file_name, path, kNameSize); }

const char* g2c_u_io_get_cnf_file_name() { return cnf_file_name; }

void g2c_u_io_open_cnf_file() {
  temporary_name = temporary_of(cnf_file_name);
  cnf_file = ::open(temporary_name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (cnf_file < 0) g2c_u_err_must(0, '!', cnf_file_name);
  cnf_file_open_flag = 1;
  buf_idx = 0;
  if (!write_header(cnf_file)) g2c_u_err_must(0, '#', cnf_file_name);
}

void g2c_u_io_write_cnf_file(const void* data, std::size_t length) {
  if (!cnf_file_open_flag) g2c_u_err_must(0, '7');
  const auto* p = static_cast<const unsigned char*>(data);
  while (length > 0) {
    const std::size_t n = std::min(length, kBufferSize - buf_idx);
    std::memcpy(io_buffer + buf_idx, p, n);
    buf_idx += n;
    p += n;
    length -= n;
    if (buf_idx == kBufferSize) flush_block();
  }
}

void g2c_u_io_close_cnf_file() {
  if (!cnf_file_open_flag) return;
  flush_block();
  const bool closed = ::close(cnf_file) == 0;
  cnf_file = -1;
  cnf_file_open_flag = 0;
  if (!closed || mw_put_file(temporary_name.c_str(), cnf_file_name) != 0) {
    ::unlink(temporary_name.c_str());
    g2c_u_err_must(0, '#', cnf_file_name);
  }
  temporary_name.clear();
}

void g2c_u_io_end() {
  if (cnf_file_open_flag) {
    ::close(cnf_file);
    ::unlink(temporary_name.c_str());
  }
  g2c_u_io_init();
}
