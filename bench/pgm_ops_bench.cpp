// The Programmer's device operations on the programming unit model, the
// model's pulses costing nothing: Program (blank check, the electrically
// erasable part's column writes, its verify, the final verify, security)
// and Verify (both margins) of the type-127 Slate part SL2127J68 with a
// random design.  Baseline, in the same run: the driver calls the model
// logged for the same two operations, replayed alone on the model.
// Target: within 1.5 times the replay.  And the CPU time of a 10-second
// wait for a device handler that has none (getrusage): under 2 % of the
// wall.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "pgmw/win/pgm_ops.h"
#include "support/pgm_unit_model.h"

namespace {

int quiet_message(msg_id id, va_list args) {
  if (std::getenv("PGM_BENCH_MESSAGES") != nullptr) {
    if (id == PGM_D_DEBUG) std::fprintf(stderr, "debug %s\n", va_arg(args, const char*));
    else std::fprintf(stderr, "message %08X\n", id);
  }
  return 0;
}
void quiet_internal_error(const char*, const char*) { std::fprintf(stderr, "internal error\n"); }
bool no_debug() { return false; }
void nothing() {}
void no_fuses(std::uint32_t) {}
const pgm_caller kQuietCaller = {
    quiet_message, quiet_internal_error, no_debug, nothing, nothing, no_fuses, false, false, false};

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

pgm_unit::Device blank_device;

// The words of every column write of the logged run, in order (the model's
// log keeps the calls' numbers, not their arrays).
struct column_write {
  std::vector<std::uint16_t> masks, values;
};
std::vector<column_write> writes;
bool keep_writes = false;

// The model's entries, and the column write that keeps its words.
phm_driver_ops model_ops;
int recording_column_write(int a, int b, const std::uint16_t* m, const std::uint16_t* v, int p, int* u) {
  if (keep_writes) writes.push_back({std::vector<std::uint16_t>(m, m + b), std::vector<std::uint16_t>(v, v + b)});
  return model_ops.program_bytes_on_column(a, b, m, v, p, u);
}

// A blank socket and an empty log (outside the timed part).
void fresh_socket() {
  pgm_unit::unit().device = blank_device;
  pgm_unit::unit().calls.clear();
  pgm_unit::unit().calls.reserve(8192);
}

// Program and Verify of the device in the socket.
bool operations() {
  pgm_last_command = PGM_CMD_PROGRAM;
  const int programmed = pgm_program_one_part(5000);
  pgm_last_command = PGM_CMD_VERIFY;
  const int verified = pgm_verify_one_part();
  return programmed && verified;
}

// The logged calls again, alone, on a blank socket.
void replay(const std::vector<pgm_unit::Call>& calls) {
  const phm_driver_ops& d = pgm_driver;
  std::vector<std::uint16_t> masks(4096, 0xFFFF), values(4096, 0);
  std::size_t next_write = 0;
  alignas(16) unsigned char record[1024] = {};
  for (const pgm_unit::Call& c : calls) {
    const auto& a = c.args;
    const auto n = [&](std::size_t k) { return static_cast<int>(k < a.size() ? a[k] : 0); };
    if (c.name == "program_setup") d.program_setup(n(0), n(1), n(2), n(3), n(4), n(5));
    else if (c.name == "set_column_address") d.set_column_address(n(0));
    else if (c.name == "set_row_address") d.set_row_address(n(0));
    else if (c.name == "read_byte") d.read_byte(n(0));
    else if (c.name == "program_byte") d.program_byte(n(0), n(1));
    else if (c.name == "read_silicon_id") d.read_silicon_id(n(0), n(1));
    else if (c.name == "read_bytes_on_column") d.read_bytes_on_column(n(0), n(1), masks.data(), values.data());
    else if (c.name == "program_bytes_on_column") {
      int used = 0;
      const bool kept = next_write < writes.size() && writes[next_write].masks.size() == static_cast<std::size_t>(n(1));
      d.program_bytes_on_column(n(0), n(1), kept ? writes[next_write].masks.data() : masks.data(),
                                kept ? writes[next_write].values.data() : values.data(), n(2), &used);
      ++next_write;
    } else if (c.name == "bulk_erase") {
      int used = 0;
      d.bulk_erase(n(0), n(1), n(2), &used);
    } else if (c.name == "setup") {
      d.setup(n(0), n(0) == 9 || n(0) == 10 ? 0 : n(1), record);
    }
  }
}

template <class F>
double median_ms(int runs, F&& f, double* cpu) {
  std::vector<double> wall, used;
  for (int k = 0; k < runs; ++k) {
    fresh_socket();
    const double w = now_ms(), c = cpu_ms();
    f();
    wall.push_back(now_ms() - w);
    used.push_back(cpu_ms() - c);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(used.begin(), used.end());
  *cpu = used[used.size() / 2];
  return wall[wall.size() / 2];
}

}  // namespace

int main() {
  pgm_caller_scope quiet(&kQuietCaller);
  const std::string dir = "/tmp/qls_pgm_ops_bench";
  std::system(("mkdir -p " + dir).c_str());
  ge_set_exe_path(QLS_BENCH_BIN_DIR "/quellis");
  ge_set_src_path((dir + "/bench.tdf").c_str());
  pgm_unit::install();
  ge_put_cfg("PROGRAMMER_DRIVER", pgm_unit::kDriverFile);
  ge_put_cfg("PROGRAMMER_ADDRESS", "280");
  // A window of the Programmer's own for the hardware manager's registration.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "PgmBenchWindow";
  RegisterClass(&wc);
  pgm_child_window = CreateWindow("PgmBenchWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  pgm_driver_info = phm_client{&pgm_child_window, &pgm_driver_handle, &pgm_attributes, &pgm_driver};
  phm_register_module(&pgm_driver_info);
  pgm_initialize_hardware();
  pgm_tree_info = &pgm_single_tree_info;
  if (pgm_driver_handle == 0 || pgm_generate_tree("SL2127J68", 0) != 1) {
    bench_verdict::print_not_measured("Program and Verify of a type-127 Slate", "no part or unit", 1.5);
    return 2;
  }
  pgm_tree_info->file_loaded = 1;
  pgm_handler = 1;  // no success notices: the handler is told instead
  // A random design within the masks.
  std::mt19937 random(127);
  device_tree& tree = pgm_tree_info->trees[0];
  for (column_record& c : tree.columns)
    if (c.has_data())
      for (std::uint32_t k = 0; k < c.row_count; ++k)
        c.prog_data()[k] = static_cast<std::uint16_t>(random() & c.prog_mask()[k]);
  // The socket: the part's first silicon ID, blank.
  std::size_t pos = 0;
  for (const column_list_record& f : tree.sid_columns)
    for (std::uint32_t e = 0; e < f.row_count && pos < tree.sid_values.size(); ++e)
      pgm_unit::unit().device.silicon_id_at[{static_cast<int>(f.column), static_cast<int>(f.first_row + e)}] =
          tree.sid_values[pos++];
  // The part as it is sold: electrically erasable, at 5 V (the SVF writer's
  // control file leaves its programming words 0).
  for (pgm_param_record& p : tree.params) {
    auto word = [&](int index, unsigned value) {
      p.bytes[2 * index] = static_cast<std::uint8_t>(value >> 8);
      p.bytes[2 * index + 1] = static_cast<std::uint8_t>(value);
    };
    word(P_DEVICE_TECHNOLOGY, 1);
    word(P_FLAGS, 0);
    word(P_VCC, 5000);
  }
  pgm_unit::unit().device.blank = pgm_params_erased_high(tree) ? 0xFFFF : 0;
  // The design keeps the SBI-OFF bit that the reads force; every bit moves at its first pulse.
  if (tree.columns.size() > 151 && tree.columns[151].has_data() && tree.columns[151].row_count > 3)
    tree.columns[151].prog_data()[3] = static_cast<std::uint16_t>(tree.columns[151].prog_data()[3] |
                                                                 (0x1000 & tree.columns[151].prog_mask()[3]));
  for (std::uint32_t c = 0; c < tree.columns.size(); ++c)
    for (std::uint32_t k = 0; tree.columns[c].has_data() && k < tree.columns[c].row_count; ++k)
      for (int bit = 0; bit < 16; ++bit)
        pgm_unit::unit().device.thresholds[{{0, static_cast<int>(c), static_cast<int>(tree.columns[c].first_row + k)}, bit}] = 1;
  blank_device = pgm_unit::unit().device;
  model_ops = pgm_driver;
  pgm_driver.program_bytes_on_column = recording_column_write;
  keep_writes = true;
  fresh_socket();
  const bool passed = operations();
  keep_writes = false;
  pgm_driver = model_ops;
  if (!passed) {
    bench_verdict::print_not_measured("Program and Verify of a type-127 Slate", "the device failed", 1.5);
    return 2;
  }
  const std::vector<pgm_unit::Call> calls = pgm_unit::unit().calls;
  double ours_cpu = 0, base_cpu = 0;
  const double ours = median_ms(15, operations, &ours_cpu);
  const double base = median_ms(15, [&] { replay(calls); }, &base_cpu);
  std::size_t column_writes = 0;
  for (const pgm_unit::Call& c : calls) column_writes += c.name == "program_bytes_on_column";
  std::printf("driver calls: %zu (%zu column writes), bits: %u\n", calls.size(), column_writes, tree.data_bits);
  bench_verdict::print_times("Program and Verify of a type-127 Slate", ours, base, ours_cpu, base_cpu, 1.5);

  // A handler with no device for 10 seconds.
  pgm_unit::unit().handler.clear();
  pgm_abort = 0;
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    pgm_abort = 1;
  });
  const double w = now_ms(), c = cpu_ms();
  pgm_wait_for_handler();
  const double wall = now_ms() - w, cpu = cpu_ms() - c;
  stopper.join();
  const double share = cpu / wall;
  std::printf("verdict: %s | %s | %s | %s | %s | %s | %s\n", "CPU of a 10-second handler wait",
              bench_verdict::ms(cpu).c_str(), bench_verdict::ms(wall).c_str(), bench_verdict::ratio_text(share).c_str(),
              "-", "<= 0.02x", share <= 0.02 ? "met" : "not met");
  pgm_release_hardware();
  pgm_unit::uninstall();
  // The verdicts are the rows above: a row not met is a figure of the
  // table, not a bench that ended badly (scripts/bench_summary --strict
  // is what fails on it).
  return 0;
}
