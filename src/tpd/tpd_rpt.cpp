// The checker's message log in the report file.  The messages land right
// after the last compiler message when the report's second page is the
// compiler's message page, else on a page of their own after the first
// page; a log inserted by an earlier run is replaced.  The new report is
// written to <design>.rrr and renamed over the old one, so a failure leaves
// the old report as it was.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "genlib/ge_path.h"
#include "tpd/tpd_internal.h"
#include "mw/mw_file.h"

namespace {

constexpr std::string_view kCompilerHeading = "** PROJECT COMPILATION MESSAGES **";
constexpr std::string_view kTimingHeading = "** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **";

// The end of the line that starts at pos (after its line break).
std::size_t line_end(std::string_view text, std::size_t pos) {
  const std::size_t nl = text.find('\n', pos);
  return nl == std::string_view::npos ? text.size() : nl + 1;
}

bool starts_with(std::string_view text, std::size_t pos, std::string_view prefix) {
  return text.substr(pos, prefix.size()) == prefix;
}

// copy_until_ff: the offset after the first line beginning with a form
// feed, or the end of the text.
std::size_t copy_until_ff(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size(); pos = line_end(text, pos))
    if (text[pos] == '\f') return line_end(text, pos);
  return text.size();
}

// What find_timing_messages_position learns of the section at start.
struct section_scan {
  bool compiler = false;  // the compiler's message heading is in it
  bool timing = false;    // an earlier timing-driven log is in it
  std::size_t keep_end;   // after the last non-empty line before the timing heading
  std::size_t resume;     // after the section's form-feed line (or the end)
};

section_scan find_timing_messages_position(std::string_view text, std::size_t start) {
  section_scan s{false, false, start, text.size()};
  for (std::size_t pos = start; pos < text.size();) {
    const std::size_t end = line_end(text, pos);
    if (starts_with(text, pos, kCompilerHeading)) s.compiler = true;
    if (starts_with(text, pos, kTimingHeading)) s.timing = true;
    if (text[pos] == '\f') {
      s.resume = end;
      break;
    }
    if (!s.timing && text.substr(pos, end - pos) != "\n") s.keep_end = end;
    pos = end;
  }
  return s;
}

bool read_file(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

bool write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

tpd_insertion tpd_insert_log(std::string_view report, const std::vector<std::string>& log,
                             std::string_view report_path) {
  tpd_insertion r;
  const std::size_t start = copy_until_ff(report);
  const section_scan s = find_timing_messages_position(report, start);
  // Where a log of an earlier run stands, the lines before its heading stay
  // (the page header of a page of its own among them); its lines go.
  const bool replace = s.compiler || s.timing;
  r.removed_begin = replace ? s.keep_end : start;
  r.removed_end = replace ? s.resume : start;
  if (!replace) {
    const std::string path(report_path);
    std::vector<char> line(path.size() + 96);
    std::snprintf(line.data(), line.size(), "%-19s%59s\n", "Project Information", path.c_str());
    r.inserted += line.data();
  }
  r.inserted += "\n";
  r.inserted += kTimingHeading;
  r.inserted += "\n\n";
  for (const std::string& entry : log) r.inserted += entry + "\n";
  r.inserted += "\n\f\n";
  r.text.reserve(report.size() + r.inserted.size());
  r.text.append(report.substr(0, r.removed_begin));
  r.text += r.inserted;
  r.text.append(report.substr(r.removed_end));
  return r;
}

void tpd_write_log_to_rpt_file(const char* report_path) {
  if (report_path != nullptr && !tpd_log.empty()) {
    std::string report;
    char temporary[TPD_NAME_SIZE] = "";
    ge_get_src_path(temporary, ge_get_design_name(), "rrr");
    if (read_file(report_path, &report)) {
      const tpd_insertion r = tpd_insert_log(report, tpd_log, report_path);
      if (!write_file(temporary, r.text) || mw_put_file(temporary, report_path) != 0) std::remove(temporary);
    }
  }
  tpd_log.clear();
}
