// What the floorplan model's tests share: test-only device descriptions run
// through devgen, names databases written through the names database by a
// builder, a project of a stub design with its .acf and .fit texts, a
// display opened on a chip in the order the Floorplan Editor's windows
// open one, and printouts of what a display holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aedw/aed.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace aed_test {

// --- Devices ---------------------------------------------------------------------------

// A LAB-array part RX1128 of 8 LABs of 16 cells, packages RX1128J52 (13
// pins a side) and RX1128G169 (a 13 x 13 grid).
extern const char* const kLabArrayDevice;
// RX1016J28: one LAB of 16 cells.
extern const char* const kOneLabDevice;
// WX1066Q100: a Weave-type part of 3 rows and 8 LAB columns with EABs (EAB column 5).
extern const char* const kRowColDevice;
// LX0866J84: a Loom-type part of 3 rows and 6 columns without EABs.
extern const char* const kLoomDevice;

// Runs devgen on a description in its own directory, which becomes the
// program directory (a fresh part table); returns that directory.
std::unique_ptr<qls_test::TempDir> install_device(const char* description);
// Points the program directory back at the built program's data.
void use_installed_parts();
void use_program_dir(const std::string& dir);

// --- Names databases --------------------------------------------------------------------

struct node {
  std::string name;  // full name, "|a"
  std::uint32_t mask = 0;  // node-type bits (input 0x1, output 0x2, ...); 0x40 and 0x100 are added
  std::vector<std::string> fan_outs;
  std::string chain;        // chain destination
  std::int32_t chain_type = 0;
  std::uint32_t ram_cells = 0;
  std::uint32_t parallel = 0;
  std::uint32_t direct = 0;
  std::vector<std::int32_t> shareable;
  bool observable = true;  // 0x40
};

// Writes the names database of the design (path of its top design file).
void write_names_db(const std::string& design_path, const std::vector<node>& nodes);

// --- Projects and displays -----------------------------------------------------------------

// The test's stand-ins for the shell and the message layer, and a project
// directory with a stub design top.tdf.
class Environment {
 public:
  Environment();
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  const qls_test::TempDir& dir() const { return dir_; }
  std::string design() const { return dir_.file("top.tdf"); }
  void write(const std::string& name, const std::string& text) const { qls_test::write_file(dir_.file(name), text); }
  std::string read(const std::string& name) const { return qls_test::read_file(dir_.file(name)); }
  // Makes the directory's design the current project (its .acf and .fit read).
  void open_project();
  void close_project();
  // The supervisor messages sent since the last call (1064 is the notice).
  std::vector<unsigned> supervisor();
  // The texts of the boxes shown since the last call.
  std::vector<std::string> boxes();

  msg_test::Shell shell{true};

 private:
  qls_test::TempDir dir_;
  bool open_ = false;
};

// A display on a chip (empty: the first one) of the current or the last
// compilation, opened as the windows open it: names database and name
// table, the chip and its device, line table and grid lines, device
// database and view, assignments, name lines, visible lines, undo.
int open_display(int last_compilation, const std::string& chip = "", aed_label_measure measure = nullptr,
                 int view = AEDC_LAB_VIEW);
// Drops and rebuilds the chip's model as the windows do on a notice.
void reload_display(int dsp_id);
void close_display(int dsp_id);

// --- Printouts -----------------------------------------------------------------------------

// Every object holding names: "name (x,y) [route bits]: a b c", in object-table order.
std::string dump_objects(int dsp_id);
// Every name: "text type flags @object", then the unassigned list.
std::string dump_names(int dsp_id);
// Every name line: "type source -> destination (x,y)-(x,y)".
std::string dump_lines(int dsp_id);
// The used counts (and totals) of the LABs, EABs, rows and columns in use.
std::string dump_counts(int dsp_id);
// An object by name (any type).
AEDS_OBJECT* object_named(int dsp_id, const std::string& name);
aed_name* name_named(int dsp_id, const std::string& text);

}  // namespace aed_test
