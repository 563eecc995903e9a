/*
 * Writes the router's global device model out as plain text, one fact or table row to a line.
 * model() passes a single Out through counts, infos, reach and queries, and the order of those
 * calls is the order of the text. The helpers read the router's globals directly and change none
 * of them by assignment, so the model has to be loaded before the call.
 */
#include "mux_model_dump.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "mux/mux_internal.h"

namespace mux_dump {
namespace {

struct Out {
  std::string text;
  // Formats into a fixed buffer, so a line is cut after 2047 characters; the newline is added
  // afterwards and survives the cut. The format attribute counts the hidden this pointer as
  // argument 1, hence 2 and 3.
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text += buffer;
    text += '\n';
  }
};

// Both arrays must hold five entries; the pairs come out as "0..3 4..7" and so on, parted by
// single spaces.
std::string range(const std::int16_t* lo, const std::int16_t* hi) {
  std::string s;
  for (int k = 0; k < 5; ++k) s += (k ? " " : "") + std::to_string(lo[k]) + ".." + std::to_string(hi[k]);
  return s;
}

// A missing link prints as -1, since 0 is a real column or LAB number.
int column_of(const MUXS_COLUMN_INFO* c) { return c != nullptr ? c->column : -1; }
int lab_of(const MUXS_LAB_INFO* l) { return l != nullptr ? l->lab : -1; }

void counts(Out& o) {
  const MUX_DEVICE_INFO_CLASS& d = mux_device_info;
  o.line("device %s: %d rows, %d columns, %d LABs, %d macrocells a LAB, %d types, %d elements", mux_loaded_device,
         mux_number_of_rows, mux_number_of_columns, mux_number_of_labs, mux_mcells_per_lab,
         mux_element_type_list->size(), mux_maf_info.num_elements);
  o.line("per row GH %d HHL %d HHR %d HIO %d; per column GV %d VIO %d; per LAB PIA %d; RAM %s", d.get_gh_per_row(),
         d.get_hhl_per_row(), d.get_hhr_per_row(), d.get_hio_per_row(), d.get_gv_per_column(), d.get_vio_per_column(),
         d.get_pia_per_lab(), d.get_ram_bit_element_type() != nullptr ? "yes" : "no");
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    int n = 0;
    // The elements are counted by visiting them, so the number is what the type's own walk yields
    // and can be held against the group and index limits beside it.
    mux_for_each_element_of_type(type, [&n](MUX_ROUTING_ELEMENT_CLASS*) { ++n; });
    o.line("type %-10s %-7s flags %d weight %d groups %d..%d indexes %d..%d elements %d", type->name,
           mux_type_short_name(type->type), type->flags, type->path_weight, type->min_group, type->max_group,
           type->min_index, type->max_index, n);
  }
}

void infos(Out& o) {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_LAB_INFO& i = mux_lab_info[l];
    o.line("LAB %d: fitter LAB %d, same_row_io %d, input_gh %d, lender %d, borrower %d", i.lab, i.fitter_lab,
           i.same_row_io, i.input_gh, lab_of(i.lender), lab_of(i.borrower));
  }
  for (int c = 0; c < mux_number_of_columns; ++c) {
    const MUXS_COLUMN_INFO& i = mux_column_info[c];
    o.line("column %d: section %d, hh_partner %d, gh_partner %d, neighbor %d, loading limits GH %d HH %d", i.column,
           i.section, column_of(i.hh_partner), column_of(i.gh_partner), column_of(i.neighbor), i.gh_loading_limit,
           i.hh_loading_limit);
  }
  const mux_old_maf_header& h = *mux_get_maf_device_data_ptrs()->header;
  o.line("old header: rows %d, columns %d, row lines %d, GV %d, HIO %d, VIO %d, dedicated %d, elements %d", h.rows,
         h.columns, h.row_lines_per_row, h.gv_per_column, h.hio_per_row, h.vio_per_column, h.dedicated_inputs,
         h.routing_elements);
  std::string sections;
  for (int c = 0; c < mux_number_of_columns; ++c) sections += " " + std::to_string(mux_old_device_data.column_sections[c]);
  o.line("old sections:%s", sections.c_str());
}

