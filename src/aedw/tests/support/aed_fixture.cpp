// Fixtures of the floorplan model's tests (aed_fixture.h).

#include "aedw/tests/support/aed_fixture.h"

#include <cstdio>
#include <sstream>
#include <string_view>

#include "genlib/ge_ddfcache.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"
#include "msgw/msg.h"
#include "nam/nam.h"

namespace aed_test {

// Sets up what the floorplan tests run on and prints the resulting model as text. A test picks a
// parts directory, writes a names database from a node list, opens the project through Environment
// and then opens a display on a chip. open_display creates the state that lasts as long as the
// display, while build_chip and drop_chip make and remove the part that depends on the chip, so a
// reload swaps only that part. The dump functions read the display's tables and turn them into
// text that tests can compare. The program directory and the module query are shared by the whole
// process, and Environment's destructor puts them back.
const char* const kLabArrayDevice = R"(family   RIDGE 1
generic  RX1128
maf      -
type     4
flags    0x00000190
labs     8
cells    16
io       4
ded      GCLK GOE GCLR DI
vcc      4
gnd      4
hdr      TotalExpNum 128 GlobalNum 128 MaxExp 16 MaxLABIn 36 LABPins 4 BigLABPins 4 BigLABNum 8 PTPerMC 5 ExpPerInput 1
lcport   0   5 0 0 0 1 0x20
lcport   1   1 0 0 0 1 0x08
lcport   2   1 0 32 0 1 0x20
lcport   3   1 0 0 1 1 0x40
lcport   4   1 0 0 0 1 0
lcport   5   0 0 0 0 2 0
lcport   10  1 0 0 0 1 0x20
pterm    1 5  6 1  7 1  8 1  9 1  0 0  0 0 0 0 0 0 0 0  0 1  0 0 0 0 0 0 0 0  10 1
arch1    4 5 8 19 21 23 29 32
arch2    34 36
pcf      logical
databits 8
package  RX1128J52 J 52 13 13
  ded      1 2 51 52
  vcc      3 15 25 37
  gnd      10 22 32 40
package  RX1128G169 G 169
  ded      1 2 51 52
  vcc      3 15 25 37
  gnd      10 22 32 40
)";

// Shares its lcport, pterm and arch lines with kLabArrayDevice and differs in counts and package:
// 1 LAB of 16 cells gives TotalExpNum 16, where 8 LABs of 16 give 128 there.
const char* const kOneLabDevice = R"(family   RIDGE 1
generic  RX1016
maf      -
type     4
flags    0x00000190
labs     1
cells    16
io       16
ded      GCLK GOE GCLR DI
vcc      4
gnd      4
hdr      TotalExpNum 16 GlobalNum 16 MaxExp 16 MaxLABIn 36 LABPins 16 BigLABPins 16 BigLABNum 1 PTPerMC 5 ExpPerInput 1
lcport   0   5 0 0 0 1 0x20
lcport   1   1 0 0 0 1 0x08
lcport   2   1 0 32 0 1 0x20
lcport   3   1 0 0 1 1 0x40
lcport   4   1 0 0 0 1 0
lcport   5   0 0 0 0 2 0
lcport   10  1 0 0 0 1 0x20
pterm    1 5  6 1  7 1  8 1  9 1  0 0  0 0 0 0 0 0 0 0  0 1  0 0 0 0 0 0 0 0  10 1
arch1    4 5 8 19 21 23 29 32
arch2    34 36
pcf      logical
databits 8
package  RX1016J28 J 28 7 7
  ded      1 2 27 28
  vcc      3 15
  gnd      10 22
)";

