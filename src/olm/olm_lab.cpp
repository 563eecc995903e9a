// The LAB, row and column entries of the device model: their allocation
// once rows and columns are known, the static fields of the LAB entries
// (numbers, the device description's LAB numbering, the LABs of the
// macrocell chains that cross into a LAB) and the macrocells that reach a
// row I/O of their own row.

#include <vector>

#include "olm/olm_internal.h"

olm_lab_entry* olm_lab_info = nullptr;
olm_row_entry* olm_row_info = nullptr;
olm_column_entry* olm_col_info = nullptr;

namespace {

bool numbered_by_position() { return (olm_part_mask() & (OLM_PM_HALF_ROWS | OLM_PM_BASALT | OLM_PM_LOOM)) != 0; }

// The LAB entry of a device-description LAB number: the router LAB whose
// `device_lab` it is (through the LAB table, as every other LAB number of
// the part), or null when no LAB has it.
olm_lab_entry* entry_of_device_lab(const std::vector<int>& lab_of_device_lab, int device_lab) {
  if (device_lab < 0 || device_lab >= static_cast<int>(lab_of_device_lab.size())) return nullptr;
  const int lab = lab_of_device_lab[static_cast<std::size_t>(device_lab)];
  return lab >= 0 ? &olm_lab_info[lab] : nullptr;
}

void link_chain_labs(const std::vector<int>& lab_of_device_lab) {
  for (int v = 1; v <= olm_vpin_count(); ++v) {
    const ddf_vp& p = olm_vp(v);
    if ((p.mask & GE_VP_LCELL) == 0) continue;
    olm_lab_entry* own = entry_of_device_lab(lab_of_device_lab, p.lab);
    if (own == nullptr) continue;
    for (const bool lender : {true, false}) {
      const int other = lender ? p.lender_vpin : p.borrower_vpin;
      if (other < 1 || other > olm_vpin_count() || olm_vp(other).lab == p.lab) continue;
      olm_lab_entry* entry = entry_of_device_lab(lab_of_device_lab, olm_vp(other).lab);
      (lender ? own->lender : own->borrower) = entry;
    }
  }
}

}  // namespace

void olm_alloc_info_structures() {
  olm_number_of_labs = olm_number_of_rows * olm_number_of_columns;
  if (olm_number_of_labs > OLM_MAX_LABS) olm_stop(OLM_I_LABS, olm_number_of_labs, OLM_MAX_LABS);
  olm_lab_info = olm_alloc_array<olm_lab_entry>(static_cast<std::size_t>(olm_number_of_labs));
  olm_row_info = olm_alloc_array<olm_row_entry>(static_cast<std::size_t>(olm_number_of_rows));
  olm_col_info = olm_alloc_array<olm_column_entry>(static_cast<std::size_t>(olm_number_of_columns));
}

void olm_free_info_structures() {
  olm_free(&olm_lab_info);
  olm_free(&olm_row_info);
  olm_free(&olm_col_info);
}

void olm_setup_lab_info() {
  for (int l = 0; l < olm_number_of_labs; ++l) {
    olm_lab_info[l].lab = l;
    olm_lab_info[l].row = l / olm_number_of_columns;
    olm_lab_info[l].column = l % olm_number_of_columns;
    olm_lab_info[l].device_lab = 0;
  }
  // Device LAB j (from 2) stands for router LAB j - 2 on the row/column
  // families, else for the LAB its table gives.
  std::vector<int> lab_of_device_lab(static_cast<std::size_t>(olm_number_of_labs) + 2, -1);
  for (int j = 2; j <= olm_number_of_labs + 1; ++j) {
    const int b = numbered_by_position() ? j - 2 : olm_router_lab_of_device_lab(j);
    if (b < 0 || b >= olm_number_of_labs) continue;
    olm_lab_info[b].device_lab = j;
    lab_of_device_lab[static_cast<std::size_t>(j)] = b;
  }
  link_chain_labs(lab_of_device_lab);
}

void olm_count_same_row_io_for_labs() {
  for (int l = 0; l < olm_number_of_labs; ++l) {
    olm_lab_entry& entry = olm_lab_info[l];
    for (int m = 0; m < olm_number_of_mcells_per_lab; ++m) {
      const olm_mcell* mcell = olm_mcell_array[l][m];
      bool counts = false;
      for (const olm_gh* gh : mcell->gh)
        for (int k = 0; gh != nullptr && k < MAX_IO_FED_BY_SOURCE && !counts; ++k)
          counts = gh->io[k] != nullptr && gh->io[k]->row == entry.row;
      entry.same_row_io += counts ? 1 : 0;
    }
  }
}
