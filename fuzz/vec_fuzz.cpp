// Reads arbitrary bytes as a vector file and converts it into a channel file
// held in memory, then writes that file out as a table file.  Every input
// converts or fails with messages; none may crash, leak, loop or report an
// internal error.  Times are capped: an input with a time of more than four
// digits, a unit of its own or a UNIT other than ns is passed over, so that no
// pattern is repeated beyond 10 us.  Each input is converted twice, once
// with the plain patterns read directly and once wholly through the grammar
// table: both must give the same result, messages and channel file.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "scaw/sca.h"
#include "support/qls_scratch.h"
#include "vec/vec.h"
#include "vec/vec_internal.h"

namespace {

int no_boxes(HWND, LPCSTR, LPCSTR, UINT) { std::abort(); }
msg_id ignore(msg_id id, ...) { return id; }
std::vector<std::string> messages;
msg_id record(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const char* text = va_arg(args, const char*);
  messages.push_back(std::to_string(id) + " " + (text != nullptr ? text : ""));
  va_end(args);
  return id;
}
int no_location(const msg_location*) { return 0; }
int go_on(int) { return 1; }

bool capped(const std::uint8_t* data, std::size_t size) {
  std::size_t digits = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const int c = data[i];
    if (std::isdigit(c)) {
      if (++digits > 4) return false;
      continue;
    }
    const bool after_digit = digits > 0;
    digits = 0;
    if (after_digit && std::strchr("mMuUsS", c) != nullptr && c != '\0') return false;
    if (i + 3 < size && std::toupper(c) == 'U' && std::toupper(data[i + 1]) == 'N' &&
        std::toupper(data[i + 2]) == 'I' && std::toupper(data[i + 3]) == 'T') {
      // Only UNIT ns is let through.
      std::size_t j = i + 4;
      while (j < size && std::isspace(data[j])) ++j;
      if (j + 2 > size || std::toupper(data[j]) != 'N' || std::toupper(data[j + 1]) != 'S' ||
          (j + 2 < size && std::isalpha(data[j + 2])))
        return false;
    }
  }
  return true;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The conversion read one way: its result, messages and the channel file written.
std::string converted(const std::string& vec, const std::string& scf, bool directly) {
  vec_read_patterns_directly = directly;
  messages.clear();
  sca_handle h = 0;
  if (sca_open_scf(nullptr, scf.c_str(), 0, &h, 0) != SCA_OK) std::abort();
  const int result = vec_convert_vector_file(h, "in.scf", vec.c_str(), record, no_location, go_on, 0);
  const bool written = result == 1 && sca_write_scf(h) == SCA_OK;
  sca_close_scf(h);
  vec_read_patterns_directly = true;
  std::string all = std::to_string(result) + "\n";
  for (const std::string& m : messages) all += m + "\n";
  return all + (written ? file_bytes(scf) : std::string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(no_boxes);
#ifdef QLS_FUZZ_BIN_DIR
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
#endif
    return true;
  }();
  (void)set;
  if (!capped(data, size)) return 0;
  const std::string vec = qls_scratch::write_input_file("in.vec", data, size);
  if (vec.empty()) return 0;
  const std::string scf = qls_scratch::scratch_dir() + "/in.scf";
  sca_handle h = 0;
  if (sca_open_scf(nullptr, scf.c_str(), 0, &h, 0) != SCA_OK) std::abort();
  if (vec_convert_vector_file(h, "in.scf", vec.c_str(), ignore, no_location, go_on, 0) == 1 &&
      sca_write_scf(h) == SCA_OK)
    vec_create_table_file(scf.c_str(), (qls_scratch::scratch_dir() + "/in.tbl").c_str(), ignore, go_on);
  sca_close_scf(h);
  const std::string again = qls_scratch::scratch_dir() + "/again.scf";
  if (converted(vec, again, true) != converted(vec, again, false)) std::abort();
  return 0;
}