// Of the four descriptions, the one with eabs and ram lines, so tests that need EAB objects have
// to use it.
const char* const kRowColDevice = R"(family   WEAVE 16
generic  WX1066
maf      WX1066
type     96
flags    0x0C380080
array    3 8
cells    8
eabs     3
rowslots 0 1 2 3 8 9 10 11
colslots 0 1 2 3
ded      GCLK GOE GCLR DI
prog     nCONFIG DCLK
vcc      6
vccfunc  1 VCCINT
gnd      6
hdr      MaxLABIn 22 LUTInputs 4
aux      periph_clk 2 periph_clr 2 periph_oe 8 periph_global_clk 4 lut_model 1 lab_clocks 2 lab_clears 1 lab_aloads 1
ram      max_width 8 min_width 1 max_bits 2048 eab_clocks 2 eab_pia_lines 22 config_flags 0x000D000F
route    gh 168 gv 16 hh 16 rv 4
lcport   0   1 0 0 0 1 0
lcport   3   1 0 0 0 1 0x60
ecport   3   1 0 0 0 1 0
databits 16
arch1    38 39 40 41 42 43 44 45 70 74 75 85 86 87 46 47 97 92 95 96 50 88 89 90 58 59
frames   128
package  WX1066Q100 Q 100 25 25
  ded      1 2 99 100
  prog     50 51
  vcc      13 38 63 88 25 75
  gnd      14 39 64 89 26 76
)";

// Has rows and columns like kRowColDevice but no eabs or ram line, which covers the row and column
// layout without EABs.
const char* const kLoomDevice = R"(family   LOOM 6
generic  LX0866
maf      LX0866
type     34
flags    0x00780000
array    3 6
cells    8
rowslots 0 1 2 3 4 5 6 7
colslots 0 1 2 3
ded      GCLK GOE GCLR DI
prog     nCONFIG DCLK
vcc      8
gnd      8
hdr      MaxLABIn 24 LUTInputs 4
aux      periph_clk 2 periph_clr 2 periph_oe 8 periph_global_clk 4 lut_model 1 lab_clocks 2 lab_clears 1 lab_aloads 1
route    gh 152 gv 16
lcport   0   1 0 0 0 1 0
lcport   2   1 0 8 0 1 0x60
lcport   3   1 0 0 0 1 0x60
databits 16
arch1    38 39 40 41 42 43 44 45 70 74 75 85 86 87 46 47 79 73 50 88 89 90 58 59
frames   96
package  LX0866J84 J 84 21 21
  ded      1 2 83 84
  prog     42 43
  vcc      11 21 32 53 63 74 6 48
  gnd      12 22 31 52 62 73 7 49
)";

namespace {

// Installed as the module table query while an Environment lives. The match is on the whole
// prefix, so "aed" is known and "aedw" is not.
bool known_module(std::string_view prefix) {
  for (const char* p : {"aed", "acf", "hrw", "nam", "ge", "sy", "msg", "eh", "hdb", "bak", "quellis"})
    if (prefix == p) return true;
  return false;
}

// The query that was in place before Environment set its own. There is a single slot, so one
// Environment at a time may be alive.
ge_module_table_query old_query = nullptr;

}  // namespace

// The cached part and family data is freed before the path changes, otherwise lookups could still
// be answered from the previous directory's parts. The path handed over is that of a program
// inside the directory: "/tmp/x" becomes "/tmp/x/quellis".
void use_program_dir(const std::string& dir) {
  ge_free_part_and_family_info();
  ge_set_exe_path((dir + "/quellis").c_str());
}

void use_installed_parts() { use_program_dir(qls_test::bin_dir()); }

// The caller owns the returned directory and must hold it for as long as the parts are in use,
// because the program directory points into it.
std::unique_ptr<qls_test::TempDir> install_device(const char* description) {
  auto dir = std::make_unique<qls_test::TempDir>();
  std::string log;
  const int status = qls_test::run_devgen(*dir, description, &log);
  // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
  // result. After a devgen failure the log is reported and the directory is still switched.
  EXPECT_EQ(status, 0) << log;
  use_program_dir(dir->path());
  return dir;
}

// --- Names databases --------------------------------------------------------------------

