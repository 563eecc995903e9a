// The assignment dialogs' two long lists, each beside the read of the file
// they come from: the Search Node Database dialog listing every name of a
// generated 100,000-name database (the names database's query, the sort and
// the rows with their synonyms) beside nam_read_ndb_file of the database's
// .ndb; and the Timing Requirements dialog gathering 20,000 per-node
// requirements from the assignment store and sorting them by tpd beside
// acf_read_file of the .acf that holds them.  Before the runs it prints a
// digest of the listing's rows (their texts and which are synonyms), which
// a speed-up must leave as it was.  The repetitions of all benchmarks run
// interleaved; the verdicts compare the medians' wall and CPU times with
// their targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "acf/acf.h"
#include "asgw/asg_internal.h"
#include "asgw/asg_search.h"
#include "asgw/asg_timing.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "mw/mw_box.h"
#include "nam/nam.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kNames = 100000;
constexpr int kRequirements = 20000;
const std::string kDesign = qls_scratch::scratch_dir() + "/bench_asg.tdf";
const std::string kNdb = qls_scratch::scratch_dir() + "/bench_asg.ndb";

// Name i: a few hierarchy levels, a bus member, every tenth with a synonym.
std::string name_of(int i) {
  return "|top|unit" + std::to_string(i / 1000) + ":" + std::to_string(i % 7) + "|reg" + std::to_string(i % 1000);
}

// The database file of 100,000 compiled names (registered buried nodes,
// inputs and outputs), written once.
void write_names_db() {
  static bool done = false;
  if (done) return;
  done = true;
  nam_db_id id = NAM_NULL_DB_ID;
  nam_open_names_db(kDesign.c_str(), &id, NAM_NEW_DB);
  nam_lock_names_db(id);
  for (int i = 0; i < kNames; ++i) {
    const std::uint32_t kind = i % 3 == 0 ? 0x1 : i % 3 == 1 ? 0x2 : 0x8 | 0x10;
    nam_add_name_to_db(id, name_of(i).c_str(), nullptr, static_cast<std::int32_t>(kind | 0x300), 0);
  }
  for (int i = 10; i < kNames; i += 10) nam_make_names_equivalent(id, name_of(i - 10).c_str(), name_of(i).c_str());
  nam_write_names_db(id);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
}

void BM_NamReadNdb(benchmark::State& state) {
  write_names_db();
  for (auto _ : state) {
    nam_db_id id = NAM_NULL_DB_ID;
    if (nam_read_ndb_file(kNdb.c_str(), &id) != NAME_OK) state.SkipWithError("the .ndb did not read");
    nam_close_names_db(id);
  }
}

// The listing the benchmark times, made once and digested row by row.
void print_listing_digest() {
  write_names_db();
  nam_db_id id = NAM_NULL_DB_ID;
  nam_read_ndb_file(kNdb.c_str(), &id);
  nam_lock_names_db(id);
  asg_search_rows list;
  if (!asg_search_query(id, "*", true, false, 0x1 | 0x2 | 0x4 | 0x10 | 0x20, &list.names) || !asg_search_build_rows(&list)) {
    std::printf("listing: the listing failed\n");
  } else {
    bench_digest::fnv d;
    std::size_t synonyms = 0;
    for (std::size_t k = 0; k < list.row_text.size(); ++k) {
      d.step(list.synonym[k] ? 1 : 0);
      d.bytes(list.row_text[k], std::strlen(list.row_text[k]) + 1);
      synonyms += list.synonym[k] ? 1 : 0;
    }
    d.step(static_cast<std::uint64_t>(list.longest));
    std::printf("listing: %zu rows (%zu synonyms), longest %d, digest %016llx\n", list.row_text.size(), synonyms,
                list.longest, static_cast<unsigned long long>(d.value));
  }
  std::fflush(stdout);
  asg_search_free_rows(&list);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
}

