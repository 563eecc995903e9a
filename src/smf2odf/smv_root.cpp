// Driver of the state-machine converter: reads the state machine file
// section by section and writes the ODF file whole (through a temporary
// file), or not at all when the conversion fails; its one message routine.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dbb/dbb.h"
#include "errhand/eh.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_string.h"
#include "smf2odf/smv_internal.h"

int condcode = 1;

namespace {

constexpr size_t kPathSize = 1024;
constexpr size_t kTextSize = 129;
void (*registered_release)() = nullptr;
bool release_pending = false;
bool smf_opened = false;  // the conversion got as far as the ODF file

std::string with_ext(const char* design, const char* ext) {
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s", design != nullptr ? design : "");
  return ge_add_ext(path, ext);
}

// The reader's current line, shown before the message it belongs to.
void _prlb() {
  int column = 0, line = 0;
  std::string buffer = gbufline(&column, &line);
  if (buffer.empty()) return;
  if (buffer.back() == '\n') buffer.pop_back();
  char text[kTextSize];
  std::snprintf(text, sizeof text, "\nLine %d: ", line);
  std::string shown = buffer;
  if (buffer.size() > 65) {
    const size_t from = column - 32 < 0 ? 0 : static_cast<size_t>(column - 32);
    shown = buffer.substr(std::min(from, buffer.size()), 65);
  }
  ge_strncat(text, shown.c_str(), kTextSize);
  eh_msg(kSmvMLine, text);
}

// Reads the file and runs the sections; condcode tells how it went.
void convert(const std::string& smf) {
  std::FILE* in = std::fopen(smf.c_str(), "rb");
  if (in == nullptr) {
    smverr(-1, SMV_FATAL, "Can't open file '%s'", smf.c_str());
    return;
  }
  std::string text;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
  std::fclose(in);
  smf_opened = true;
  run_sections(std::move(text));
}

}  // namespace

void run_sections(std::string text) {
  init_parse_text(std::move(text));
  sm_reset_symbols();
  smvpart();
  if (condcode == 0) return;
  int code = smvbiols();
  if (condcode == 0) return;
  if (code == SMV_NETWORK) code = smvntwk();
  if (condcode == 0) return;
  if (code == SMV_EQUATIONS) code = smveqns();
  if (condcode == 0) return;
  if (code == SMV_MACHINE || code == SMV_T_TAB) {
    while (condcode != 0 && code != SMV_END) {
      if (code == SMV_MACHINE) code = smvsmach();
      else if (code == SMV_T_TAB) code = smptt();
      else smverr(-1, SMV_FATAL, "Unrecognized section");
    }
  } else if (code != SMV_END) {
    smverr(-1, SMV_FATAL, "Unrecognized section");
  }
  if (condcode == 0) return;
  smvciols();
  smvcadf();
}

int smv_convert_text(std::string text, std::string* odf) {
  smv_register_string_table();
  condcode = 1;
  smv_out_reset();
  smv_machine_reset();
  term_error();
  run_sections(std::move(text));
  if (release_pending && registered_release != nullptr) registered_release();
  term_error();
  if (odf != nullptr) *odf = condcode != 0 ? odf_text : "";
  const int result = condcode;
  smv_cleanup();
  return result;
}

int smverr(int code, int flags, const char* format, ...) {
  if (code >= 0) return code;
  if ((flags & SMV_SHOW) != 0) {
    _prlb();
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    eh_msg(kSmvEText, text);
  }
  if ((flags & SMV_ABORT) != 0) {
    // The registered lists go when the conversion unwinds, not under the
    // feet of the reader that reported.
    release_pending = registered_release != nullptr;
    condcode = 0;
  }
  return code;
}

void init_error(void (*release)()) { registered_release = release; }

void term_error() {
  registered_release = nullptr;
  release_pending = false;
}

int smverter(const char* design_path) {
  smv_register_string_table();
  condcode = 1;
  smv_out_reset();
  smv_machine_reset();
  term_error();
  init_parse_text("");
  smf_opened = false;
  const std::string smf = with_ext(design_path, ".smf");
  const std::string odf = with_ext(design_path, ".odf");
  convert(smf);
  if (release_pending && registered_release != nullptr) registered_release();
  term_error();
  if (condcode != 0) {
    const int failed = ge_write_file_whole(odf, "wb", [](std::FILE* f) {
      return std::fwrite(odf_text.data(), 1, odf_text.size(), f) == odf_text.size();
    });
    if (failed != 0) smverr(-1, SMV_FATAL, "I/O error");
  } else if (smf_opened) {
    // A failed conversion leaves no ODF file to be taken for its result.
    std::remove(odf.c_str());
  }
  const int result = condcode;
  if (result == 1) {
    smv_cleanup();
    dbb_advance_meter(1, 1, 1, 1);
  }
  return result;
}

void smv_cleanup() {
  smv_machine_reset();
  smv_out_reset();
  init_parse_text("");
  term_error();
}

int smv_DllEntry() { return 1; }

int smv_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 56, 0x8000, 0x8000, "smv");
  return 1;
}

int smv_qls_init(HWND, HWND, HINSTANCE) { return 1; }
