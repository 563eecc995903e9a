// The download-cable driver through the cable emulator on a pty at 38400
// baud, the emulator answering at the wire's pace: a 2-Mbit passive-serial
// download (INIT, 2048-bit LOADs, END) and a Slate 127 program and verify
// (bulk erase, every column programmed, then read back).  Baseline, in the
// same run, the physical limit of the wire and the part: the wire time of
// the bytes the emulator logged (bytes x 10 / 38400, the larger direction)
// and, for a part that is programmed, the pulse time the part's model
// needed for the pulses it ran (10 ms a column, 100 ms the erase), when the
// cable must stay idle.  The pulses the driver asked for are printed
// beside it.  Target: wall within 1.05 times the limit, the process's CPU
// within 5 % of the wall.  Counters: wire_s, part_pulses_s, pulses_s,
// wall_over_wire, wall_over_limit, cpu_share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "bench_verdict.h"
#include "pgdw/pgd.h"
#include "pgdw/pgd_driver.h"
#include "pgdw/pgd_internal.h"
#include "pgmw/pgm.h"
#include "support/cable_emulator.h"

namespace {

constexpr std::uint32_t kRate = 38400;

int quiet_message(msg_id, va_list) { return 0; }
void quiet_internal_error(const char*, const char*) {}
bool no_debug() { return false; }
void nothing() {}
void no_fuses(std::uint32_t) {}
const pgm_caller kQuietCaller = {
    quiet_message, quiet_internal_error, no_debug, nothing, nothing, no_fuses, false, false, false};

double pulses_us = 0;
cable_emulator::Emulator* the_cable = nullptr;
// The programmed part's model, whose pulses are part of the limit.
const cable_emulator::FamilyDevice* the_part = nullptr;
// The driver's waits, timed as the driver times them, summed.
pgd_wait_fn driver_wait = nullptr;
void counted_wait(std::uint32_t us) {
  pulses_us += us;
  if (driver_wait != nullptr) driver_wait(us);
  // The models time their pulses by the waits they are told of.
  if (the_cable != nullptr) the_cable->waited(us);
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Opens the driver on the emulator's port for a part type.
bool open_cable(cable_emulator::Emulator& cable, int type) {
  pgd_reset_state();
  std::uint32_t baud = kRate, buffer = 0;
  const pgd_init_record record{&baud, &buffer};
  if (pgd_setup(PGD_SETUP_INIT, reinterpret_cast<std::intptr_t>(cable.path().c_str()),
                const_cast<pgd_init_record*>(&record)) == 0)
    return false;
  if (pgd_setup(PGD_SETUP_PART_TYPE, type, nullptr) == 0) return false;
  return type == 100 || pgd_setup(PGD_SETUP_REQUEST, 1, nullptr) != 0;
}

void report(benchmark::State& state, cable_emulator::Emulator& cable, double wall, double cpu,
            double part_pulses) {
  const double bytes = static_cast<double>(std::max(cable.bytes_to_cable(), cable.bytes_from_cable()));
  const double wire = bytes * 10 / kRate;
  state.counters["wire_s"] = wire;
  state.counters["part_pulses_s"] = part_pulses;
  state.counters["pulses_s"] = pulses_us * 1e-6;
  state.counters["wall_over_wire"] = wall / wire;
  state.counters["wall_over_limit"] = wall / (wire + part_pulses);
  state.counters["cpu_share"] = cpu / wall;
}

template <class Work>
void timed(benchmark::State& state, cable_emulator::Emulator& cable, Work work) {
  pgm_caller_scope quiet(&kQuietCaller);
  the_cable = &cable;
  driver_wait = pgd_set_wait(counted_wait);
  for (auto _ : state) {
    pulses_us = 0;
    const std::uint64_t part_start = the_part != nullptr ? the_part->needed_pulse_us : 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    if (!work()) state.SkipWithError("the driver failed");
    cable.settle();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t part_us = the_part != nullptr ? the_part->needed_pulse_us - part_start : 0;
    report(state, cable, wall, cpu_seconds() - cpu_start, static_cast<double>(part_us) * 1e-6);
  }
  pgd_set_wait(nullptr);
  the_cable = nullptr;
  pgd_reset_state();
}

void BM_CablePassiveSerialDownload2Mbit(benchmark::State& state) {
  cable_emulator::Emulator cable(kRate);
  cable.set_pacing(true);
  constexpr std::uint32_t kBits = 1u << 21;
  std::vector<std::uint8_t> stream(kBits / 8);
  std::mt19937 random(3);
  for (std::uint8_t& b : stream) b = static_cast<std::uint8_t>(random());
  cable.set_expected_bits(kBits);
  timed(state, cable, [&] {
    if (!open_cable(cable, 100)) return std::fprintf(stderr, "the cable did not open\n"), false;
    std::uint8_t buffer[PGD_EXTENDED_ERROR_SIZE];
    if (pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer) != 1)
      return std::fprintf(stderr, "the download did not start\n"), false;
    for (std::uint32_t at = 0; at < kBits; at += 2048) {
      std::copy_n(stream.data() + at / 8, sizeof buffer, buffer);
      if (pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer) != 1)
        return std::fprintf(stderr, "the LOAD at bit %u failed\n", at), false;
    }
    // The pty delivers the paced answers of the last LOADs after the
    // driver's own wait for its bytes to leave; a real port's would have
    // come: let them, so that END's status check reads its own answer.
    cable.settle();
    if (pgd_configure_sram(PGD_DOWNLOAD_CABLE_END, 0, buffer) != 1)
      return std::fprintf(stderr, "the END failed (error kind %d)\n", pgd_read_extended_error(buffer).kind),
             false;
    cable.settle();
    const std::size_t received = cable.received().size();
    if (received < kBits) return std::fprintf(stderr, "%zu bits arrived\n", received), false;
    return true;
  });
}
BENCHMARK(BM_CablePassiveSerialDownload2Mbit)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_CableSlate127ProgramAndVerify(benchmark::State& state) {
  cable_emulator::Emulator cable(kRate);
  cable.set_pacing(true);
  std::vector<std::unique_ptr<cable_emulator::Device>> chain;
  auto slate = std::make_unique<cable_emulator::Slate>(127);
  cable_emulator::Slate* model = slate.get();
  the_part = model;
  chain.push_back(std::move(slate));
  cable.set_chain(std::move(chain));
  const phm_driver_ops& ops = pgd_driver_operations();
  timed(state, cable, [&] {
    if (!open_cable(cable, 127)) return std::fprintf(stderr, "the cable did not open\n"), false;
    ops.bulk_erase(0, 0, 0, nullptr);
    std::mt19937 random(127);
    const std::uint16_t mask = static_cast<std::uint16_t>((1u << model->labs()) - 1);
    std::vector<std::pair<int, std::vector<std::uint16_t>>> columns;
    for (const auto& [column, words] : model->cells.columns) {
      std::vector<std::uint16_t> data(words.size());
      for (auto& w : data) w = static_cast<std::uint16_t>(random() & mask);
      const int rows = static_cast<int>(data.size());
      if (ops.set_column_address(static_cast<int>(column)) != 1 ||
          ops.program_bytes_on_column(0, rows, data.data(), data.data(), 1, nullptr) != 1)
        return std::fprintf(stderr, "column %u was not programmed\n", column), false;
      columns.emplace_back(static_cast<int>(column), std::move(data));
    }
    for (const auto& [column, data] : columns) {
      const int rows = static_cast<int>(data.size());
      std::vector<std::uint16_t> masks(data.size(), 0xFFFF), got(data.size());
      if (ops.set_column_address(column) != 1 ||
          ops.read_bytes_on_column(0, rows, masks.data(), got.data()) != 1 || got != data)
        return std::fprintf(stderr, "column %d did not verify\n", column), false;
    }
    if (model->faults != 0) std::fprintf(stderr, "the model saw %d faults\n", model->faults);
    return model->faults == 0;
  });
  the_part = nullptr;
}
BENCHMARK(BM_CableSlate127ProgramAndVerify)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

