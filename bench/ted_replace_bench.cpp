// The text editor's find and colouring on large files.
//  - Replace All (no confirmation) of "target" by "result" in a 200,000-line
//    file holding 100,000 matches, in a text window, beside GNU sed -i doing
//    the same on a copy of the file in the same run (target: within 3 times).
//  - The colour states of every line of a 1,000,000-line OHDL file, by the
//    installed token file's scheme, beside a plain read of the file's bytes
//    (target: within 2 times); the editor's own read of the file into a
//    document is printed beside it as a diagnosis.
// The repetitions of all four run interleaved in random order, and the
// verdicts compare medians.  sed runs as a child process: its CPU time is
// the children's (getrusage), taken around each run of the command.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"
#include "tedw/ted_internal.h"
#include "tedw/teds.h"
#include "tedw/win/tedc_more.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

std::string scratch(const std::string& name) { return qls_scratch::scratch_dir() + "/" + name; }

void write(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

HWND start() {
  static HWND window = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    MwSetMessageBoxHook(quiet_box);
    ge_set_module_table_query(
        [](std::string_view p) { return p == "ted" || p == "sy" || p == "msg" || p == "ge"; });
    ge_set_exe_path(TED_BENCH_BIN_DIR "/quellis");
    MwSetScreenSize(1600, 1200);
    ted_qls_init(nullptr, nullptr, nullptr);
    std::string text;
    for (int i = 0; i < 200000; ++i) text += i % 2 == 0 ? "  a = target & b;\n" : "  c = d # e;\n";
    write(scratch("replace.tdf"), text);
    std::string ohdl;
    for (int i = 0; i < 1000000; ++i)
      ohdl += i % 50 == 0  ? "% a comment of the design %\n"
              : i % 7 == 0 ? "IF a THEN q = b; ELSE q = c; END IF;\n"
                           : "\tcount[7..0] = count[7..0] + 1; -- next\n";
    write(scratch("states.tdf"), ohdl);
    return CreateWindow(TED_CLASS_NAME, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                        nullptr);
  }();
  return window;
}

void load(HWND w, const std::string& path) {
  static std::intptr_t hrw = 7;
  ted_window_record* r = ted_c_rec(w);
  if (r->hrw_id != 0) {
    editor_file_request q{0, r->hrw_id, ted_b_get_filename(r->db_id)};
    SendMessage(w, TED_QLSM_UNLOAD_FILE, 0, reinterpret_cast<LPARAM>(&q));
  }
  editor_file_request q{0, ++hrw, path.c_str()};
  SendMessage(w, TED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&q));
}

void BM_TedReplaceAll(benchmark::State& state) {
  HWND w = start();
  for (auto _ : state) {
    state.PauseTiming();
    load(w, scratch("replace.tdf"));
    ted_window_record* r = ted_c_rec(w);
    ted_b_set_find_str(r->db_id, "target");
    ted_b_set_confirm(r->db_id, 0);
    ted_b_set_search_down(r->db_id, 1);
    ted_b_set_whole_word(r->db_id, 0);
    ted_b_set_confirm_search(r->db_id, 0);
    ted_b_prepare_undo(r->db_id);
    state.ResumeTiming();
    const int replaced = ted_find_replace(w, "result");
    state.counters["replaced"] = replaced;
  }
}

// The CPU time of the children that ended so far, in milliseconds.
double children_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// sed's CPU time per run, one figure per repetition.
std::vector<double>& sed_cpu_ms() {
  static std::vector<double> runs;
  return runs;
}

void BM_SedReplaceBaseline(benchmark::State& state) {
  start();
  const std::string copy = scratch("replace_copy.tdf");
  const std::string command = "sed -i 's/target/result/g' " + copy;
  if (std::system("sed --version > /dev/null 2>&1") != 0) {
    state.SkipWithError("not measured: sed is missing");
    return;
  }
  double child_cpu_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::system(("cp " + scratch("replace.tdf") + " " + copy).c_str());
    const double before = children_cpu_ms();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("failed");
    state.PauseTiming();
    child_cpu_ms += children_cpu_ms() - before;
    state.ResumeTiming();
  }
  if (state.iterations() > 0) sed_cpu_ms().push_back(child_cpu_ms / static_cast<double>(state.iterations()));
}

// The check value of the colour states the last pass left.
std::uint64_t& colour_state_check() {
  static std::uint64_t check = 0;
  return check;
}

void BM_TedColorStates(benchmark::State& state) {
  HWND w = start();
  load(w, scratch("states.tdf"));
  const ted_doc_id db = ted_c_rec(w)->db_id;
  if (ted_b_get_color_scheme(db) == nullptr) {
    state.SkipWithError("not measured: no colour scheme for tdf (is tedsdflt.tok installed?)");
    return;
  }
  const std::int32_t lines = ted_b_get_max_lines(db);
  for (auto _ : state) {
    ted_b_set_color_state_region_start(db, 1);
    ted_b_set_color_state_region_end(db, lines);
    ted_b_set_color_states_are_valid_flag(db, 0);
    ted_s_tkpr_set_color_states(db, lines);
  }
  state.counters["lines"] = lines;
  // What the pass computed, outside the timing: every line's start state and
  // its end state from each start state, folded into one check value that
  // a change of the tokenizer must leave as it is.
  std::uint64_t check = 1469598103934665603ull;
  for (std::int32_t n = 1; n <= lines; ++n) {
    const auto line = static_cast<std::uint32_t>(n);
    check = (check ^ static_cast<std::uint64_t>(ted_b_get_current_state_at_start_of_line(db, line))) * 1099511628211ull;
    for (int start = 0; start < 4; ++start)
      check = (check ^ static_cast<std::uint64_t>(ted_b_get_state_at_end_of_line(db, line, start))) * 1099511628211ull;
  }
  colour_state_check() = check;
}

