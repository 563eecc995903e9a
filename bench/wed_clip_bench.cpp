// Copy and paste through the clipboard: 100 rows of 100,000 transitions
// copied (into the clipboard channel file and its block) and pasted at the
// anchor of a second document, and Repeat x 1,000 of a 10-row clipboard,
// each beside the channel-file library writing the same clipboard block and
// reading it back (sca_write_scf_to_clp, sca_replace_scf_from_clp) as the
// floor.  Target: within 3x of the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "clpw/clp.h"
#include "mw/mw_box.h"
#include "mw/mw_clip.h"
#include "support/qls_scratch.h"
#include "support/qls_wed_doc.h"
#include "wedw/wed.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

// A document of `rows` node rows, each `runs` runs of `length` alternating 0 and 1.
struct wave_doc {
  wed_db_id db_id = WED_NULL_INST;
  sca_handle h = 0;
  std::vector<std::uint16_t> ids;

  wave_doc(const std::string& name, int rows, int runs, sca_time length, sca_time end) {
    MwSetMessageBoxHook(quiet_box);
    db_id = qls_test::open_empty_wed_document(qls_scratch::scratch_dir() + "/" + name, end, &h);
    sca_begin_read(h);
    sca_begin_edit(h);
    ids = qls_test::add_wave_rows(db_id, h, rows, runs, length, end);
    sca_end_edit(h);
    sca_end_read(h);
  }
  ~wave_doc() {
    wed_b_inst_set_use_count(db_id, 0);
    sca_close_scf(h);
    wed_b_inst_delete_inst(db_id);
  }
  wave_doc(const wave_doc&) = delete;
  wave_doc& operator=(const wave_doc&) = delete;

  void select_all(sca_time end) {
    wed_b_sel_clear_selection(db_id);
    for (std::uint16_t id : ids) wed_b_sel_add_wave(db_id, WED_NODE_ITEM, id, 0, end);
    db_id->sel_id->area = wed_sel_area{TRUE, 1, 0, static_cast<int>(ids.size()), end};
  }
  // The window's Copy.
  bool copy() {
    HGLOBAL block = wed_b_cpy_create_scf(db_id, h);
    if (block == nullptr) return false;
    clp_clear_clipboard(0);
    clp_cut_data(CLP_QLS_SCF, block);
    return true;
  }
  // The window's Paste (count 0) or Repeat at the anchor (row 1, time 0).
  bool paste(int count) {
    wed_b_sel_clear_selection(db_id);
    wed_b_inst_set_anchor_row(db_id, 1);
    wed_b_inst_set_anchor_time(db_id, 0);
    if (wed_o_cmd_get_clipboard_object(db_id, h) != 8) return false;
    const sca_handle clp = db_id->clp_scf_handle;
    sca_begin_read(clp);
    scf_info info{};
    sca_get_scf_info(clp, &info);
    sca_time view = 0;
    int at_anchor = 0, kind = 0;
    const int ok = count == 0 ? wed_b_pst_paste(db_id, h, clp, info, &view, &at_anchor, &kind)
                              : wed_b_pst_repeat_waveform(db_id, h, clp, info, &view, &at_anchor, count);
    sca_end_read(clp);
    return ok == 1;
  }
};

void setup_clipboard() {
  MwResetClipboard();
  clp_init();
}

// The floor: the clipboard file as it stands written into a block and read back.
void write_and_read_back(sca_handle clp) {
  HGLOBAL block = nullptr;
  sca_write_scf_to_clp(clp, &block);
  sca_replace_scf_from_clp(clp, block);
  GlobalFree(block);
}

constexpr int kRows = 100;
constexpr int kRuns = 100000;
constexpr sca_time kLength = 10;
constexpr sca_time kEnd = kRuns * kLength;

void BM_CopyPaste100x100k(benchmark::State& state) {
  setup_clipboard();
  wave_doc src("src.scf", kRows, kRuns, kLength, kEnd);
  wave_doc dst("dst.scf", kRows, 0, kLength, kEnd);
  src.select_all(kEnd);
  for (auto _ : state) {
    if (!src.copy() || !dst.paste(0)) {
      state.SkipWithError("copy or paste failed");
      break;
    }
    state.PauseTiming();
    sca_undo_last_edit(dst.h);
    state.ResumeTiming();
  }
}

