// The loaded part of the delay estimates: its timing model read from
// <model>.dmf in the program directory and its device description, and
// the routing-delay queries answered from them (row lines, column lines,
// carry and cascade chains, and the amortized row-line delays that
// multi-level synthesis weighs its network with).

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "simnet/est/sn_est_internal.h"

namespace {

constexpr int kTokenSize = 129;  // 128 characters and the NUL
constexpr int kPathSize = 1024;

struct loaded_part {
  std::int32_t model[sn_dmf::kWords] = {};
  std::int32_t fanout[sn_dmf::kFanoutWords] = {};
  ddf device{};
  bool device_open = false;
};

std::unique_ptr<loaded_part> loaded;
sn_est_observer observer = nullptr;

// --- The timing model reader ---------------------------------------------------------------

struct model_reader {
  std::FILE* file;
  const char* path;
  bool too_long = false;

  // The next token, comments between percent signs skipped; false at the
  // end of the file (the token then holds what was read) or after a token
  // too long.
  bool token(char* buffer) {
    int c = 0;
    do c = std::fgetc(file);
    while (c != EOF && std::isspace(c));
    int n = 0;
    buffer[0] = '\0';
    while (c != EOF) {
      if (c == '%') {
        do c = std::fgetc(file);
        while (c != EOF && c != '%');
        do c = std::fgetc(file);
        while (c != EOF && std::isspace(c));
        continue;
      }
      if (std::isspace(c)) break;
      if (n == kTokenSize - 1) {
        too_long = true;
        buffer[n] = '\0';
        return false;
      }
      buffer[n++] = static_cast<char>(c);
      c = std::fgetc(file);
    }
    buffer[n] = '\0';
    return c != EOF;
  }

  void bad(const char* token) const {
    char text[kPathSize + kTokenSize + 4];
    std::snprintf(text, sizeof text, "%s (%s)", path, token);
    sn_est_report(SN_EST_F_BAD_FILE, text);
  }

  // The values after a value ending in a comma: stored into words (at most
  // count of them) or, with words null, checked and dropped.
  bool list(char* token, std::int32_t* words, int count) {
    int filled = 0;
    while (token[0] != '\0' && token[std::strlen(token) - 1] == ',') {
      if (!this->token(token)) {
        sn_est_report(SN_EST_F_BAD_FILE, path);
        return false;
      }
      int value = 0;
      if (std::sscanf(token, "%d", &value) != 1 || (words != nullptr && filled >= count)) {
        bad(token);
        return false;
      }
      if (words != nullptr) words[filled++] = value;
    }
    return true;
  }

  bool pair(char* key, char* value, std::int32_t* model, std::int32_t* fanout) {
    unsigned number = 0;
    if (std::sscanf(value, "%u", &number) != 1) {
      bad(value);
      return false;
    }
    for (char* p = key; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const sn_dmf::key_info info = sn_dmf::find_key(key);
    if (info.list == sn_dmf::list_kind::fanout) {
      model[info.word] = fanout[0] = fanout[1] = static_cast<std::int32_t>(number);
      return list(value, fanout + 2, sn_dmf::kMaxFanoutList);
    }
    if (info.list != sn_dmf::list_kind::none) return list(value, nullptr, 0);
    if (info.word < 0) return true;
    if (info.word == sn_dmf::word_of("TSCALE")) {
      int scale = 0;
      if (std::sscanf(value, "%d", &scale) == 1 && scale >= 1 && scale <= 100) model[info.word] = scale;
      return true;
    }
    model[info.word] = static_cast<std::int32_t>(number);
    return true;
  }
};

}  // namespace

void sn_est_set_observer(sn_est_observer o) { observer = o; }

void sn_est_report(msg_id id, ...) {
  if (observer != nullptr) observer(id);
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

int sn_est_read_model(std::FILE* file, const char* path, std::int32_t* model, std::int32_t* fanout) {
  model_reader reader{file, path};
  char key[kTokenSize], value[kTokenSize];
  for (;;) {
    if (!reader.token(key) || !reader.token(value)) {
      if (!reader.too_long) return 1;
      sn_est_report(SN_EST_F_BAD_FILE, path);
      return 0;
    }
    if (!reader.pair(key, value, model, fanout)) return 0;
  }
}

// --- Loading and releasing ---------------------------------------------------------------------

namespace {

// Reads the part's model file into info; 1, or 0 after a reported failure.
int read_part_model(const char* part_name, loaded_part* info) {
  const char* base = ge_dmf_part_name(part_name);
  if (base == nullptr) {
    sn_est_report(SN_EST_I_NO_MODEL_NAME, part_name);
    return 0;
  }
  char path[kPathSize];
  ge_get_exe_path(path, base, ge_get_file_ext(21));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "r"), std::fclose);
  if (file == nullptr) {
    sn_est_report(SN_EST_F_NO_FILE, path);
    return 0;
  }
  info->model[sn_dmf::word_of("TSCALE")] = sn_dmf::kTscaleDefault;
  if (!sn_est_read_model(file.get(), path, info->model, info->fanout)) return 0;
  ge_open_ddf(&info->device, part_name);
  info->device_open = true;
  return 1;
}

}  // namespace

