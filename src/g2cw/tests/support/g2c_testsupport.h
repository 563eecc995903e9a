// Helpers of the schematic extractor's tests: schematics drawn through the
// drawing database's own operations and written by its own writer, the
// extractor run under a stand-in shell, and equivalent designs built as
// compiler database records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/db.h"
#include "g2cw/g2c_internal.h"
#include "giow/gio.h"
#include "qls_cnf_eval.h"
#include "qls_compile_shell.h"
#include "support/qls_testutil.h"

namespace g2c_test {

// A schematic being drawn.  Symbols are placed on a grid of 400 units so
// that they never overlap unless a test wants them to.
class Sheet {
 public:
  explicit Sheet(gio_drawing_handle h) : h_(h) {}
  gio_drawing_handle handle() const { return h_; }

  // Any symbol: its name text (component or symbol name by attribute) and
  // its ports with their attributes.
  gio_record_id place(const std::string& name, int name_attr, std::initializer_list<std::pair<const char*, int>> ports,
                      gio_point at);
  // Pin symbols (component names INPUT, OUTPUT, BIDIR): one port, named by
  // the instance's pin-name text.
  gio_record_id input(const std::string& name, gio_point at);
  gio_record_id output(const std::string& name, gio_point at);
  gio_record_id bidir(const std::string& name, gio_point at);
  // A primitive: the component name (AND2, DFFE, ...) and its ports by pin
  // number ("1" the output, "2" the first input...).
  gio_record_id primitive(const std::string& type, gio_point at, std::initializer_list<const char*> inputs,
                          std::initializer_list<const char*> outputs = {"1"});
  // A subdesign symbol: its symbol name and port names.
  gio_record_id subdesign(const std::string& name, gio_point at, std::initializer_list<const char*> inputs,
                          std::initializer_list<const char*> outputs);
  // VCC or GND.
  gio_record_id power(bool vcc, gio_point at);
  // A parameter (or constant) symbol with its name and value texts.
  gio_record_id parameter(const std::string& name, const std::string& value, gio_point at, bool constant = false);
  // A title block with its fields: (attribute, text) pairs.
  gio_record_id title(gio_point at, std::initializer_list<std::pair<int, const char*>> fields);
  // A bubble text (port inversion) on a port of an instance.
  void bubble(gio_record_id symbol, const char* port, const char* text);
  // A property text (parameter assignments) of an instance.
  void properties(gio_record_id symbol, const char* text);

  // Where a port's pin end lies.
  gio_point port(gio_record_id symbol, const char* name) const;
  // A line record: its type (horizontal, vertical, diagonal) and id.
  struct Line {
    gio_record_type type;
    gio_record_id id;
  };
  // A line between two points: thin (node) or thick (bus), with dots.
  Line line(gio_point a, gio_point b, bool bus = false, int dot1 = 0, int dot2 = 0);
  // A label on a horizontal or vertical line.
  void label(Line line, const char* text);
  // A line from a port to a point, labelled when a label is given.
  Line wire(gio_record_id symbol, const char* port, gio_point to, const char* name = nullptr, bool bus = false);
  // A line joining two ports (horizontal, then vertical when needed).
  void connect(gio_record_id a, const char* pa, gio_record_id b, const char* pb, bool bus = false);

 private:
  gio_drawing_handle h_;
};

// The modules the extractor needs, started in a scratch directory, and a
// stand-in shell that collects its messages.
class Extraction : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Draws a schematic with `draw` and writes it as <name>.gdf.
  template <class Draw>
  std::string draw(const std::string& name, Draw&& draw_it) {
    const std::string path = dir_.file(name + ".gdf");
    const ged_status status = ged_run_caught(point_, [&] {
      const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point_, false);
      gio_db_set_drawing_name(h, path.c_str());
      Sheet sheet(h);
      draw_it(sheet);
      gio_write_drawing(h);
      gio_db_delete_instance(h, false);
    });
    EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
    return path;
  }
  // Extracts <name>.gdf into <name>.cnf; g2c_root's result.
  int extract(const std::string& name, int is_root = 1);
  // The messages of one kind, as shown.
  std::vector<std::string> texts(msg_type type) const { return shell_->texts(type); }

  qls_test::TempDir dir_;
  ged_catch_point point_;
  std::unique_ptr<qls_cnf::CompileShell> shell_;
};

// An equivalent design built as compiler database records: pins by name,
// primitives with their sources, and the SYMBOLS record of the names.
class Records {
 public:
  Records();
  std::int32_t input(const std::string& name);
  std::int32_t bidir(const std::string& name, std::int32_t source);
  std::int32_t output(const std::string& name, std::int32_t source);
  std::int32_t prim(std::int32_t type, std::initializer_list<std::int32_t> sources);
  std::int32_t tokens(std::initializer_list<std::int32_t> list);
  // Writes the SYMBOLS record and models the records made since Records().
  qls_cnf::Design finish();

 private:
  std::int32_t name(const std::string& text);
  std::int32_t first_;
  std::string symbols_ = std::string(1, '\0');
};

// The fixture schematics of the extraction tests: a gate between pins, gates
// of several kinds (one with inverted inputs, one tied to GND), registers of
// each kind, an array of registers on one clock, node lines tapping a bus, a
// symbol array, one whose buses run both ways with a node read by every
// copy, dimension transfers of four and six bits, two tri-state drivers of
// one node, a bidirectional pin driven by a tri-state buffer and read back, a
// title block, and bus names sized by a chain of parameters (N = M+1, M = 2
// unless the parent gives M).
namespace fixture {
void gate(Sheet& s);
void gates(Sheet& s);
void registers(Sheet& s);
void tap(Sheet& s);
void array(Sheet& s);
void register_array(Sheet& s);
void transfer(Sheet& s);
void tribus(Sheet& s);
void bidir(Sheet& s);
void transfer6(Sheet& s);
void array_mixed(Sheet& s);
void titled(Sheet& s);
void chain(Sheet& s);
}  // namespace fixture

// Reads a netlist file into the database and models it.
qls_cnf::Design read_design(const std::string& path);

// The records of a netlist file: type and image, in file order.
struct FileRecord {
  std::int32_t type;
  std::vector<std::uint8_t> bytes;
  std::int32_t word(std::size_t offset) const;
  std::string text(std::size_t offset) const;  // a NUL-terminated text in the image
};
std::vector<FileRecord> file_records(const std::string& path);
// The string at a ctxt offset of a netlist's SYMBOLS record.
std::string symbol_text(const std::vector<FileRecord>& records, std::int32_t offset);

}  // namespace g2c_test
