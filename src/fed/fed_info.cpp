// The information panel's text: the selection's long description, its fan-in
// and fan-out, the used lines of its row and column, and the router's debug
// view of the cell (its blocking counts, failures, legal macrocells and the
// line drivers of its LAB).  The text is bounded; a piece that would pass
// the bound is left out and recorded as an inconsistency.

#include <cstdarg>
#include <cstdio>

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"
#include "mux/mux.h"

namespace {

class fed_info_buffer {
 public:
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char piece[FED_INFO_MAX];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n < 0 || text_.size() + static_cast<std::size_t>(n) > FED_INFO_MAX) {
      fed_model_fault("fedinfo", __LINE__);
      return;
    }
    text_.append(piece, static_cast<std::size_t>(n));
  }
  void add_text(const std::string& s) { add("%s", s.c_str()); }
  std::string text_;
};

int fed_list_count(fit_cell* const* list) {
  int n = 0;
  for (; list != nullptr && list[n] != nullptr; ++n) {
  }
  return n;
}

void fed_add_row_lines(fed_info_buffer& info, int row) {
  const fed_row_data& r = fed_data.rows[static_cast<std::size_t>(row)];
  info.add(" Total Gh Lines Used = %d\n", r.gh_count[0] + r.gh_count[1]);
  int full = 0, half[2] = {0, 0};
  for (int i = 0; i < fed_gh_max_width && fed_device_data != nullptr; ++i) {
    const mux_old_row_line* line = fed_device_data->row_lines[row][i];
    if (line == nullptr || line->source == nullptr) continue;
    if (line->section == -1) {
      ++full;
    } else if (line->section == 0 || line->section == 1) {
      ++half[line->section];
    } else {
      fed_model_fault("fedinfo", __LINE__);
    }
  }
  if (!(fed_part_mask & GE_DDF_WEAVE)) return;
  info.add(" Full Gh Lines Used = %d\n", full);
  for (int s = 0; s < 2; ++s) info.add(" Half Gh Lines Used (section %d) = %d\n", s, half[s]);
}

void fed_add_bad_mux_lab_list(const fit_cell* cell, fed_info_buffer& info) {
  const int v = cell->bad_mux_vpin;
  if (v > 0 && fed_ddf != nullptr && v <= fed_ddf->hdr.VPNum && (fed_ddf->vp[v].mask & RDFMC)) {
    info.add(" bad_mux_vpin:  %s\n", fed_location_text(v).c_str());
  } else {
    info.add(" bad_mux_vpin:  %d\n", v);
  }
  info.add(" bad_mux_lab_list:\n  ");
  static const char* const kinds[] = {"", "", " IO", " PERIPH", " POS", "", " SPIN"};
  for (int i = 0; i < cell->bad_mux_lab_list_size; ++i) {
    const std::uint32_t e = static_cast<std::uint32_t>(cell->bad_mux_lab_list[i]);
    const int l = static_cast<int>(e >> 16), kind = static_cast<int>((e >> 8) & 0xFF);
    if (kind == 1 && fed_num_cols > 0) {
      info.add(" %c%d", 'A' + (l - 2) / fed_num_cols, (l - 2) % fed_num_cols + 1);
    } else if (kind == 5) {
      info.add(" EAB%c", 'A' + l - 1);
    } else if (kind >= 0 && kind <= 6) {
      info.add("%s", kinds[kind]);
    } else {
      info.add(" ???");
    }
  }
  info.add("\n bad_mux_lab_list_cause:\n  ");
  static const char* const causes[] = {"", " POS", " OTHER", " GV", " GH", " PIA"};
  for (int i = 0; i < cell->bad_mux_lab_list_size; ++i) {
    const int cause = cell->bad_mux_lab_list[i] & 0xFF;
    if (cause <= 5) {
      info.add("%s", causes[cause]);
    } else {
      fed_model_fault("fedinfo", __LINE__);
    }
  }
  info.add("\n");
}

// One table of the LAB's drivers: a line per slot, a character per macrocell.
template <typename Line>
void fed_add_driver_table(fed_info_buffer& info, const mux_old_mcell* const* mcells, Line* (mux_old_mcell::*slots)[4],
                          const char* const* weave_heads, const char* plain_head, bool with_digit) {
  int highest = -1;
  for (int i = 0; i < fed_num_mc_per_lab; ++i)
    for (int s = 0; s < 4; ++s)
      if (mcells[i] != nullptr && (mcells[i]->*slots)[s] != nullptr && s > highest) highest = s;
  for (int s = 0; s <= highest; ++s) {
    if (fed_part_mask & GE_DDF_WEAVE) {
      const Line* first = mcells[0] != nullptr ? (mcells[0]->*slots)[s] : nullptr;
      if (with_digit) {
        info.add(weave_heads[s], first != nullptr ? first->index % 3 : 0);
      } else {
        info.add("%s", weave_heads[s]);
      }
    } else {
      info.add("%s", plain_head);
    }
    for (int i = 0; i < fed_num_mc_per_lab; ++i) {
      const Line* line = mcells[i] != nullptr ? (mcells[i]->*slots)[s] : nullptr;
      info.add("%s", line == nullptr ? "X" : line->source != nullptr ? "1" : "0");
    }
  }
  info.add("\n");
}