int sn_load_part_info(const char* part_name) {
  sn_free_part_info();
  loaded.reset(new (std::nothrow) loaded_part);
  if (loaded == nullptr) {
    sn_est_report(SN_EST_F_OUT_OF_MEMORY);
    return 0;
  }
  if (read_part_model(part_name, loaded.get())) return 1;
  sn_free_part_info();
  return 0;
}

int sn_free_part_info() {
  if (loaded == nullptr) return 0;
  if (loaded->device_open) ge_close_ddf(&loaded->device);
  loaded.reset();
  return 1;
}

const ddf* sn_get_ddf() { return loaded != nullptr ? &loaded->device : nullptr; }

const std::int32_t* sn_get_timing_model() { return loaded != nullptr ? loaded->model : nullptr; }

// --- Queries ---------------------------------------------------------------------------------------

namespace {

std::int32_t key(std::string_view name) { return sn_tm_key(loaded->model, name); }

int columns() { return loaded->device.aux_hdr.columns; }

}  // namespace

std::int32_t sn_routing_delay(int kind) {
  switch (kind) {
    case 0: return sn_larger(key("TIOGV"), key("TQGV"));
    case 1: return key("TLABCARRY");
    case 2: return key("TLABCASC");
    default: break;
  }
  char text[96];
  std::snprintf(text, sizeof text, "sn_routing_delay: routing-delay kind %d (sn_est_part.cpp)", kind);
  sn_est_report(SN_EST_I_TEXT, text);
  return SN_NO_PATH;
}

// Each target column sums every column's segment, at full weight between
// the target and the source and at TSCALE percent outside; the prefix sums
// of the segments give each target's inner sum in one step.  The sums wrap
// as unsigned 32-bit words, which a sum of products does the same way.
int sn_gh_delay(int source_column, const std::int32_t* loads, std::int32_t* delays) {
  const int c = columns();
  std::vector<std::uint32_t> segment, prefix;
  try {
    segment.resize(static_cast<std::size_t>(c));
    prefix.resize(static_cast<std::size_t>(c) + 1);
  } catch (const std::bad_alloc&) {
    sn_est_report(SN_EST_F_OUT_OF_MEMORY);
    return 0;
  }
  const auto con = static_cast<std::uint32_t>(key("TCON")), cu = static_cast<std::uint32_t>(key("TCU"));
  const auto off = static_cast<std::uint32_t>(key("TCOFF")), scale = static_cast<std::uint32_t>(key("TSCALE"));
  for (int k = 0; k < c; ++k) {
    const auto l = static_cast<std::uint32_t>(loads[k]);
    segment[static_cast<std::size_t>(k)] = l != 0 ? con + cu * l : off;
    prefix[static_cast<std::size_t>(k) + 1] = prefix[static_cast<std::size_t>(k)] + segment[static_cast<std::size_t>(k)];
  }
  const std::uint32_t total = prefix[static_cast<std::size_t>(c)];
  for (int i = 0; i < c; ++i) {
    const int lo = i < source_column ? i : source_column, hi = i < source_column ? source_column : i;
    const std::uint32_t inner = prefix[static_cast<std::size_t>(hi) + 1] - prefix[static_cast<std::size_t>(lo)];
    delays[i] = static_cast<std::int32_t>((100u * inner + scale * (total - inner)) / 10000u);
  }
  return 1;
}

int sn_get_mls_syn_weight() { return cmp_get_options()->optimize_for_speed; }

namespace {

int clamp_fanout(int n) { return n > columns() ? columns() : n; }

// A, the weighted row-line share of a signal of fan-out n (already clamped).
float row_line_share(int n) {
  const std::int32_t x = (columns() - 1 - n) * key("TCOFF") + (key("TCU") + key("TCON")) * n;
  return static_cast<float>(x * 100) / 10000.0f;
}

}  // namespace

std::int32_t sn_get_amortized_no_differential_gh_delay(int n) {
  n = clamp_fanout(n);
  const float w = static_cast<float>(sn_get_mls_syn_weight()) / 5.0f;
  return static_cast<std::int32_t>(std::ceil(w * (row_line_share(n) + static_cast<float>(key("TQGH")))));
}

std::int32_t sn_get_amortized_gh_delay(int n) {
  if (n < 2) return 0;
  n = clamp_fanout(n);
  const int weight = sn_get_mls_syn_weight();
  const float r = static_cast<float>(n) / static_cast<float>(n + 3);
  const float tqgv = static_cast<float>(key("TQGV"));
  float s = (row_line_share(n) + r * static_cast<float>(key("TQGH"))) * static_cast<float>(weight) / 5.0f + r * tqgv;
  const std::int32_t single = sn_get_amortized_no_differential_gh_delay(1);
  s = s - (static_cast<float>(single) / 2.0f + static_cast<float>(weight) / 5.0f * (tqgv / 4.0f));
  return static_cast<std::int32_t>(std::ceil(s));
}
