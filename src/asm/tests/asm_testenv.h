// The environment of the assembler's in-process tests: the synthesis
// tests' fresh database and project (top.tdf in a scratch directory), the
// compiler's message handle with the assembler's texts, every assembler
// message observed with its id and text; and for the tests that assemble a
// compiled design, a compile of top.tdf by the program (through the
// partitioner, or whole) whose database file is read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "ls_testenv.h"
#include "msgw/msg.h"

namespace asm_env {

struct Message {
  msg_id id;
  std::string text;
};

inline std::vector<Message>& seen() {
  static std::vector<Message> m;
  return m;
}

inline void observe(msg_id id, const char* text) { seen().push_back({id, text != nullptr ? text : ""}); }

// The messages of one kind letter ('I', 'F', 'W', ...), as "text" lines.
inline std::string of_kind(char kind) {
  std::string out;
  for (const Message& m : seen())
    if (static_cast<char>(m.id >> 24) == kind) out += m.text + "\n";
  return out;
}

inline bool built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "as", "asm", "cmp", "db"})
    if (p == prefix) return true;
  return false;
}

// COMPILER_DATA of a debug compile that stops after the partitioner (no
// fitter, no assembler), and of a whole compile; both write the database.
inline constexpr const char* kToPartitioner = "1,1,0,1,0,0,0,1,1,0,0,0,0,1,1";
inline constexpr const char* kWholeCompile = "1,1,0,1,0,0,0,1,1,1,0,0,1,1,1";

class Env : public ls_test::Run {
 protected:
  explicit Env(int family = ls_test::kRidge) : ls_test::Run(family) {}

  void SetUp() override {
    ls_test::Run::SetUp();
    old_query_ = ge_set_module_table_query(built_in);
    asm_register_string_table();
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    eh_set_module_id_for_errors(handle_);
    old_suppress_ = msg_suppress_internal;
    msg_suppress_internal = 1;
    asm_set_report_observer(observe);
    seen().clear();
  }
  void TearDown() override {
    as_end(0);
    daf = daf_record{};
    as_ddf = ddf{};
    asm_set_report_observer(nullptr);
    msg_suppress_internal = old_suppress_;
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
    ge_set_module_table_query(old_query_);
    ls_test::Run::TearDown();
  }

  // Compiles top.tdf (the design text) for a device with the program, as a
  // debug run with the given COMPILER_DATA;
  // its exit status, its output in *out.
  int compile(const std::string& design, const std::string& device, const char* compiler_data, std::string* out,
              const std::string& more_acf = "") {
    qls_test::write_file(dir_.file("top.tdf"), design);
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
    qls_test::write_file(dir_.file("top.acf"),
                         "CHIP top\nBEGIN\n\tDEVICE = " + device +
                             ";\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\n"
                             "END;\n\nOTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"" +
                             compiler_data + "\";\nEND;\n" + more_acf);
    return qls_test::run_command(
        "cd '" + dir_.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c top </dev/null 2>&1", out);
  }

  // Reads the compile's database file into a fresh database; the chip's
  // PART record (0 when none).
  std::int32_t read_database() {
    db_end();
    if (db_begin() != 1 || db_read_database(dir_.file("top.dbf").c_str()) != 1) return 0;
    return db_find_next_record(0, DBRT_PART);
  }

  // Runs f; the id of the internal or fatal message that stopped it, 1 when
  // it stopped without one, 0 when it ran through.
  template <typename F>
  msg_id stopped_by(F f) {
    seen().clear();
    try {
      f();
    } catch (const asm_abort&) {
      for (auto it = seen().rbegin(); it != seen().rend(); ++it)
        if (char k = static_cast<char>(it->id >> 24); k == 'I' || k == 'F') return it->id;
      return 1;
    }
    return 0;
  }

  ge_module_table_query old_query_ = nullptr;
  msg_handle handle_ = 0;
  int old_suppress_ = 0;
};

}  // namespace asm_env
