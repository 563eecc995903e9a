// The database builder on a generated design of 100,000 primitives in 1,000
// netlist files: a top design with 100 gates and 999 instances of one
// design of 100 gates, each with its own parameter value and so its own
// netlist file.  Once the files are made, a build walks the hierarchy,
// reads every file and joins the instances (stage 0, nothing extracted
// again); it is measured beside reading the same files with plain reads,
// the limit of any build, and beside reading them into the database store
// alone, the floor of holding their records.  Target: a build within 5
// times the plain read.  Each of the three runs nine repetitions of half a
// second, interleaved, and the medians compare: the plain read is a few
// milliseconds of system calls whose time swings from run to run, and a
// single run of each would let one slow spell decide the verdict.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "cmpw/cmp.h"
#include "database/db.h"
#include "dbb/dbb.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_load.h"
#include "mw/mw_winconst.h"

namespace {

constexpr int kInstances = 999;
constexpr int kGatesPerNetlist = 100;

// A scratch directory for the project and the ini file, removed at exit.
struct Scratch {
  std::string path;
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls-bench-dbb-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    path = mkdtemp(buffer.data());
    setenv("QUELLIS_INI", path.c_str(), 1);
  }
  ~Scratch() {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          std::remove((path + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(path.c_str());
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// The symbol text of a netlist: "", then the names in order.
struct Symbols {
  std::string text = std::string(1, '\0');
  std::uint32_t add(const std::string& s) {
    const auto at = static_cast<std::uint32_t>(text.size());
    text += s;
    text.push_back('\0');
    return at;
  }
};

std::int32_t pin(std::int32_t type, Symbols& s, const char* name, std::int32_t source) {
  const std::int32_t id = db_malloc_record(type, sizeof(db_pin));
  db_rec<db_pin>(id)->n.symbol = s.add(name);
  db_rec<db_pin>(id)->source[0] = source;
  return id;
}

// A chain of AND gates from `from`, each also reading `side`.
std::int32_t gates(Symbols& s, std::int32_t from, std::int32_t side) {
  std::int32_t at = from;
  for (int k = 0; k < kGatesPerNetlist; ++k) {
    const std::int32_t g = db_malloc_record(DBRT_AND2, 80);
    auto* n = db_rec<db_gate>(g);
    n->n.net_id = k + 1;
    n->n.instance_name = s.add(std::string("g").append(std::to_string(k)));
    n->source[0] = at;
    n->source[1] = side;
    at = g;
  }
  return at;
}

// Writes the netlist made in the open store as a netlist file and returns its bytes.
std::string write_netlist(Symbols& s) {
  const std::int32_t symbols =
      db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + s.text.size()));
  db_rec<db_symbols>(symbols)->length = static_cast<std::int32_t>(s.text.size());
  std::memcpy(db_tail<char>(db_rec<db_symbols>(symbols)), s.text.data(), s.text.size());
  const std::string path = scratch().file("netlist.cnf");
  db_cnf_arrange_records(path.c_str(), DB_FIRST_ID);
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  std::remove(path.c_str());
  return bytes;
}

std::int32_t start_netlist(const char* design, int pins) {
  const std::int32_t netlist = db_malloc_record(DBRT_NETLIST, sizeof(db_netlist));
  auto* n = db_rec<db_netlist>(netlist);
  n->net_source = DBB_SRC_TDF;
  n->pin_count = pins;
  std::snprintf(n->net_name, sizeof n->net_name, "%s", design);
  db_malloc_record(DBRT_TITLE, sizeof(db_title));
  db_malloc_record(DBRT_PART, sizeof(db_part));
  return netlist;
}

std::string top_netlist() {
  db_begin();
  Symbols s;
  start_netlist("top", 2);
  const std::int32_t a = pin(DBRT_INPUT, s, "a", 0);
  const std::int32_t y = pin(DBRT_OUTPUT, s, "y", 0);
  std::int32_t at = a;
  for (int k = 1; k <= kInstances; ++k) {
    const std::int32_t sub = db_malloc_record(DBRT_SUB_NET, sizeof(db_sub_net));
    auto* r = db_rec<db_sub_net>(sub);
    std::snprintf(r->net_name, sizeof r->net_name, "blk");
    r->net_id = k;
    r->instance_name = s.add(std::string("u").append(std::to_string(k)));
    r->port_count = 2;
    const std::int32_t in = db_malloc_record(DBRT_IPORT, sizeof(db_port));
    db_rec<db_port>(in)->n.net_id = k;
    db_rec<db_port>(in)->port_name = s.add("i");
    db_rec<db_port>(in)->source[0] = at;
    const std::int32_t out = db_malloc_record(DBRT_OPORT, sizeof(db_port));
    db_rec<db_port>(out)->n.net_id = k;
    db_rec<db_port>(out)->port_name = s.add("o");
    const std::int32_t param = db_malloc_record(DBRT_MODULE_PROPERTY, sizeof(db_module_property));
    db_rec<db_module_property>(param)->prop_name = s.add("K");
    db_rec<db_module_property>(param)->prop_value = s.add(std::to_string(k));
    r->lpm_properties = param;
    at = out;
  }
  db_rec<db_pin>(y)->source[0] = gates(s, at, a);
  std::string bytes = write_netlist(s);
  db_end();
  return bytes;
}

std::string blk_netlist() {
  db_begin();
  Symbols s;
  start_netlist("blk", 2);
  const std::int32_t i = pin(DBRT_INPUT, s, "i", 0);
  const std::int32_t o = pin(DBRT_OUTPUT, s, "o", 0);
  db_rec<db_pin>(o)->source[0] = gates(s, i, i);
  std::string bytes = write_netlist(s);
  db_end();
  return bytes;
}

std::string top_bytes, blk_bytes;

// The extractor of the first build: writes the made netlist; blk declares K.
int extract(const dbb_extract_request& r) {
  const bool blk = std::strstr(r.source_path, "blk.tdf") != nullptr;
  if (blk) dbb_add_expected_parameter("K", "0");
  if (std::FILE* f = std::fopen(r.cnf_path, "wb")) {
    const std::string& bytes = blk ? blk_bytes : top_bytes;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return 1;
}

bool in_set_of_modules(std::string_view) { return true; }

int build() {
  db_begin();
  int result = 0;
  cmp_ok_to_throw = 1;
  eh_run_under_catch_point([&] { result = dbb_entry(hrw_get_compiler_tree_id(), DBBE_NETLIST_EXTRACTION, 0, 1); });
  cmp_ok_to_throw = 0;
  db_end();
  return result;
}

// The project, made once: the designs' files, then a first build that
// writes the 1,000 netlist files.
std::vector<std::string> netlist_files() {
  static std::vector<std::string> files;
  if (!files.empty()) return files;
  ge_set_command_line_mode(1);
  ge_set_module_table_query(in_set_of_modules);
  ge_set_exe_path(QLS_BIN_DIR "/quellis");
  cmp_qls_init(nullptr, nullptr, nullptr);
  dbb_qls_init(nullptr, nullptr, nullptr);
  top_bytes = top_netlist();
  blk_bytes = blk_netlist();
  for (const char* design : {"top", "blk"}) {
    if (std::FILE* f = std::fopen(scratch().file(std::string(design) + ".tdf").c_str(), "w")) {
      std::fputs("SUBDESIGN x ( ) BEGIN END;\n", f);
      std::fclose(f);
    }
  }
  ge_set_src_path(scratch().file("top").c_str());
  hrw_project_change(scratch().file("top").c_str());
  cmp_window_proc(nullptr, WM_CREATE, 0, 0);
  cmp_read_option_file();
  sleep(1);  // the netlist files come out newer than their sources
  dbb_set_extractor(DBB_SRC_TDF, extract);
  if (build() != 1) std::fprintf(stderr, "the first build failed\n");
  dbb_set_extractor(DBB_SRC_TDF, nullptr);
  files.push_back(scratch().file("top.cnf"));
  for (int k = 1; k <= kInstances; ++k)
    files.push_back(scratch().file(std::string("top(").append(std::to_string(k)).append(").cnf")));
  return files;
}

std::int64_t bytes_of(const std::vector<std::string>& files) {
  std::int64_t total = 0;
  for (const std::string& f : files) {
    struct stat st;
    if (stat(f.c_str(), &st) == 0) total += st.st_size;
  }
  return total;
}

// The limit: every netlist file read whole with plain reads.
void BM_PlainReadOfTheNetlistFiles(benchmark::State& state) {
  const std::vector<std::string> files = netlist_files();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    for (const std::string& f : files) {
      const int fd = open(f.c_str(), O_RDONLY);
      while (read(fd, buffer.data(), buffer.size()) > 0) {
      }
      close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes_of(files));
}
BENCHMARK(BM_PlainReadOfTheNetlistFiles)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

// The floor of the store: every netlist file read into the database with
// the database's own reader (one record allocated per record of the file,
// all freed at the end), as any build must hold them, without the
// builder's walk, renumbering and joining.
void BM_StoreReadOfTheNetlistFiles(benchmark::State& state) {
  const std::vector<std::string> files = netlist_files();
  for (auto _ : state) {
    db_begin();
    for (const std::string& f : files)
      if (db_cnf_read(f.c_str(), 0) < 0) state.SkipWithError("a netlist file could not be read");
    db_end();
  }
  state.SetBytesProcessed(state.iterations() * bytes_of(files));
}
BENCHMARK(BM_StoreReadOfTheNetlistFiles)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

// Stage 0 of a compile that extracts nothing again.
void BM_BuildTheDatabaseFromTheNetlistFiles(benchmark::State& state) {
  const std::vector<std::string> files = netlist_files();
  for (auto _ : state)
    if (build() != 1) state.SkipWithError("the build failed");
  state.SetBytesProcessed(state.iterations() * bytes_of(files));
}
BENCHMARK(BM_BuildTheDatabaseFromTheNetlistFiles)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char *build = "BM_BuildTheDatabaseFromTheNetlistFiles", *plain = "BM_PlainReadOfTheNetlistFiles",
               *store = "BM_StoreReadOfTheNetlistFiles";
    bench_verdict::print_kept(r, "database build beside a plain read of the netlist files", build, plain, 5.0);
    if (r.has(build) && r.has(store))
      bench_verdict::print_floor("database build beside the store's read of the same files", r.real(build),
                                 r.real(store), r.cpu(build), r.cpu(store));
  });
}
