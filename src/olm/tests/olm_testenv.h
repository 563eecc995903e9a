// The older router's in-process test environment: its message texts with
// every message observed, the installed parts in the program directory, a
// compiler database with the chip's PART record, the project directory a
// scratch directory, project settings from a table, and loading a model
// from a routing-architecture image or from a part as a run does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "olm/olm_internal.h"
#include "olm_part.h"
#include "support/qls_testutil.h"

namespace olm_test {

struct Message {
  msg_id id;
  std::string text;
};

inline std::vector<Message>& seen() {
  static std::vector<Message> m;
  return m;
}
inline void observe(msg_id id, const char* text) {
  std::string t = text != nullptr ? text : "";
  const std::size_t cut = t.find('\2');
  seen().push_back({id, cut == std::string::npos ? t : t.substr(cut + 1)});
}
inline std::string texts(msg_id id) {
  std::string out;
  for (const Message& m : seen())
    if (m.id == id) out += m.text + "\n";
  return out;
}
// Every message but the debug lines, one a line.
inline std::string problems() {
  std::string out;
  for (const Message& m : seen())
    if (static_cast<char>(m.id >> 24) != 'D') out += m.text + "\n";
  return out;
}
// The id and, for a check, the checked text, of the message that stopped the router.
struct Stop {
  msg_id id = 0;
  std::string text;
};
inline Stop last_stop() {
  for (auto it = seen().rbegin(); it != seen().rend(); ++it)
    if (char k = static_cast<char>(it->id >> 24); k == 'I' || k == 'F') {
      std::string t = it->text;
      const std::size_t a = t.find('\'');
      if (it->id == OLM_I_CHECK || it->id == OLM_I_CELL_CHECK) t = t.substr(a + 1, t.rfind("' failed at line") - a - 1);
      return {it->id, t};
    }
  return {};
}

inline std::map<std::string, std::string>& project_settings() {
  static std::map<std::string, std::string> s;
  return s;
}

class Env : public ::testing::Test {
 protected:
  void SetUp() override {
    olm_register_string_table();
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    eh_set_module_id_for_errors(handle_);
    old_suppress_ = msg_suppress_internal;
    msg_suppress_internal = 1;
    olm_set_report_observer(observe);
    seen().clear();
    project_settings().clear();
    old_settings_ = ge_set_project_settings({project_value, nullptr, nullptr});
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_set_src_path(project_.file("chip.tdf").c_str());
    ASSERT_EQ(db_begin(), 1);
  }
  void TearDown() override {
    try {
      olm_clean_up();
    } catch (const olm_stopped&) {
      ADD_FAILURE() << "clean-up stopped";
    }
    olm_ddf = nullptr;
    olm_ignore_2x2_muxes = 0;
    olm_set_report_observer(nullptr);
    olm_set_tick_source(nullptr);
    ge_set_project_settings(old_settings_);
    for (const char* key : {"OLM_DUMP_DEVICE", "OLM_DUMP_DESIGN", "MUX_ALIGN_PIAS"}) ge_put_cfg(key, nullptr);
    db_end();
    for (ddf* d : opened_) ge_close_ddf(d);
    ge_free_part_and_family_info();
    msg_suppress_internal = old_suppress_;
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
  }
  static const char* project_value(const char* key) {
    const auto it = project_settings().find(key);
    return it != project_settings().end() ? it->second.c_str() : nullptr;
  }

  // Runs f; "" when it goes through, else the stopping message's check or text.
  template <class F>
  std::string stops(F f) {
    seen().clear();
    try {
      f();
    } catch (const olm_stopped&) {
      const Stop s = last_stop();
      return s.id != 0 ? s.text : "stopped without a message";
    }
    return "";
  }
  // The id of the message f stops with, 0 when it goes through.
  template <class F>
  msg_id stop_id(F f) {
    seen().clear();
    try {
      f();
    } catch (const olm_stopped&) {
      return last_stop().id;
    }
    return 0;
  }

  // Loads a model from an image as the router loads a part's.
  std::string load(const olm_part::Part& part, const char* name = "TEST") {
    image_ = part.maf.bytes();
    device_ = part.device;
    device_.record.vp = device_.vp.data();
    device_.record.lab_tab = device_.labs.data();
    olm_ddf = &device_.record;
    return stops([&] { olm_create_device_from_image(name, image_.data(), image_.size(), 0); });
  }
  // The part's device description, read from the program directory.
  ddf* part_ddf(const char* part) {
    auto* d = &ddfs_[part];
    if (d->vp == nullptr) {
      ge_open_ddf(d, part);
      opened_.push_back(d);
    }
    return d;
  }
  // A PART record of the chip.
  std::int32_t part_record(const char* part, const char* pof = "chip") {
    const std::int32_t id = db_malloc_record(DBRT_PART, sizeof(db_part));
    db_part* p = db_rec<db_part>(id);
    std::strncpy(p->part_name, part, sizeof p->part_name - 1);
    std::strncpy(p->pof, pof, sizeof p->pof - 1);
    return id;
  }
  // olm_init_device_info on an installed part; "" or the stopping message.
  std::string init(const char* part, int ignore_2x2 = 0) {
    const std::int32_t id = part_record(part);
    ddf* d = part_ddf(part);
    return stops([&] { olm_init_device_info(id, d, ignore_2x2); });
  }

  qls_test::TempDir project_;
  std::vector<std::uint8_t> image_;
  olm_part::Device device_;
  std::map<std::string, ddf> ddfs_;
  std::vector<ddf*> opened_;
  msg_handle handle_ = 0;
  int old_suppress_ = 0;
  ge_project_settings old_settings_{};
};

}  // namespace olm_test
