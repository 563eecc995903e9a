// The placer of the smallest product-term parts: global sources and the
// dedicated inputs go to LAB 1, then one first-fit sweep from the highest
// LAB down places every other cell where it fits, first under the clock-kind
// and cell-kind preferences and then without them; pins come last.

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

bool is_input_cell(const fit_cell* c) { return (c->rdfbits & RDFINP) && c->dual == nullptr; }

// Where a pin and its macrocell serve one cell (flag 0x10), an input on a
// logic LAB's I/O pin takes that pin's macrocell as well.
int macrocells_taken(const fit_cell* c) {
  if (is_input_cell(c)) return fit_mask_any(0x10) ? c->pins_needed : 0;
  return c->mcells_needed;
}

bool has_room(int lab, const fit_cell* c) {
  const fit_lab_info& L = LABInfo[lab];
  const int inputs = lab >= 2 && fit_mask_any(0x10) ? L.inputs : 0;
  return L.mcells + inputs + (lab >= 2 ? macrocells_taken(c) : c->mcells_needed) <= fit_hdr().MaxMC &&
         L.pins + c->pins_needed <= L.pin_capacity;
}

// Whether the LAB's expanders still take the cell's: its own, the shared
// ones the LAB does not hold yet, and what an input on an I/O pin costs.
bool has_expanders(int lab, const fit_cell* c) {
  const ddf_hdr& h = fit_hdr();
  return lab < 2 || h.MaxExp <= 0 || Fit_Count_Expanders(c, lab) <= h.MaxExp;
}

// The preferences of the first sweep: inputs and combinatorial cells wait,
// and synchronous and asynchronous registers keep apart.
bool preferred(const fit_lab_info& L, const fit_cell* c) {
  if ((c->rdfbits & RDFINP) || (c->rdfbits & RDFCOM)) return false;
  if (L.syn_cells > 0 && (c->rdfbits & RDFASY)) return false;
  if (L.asy_cells > 0 && (c->rdfbits & RDFSYN)) return false;
  return true;
}

void show_progress() {
  const int total = Fit_Number_Of_RDF > 0 ? Fit_Number_Of_RDF : 1;
  mdp_AdvanceMeter(25 + 60 * Fit_Number_Of_RDF_Placed / total);
  mdp_AdvanceClock();
}

}  // namespace

int Fit_Pico() {
  const ddf_hdr& h = fit_hdr();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) fit_place_global_sources(*p);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (is_input_cell(*p) && (*p)->lab == 0 && LABInfo[1].pins < h.TotalDINum) Fit_Place_Cell(*p, 1);
  // The first two sweeps keep within each LAB's expanders, so that a LAB
  // filled first does not take the inputs whose expanders another LAB has
  // to spare; the last places what is left wherever it fits.
  for (int sweep = 0; sweep < 3; ++sweep)
    for (int lab = h.LABNum; lab >= 1; --lab)
      for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
        fit_cell* c = *p;
        const fit_lab_info& L = LABInfo[lab];
        if (c->lab != 0 || !has_room(lab, c) || (sweep == 0 && !preferred(L, c))) continue;
        if (sweep < 2 && !has_expanders(lab, c)) continue;
        Fit_Place_Cell(c, lab);
        show_progress();
      }
  // A cell left out, or a LAB over its figures: the search moves the cells
  // until every LAB holds within its figures (a first-fit sweep misses the
  // placements of dense designs whose cells share their expanders).
  bool left_out = false;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) left_out |= (*p)->lab == 0;
  if (left_out || fit_lab_placement_cost() != 0) fit_lab_anneal();
  Fit_Pins();
  return FIT_GOOD;
}
