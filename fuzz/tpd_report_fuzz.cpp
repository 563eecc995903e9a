// The checker's message log inserted into an arbitrary report file: no read
// outside the report, the first page kept whole, and no line outside the
// replaced timing-driven messages lost or doubled (only empty lines, the
// section's form-feed line and an earlier log's lines are dropped).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tpd/tpd_internal.h"

namespace {

std::size_t after_first_form_feed(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    if (text[pos] == '\f') return end;
    pos = end;
  }
  return text.size();
}

// Whether the removed lines are only empty lines, a closing form-feed line
// and whatever follows an earlier timing-driven heading.
bool only_replaceable_lines(std::string_view removed) {
  for (std::size_t pos = 0; pos < removed.size();) {
    const std::size_t nl = removed.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? removed.size() : nl + 1;
    const std::string_view line = removed.substr(pos, end - pos);
    if (line.substr(0, 48) == "** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **") return true;
    if (line != "\n" && !(line[0] == '\f' && end == removed.size())) return false;
    pos = end;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string report(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> log = {"Warning: one", "Info: two"};
  const tpd_insertion r = tpd_insert_log(report, log, "/project/top.rpt");
  if (r.removed_begin > r.removed_end || r.removed_end > report.size()) std::abort();
  if (r.removed_begin < after_first_form_feed(report)) std::abort();
  if (r.text != report.substr(0, r.removed_begin) + r.inserted + report.substr(r.removed_end)) std::abort();
  if (!only_replaceable_lines(
          std::string_view(report).substr(r.removed_begin, r.removed_end - r.removed_begin)))
    std::abort();
  if (r.inserted.find("Warning: one\nInfo: two\n\n\f\n") == std::string::npos) std::abort();
  return 0;
}
