// A whole-file write fed in pieces, which leaves a file that already holds
// the bytes unwritten (ge_file.h has the write of a file whole).
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <memory>
#include <string>

#include "genlib/ge_file.h"

// A whole-file write of path fed in large pieces (a channel file's
// transitions), which writes nothing while the pieces repeat the bytes of
// the file already at path: at the first piece that differs the temporary
// file is made, the bytes matched so far are copied into it from the old
// file, and the rest is written to it.  finish() then keeps the old file
// (its modification time set to now) when it held exactly these bytes and
// could stay as ge_write_file_whole would keep it, or else renames the
// temporary file over it.  A write that fails or is never finished leaves
// path as it was and removes the temporary file.  A device or FIFO at path
// is written straight, and a directory or other target refused, as
// ge_write_file_whole does.
class ge_whole_file_writer {
 public:
  ge_whole_file_writer(std::string path, ge_replaced_file replaced);
  ~ge_whole_file_writer();
  ge_whole_file_writer(const ge_whole_file_writer&) = delete;
  ge_whole_file_writer& operator=(const ge_whole_file_writer&) = delete;

  // Adds the pieces' bytes; false once a write has failed.
  bool write(const struct iovec* pieces, int count);
  // 0 when path now holds every byte added, else the errno of the failure.
  int finish();

 private:
  bool match(const char* data, std::size_t n);
  bool read_ahead();
  bool diverge();
  bool write_temp(const struct iovec* pieces, int count);
  bool keep_old();
  bool open_temp();
  void drop_temp();
  void rename_temp();

  std::string path_;
  std::string temp_;
  ge_replaced_file replaced_;
  int old_ = -1;  // the file at path, while the bytes added match it
  off_t old_size_ = 0;
  off_t matched_ = 0;      // bytes added, all equal to the old file's first ones
  off_t window_at_ = 0;    // where in the old file the bytes in buffer_ start
  off_t window_size_ = 0;  // how many there are
  int temp_fd_ = -1;
  bool temp_made_ = false;  // the temporary file exists and is to go
  bool direct_ = false;     // path is a device or FIFO: temp_fd_ is path itself
  int error_ = 0;
  std::unique_ptr<char[]> buffer_;
};