void BM_SearchListing(benchmark::State& state) {
  write_names_db();
  nam_db_id id = NAM_NULL_DB_ID;
  nam_read_ndb_file(kNdb.c_str(), &id);
  nam_lock_names_db(id);
  std::size_t rows = 0;
  for (auto _ : state) {
    asg_search_rows list;
    if (!asg_search_query(id, "*", true, false, 0x1 | 0x2 | 0x4 | 0x10 | 0x20, &list.names) || !asg_search_build_rows(&list))
      state.SkipWithError("the listing failed");
    rows = list.row_text.size();
    asg_search_free_rows(&list);
  }
  state.counters["rows"] = static_cast<double>(rows);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
}

// The project whose .acf holds 20,000 requirements of 5,000 nodes, written
// once by the store's own writer.
const std::string& write_acf() {
  static const std::string acf = [] {
    const std::string design = qls_scratch::scratch_dir() + "/bench_timing.tdf";
    hrw_hnode_id node = hrw_stub_create_project(design.c_str());
    hrw_stub_set_project(node);
    static const char* const kUnits[] = {"ns", "us", "ps"};
    for (int i = 0; i < kRequirements; ++i) {
      const std::string name = "|top|n" + std::to_string(i / 4);
      const std::string value = std::to_string(1 + (i * 37) % 500) + kUnits[i % 2];
      acf_assignment_info info{};
      info.file_types = ACF_FILE_ACF;
      info.section_type = 5;
      info.node_name = name.c_str();
      info.variable = i % 4 == 3 ? 42 : 38 + i % 4;
      info.value = i % 4 == 3 ? (i % 8 == 3 ? "ON" : "OFF") : value.c_str();
      info.source = 1;
      acf_add_assignment(node, &info);
    }
    hrw_get_acf_db(node)->acf_changed = true;
    acf_write_file(node, ACF_FILE_ACF, nullptr);
    hrw_stub_free_node(node);
    return design;
  }();
  return acf;
}

void BM_AcfRead(benchmark::State& state) {
  const std::string& design = write_acf();
  for (auto _ : state) {
    state.PauseTiming();
    hrw_hnode_id node = hrw_stub_create_project(design.c_str());
    hrw_stub_set_project(node);
    state.ResumeTiming();
    acf_read_file(node, ACF_FILE_ACF);
    state.PauseTiming();
    hrw_stub_free_node(node);
    state.ResumeTiming();
  }
}

void BM_TimingGatherAndSort(benchmark::State& state) {
  const std::string& design = write_acf();
  hrw_hnode_id node = hrw_stub_create_project(design.c_str());
  hrw_stub_set_project(node);
  acf_read_file(node, ACF_FILE_ACF);
  asg_set_time_spec_key(ASG_TS_KEY_TPD);
  std::size_t records = 0;
  for (auto _ : state) {
    if (!asg_get_all_existing_tm_specs(node) || !asg_sort_timing_specs()) state.SkipWithError("gathering failed");
    records = asg_time_specs().records.size();
  }
  state.counters["records"] = static_cast<double>(records);
  asg_free_time_spec_list();
  hrw_stub_free_node(node);
}

}  // namespace

BENCHMARK(BM_NamReadNdb)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_SearchListing)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_AcfRead)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_TimingGatherAndSort)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);

namespace {

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  bench_verdict::print_kept(r, "search listing beside .ndb read", "BM_SearchListing", "BM_NamReadNdb", 2);
  bench_verdict::print_kept(r, "timing gather beside .acf read", "BM_TimingGatherAndSort", "BM_AcfRead", 1);
}

int answer_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

}  // namespace

int main(int argc, char** argv) {
  MwSetMessageBoxHook(answer_box);
  nam_qls_init(nullptr, nullptr, nullptr);
  print_listing_digest();
  const int status = bench_verdict::run_with_verdicts(&argc, argv, finish);
  nam_qls_exit();
  return status;
}
