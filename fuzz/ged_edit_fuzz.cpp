// Reads arbitrary bytes as a graphic design file and as a symbol file and
// runs editing steps chosen from the bytes on what reads: selections,
// drags (with and without rubber bands), copies, deletes, turns, line
// entry, dot toggles, merges, closing commands, undo and redo.  Nothing may read outside the bytes given, leak
// or crash, and no step may end in an internal error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gedw/obj/gedo.h"
#include "giow_fuzz_common.h"

namespace {

// Linear congruential generator whose state wraps modulo 2^64. Its sequence depends on nothing but
// the seed, so the same input replays the same choices, as long as the number and order of draws
// stay unchanged.
struct Rng {
  std::uint64_t state;
  std::uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift keeps the upper 31 bits, as the low bits of such a generator repeat with short
    // periods.
    return static_cast<std::uint32_t>(state >> 33);
  }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// Relies on the internal codes being contiguous in ged_status; other failures are an accepted
// outcome of a step.
bool internal(ged_status status) { return status >= GED_ST_INTERNAL_COMMAND && status <= GED_ST_INTERNAL_DB; }

struct Pick {
  gio_record_type type;
  gio_record_id id;
};

// Takes a snapshot of at most 4000 records over all types together, with id 0 ending each list.
// one_step collects it anew because an edit can make earlier ids stale.
std::vector<Pick> drawable(gio_drawing_handle h) {
  std::vector<Pick> out;
  for (gio_record_type t = GIO_PINSTUB; t <= GIO_SYMBOL; ++t) {
    if (t >= GIO_SYMTEXT && t <= GIO_LINETEXT) continue;
    for (gio_record_id id = gio_rec_first(h, t); id != 0 && out.size() < 4000; id = gio_rec_next(h, t, id))
      out.push_back(Pick{t, id});
  }
  return out;
}

// A result of 0 means the command succeeded; the merge runs only then and only for a non-negative
// argument. The command is saved whatever the result.
void close_command(int result, int merge) {
  if (result == 0 && merge >= 0) ged_o_line_merge(merge);
  ged_o_obj_save_last_command();
}

void one_step(gio_drawing_handle h, Rng& rng, const ged_size& sheet) {
  auto point = [&] {
    // Points fall on a grid of 8 units, edges included: a width of 1000 gives below(126), so x
    // runs from 0 to 1000. The braces fix the order of the draws, x before y.
    return gio_point{8 * rng.below(sheet.width / 8 + 1), 8 * rng.below(sheet.height / 8 + 1)};
  };
  const std::vector<Pick> all = drawable(h);
  const int op = rng.below(8);
  // An empty drawing gets a line whatever op was drawn, so the picks further down always have a
  // record to choose from.
  if (op == 0 || all.empty()) {
    const gio_point a = point(), b = point();
    ged_o_line_vh_enter_start(a, 7);
    if (ged_o_line_vh_enter_can_cont(b) == 1) ged_o_line_vh_enter_cont();
    if (rng.below(2) == 0 && ged_o_line_vh_can_toggle() == 1) ged_o_line_vh_toggle_orient();
    close_command(ged_o_line_vh_enter_end(), 0);
    return;
  }
  if (op == 1) {
    ged_o_line_dia_enter_start(point());
    if (ged_o_line_dia_enter_can_cont(point()) == 1) ged_o_line_dia_enter_cont();
    close_command(ged_o_line_dia_enter_end(), 0);
    return;
  }
  if (op == 7) {
    ged_o_obj_clear_selections(0, 0);
    gio_rec_delete_list(h, GIO_SELECT);
    if (gio_db_get_undo_status(h) != 0) {
      ged_o_obj_undo_redo();
      ged_o_line_update_all_node_id(1);
      ged_o_line_update_all_node_id(0);
      // After the undo or redo, status 1 becomes 2 and 2 becomes 1, so the next op 7 goes the
      // other way.
      gio_db_set_undo_status(h, gio_db_get_undo_status(h) == 1 ? 2 : 1);
    }
    return;
  }
  ged_o_obj_clear_selections(0, 0);
  gio_rec_delete_list(h, GIO_SELECT);
  const int picks = 1 + rng.below(3);
  for (int k = 0; k < picks; ++k) {
    // Picks are independent, so the same record can be selected twice.
    const Pick& p = all[static_cast<std::size_t>(rng.below(static_cast<int>(all.size())))];
    ged_o_obj_select(p.type, p.id);
  }
  if (op == 2 || op == 3) {
    const gio_point from = point();
    ged_o_obj_move_start(from, op == 2 ? 2 : 0);
    for (int k = 0; k < 2; ++k) {
      // Each offset is a multiple of 8 from -64 to 64, so a target may lie off the sheet; the move
      // continues only where ged_o_obj_can_move answers 1.
      const gio_point to{from.x + 8 * (rng.below(17) - 8), from.y + 8 * (rng.below(17) - 8)};
      if (ged_o_obj_can_move(to, nullptr) == 1) ged_o_obj_move_cont();
    }
    int attach = 1;
    const int result = ged_o_obj_move_end(&attach);
    if (result == 0 && ged_o_obj_move_need_merge() == 1) ged_o_line_merge(1);
    if (result == 0) ged_o_obj_save_last_command();
    // Runs after a failed move too, unlike the merge and the save.
    ged_o_rub_rel_init();
  } else if (op == 4) {
    close_command(ged_o_obj_delete(1), 0);
  } else if (op == 5) {
    close_command(ged_o_obj_rotate(1 + rng.below(5), 0), 0);
  } else {
    // A fresh draw, not necessarily one of the selected records; a type outside the line range
    // makes this step do nothing more.
    const Pick& p = all[static_cast<std::size_t>(rng.below(static_cast<int>(all.size())))];
    if (p.type >= GIO_HLINE && p.type <= GIO_ARC) {
      gio_point a{}, b{};
      gio_line_get_points(h, p.type, p.id, &a, &b);
      // The toggle reports success as 1, while close_command expects 0, hence the mapping.
      close_command(ged_o_line_toggle_cnt_dot(rng.below(2) == 0 ? a : b, nullptr) == 1 ? 0 : 1, 0);
    }
  }
}

void read_and_edit(int editor_kind, const std::string& path, std::uint64_t seed) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  const ged_status read = ged_run_caught(point, [&] {
    // h is assigned inside the caught call, so a drawing whose read fails later is still deleted
    // at the end.
    h = gio_db_create_instance(editor_kind, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_delete_lists(h);
    gio_read_drawing(h, false);
  });
  if (read == GED_ST_NONE) {
    ged_editor = editor_kind == GIO_SYMBOL_EDITOR ? GED_SYMBOL : GED_GRAPHIC;
    // The ged_o_ calls take no drawing handle, so these globals must name this drawing before the
    // first of them and are zeroed before it is deleted.
    ged_db_id = h;
    ged_dsp_id_current = 0;
    ged_err_id_current = gio_db_get_err_id(h);
    Rng rng{seed};
    ged_rub_flag = rng.below(2);
    ged_status status = ged_run_caught(point, [&] {
      ged_o_obj_init();
      ged_o_sym_update_max_net_id();
      ged_o_line_set_all_node_id();
    });
    ged_size sheet{};
    gio_db_get_sheet_size(h, &sheet);
    // A size read from the file can be anything; outside 1 to 100000 it is replaced, which bounds
    // the points drawn from it.
    if (sheet.width <= 0 || sheet.width > 100000) sheet.width = 1000;
    if (sheet.height <= 0 || sheet.height > 100000) sheet.height = 800;
    for (int k = 0; k < 10 && !internal(status); ++k) {
      status = ged_run_caught(point, [&] { one_step(h, rng, sheet); });
      // A failed step is taken back and the loop goes on, unless its status was internal; the
      // status of taking back is ignored.
      if (status != GED_ST_NONE) ged_run_caught(point, [&] { ged_o_obj_take_back(); });
    }
    if (!internal(status)) status = ged_run_caught(point, [&] { ged_o_obj_clean_up_undo(); });
    if (internal(status)) {
      std::fprintf(stderr, "editing a drawing that reads: %s\n", ged_u_err_last_msg());
      std::abort();
    }
    ged_db_id = 0;
    ged_err_id_current = 0;
  }
  if (h != 0) gio_db_delete_instance(h, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t seed = 1469598103934665603ull;
  // Every byte and its position affect the seed; both editor kinds start from the same one.
  for (std::size_t k = 0; k < size; ++k) seed = (seed ^ data[k]) * 1099511628211ull;
  const std::string& dir = giow_fuzz::scratch_dir();
  const std::string gdf = dir + "/in.gdf", sym = dir + "/in.sym";
  giow_fuzz::write_file(gdf, data, size);
  giow_fuzz::write_file(sym, data, size);
  read_and_edit(GIO_GRAPHIC_EDITOR, gdf, seed);
  read_and_edit(GIO_SYMBOL_EDITOR, sym, seed);
  return 0;
}