// Each run beside its wire time and the pulses its part needs (wall), and
// the process's CPU beside the run's wall time.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const std::pair<const char*, const char*> runs[] = {
        {"BM_CablePassiveSerialDownload2Mbit", "2-Mbit passive-serial download"},
        {"BM_CableSlate127ProgramAndVerify", "Slate 127 program and verify"}};
    for (const auto& [name, what] : runs) {
      const double wire = r.counter(name, "wire_s"), share = r.counter(name, "cpu_share");
      const double part_pulses = r.counter(name, "part_pulses_s");
      const bool programs = std::string(name) == "BM_CableSlate127ProgramAndVerify";
      const std::string limit_row =
          std::string(what) +
          (programs ? " beside its wire time and the pulses the part needs" : " beside its wire time");
      if (!r.has(name) || wire <= 0) {
        bench_verdict::print_not_measured(limit_row, "the run failed", 1.05);
        bench_verdict::print_not_measured(std::string(what) + ": the process's CPU beside its wall time",
                                          "the run failed", 0.05);
        continue;
      }
      const double wall = r.real(name);
      if (programs)
        bench_verdict::print(limit_row, bench_verdict::ms(wall * 1e3),
                             "the wire " + bench_verdict::ms(wire * 1e3) + " and the part's pulses " +
                                 bench_verdict::ms(part_pulses * 1e3),
                             wall / (wire + part_pulses), -1, 1.05);
      else
        bench_verdict::print(limit_row, bench_verdict::ms(wall * 1e3),
                             "the wire " + bench_verdict::ms(wire * 1e3), wall / wire, -1, 1.05);
      if (programs)
        std::printf(
            "%s: %.3fx the wire time alone; the driver waited %.0f ms for pulses, the part needs %.0f ms\n",
            what, wall / wire, r.counter(name, "pulses_s") * 1e3, part_pulses * 1e3);
      bench_verdict::print(std::string(what) + ": the process's CPU beside its wall time",
                           bench_verdict::ms(share * wall * 1e3), "the wall " + bench_verdict::ms(wall * 1e3), share,
                           -1, 0.05);
    }
  });
}