void fed_add_lab_driver_information(int row, int col, fed_info_buffer& info) {
  if (fed_device_data == nullptr) return;
  const mux_old_mcell* const* mcells = fed_device_data->mcells[row * fed_num_cols + col];
  static const char* const gv_heads[] = {"\n  OWN %1d  ", "\n  OWN %1d  ", "\n  ADJ   %1d  ", "\n  ADJ   %1d  "};
  static const char* const gh_heads[] = {"\n  OWN HH ", "\n  OWN GH ", "\n  ADJ   HH ", "\n  ADJ   GH "};
  info.add(" GV drivers used:");
  fed_add_driver_table(info, mcells, &mux_old_mcell::gv, gv_heads, "\n       ", true);
  info.add(" GH drivers used:");
  fed_add_driver_table(info, mcells, &mux_old_mcell::row_lines, gh_heads, "\n        ", false);
  bool first = true;
  for (int i = 0; i < fed_gh_max_width; ++i) {
    const mux_old_row_line* line = fed_device_data->row_lines[row][i];
    if (line == nullptr) continue;
    bool driven = false;
    for (const mux_old_mcell* m : line->mcells) driven |= m != nullptr;
    if (driven) continue;
    if (first) info.add(" Extra GH lines used:\n        ");
    first = false;
    info.add("%s", line->source != nullptr ? "1" : "0");
  }
  if (!first) info.add("\n");
}

template <typename Line>
void fed_add_pin_drivers(fed_info_buffer& info, const char* head, Line* const (&slots)[4]) {
  info.add("%s", head);
  for (const Line* line : slots) {
    if (line != nullptr) info.add("%s", line->source != nullptr ? "1" : "0");
  }
  info.add("\n");
}

void fed_add_debug_info(fed_info_buffer& info, const fit_cell* cell) {
  info.add(" Fitter Index=%d", cell->cell_list_index);
  const mux_old_cell* r = fed_signal_of(cell);
  if (r == nullptr) {
    info.add("\n");
    return;
  }
  info.add("    Mux Index=%d\n", r->mux_cell_index);
  info.add(" Blocked by Gh  = %d\n Blocked by Gv  = %d\n Blocked by PIA = %d\n Blocked by IO  = %d\n", r->unused[0],
           r->unused[1], r->unused[2], r->unused[3]);
  info.add(" mux placement order=%d\n", r->routing_order);
}

}  // namespace

std::string fed_info_text() {
  fed_info_buffer info;
  fed_text head;
  fed_selected_mc_name_string(head, 0);
  info.add_text(head.str());
  if (!fed_selected) return info.text_;
  info.add("\n");
  const fit_cell* cell = fed_get_cell(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin);
  const int row = fed_selected_row, col = fed_selected_col;
  if (cell != nullptr) info.add("\n Fan In = %d,   Fan Out = %d\n", fed_list_count(cell->ilist), fed_list_count(cell->olist));
  if (fed_selected_is_mc) {
    const fed_lab_data& lab = fed_data.rows[static_cast<std::size_t>(row)].labs[static_cast<std::size_t>(col)];
    info.add(" Lab Fan In = %d\n", lab.lab_inputs[0] + lab.lab_inputs[1]);
  }
  if (row >= 0 && row < fed_num_rows) fed_add_row_lines(info, row);
  if (col >= 0 && col < fed_num_cols) info.add(" Gv Lines Used = %d \n", fed_data.cols[static_cast<std::size_t>(col)].gv_count);
  info.add("\nDebug Info:\n");
  if (cell != nullptr) fed_add_debug_info(info, cell);
  if (cell != nullptr && cell->bad_mux_lab_list != nullptr) fed_add_bad_mux_lab_list(cell, info);
  if (fed_selected_is_mc) {
    if (cell != nullptr && cell->bme != nullptr && cell->bme->legal_mcells != nullptr) {
      info.add(" legal_mcells:\n  ");
      for (int c = 1; c <= fed_num_cols; ++c) info.add("%1d", cell->bme->legal_mcells[c] % 10);
      info.add("\n");
    }
    fed_add_lab_driver_information(row, col, info);
  } else if (fed_device_data != nullptr) {
    const mux_old_io* io = nullptr;
    if (col >= 0 && col < fed_num_cols) {
      io = fed_device_data->vios[col][fed_selected_mc_pin];
      if (io != nullptr && io->source != nullptr) fed_add_pin_drivers(info, " GV drivers used:  ", io->gv);
    } else if (row >= 0 && row < fed_num_rows) {
      io = fed_device_data->hios[row][fed_selected_mc_pin];
      if (io != nullptr && io->source != nullptr) fed_add_pin_drivers(info, " GH drivers used:  ", io->gh);
    }
  }
  return info.text_;
}