void write_names_db(const std::string& design_path, const std::vector<node>& nodes) {
  nam_db_id id = NAM_INVALID_NAM_ID;
  // A failed ASSERT leaves only this function; the caller carries on unless it checks for the
  // failure itself.
  ASSERT_EQ(nam_open_names_db(design_path.c_str(), &id, NAM_NEW_DB), NAME_OK);
  ASSERT_EQ(nam_lock_names_db(id), 1);
  // All names go in before any relation is recorded, since a fan-out or chain may refer to a node
  // further down the list, as when the first node feeds the last.
  for (const node& n : nodes) {
    std::uint32_t mask = n.mask | NAMC_COMPILER_ENTERED | NAMC_IS_PRIMITIVE_NAME;
    if (n.observable) mask |= NAMC_OBSERVABLE_NODE;
    ASSERT_EQ(nam_add_name_to_db(id, n.name.c_str(), nullptr, static_cast<std::int32_t>(mask), 0), NAME_OK) << n.name;
  }
  for (const node& n : nodes) {
    if (!n.fan_outs.empty()) {
      // The count is raised once by the full list size, then each pair is added: three fan-outs
      // give one increment of 3 and three pairs. A name listed twice counts twice.
      ASSERT_EQ(nam_increment_fan_out_count(id, n.name.c_str(), static_cast<std::int32_t>(n.fan_outs.size())), NAME_OK);
      for (const std::string& f : n.fan_outs) nam_add_source_destination_pair(id, n.name.c_str(), f.c_str());
    }
    if (!n.chain.empty()) {
      ASSERT_EQ(nam_set_chain_nodes(id, n.name.c_str(), n.chain.c_str(), n.chain_type), NAME_OK);
    }
    if (n.ram_cells > 0) {
      ASSERT_EQ(nam_set_ram_cells(id, n.name.c_str(), n.ram_cells), NAME_OK);
    }
    if (n.parallel > 0) nam_set_parallel_expander_count(id, n.name.c_str(), n.parallel);
    if (n.direct > 0) nam_set_direct_expander_count(id, n.name.c_str(), n.direct);
    if (!n.shareable.empty()) {
      // The count comes from the list, so it cannot disagree with the ids that follow: {3, 5} sets
      // 2 and then adds 3 and 5.
      ASSERT_EQ(nam_set_shareable_expander_count(id, n.name.c_str(), static_cast<std::uint32_t>(n.shareable.size())),
                NAME_OK);
      for (std::int32_t e : n.shareable) nam_add_shareable_expander(id, n.name.c_str(), e);
    }
  }
  ASSERT_EQ(nam_write_names_db(id), NAME_OK);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
}

// --- Environment ----------------------------------------------------------------------------

Environment::Environment() {
  old_query = ge_set_module_table_query(known_module);
  msg_suppress_debug = 1;
  aed_display_init();
  // The design is empty on purpose: the nodes a test sees come from write_names_db, not from this
  // text.
  write("top.tdf", "SUBDESIGN top\n(\n)\nBEGIN\nEND;\n");
}

Environment::~Environment() {
  // Runs while the project directory still exists, as members are destroyed after this body.
  close_project();
  ge_set_module_table_query(old_query);
  // A test may have pointed the program directory at a temporary one, so the next test gets the
  // built program's parts back.
  use_installed_parts();
}

void Environment::open_project() {
  close_project();
  ASSERT_EQ(hrw_project_change(design().c_str()), 1);
  // Reached only when the project change succeeded; after a failed assertion close_project has
  // nothing to do.
  open_ = true;
}

void Environment::close_project() {
  // The loop below releases the first project until none is left, so it empties the whole project
  // list and relies on each release taking its project off. A second call returns here.
  if (!open_) return;
  while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  open_ = false;
}

std::vector<unsigned> Environment::supervisor() {
  // Copied and then cleared, so each call reports only what arrived since the previous one.
  std::vector<unsigned> sent(shell.rec.supervisor.begin(), shell.rec.supervisor.end());
  shell.rec.supervisor.clear();
  return sent;
}

std::vector<std::string> Environment::boxes() {
  std::vector<std::string> texts;
  for (const auto& b : shell.rec.boxes) texts.push_back(b.text);
  shell.rec.boxes.clear();
  return texts;
}

// --- Displays -----------------------------------------------------------------------------------

