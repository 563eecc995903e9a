// The generated project the floorplan benchmarks open: a design on the
// large Loom part LM1536Q208 (8 rows of 24 LABs of 8 cells) whose names
// database holds `names` node names with `fan_outs` destinations each, every
// name placed by the .acf on a logic cell or a LAB.
#include "aed_bench_project.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "aedw/aed.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "nam/nam.h"
#include "support/qls_scratch.h"

namespace aed_bench {

// Builds a synthetic project in the scratch directory, makes it the current project, and hands out
// floorplan displays on its chip. set_up must run first, since it writes the design, names
// database and .acf and then switches to the project. After that, open_display and close_display
// may be paired repeatedly, with the returned id as the only link between them. Names and
// locations are computed from an index alone, so equal sizes give the same project on each run.
std::string design_path() { return qls_scratch::scratch_dir() + "/top.tdf"; }

namespace {

constexpr int kRows = 8, kColumns = 24, kCells = 8;

// Sixteen names share a block, so index 37 gives |blk2|n5 and no two indices give the same name.
std::string name_of(int i) { return "|blk" + std::to_string(i / 16) + "|n" + std::to_string(i % 16); }

// The LAB of name i and, for the first names of each LAB, its cell.
std::string location_of(int i) {
  // Names go round the 192 LABs, one per LAB each round. Index 200 is LAB 8 in round 1, which
  // gives LC2_A9. From index 1536 on, all eight cells of each LAB are taken, so a name gets only
  // its LAB.
  const int lab = i % (kRows * kColumns);
  const std::string lab_name = std::string(1, static_cast<char>('A' + lab / kColumns)) + std::to_string(lab % kColumns + 1);
  const int round = i / (kRows * kColumns);
  if (round < kCells) return "LC" + std::to_string(round + 1) + "_" + lab_name;
  return "LAB_" + lab_name;
}

LRESULT swallow(HWND, UINT, WPARAM, LPARAM) { return 0; }
bool every_module(std::string_view) { return true; }

void write_project(int names, int fan_outs) {
  std::FILE* tdf = std::fopen(design_path().c_str(), "w");
  std::fputs("SUBDESIGN top\n(\n)\nBEGIN\nEND;\n", tdf);
  std::fclose(tdf);
  nam_db_id id = NAM_INVALID_NAM_ID;
  nam_open_names_db(design_path().c_str(), &id, NAM_NEW_DB);
  nam_lock_names_db(id);
  for (int i = 0; i < names; ++i) nam_add_name_to_db(id, name_of(i).c_str(), nullptr, 0x958, 0);
  // A second pass, because a destination may have a higher index than its source and all names are
  // to be in the database before they are paired.
  for (int i = 0; i < names; ++i) {
    nam_increment_fan_out_count(id, name_of(i).c_str(), fan_outs);
    // The step of 97 spreads the destinations, and the modulo wraps them: with 20,000 names, name
    // 19,950 feeds name 47 first.
    for (int k = 1; k <= fan_outs; ++k)
      nam_add_source_destination_pair(id, name_of(i).c_str(), name_of((i + k * 97) % names).c_str());
  }
  nam_write_names_db(id);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
  std::FILE* acf = std::fopen((qls_scratch::scratch_dir() + "/top.acf").c_str(), "w");
  std::fputs("CHIP top\nBEGIN\n\tDEVICE = LM1536Q208;\n", acf);
  for (int i = 0; i < names; ++i) {
    const std::string where = location_of(i);
    std::fprintf(acf, "\t%s : LOCATION = %s;\n", name_of(i).c_str(), where.c_str());
  }
  std::fputs("END;\n", acf);
  std::fclose(acf);
}

}  // namespace

void set_up(int names, int fan_outs) {
  // Only the first call in a process counts; a later one returns without looking at its sizes.
  static bool done = false;
  if (done) return;
  done = true;
  ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
  ge_register_supervisor_callback(swallow);
  ge_set_module_table_query(every_module);
  ge_set_command_line_mode(1);
  msg_suppress_debug = 1;
  aed_display_init();
  // The files have to exist before the project change below names the design.
  write_project(names, fan_outs);
  hrw_project_change(design_path().c_str());
}

int open_display() {
  const int id = aed_create_display_instance();
  aed_display* d = aed_get_display(id);
  // The name table on the next line is built from this database id, so the database is opened
  // first.
  aed_open_names_db(&d->name_db_id);
  d->name_table_id = aed_create_unassigned_names_info(d->name_db_id);
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  aed_get_next_chip(id, chip, sizeof chip);
  aed_set_current_chip_name(id, chip);
  char device[64] = "";
  aed_get_device_of_chip(id, chip, device, sizeof device);
  d->line_table = aed_graphics_table_create();
  d->db_id = aed_create_database_instance(chip, device);
  aed_object_table_set_view_type(d->db_id->object_table, AEDC_LAB_VIEW);
  aed_graphics_table_add_grid_lines(d->line_table, d->db_id->object_table);
  aed_load_assignment_info(id, chip, 1);  // with the routing counts
  aed_load_routing_info_for_names(id);
  aed_graphics_table_visible_line_array_create(d->line_table);
  d->undo_db = aed_undo_db_create();
  return id;
}

// Undoes open_display. The display instance goes last because the other handles are read through
// it, and the route lines are cleared while the line table still exists.
void close_display(int id) {
  aed_display* d = aed_get_display(id);
  aed_delete_assignment_info(id);
  aed_delete_database_instance(d->db_id);
  aed_name_table_clear_all_route_lines(d->name_table_id);
  aed_graphics_table_destroy(&d->line_table);
  aed_delete_unassigned_names_info(d->name_table_id);
  aed_undo_db_destroy(&d->undo_db);
  aed_close_names_db(d->name_db_id);
  aed_delete_display_instance(id);
}

}  // namespace aed_bench