void reach(Out& o) {
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    const MUX_ROUTING_ELEMENT_CLASS* first = nullptr;
    // The walk has no early exit here, so the null test is what keeps the first element and
    // ignores the later ones.
    mux_for_each_element_of_type(type, [&first](MUX_ROUTING_ELEMENT_CLASS* e) {
      if (first == nullptr) first = e;
    });
    // A type without elements has nothing to take a name or a reach from and gets no line.
    if (first == nullptr) continue;
    o.line("reach %s: classes %d, LABs %s, RAM rows %s", first->get_name(), first->reachable_destination_type,
           range(first->min_pia_lab, first->max_pia_lab).c_str(),
           range(first->min_ram_pia_row, first->max_ram_pia_row).c_str());
  }
}

// Reads up to a terminating 0, which the array must have. {3, 5, 0} gives " 3 5"; the leading
// space lets callers append the result straight to a label.
std::string list(const int* v) {
  std::string s;
  for (; *v != 0; ++v) s += " " + std::to_string(*v);
  return s.empty() ? " none" : s;
}

void queries(Out& o) {
  o.line("horizontals feed every row: %d", mux_horizontals_feed_every_row());
  if (mux_device_info.get_ram_bit_element_type() != nullptr)
    o.line("section feeding RAM via HH: %d", mux_section_feeding_ram_via_hh());
  const int vpins = mux_ddf->hdr.VPNum;
  // Pins count from 1. A pin with both the macrocell and the input flag gets two lines, one with
  // neither gets none.
  for (int v = 1; v <= vpins; ++v) {
    const std::uint32_t mask = mux_ddf->vp[v].mask;
    if (mask & GE_VP_LCELL) o.line("pin %d macrocell: periphery %d", v, mux_mcell_feeds_periphery(v));
    if (!(mask & GE_VP_INPUT)) continue;
    int* drivers = nullptr;
    mux_get_io_gh_drivers(v, &drivers);
    std::string line = "pin " + std::to_string(v) + " I/O: periphery " + std::to_string(mux_io_feeds_periphery(v)) +
                       ", section via HH " + std::to_string(mux_section_feeding_pin_via_hh(v)) + ", GH drivers" +
                       list(drivers);
    // A pin with both row and column negative has no place on the chip grid, and the single-pin
    // queries are left out for it.
    if (mux_ddf->vp[v].row >= 0 || mux_ddf->vp[v].col >= 0)
      for (int type : {DB_MT_SINGLE_PIN_OE, DB_MT_SINGLE_PIN_CE}) {
        // One slot more than the 300 passed to the query, so that an answer of full length still
        // has a 0 behind it for list() to stop at.
        std::vector<int> vp(301, 0);
        mux_mcells_feeding_single_pin_resource(type, v, vp.data(), 300);
        line += std::string(type == DB_MT_SINGLE_PIN_OE ? ", SPOE" : ", SPCE") + list(vp.data());
      }
    o.line("%s", line.c_str());
  }
  // The row I/O each macrocell reaches.
  const int hio = mux_get_maf_device_data_ptrs()->header->hio_per_row;
  // Indexed by row, row I/O and column. The 16 extra row I/O slots leave room past the header's
  // count.
  std::vector<std::vector<std::vector<int>>> cells(static_cast<std::size_t>(mux_number_of_rows),
                                                   std::vector<std::vector<int>>(static_cast<std::size_t>(hio) + 16,
                                                                                 std::vector<int>(static_cast<std::size_t>(mux_number_of_columns), 0)));
  // The query takes a table of pointers to pointers, so rows and table mirror cells level by
  // level. cells owns the numbers and must not be resized while these pointers are in use.
  std::vector<std::vector<int*>> rows(cells.size());
  std::vector<int**> table;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (auto& slots : cells[r]) rows[r].push_back(slots.data());
    table.push_back(rows[r].data());
  }
  mux_init_horizontal_io_to_vpin(table.data());
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t i = 0; i < cells[r].size(); ++i) {
      std::string s;
      for (int v : cells[r][i])
        if (v != 0) s += " " + std::to_string(v);
      if (!s.empty()) o.line("row %zu HIO %zu reached by%s", r, i, s.c_str());
    }
}

}  // namespace

std::string model() {
  Out o;
  counts(o);
  infos(o);
  reach(o);
  queries(o);
  return o.text;
}

}  // namespace mux_dump