namespace {

// Expects the display's current chip name and name table to be set, and the previous chip's model
// to be gone.
void build_chip(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  char chip[AEDC_CHIP_NAME_SIZE];
  aed_get_current_chip_name(dsp_id, chip, sizeof chip);
  char device[64] = "";
  const int known = aed_get_device_of_chip(dsp_id, chip, device, sizeof device);
  d->line_table = aed_graphics_table_create();
  // A chip without a known device, or with device "AUTO", gets no device database. db_id then
  // stays null, which the dumps print as "no device", while the line table exists either way.
  if (known && std::string(device) != "AUTO") {
    d->db_id = aed_create_database_instance(chip, device);
    if (d->db_id != nullptr) {
      aed_object_table_set_view_type(d->db_id->object_table, d->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0);
      aed_graphics_table_add_grid_lines(d->line_table, d->db_id->object_table);
    }
  }
  aed_load_assignment_info(dsp_id, chip, 1);
  aed_load_routing_info_for_names(dsp_id);
  // Comes after the grid and routing steps so that the array covers the lines they added.
  aed_graphics_table_visible_line_array_create(d->line_table);
  // open_display creates the undo database before its first build, so this step runs on opening as
  // well as on every reload.
  if (d->undo_db != nullptr) aed_undo_db_advance_undo_info(d->undo_db);
}

// Takes the model down from its users to what they use: assignments go before the objects they
// refer to, and the names' route lines before the table that holds the lines. The name table
// itself stays.
void drop_chip(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_delete_assignment_info(dsp_id);
  if (d->db_id != nullptr) aed_delete_database_instance(d->db_id);
  // Must be reset because build_chip leaves db_id alone when the chip has no usable device; a
  // reload would otherwise keep a pointer to the deleted database.
  d->db_id = nullptr;
  if (d->name_table_id != nullptr) aed_name_table_clear_all_route_lines(d->name_table_id);
  if (d->line_table != nullptr) aed_graphics_table_destroy(&d->line_table);
}

}  // namespace

int open_display(int last_compilation, const std::string& chip, aed_label_measure measure, int view) {
  const int id = aed_create_display_instance();
  aed_display* d = aed_get_display(id);
  // Filled in before any chip lookup, since the later calls get only the display id and find their
  // settings through it.
  d->last_compilation = last_compilation;
  d->measure_label = measure;
  // Any value other than AEDC_DEVICE_VIEW opens the LAB view.
  d->view_type = view == AEDC_DEVICE_VIEW ? AEDC_DSP_DEVICE_VIEW : AEDC_DSP_LAB_VIEW;
  aed_open_names_db(&d->name_db_id);
  d->name_table_id = aed_create_unassigned_names_info(d->name_db_id);
  char first[AEDC_CHIP_NAME_SIZE] = "";
  if (chip.empty())
    aed_get_next_chip(id, first, sizeof first);
  else
    ge_strncpy(first, chip.c_str(), sizeof first);
  aed_set_current_chip_name(id, first);
  d->undo_db = aed_undo_db_create();
  build_chip(id);
  return id;
}

void reload_display(int dsp_id) {
  // The name table, names database and undo database survive a reload; only the chip's own model
  // is rebuilt.
  drop_chip(dsp_id);
  build_chip(dsp_id);
}

void close_display(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  // Goes first because it still needs the name table. The names database is closed after the table
  // made from it, and the instance is deleted last, after which d and dsp_id must not be used.
  drop_chip(dsp_id);
  aed_delete_unassigned_names_info(d->name_table_id);
  d->name_table_id = nullptr;
  aed_undo_db_destroy(&d->undo_db);
  aed_close_names_db(d->name_db_id);
  aed_delete_display_instance(dsp_id);
}

// --- Printouts -----------------------------------------------------------------------------

