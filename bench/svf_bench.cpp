// The SVF writer on the type-62 Basalt test part (tests/support/svf_parts.h:
// about 506,000 fuses over 2,000 columns) with a generated full design: the
// device trees built from the POF and the file written with blank check and
// both verifies.  Baseline: writing the same bytes to a file at once.
// Target: within five times the baseline.  Counter: the file's bytes.
// BM_FileTextFloor measures the floor the file's format sets: every byte of
// the same text made (the statements' fixed text copied, every hexadecimal
// field encoded from its bit vector) and written, without the algorithm.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "support/svf_parts.h"
#include "svf/svf_internal.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

struct Setup {
  std::string dir, pof, svf, text;
  Setup() {
    char tmpl[] = "/tmp/svfbenchXXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    MwSetMessageBoxHook(quiet_box);
    if (!svftest::set_up_parts(dir, QLS_BENCH_BIN_DIR)) std::abort();
    ge_set_src_path((dir + "/design.tdf").c_str());
    pof = dir + "/design.pof";
    svf = dir + "/design.svf";
    if (!svftest::write_file(pof, svftest::pof_bytes(svftest::random_pof("BS2062J44", 62, 1)))) std::abort();
    svf_data.tck_hz = 10000000;
    svf_data.operation = SVF_OP_PROGRAM;
    svf_data.blank_check = svf_data.verify_low = svf_data.verify_high = 1;
    std::snprintf(svf_data.pof_name, sizeof svf_data.pof_name, "%s", pof.c_str());
    std::snprintf(svf_data.svf_name, sizeof svf_data.svf_name, "%s", svf.c_str());
    if (!svf_create_output_file()) std::abort();
    std::FILE* f = std::fopen(svf.c_str(), "rb");
    text.resize(std::filesystem::file_size(svf));
    if (f == nullptr || std::fread(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
  }
  ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& setup() {
  static Setup s;
  return s;
}

// The written file's size and the FNV-1a hash of its statements (the lines
// that are not comments: those hold the date and the file names), printed
// once: a speed-up of the writer must leave the file as it was.
void print_checksum(const std::string& path) {
  static bool printed = false;
  if (printed) return;
  printed = true;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return;
  std::uint32_t hash = 2166136261u;
  std::size_t bytes = 0;
  bool line_start = true, comment = false;
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in), ++bytes) {
    if (line_start) comment = c == '!';
    line_start = c == '\n';
    if (!comment) hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
  }
  std::fclose(in);
  std::printf("written file: %zu bytes, FNV-1a of its statements %08x\n", bytes, hash);
}

void BM_SvfBasaltProgramAndVerify(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state)
    if (!svf_create_output_file()) state.SkipWithError("generation failed");
  state.counters["bytes"] = static_cast<double>(s.text.size());
  print_checksum(s.svf);
}
BENCHMARK(BM_SvfBasaltProgramAndVerify)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_WriteTheSameBytes(benchmark::State& state) {
  Setup& s = setup();
  const std::string out = s.dir + "/plain.svf";
  for (auto _ : state) {
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr || std::fwrite(s.text.data(), 1, s.text.size(), f) != s.text.size()) state.SkipWithError("write");
    if (f) std::fclose(f);
  }
  state.counters["bytes"] = static_cast<double>(s.text.size());
}
BENCHMARK(BM_WriteTheSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The file's text cut into the fixed text between hexadecimal fields and
// the fields' bit vectors (two digits a byte, the first one alone when the
// field has an odd number of digits).
struct Pieces {
  std::vector<std::string> fixed;             // fixed[k] comes before field k
  std::vector<std::vector<std::uint8_t>> bits;  // field k, most significant byte first
  std::vector<bool> odd;
  std::string tail;
};

int digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

Pieces cut(const std::string& text) {
  Pieces p;
  std::size_t from = 0;
  for (std::size_t at = text.find('(', from); at != std::string::npos; at = text.find('(', from)) {
    const std::size_t end = text.find(')', at);
    p.fixed.push_back(text.substr(from, at + 1 - from));
    const std::string hex = text.substr(at + 1, end - at - 1);
    std::vector<std::uint8_t> v;
    const bool odd = hex.size() % 2 != 0;
    std::size_t k = 0;
    if (odd) v.push_back(static_cast<std::uint8_t>(digit(hex[k++])));
    for (; k + 1 < hex.size(); k += 2) v.push_back(static_cast<std::uint8_t>(digit(hex[k]) << 4 | digit(hex[k + 1])));
    p.bits.push_back(std::move(v));
    p.odd.push_back(odd);
    from = end;
  }
  p.tail = text.substr(from);
  return p;
}

void BM_FileTextFloor(benchmark::State& state) {
  Setup& s = setup();
  static const Pieces p = cut(s.text);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::string out = s.dir + "/floor.svf";
  std::string buffer;
  buffer.reserve(std::size_t{2} << 20);
  std::size_t made = 0;
  for (auto _ : state) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0;
    auto spill = [&] {
      ok = ok && write(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
      made += buffer.size();
      buffer.clear();
    };
    made = 0;
    for (std::size_t k = 0; k < p.bits.size(); ++k) {
      buffer += p.fixed[k];
      const std::vector<std::uint8_t>& v = p.bits[k];
      const std::size_t at = buffer.size(), first = p.odd[k] ? 1 : 0;
      buffer.resize(at + 2 * v.size() - first);
      char* o = buffer.data() + at;
      if (first) *o++ = kDigits[v[0]];
      for (std::size_t b = first; b < v.size(); ++b) {
        *o++ = kDigits[v[b] >> 4];
        *o++ = kDigits[v[b] & 0xF];
      }
      if (buffer.size() >= std::size_t{1} << 20) spill();
    }
    buffer += p.tail;
    spill();
    if (fd >= 0) close(fd);
    if (!ok || made != s.text.size()) state.SkipWithError("the floor's text is not the file's");
  }
  state.counters["bytes"] = static_cast<double>(s.text.size());
}
BENCHMARK(BM_FileTextFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

// Repeated, the writer and the plain write interleaved, and decided on the
// medians' wall and CPU times.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char* ours = "BM_SvfBasaltProgramAndVerify";
    const char* plain = "BM_WriteTheSameBytes";
    const char* floor = "BM_FileTextFloor";
    if (r.has(floor) && r.has(ours) && r.real(plain) > 0 && r.cpu(plain) > 0)
      std::printf("floor: %.2f ms real, %.2f ms cpu = %.1fx / %.1fx the plain write (the writer at %.1fx / %.1fx its "
                  "floor): every byte of the file's text made, the statements' fixed text copied and every "
                  "hexadecimal field encoded from its bit vector, and written\n",
                  r.real(floor), r.cpu(floor), r.real(floor) / r.real(plain), r.cpu(floor) / r.cpu(plain),
                  r.real(ours) / r.real(floor), r.cpu(ours) / r.cpu(floor));
    bench_verdict::print_kept(r, "SVF program and verify beside writing its bytes", "BM_SvfBasaltProgramAndVerify",
                              "BM_WriteTheSameBytes", 5.0);
  });
}
