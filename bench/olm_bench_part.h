// The part the older router's benches run on, loaded as a routing run
// loads it: the installed device description and old-flavour routing
// architecture of LM0896J84 (the program directory from QLS_BIN_DIR), a
// compiler database with the chip's PART record, a settings folder of the
// bench's own (the router's settings at their defaults), the newer
// router's model of the same part for the design generator's sizes, and the
// fitter services a bench needs (pins written into the fitter cells alone,
// the LAB locks and physical places of a stand-in chip record).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "mux/mux_route.h"
#include "mux/mux_support.h"
#include "olm/olm_internal.h"
#include "support/mux_lab_design.h"

namespace olm_bench {

constexpr const char* kPart = "LM0896J84";

// The router's messages but its debug lines go to standard error.
inline void print_message(msg_id id, const char* text) {
  if (text == nullptr || static_cast<char>(id >> 24) == 'D') return;
  const char* visible = std::strchr(text, '\2');
  std::fprintf(stderr, "[%08x] %s\n", static_cast<unsigned>(id), visible != nullptr ? visible + 1 : text);
}

class Part {
 public:
  Part() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/olm_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    dir_ = dir.data();
    ::setenv("QUELLIS_INI", dir_.c_str(), 1);
    const char* bin = std::getenv("QLS_BIN_DIR");
    bin_dir_ = bin != nullptr ? bin : QLS_BIN_DIR_DEFAULT;
    ge_set_exe_path((bin_dir_ + "/quellis").c_str());
    ge_set_src_path((dir_ + "/top.tdf").c_str());
    ge_open_ddf(&ddf_, kPart);
    if (db_begin() != 1) std::abort();
    part_record_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::strcpy(db_rec<db_part>(part_record_)->part_name, kPart);
    std::strcpy(db_rec<db_part>(part_record_)->pof, "top");
    mux_lab::FakeChip::install();
    mux_fitter_services services = mux_get_fitter_services();
    services.place_and_assign_pin = [](fit_cell* c, int vpin) { c->pin = vpin; };
    services.unassign_pin = [](fit_cell* c) { c->pin = 0; };
    mux_set_fitter_services(services);
    olm_register_string_table();
    olm_set_report_observer(print_message);
    try {
      mux_ddf = &ddf_;
      mux_create_device(kPart, 0);
      olm_init_device_info(part_record_, &ddf_, 0);
      loaded_ = true;
    } catch (const mux_stopped&) {
    } catch (const olm_stopped&) {
    }
    chip.reset(olm_number_of_rows, olm_number_of_columns);
  }
  ~Part() {
    try {
      olm_free_design_info();
      olm_clean_up();
      mux_clean_up();
    } catch (...) {
    }
    db_end();
    ge_close_ddf(&ddf_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  bool loaded() const { return loaded_; }
  // The installed old-flavour routing architecture of the loaded part.
  std::string maf_path() const { return bin_dir_ + "/olm/" + olm_loaded_device + ".maf"; }
  mux_lab::FakeChip chip;

 private:
  std::string dir_, bin_dir_;
  ddf ddf_{};
  std::int32_t part_record_ = 0;
  bool loaded_ = false;
};

}  // namespace olm_bench