namespace {

// Keeps each dump entry on one line: "Any\nRow" prints as "Any Row", and a null text as "-".
std::string one_line(const char* text) {
  std::string s = text != nullptr ? text : "-";
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

std::string object_text(const AEDS_OBJECT* o) {
  if (o == nullptr) return "-";
  // The marker is compared by address before o->text is read.
  if (o == AEDC_OTHER_CHIP_OBJECT) return "<other chip>";
  return one_line(o->text);
}

// Indexed by the line's type, so the order must follow that enum and a new type needs an entry
// here.
const char* const kLineTypes[] = {"grid", "routing", "chain", "expander", "ram"};

}  // namespace

std::string dump_objects(int dsp_id) {
  std::ostringstream out;
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return "no device\n";
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (o->assignments == nullptr) return;
    out << object_text(o) << " (" << o->graphic.rect_offset.x << "," << o->graphic.rect_offset.y << ")";
    // A route_info of 255 is taken as no route and leaves the field out.
    if (o->route_info != 255) out << " route " << o->route_info;
    out << ':';
    for (aed_list_node<aed_name>* n = o->assignments; n != nullptr; n = n->next) out << ' ' << n->data->text;
    out << '\n';
  });
  return out.str();
}

std::string dump_names(int dsp_id) {
  std::ostringstream out;
  aed_name_table* t = aed_get_display(dsp_id)->name_table_id;
  aed_name_table_for_each(t, [&](aed_name* n) {
    out << n->text << " type " << n->type << " flags " << static_cast<int>(n->flags) << " @" << object_text(n->object_id)
        << '\n';
  });
  out << "list:";
  for (std::uint32_t i = 0; t->unassigned_array != nullptr && i < t->array_index; ++i)
    out << ' ' << t->unassigned_array[i].name->text << '/' << t->unassigned_array[i].name->type;
  out << '\n';
  return out.str();
}

std::string dump_lines(int dsp_id) {
  std::ostringstream out;
  aed_graphics_table* t = aed_get_display(dsp_id)->line_table;
  aed_graphics_table_for_each(t, [&](aed_line* l) {
    // Must precede the use of routing_info, which is dereferenced below without a null test.
    if (l->line.type == AEDE_NORMAL_LINE) return;
    const aed_line_routing_info* r = l->line.routing_info;
    // A line without a destination shows its count instead, such as "|a -> 3".
    out << kLineTypes[l->line.type] << ' ' << r->source->text << " -> "
        << (r->destination != nullptr ? r->destination->text : std::to_string(r->count)) << " (" << l->start.x << ","
        << l->start.y << ")-(" << l->end.x << "," << l->end.y << ")\n";
  });
  return out.str();
}

std::string dump_counts(int dsp_id) {
  std::ostringstream out;
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return "no device\n";
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    const std::int32_t t = o->base.type;
    // A range test, so it depends on the object types from LAB to ROW being consecutive in the
    // enum.
    if (t < AEDE_LAB_OBJECT || t > AEDE_ROW_OBJECT) return;
    std::string counts;
    for (int kind : {AEDE_RESOURCE_1, AEDE_RESOURCE_2, AEDE_RESOURCE_4}) {
      const std::int32_t total = aed_object_get_resource_count(o, kind, 1);
      const std::int32_t used = aed_object_get_resource_count(o, kind, 0);
      // Unused resources are left out, and an object with none in use prints no line. With 3 used
      // of 16 the entry ends in "3/16"; an unknown count gives "?/16".
      if (used == 0) continue;
      counts += " k" + std::to_string(kind) + ' ' +
                (used == AEDC_UNKNOWN_COUNT ? std::string("?") : std::to_string(used)) + '/' + std::to_string(total);
    }
    if (!counts.empty()) out << object_text(o) << ':' << counts << '\n';
  });
  return out.str();
}

// Looks up the object's own text, so a name with a line break must contain it, not the blank the
// dumps show. Returns null when the chip has no device.
AEDS_OBJECT* object_named(int dsp_id, const std::string& name) {
  aed_display* d = aed_get_display(dsp_id);
  return d->db_id != nullptr
             ? aed_object_table_hash_table_lookup_by_text(d->db_id->object_table, name.c_str(), AEDE_ANY_OBJECT)
             : nullptr;
}

// Works without a device too, because the name table belongs to the display and not to the device
// database.
aed_name* name_named(int dsp_id, const std::string& text) {
  return aed_name_table_hash_table_lookup_by_text(aed_get_display(dsp_id)->name_table_id, text.c_str(), AEDE_ANY_NAME);
}

}  // namespace aed_test
