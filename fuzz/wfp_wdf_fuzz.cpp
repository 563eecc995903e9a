// The waveform design converter on waveform designs decoded from arbitrary
// bytes: the first byte gives the number of channels (1 to 8); each channel
// takes a byte of I/O type and node type, a byte naming its clock, clear
// and preset among the channels (or none), a byte of level count, and that
// many (duration, level) byte pairs, levels 0, 1, X, Z or one of four state
// names; the rest places separators.  The design is written through the
// channel-file library into a scratch file and converted; messages go
// through the compiler layer without a shell, a fatal one ends the run at
// its catch point.  Nothing may read outside its tables, loop for ever or
// leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "errhand/eh.h"
#include "gedw/ged.h"
#include "giow/gio.h"
#include "scaw/sca.h"
#include "wfpw/wfp.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  int next() { return at < size ? data[at++] : 0; }
};

std::string scratch(const char* ext) {
  return std::string(P_tmpdir) + "/fuzz_wfp_" + std::to_string(getpid()) + ext;
}

bool write_design(Input& in, const std::string& path) {
  sca_handle h = 0;
  if (sca_open_scf(nullptr, path.c_str(), 0, &h, 1) != SCA_OK) return false;
  bool ok = sca_begin_read(h) == SCA_OK && sca_begin_edit(h) == SCA_OK;
  constexpr sca_time kEnd = 4096;
  if (ok) ok = sca_set_channel_end_time_no_ext(h, kEnd) == SCA_OK;
  std::int16_t states[4] = {};
  static const char* const kStates[4] = {"S0", "S1", "S2", "S3"};
  for (int k = 0; ok && k < 4; ++k) {
    std::int32_t v = 0;
    ok = sca_create_node_value_alias(h, kStates[k], &v) == SCA_OK;
    states[k] = static_cast<std::int16_t>(v);
  }
  const int channels = ok ? 1 + in.next() % 8 : 0;
  for (int c = 0; c < channels; ++c) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "n%d", c % 6);
    const int kind = in.next();
    info.iob_type = 1 + kind % 3;
    info.attributes = 2 + (kind / 3) % 4;
    info.secondary_count = 3;
    const int secondaries = in.next();
    for (int s = 0; s < 3; ++s) {
      const int pick = (secondaries >> (2 * s)) & 3;
      if (pick != 0) std::snprintf(info.secondary_names[s], sizeof info.secondary_names[s], "n%d", (pick + c) % 7);
    }
    std::uint16_t id = 0;
    if (sca_create_node(h, &info, 0, &id) != SCA_OK) continue;
    const int count = 1 + in.next() % 16;
    scf_transition list[16];
    sca_time total = 0;
    int n = 0;
    for (; n < count && total < kEnd; ++n) {
      sca_time d = 1 + static_cast<sca_time>(in.next()) * 4;
      if (n + 1 == count || total + d > kEnd) d = kEnd - total;
      const int l = in.next() % 8;
      const std::int16_t level = l < 4 ? static_cast<std::int16_t>(l) : states[l - 4];
      list[n] = sca_transition(d, level);
      total += d;
    }
    sca_delete_transitions(h, id, 0, kEnd);
    sca_insert_transitions(h, list, static_cast<std::size_t>(n), id, 0);
  }
  while (ok && in.more()) sca_create_marker(h, SCA_MARKER_SEPARATOR, 1 + static_cast<sca_time>(in.next()) * 16, 0);
  if (ok) {
    sca_end_edit(h);
    ok = sca_write_scf(h) == SCA_OK;
    sca_end_read(h);
  }
  sca_close_scf(h);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The drawing database draws the default symbol.
  static const bool started = [] {
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    return true;
  }();
  (void)started;
  Input in{data, size};
  const std::string wdf = scratch(".wdf"), cnf = scratch(".cnf");
  if (write_design(in, wdf)) {
    eh_run_under_catch_point([&] { wfp_generate_cnf(wdf.c_str(), cnf.c_str()); });
    wfp_clean_up();
  }
  std::remove(wdf.c_str());
  std::remove(cnf.c_str());
  std::remove(scratch(".sym").c_str());
  return 0;
}