// The floor the document's layout sets for the colour states: every line is
// a record of its own, so a pass reads each record's bytes to its NUL and
// stores its states there, whatever it does with the bytes.  This loop does
// only that, walking the line blocks in order (a diagnosis beside the
// figure, not its verdict).
void BM_ColorStateFloor(benchmark::State& state) {
  HWND w = start();
  load(w, scratch("states.tdf"));
  const ted_doc_id db = ted_c_rec(w)->db_id;
  const ted_doc& d = ted_db_inst_table[db];
  for (auto _ : state) {
    std::uint8_t carry = 0;
    for (std::uint32_t b = d.info_uselist.first; b != 0; b = d.info.blocks[b].next) {
      const ted_lineblock& block = d.info.blocks[b];
      for (std::uint32_t i = 1; i <= block.count; ++i) {
        ted_line* l = block.lines[i];
        const std::size_t n = std::strlen(l->text());
        l->start_state = carry;
        l->end_state[0] = static_cast<std::uint8_t>(n & 3);
        carry = l->end_state[0];
      }
    }
    benchmark::DoNotOptimize(carry);
  }
  // The states the editor's pass needs, made again.
  ted_b_set_color_state_region_start(db, 1);
  ted_b_set_color_state_region_end(db, ted_b_get_max_lines(db));
  ted_b_set_color_states_are_valid_flag(db, 0);
  ted_s_tkpr_set_color_states(db, ted_b_get_max_lines(db));
}

void BM_TedReadBaseline(benchmark::State& state) {
  start();
  for (auto _ : state) {
    const ted_err_id err = ted_u_err_create_inst();
    const ted_mem_id mem = ted_u_mem_create_inst(err);
    const ted_io_id io = ted_u_io_create_inst(err);
    ted_u_err_set_io_inst_id(err, io);
    const ted_doc_id doc = ted_b_create_inst(io, mem, err);
    if (ted_b_read_file(doc, scratch("states.tdf").c_str()) != 1) state.SkipWithError("failed");
    state.PauseTiming();
    ted_b_delete_inst(doc);
    ted_u_mem_delete_inst(mem);
    ted_u_io_delete_inst(io);
    ted_u_err_delete_inst(err);
    state.ResumeTiming();
  }
}

// The file's bytes read into memory, as any program reads it.
void BM_PlainReadBaseline(benchmark::State& state) {
  start();
  const std::string path = scratch("states.tdf");
  std::vector<char> buffer;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("can't open the file");
      break;
    }
    buffer.resize(1 << 20);
    std::size_t total = 0;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) total += n;
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_TedReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);
BENCHMARK(BM_SedReplaceBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);
BENCHMARK(BM_TedColorStates)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(21);
BENCHMARK(BM_ColorStateFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(21);
BENCHMARK(BM_TedReadBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(21);
BENCHMARK(BM_PlainReadBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(21);

void verdicts(const bench_verdict::MedianReporter& r) {
  if (r.has("BM_TedReplaceAll") && r.has("BM_SedReplaceBaseline") && !sed_cpu_ms().empty()) {
    std::vector<double> cpu = sed_cpu_ms();
    std::sort(cpu.begin(), cpu.end());
    const double sed_cpu = cpu.size() % 2 == 1 ? cpu[cpu.size() / 2] : (cpu[cpu.size() / 2 - 1] + cpu[cpu.size() / 2]) / 2;
    std::printf("Replace All %.1f ms (cpu %.1f), sed -i %.1f ms (cpu %.1f, its process)\n", r.real("BM_TedReplaceAll"),
                r.cpu("BM_TedReplaceAll"), r.real("BM_SedReplaceBaseline"), sed_cpu);
    bench_verdict::print_times("Replace All beside sed -i, 100,000 matches", r.real("BM_TedReplaceAll"),
                               r.real("BM_SedReplaceBaseline"), r.cpu("BM_TedReplaceAll"), sed_cpu, 3);
  } else {
    bench_verdict::print_not_measured("Replace All beside sed -i, 100,000 matches", "sed did not run", 3);
  }
  std::printf("colour states: check value %016llx over every line's start and end states\n",
              static_cast<unsigned long long>(colour_state_check()));
  if (r.has("BM_TedColorStates") && r.real("BM_TedReadBaseline") > 0)
    std::printf("colour states: %.1f ms, %.2f x the editor's own read of the file into a document (%.1f ms)\n",
                r.real("BM_TedColorStates"), r.real("BM_TedColorStates") / r.real("BM_TedReadBaseline"),
                r.real("BM_TedReadBaseline"));
  if (r.has("BM_TedColorStates") && r.has("BM_ColorStateFloor") && r.real("BM_PlainReadBaseline") > 0)
    std::printf("colour states: the record layout's floor %.1f ms (%.2f x the plain read): a pass reads every line's "
                "record and stores its states there; the editor at %.2f x that floor\n",
                r.real("BM_ColorStateFloor"), r.real("BM_ColorStateFloor") / r.real("BM_PlainReadBaseline"),
                r.real("BM_TedColorStates") / r.real("BM_ColorStateFloor"));
  bench_verdict::print_kept(r, "colour states beside a plain read of the file, 1,000,000 lines", "BM_TedColorStates",
                            "BM_PlainReadBaseline", 2);
}

}  // namespace

int main(int argc, char** argv) { return bench_verdict::run_with_verdicts(&argc, argv, verdicts); }