void BM_CopyPasteFloor(benchmark::State& state) {
  setup_clipboard();
  wave_doc src("floor.scf", kRows, kRuns, kLength, kEnd);
  src.select_all(kEnd);
  src.copy();
  // Written and read once by the copy and once by the paste.
  for (auto _ : state) {
    write_and_read_back(src.db_id->clp_scf_handle);
    write_and_read_back(src.db_id->clp_scf_handle);
  }
}

constexpr int kRepeatRows = 10;
constexpr int kRepeatRuns = 10;
constexpr int kRepeats = 1000;
constexpr sca_time kRepeatEnd = kRepeatRuns * kLength * kRepeats;

void BM_Repeat1000(benchmark::State& state) {
  setup_clipboard();
  wave_doc src("rsrc.scf", kRepeatRows, kRepeatRuns, kLength, kRepeatEnd);
  wave_doc dst("rdst.scf", kRepeatRows, 0, kLength, kRepeatEnd);
  src.select_all(kRepeatRuns * kLength);
  src.copy();
  for (auto _ : state) {
    if (!dst.paste(kRepeats)) {
      state.SkipWithError("repeat failed");
      break;
    }
    state.PauseTiming();
    sca_undo_last_edit(dst.h);
    state.ResumeTiming();
  }
}

// The floor of Repeat: the block of the repeated waveforms (10 rows of
// 10,000 runs) written and read back.
void BM_RepeatFloor(benchmark::State& state) {
  setup_clipboard();
  wave_doc src("rfloor.scf", kRepeatRows, kRepeatRuns * kRepeats, kLength, kRepeatEnd);
  src.select_all(kRepeatEnd);
  src.copy();
  for (auto _ : state) write_and_read_back(src.db_id->clp_scf_handle);
}

// The rows a copy and paste and a Repeat leave in their target documents,
// as a digest: made after the timed runs (a document made before them
// would leave its pages to theirs), so that a change to the code behind
// them can be checked to leave the results as they were.
void print_pasted_digests() {
  struct pasted {
    const char* what;
    int rows, runs, count;
    sca_time selected, end;
  };
  const pasted cases[] = {{"copy and paste of 100 rows x 10^5 transitions", kRows, kRuns, 0, kEnd, kEnd},
                          {"Repeat x 1,000 of a 10-row clipboard", kRepeatRows, kRepeatRuns, kRepeats,
                           kRepeatRuns * kLength, kRepeatEnd}};
  for (const pasted& c : cases) {
    setup_clipboard();
    wave_doc src("dsrc.scf", c.rows, c.runs, kLength, c.end);
    wave_doc dst("ddst.scf", c.rows, 0, kLength, c.end);
    src.select_all(c.selected);
    if (!src.copy() || !dst.paste(c.count)) {
      std::printf("%s: copy or paste failed\n", c.what);
      continue;
    }
    bench_digest::fnv d;
    std::size_t runs = 0;
    std::vector<scf_transition> row;
    sca_begin_read(dst.h);
    for (std::uint16_t id : dst.ids) {
      row.clear();
      sca_copy_runs(dst.h, id, 0, c.end, &row);
      for (const scf_transition& r : row) {
        d.word(r.duration());
        d.step(static_cast<std::uint16_t>(r.level));
        ++runs;
      }
    }
    sca_end_read(dst.h);
    std::printf("%s: %zu runs in %d rows, digest %016llx\n", c.what, runs, c.rows,
                static_cast<unsigned long long>(d.value));
  }
}

BENCHMARK(BM_CopyPaste100x100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPasteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "copy and paste of 100 rows x 10^5 transitions beside the library's block",
                              "BM_CopyPaste100x100k", "BM_CopyPasteFloor", 3.0);
    bench_verdict::print_kept(r, "Repeat x 1,000 of a 10-row clipboard beside the library's block", "BM_Repeat1000",
                              "BM_RepeatFloor", 3.0);
    print_pasted_digests();
  });
}
