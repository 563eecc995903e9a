// The byte level of the channel-file format: an output that streams to a
// file or collects a clipboard block, and an input over a file or a block.
// Every number is little-endian on every host.
#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_whole_file.h"
#include "scaw/sca_internal.h"

// n bytes of a number, low byte first, and back.
void sca_put_le(std::uint8_t* p, std::uint64_t v, int n);
std::uint64_t sca_get_le(const std::uint8_t* p, int n);

// Bytes of a text in the format: its length word, the characters, a NUL.
inline std::uint64_t sca_text_size(const std::string& s) { return 2 + s.size() + 1; }

class sca_output {
 public:
  // Into a whole-file write, flushed as the buffer fills; null: everything
  // stays in memory.
  explicit sca_output(ge_whole_file_writer* file = nullptr);

  void bytes(const void* data, std::size_t n);
  void word(std::uint32_t v);  // the low 16 bits
  void dword(std::uint32_t v);
  void time(sca_time t);
  // A text; one of more than 65534 characters cannot be stored (27).
  void text(const std::string& s);
  // A section head: tag and body length (27 when the length passes 32 bits).
  void section(std::uint16_t tag, std::uint64_t length);
  void transitions(const scf_transition* list, std::size_t n);
  // Transitions that stay where they lie until the output is flushed (a
  // model's pages, which a save does not change): a file's output writes
  // them from there instead of copying them.
  void page_transitions(const scf_transition* list, std::size_t n);
  // The first failure, 0 when none.
  sca_error_code error() const { return error_; }
  void fail(sca_error_code rc) {
    if (error_ == SCA_OK) error_ = rc;
  }
  // Writes what is buffered to the file: false when that fails.
  bool flush();
  const std::vector<std::uint8_t>& buffer() const { return buf_; }

 private:
  // Into a file, the pieces gathered so far: a run of the buffer's bytes,
  // or page transitions where they lie, written together by one writev.
  void gather(const void* data, std::size_t n);

  ge_whole_file_writer* file_;
  std::vector<std::uint8_t> buf_;
  std::vector<iovec> pieces_;
  std::size_t gathered_ = 0;  // bytes in pieces_
  sca_error_code error_ = SCA_OK;
};

class sca_input {
 public:
  // A file of the given size, read from its current position.
  sca_input(std::FILE* file, std::uint64_t size);
  // size bytes in memory.
  sca_input(const std::uint8_t* data, std::size_t size);

  // 0; SCA_END_OF_DATA when nothing is left; SCA_DAMAGED when fewer than n bytes are.
  sca_error_code bytes(void* out, std::size_t n);
  sca_error_code word(std::uint16_t* v);
  sca_error_code sword(std::int16_t* v);
  sca_error_code dword(std::uint32_t* v);
  sca_error_code time(sca_time* t);
  // A text: its length word, then the characters ending in their NUL (31 without it).
  sca_error_code text(std::string* s);
  // `length` bytes holding `count` texts each ending in a NUL (31 when they do not).
  sca_error_code name_block(std::uint64_t length, std::size_t count, std::vector<std::string>* names);
  // Transitions in file order.
  sca_error_code transitions(scf_transition* out, std::size_t n);
  std::uint64_t position() const;
  std::uint64_t remaining() const { return size_ - position(); }
  // 0, or SCA_SEEK_FAILED when the position lies beyond the data.
  sca_error_code seek(std::uint64_t position);
  // True once a read asked for more bytes than were left.
  bool ran_short() const { return ran_short_; }

 private:
  // The next window of the file; false at its end.
  bool refill();

  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t window_start_ = 0;  // position of base_ in the data
  const std::uint8_t* base_ = nullptr;
  const std::uint8_t* ptr_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  // The read window of a file, filled before it is read (not cleared first:
  // a small file touches one page of it, not sixteen).
  std::unique_ptr<std::uint8_t[]> buf_;
  bool ran_short_ = false;
};

// The sections of a model in the version 4 layout, without any header (sca_write.cpp).
void sca_save_scf(sca_output& out, const scf_file_model& model);
// The section loop of versions 2 to 4 (sca_read.cpp).
sca_error_code sca_read_scf_v2(scf_file_model& model, int version, sca_input& in);
// Versions 0 and 1, after the header (sca_read_v1.cpp).
sca_error_code sca_read_scf_v1(scf_file_model& model, int version, sca_input& in);
// What both readers do last: links groups to their state-name tables, drops
// groups of mixed I/O types and counts every channel's groups (sca_read.cpp).
sca_error_code sca_check_all_alias_links(scf_file_model& model);
// Reads count transitions into the channel's pages (levels reduced to their
// low byte when mask is set): 0, 31 (data ends or the channel passes 48 bits), 32.
sca_error_code sca_read_trans_pages(sca_input& in, scf_node& node, std::uint64_t count, bool mask);
