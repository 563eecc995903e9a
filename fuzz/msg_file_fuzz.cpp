// Reads arbitrary bytes as a project's message file: every module's entry is
// restored and the select command's source list built; nothing may crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return 1; }

// The first call also sets the source path and the message box hook, so it has to come before any
// msg call.
const std::string& project_dir() {
  static std::string dir = [] {
    const std::string made = qls_scratch::scratch_dir();
    setenv("QUELLIS_INI", made.c_str(), 1);
    ge_set_src_path((made + "/fuzz.tdf").c_str());
    MwSetMessageBoxHook(quiet_box);
    return made;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = project_dir() + "/fuzz.mmf";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  // This fixed header precedes every input, so the fuzzed bytes start at offset 8 of the file.
  static const char header[8] = {'M', 'M', 'F', 0, 0, 0, 2, 0};
  std::fwrite(header, 1, sizeof header, file);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // Each module reads the same file into a newly zeroed list, which is freed before the next one,
  // so no entry carries over.
  for (int module : {2, 25, 47}) {
    msg_error_struct list{};
    msg_restore_error_list(nullptr, path.c_str(), module, nullptr, &list);
    msg_free_error_structure(&list, 0);
  }
  // Built even when nothing was restored above, since it works from the file and not from those
  // lists.
  msg_source* sources = msg_create_source_list(path.c_str());
  msg_free_source_list(&sources);
  return 0;
}
