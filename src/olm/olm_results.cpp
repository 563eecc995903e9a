// What a routing run hands on: the virtual pin of every routed cell back to
// its fitter cell, with the check of the fitter's failure marks; and, after
// a run that routed every cell, one MUX_ELEMENT record per element carrying
// a signal (depth first from each cell's macrocell or I/O) for the
// assembler, with the unused LAB inputs tied and, when asked, the LAB
// inputs of each pair realigned or flipped first.

#include <algorithm>
#include <vector>

#include "cmpw/cmp_sequencer.h"
#include "database/db.h"
#include "database/db_types.h"
#include "olm/olm_internal.h"

namespace {

db_mux_element* record(std::int32_t id) { return db_rec<db_mux_element>(id); }

// A null cell, or a fitter cell without a valid database record, yields nullptr, which set_mux_of
// takes as a reason to skip the cell.
db_rdf* rdf_of(const olm_cell* cell) {
  const std::int32_t id = cell != nullptr ? cell->fitter_cell->rdf_id : DB_NO_ID;
  return db_is_valid_record(id) ? db_rec<db_rdf>(id) : nullptr;
}

std::int32_t rdf_id_of(const olm_cell* cell) { return cell != nullptr ? cell->fitter_cell->rdf_id : 0; }

void set_mux_of(const olm_cell* cell, std::int32_t id) {
  if (db_rdf* rdf = rdf_of(cell)) rdf->mux = id;
}

// The record is sized once for its header plus 4 bytes per destination, so 3 destinations add 12
// bytes. The caller must therefore know the final count before it writes any child. A null driver
// leaves source_rdf at 0, as the records of unused multiplexers do.
std::int32_t new_record(int type, int row, int column, int index, const olm_cell* driver, int count) {
  const std::int32_t id =
      db_malloc_record(DBRT_MUX_ELEMENT, static_cast<std::uint32_t>(sizeof(db_mux_element) + 4 * count));
  if (id == DB_NO_ID) olm_stop(OLM_F_MEMORY);
  db_mux_element* r = record(id);
  r->info_type = type;
  r->info_row = row;
  r->info_column = column;
  r->info_index = index;
  r->part = olm_part_record_id;
  r->source_rdf = rdf_id_of(driver);
  r->used_as = 0;
  r->bit_address_info = 0;
  r->count = count;
  return id;
}

// Appends a destination record and gives it the bits of the connection.
void add_destination(std::int32_t id, int slot, std::int32_t child, int element, int child_element) {
  // The record is looked up by id on each call, so no pointer to the parent is held across the
  // allocations that writing its children makes.
  db_tail<std::int32_t>(record(id))[slot] = child;
  olm_set_assembler_info(child, element, child_element);
}

bool twos_in_use() { return olm_part_has_2x2_muxes() && !olm_ignore_2x2_muxes; }

// A peripheral signal is written once, as a destination of the first line
// or input written that carries its source: a macrocell whose signal goes
// out on two row lines that both reach the signal (one for the signal, one
// for LAB inputs) would otherwise write it twice, and the second record
// took the other polarity or stopped with "peripheral information is
// invalid".  The signals are claimed when a record counts its
// destinations, before the records below it are written.
std::vector<const olm_peripheral_signal*> written_signals;

// Takes the listed signals that carry this source and that no earlier record has taken. The result
// is both counted and written by the caller, so the two passes agree even if records below claim
// more signals in between.
std::vector<olm_peripheral_signal*> claim_signals(olm_peripheral_signal* const (&list)[MAX_PERIPHERAL_SIGNALS_FED_BY_SOURCE],
                                                  const olm_cell* source) {
  std::vector<olm_peripheral_signal*> claimed;
  for (olm_peripheral_signal* p : list) {
    if (p == nullptr || p->source != source) continue;
    if (std::find(written_signals.begin(), written_signals.end(), p) != written_signals.end()) continue;
    written_signals.push_back(p);
    claimed.push_back(p);
  }
  return claimed;
}

// The writers call one another: an I/O leads to the lines its feedback drives, and a line leads to
// further I/Os, so these must be declared ahead.
std::int32_t write_gh(olm_gh* gh, int type);
std::int32_t write_gv(olm_gv* gv);
std::int32_t write_io(olm_io* io);

std::int32_t write_pia(olm_pia* pia) {
  return new_record(OLM_PIA, pia->row, pia->column, pia->index, pia->source, 0);
}

// Counts the PIAs that carry the input's signal, then writes them under the same test so that the
// slots fill exactly. The null check on the source matters: without it a null source would match
// each PIA that carries no signal.
std::int32_t write_pia_input(olm_pia_input* p) {
  int count = 0;
  if (p->source != nullptr)
    for (const olm_pia* pia : p->pias) count += pia != nullptr && pia->source == p->source ? 1 : 0;
  const std::int32_t id = new_record(OLM_PIA_INPUT, p->row, p->column, p->index, p->source, count);
  int slot = 0;
  if (p->source != nullptr)
    for (olm_pia* pia : p->pias)
      if (pia != nullptr && pia->source == p->source)
        add_destination(id, slot++, write_pia(pia), p->element, pia->element);
  return id;
}

// Stops unless the signal was assigned to the very cell that drives it. The record is a leaf; its
// used_as value tells which kind of signal and which polarity it serves.
std::int32_t write_periphery(olm_peripheral_signal* s) {
  olm_cell* cell = s->source;
  if (!((cell != nullptr) && (s->required_source == cell)))
    olm_check_failed("(cell != NULL) && (peripheral_signal->required_source == cell)", __LINE__, OLM_DEV);
  // Named by its element's place: the signal's own row field holds the row
  // of a line that drives it, which is no place of the element.
  const olm_maf_element* e = olm_element_list[s->element];
  const std::int32_t id = new_record(s->type, e->row, e->column, e->index, cell, 0);
  if (s->pt_type < 0 || s->pt_type > 3) {
    olm_error(OLM_I_VALUE, s->pt_type, "peripheral_signal->pt_type", __LINE__, OLM_DEV);
    return id;
  }
  // Each pt_type owns two bits of periph, counted down from the top, and two marks in the cell's
  // temp, counted up from the bottom. For type 1 these are bits 29 (true) and 28 (inverted), with
  // marks 4 and 8, and used_as becomes 3 or 4.
  const std::uint32_t periph = cell->fitter_cell->periph;
  const int t = s->pt_type;
  const std::uint32_t true_bit = 1u << (31 - 2 * t), inverted_bit = 1u << (30 - 2 * t);
  const int true_flag = 1 << (2 * t), inverted_flag = 2 << (2 * t);
  // Each polarity is handed out once per cell and type. If a cell needs both, the first signal
  // written takes the true one and the second the inverted one. The marks rely on
  // olm_create_mux_records clearing temp before the first record.
  if ((periph & true_bit) != 0 && (cell->temp & true_flag) == 0) {
    record(id)->used_as = 2 * t + 1;
    cell->temp |= true_flag;
  } else if ((periph & inverted_bit) != 0 && (cell->temp & inverted_flag) == 0) {
    record(id)->used_as = 2 * t + 2;
    cell->temp |= inverted_flag;
  } else {
    olm_error(OLM_I_STATE, OLM_DEV, __LINE__, "peripheral information is invalid");
  }
  return id;
}

// The element the bits of a row line into a PIA select: the PIA, or with
// 2x2 multiplexers ignored the PIA input of the same LAB and index.
int pia_target_element(const olm_pia* pia) {
  if (olm_ignore_2x2_muxes && olm_pia_input_array != nullptr) {
    const olm_pia_input* input = olm_pia_input_array[pia->lab][pia->index];
    if (input != nullptr) return input->element;
  }
  return pia->element;
}

// Works in two passes that must keep the same tests and the same order: I/Os, PIAs, peripheral
// signals, PIA inputs. The first pass fixes the record's size and the second fills its slots, so a
// test changed in one pass only would leave a slot empty or write past the end.
std::int32_t write_gh(olm_gh* gh, int type) {
  olm_cell* s = gh->source;
  // Only a macrocell's signal goes on to I/Os. For a signal that enters at a pin, the I/O it came
  // from carries the same source, and following it from here could lead back into write_io for
  // that same I/O.
  const bool ios = s != nullptr && s->is_mcell;
  int count = 0;
  if (ios)
    for (const olm_io* io : gh->io) count += io != nullptr && io->source == s ? 1 : 0;
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (const olm_pia* p : gh->pia[c]) count += p != nullptr && p->source == s ? 1 : 0;
  const std::vector<olm_peripheral_signal*> signals = claim_signals(gh->peripheral_signal, s);
  count += static_cast<int>(signals.size());
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (const olm_pia_input* p : gh->pia_inputs[c]) count += p != nullptr && p->source == s ? 1 : 0;
  // The line's own element code: a fast input may drive an ordinary row
  // line (a Slate part's dedicated inputs do), whose record says 8, not 9.
  const int code = olm_element_code(gh->element);
  const std::int32_t id =
      new_record(code == OLM_GH || code == OLM_FAST_GH ? code : type, gh->row, gh->column, gh->index, s, count);
  // Set before the destinations are written, so that a column line counted from now on already
  // sees this row line as done.
  gh->mux_record = id;
  int slot = 0;
  if (ios)
    for (olm_io* io : gh->io)
      if (io != nullptr && io->source == s) add_destination(id, slot++, write_io(io), gh->element, io->element);
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (olm_pia* p : gh->pia[c])
      if (p != nullptr && p->source == s) add_destination(id, slot++, write_pia(p), gh->element, pia_target_element(p));
  for (olm_peripheral_signal* p : signals) add_destination(id, slot++, write_periphery(p), gh->element, p->element);
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (olm_pia_input* p : gh->pia_inputs[c])
      if (p != nullptr && p->source == s) add_destination(id, slot++, write_pia_input(p), gh->element, p->element);
  return id;
}

std::int32_t write_gv(olm_gv* gv) {
  olm_cell* s = gv->source;
  const bool ios = s != nullptr && s->is_mcell;
  int count = 0;
  if (ios)
    for (const olm_io* io : gv->io) count += io != nullptr && io->source == s ? 1 : 0;
  // A row line can be reachable both from the macrocell and through a column line. Its mux_record,
  // zeroed by olm_reset_routing_info, shows whether it has been written, and only lines still at 0
  // become destinations here.
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (const olm_gh* gh : gv->gh[r]) count += gh != nullptr && gh->source == s && gh->mux_record == 0 ? 1 : 0;
  const std::int32_t id = new_record(OLM_GV, gv->row, gv->column, gv->index, s, count);
  int slot = 0;
  if (ios)
    for (olm_io* io : gv->io)
      if (io != nullptr && io->source == s) add_destination(id, slot++, write_io(io), gv->element, io->element);
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (olm_gh* gh : gv->gh[r])
      if (gh != nullptr && gh->source == s && gh->mux_record == 0)
        add_destination(id, slot++, write_gh(gh, OLM_GH), gv->element, gh->element);
  return id;
}

// Whether a line in an I/O's slots carries the I/O's feedback signal.
bool carries_feedback(const olm_cell* s, const olm_cell* line_source) {
  // An idle line never counts. Without a peripheral_output, the line must carry the cell itself,
  // and the cell must be an input or its own dual's dual. With one, the line must carry the dual
  // of that peripheral_output cell.
  if (line_source == nullptr) return false;
  if (s->peripheral_output == nullptr)
    return (line_source == s && s->is_input) || (s->dual == s && line_source == s);
  return s->peripheral_output->dual != nullptr && line_source == s->peripheral_output->dual;
}

// Starts from the I/O's source, which must be set. The I/O type decides which lines are searched
// for feedback: row lines, column lines, or for a fast input the lines of each row plus its own
// peripheral signals.
std::int32_t write_io(olm_io* io) {
  OLM_CHECK(io->source != NULL, OLM_DEV);
  olm_cell* s = io->source;
  // Where the source has a peripheral_output, that cell is named as the record's driver, while the
  // lines are still matched against the source itself.
  const olm_cell* driver = s->peripheral_output != nullptr ? s->peripheral_output : s;
  int count = 0;
  int type = 0;
  std::vector<olm_peripheral_signal*> signals;  // a fast input's own signals
  switch (io->io_type) {
    case OLM_ROW_IO_TYPE:
      type = OLM_ROW_IO;
      for (const olm_gh* gh : io->gh) count += gh != nullptr && carries_feedback(s, gh->source) ? 1 : 0;
      break;
    case OLM_COLUMN_IO_TYPE:
      type = OLM_COLUMN_IO;
      for (const olm_gv* gv : io->gv) count += gv != nullptr && carries_feedback(s, gv->source) ? 1 : 0;
      break;
    case OLM_FAST_INPUT_TYPE:
      type = OLM_FAST_INPUT;
      for (int r = 0; r < olm_number_of_rows; ++r)
        for (const olm_gh* gh : io->gh_by_row[r])
          if (gh != nullptr && gh->source == s) {
            OLM_CELL_CHECK(s, io->source->is_input, OLM_DEV);
            ++count;
          }
      signals = claim_signals(io->peripheral_signal, s);
      count += static_cast<int>(signals.size());
      break;
    default: olm_error(OLM_I_IO_TYPE); return 0;
  }
  const std::int32_t id = new_record(type, io->row, io->column, io->index, driver, count);
  // The peripheral_output cell gets the record's id here, whichever path led to the I/O. The
  // caller's own set_mux_of covers only the cell it started from.
  if (s->peripheral_output != nullptr) set_mux_of(s->peripheral_output, id);
  int slot = 0;
  switch (io->io_type) {
    case OLM_ROW_IO_TYPE:
      for (olm_gh* gh : io->gh)
        if (gh != nullptr && carries_feedback(s, gh->source))
          add_destination(id, slot++, write_gh(gh, OLM_GH), io->element, gh->element);
      break;
    case OLM_COLUMN_IO_TYPE:
      for (olm_gv* gv : io->gv)
        if (gv != nullptr && carries_feedback(s, gv->source))
          add_destination(id, slot++, write_gv(gv), io->element, gv->element);
      break;
    // Only a fast input can arrive here, since the first switch has already returned for an
    // unknown type.
    default:
      for (int r = 0; r < olm_number_of_rows; ++r)
        for (olm_gh* gh : io->gh_by_row[r])
          if (gh != nullptr && gh->source == s)
            add_destination(id, slot++, write_gh(gh, OLM_FAST_GH), io->element, gh->element);
      for (olm_peripheral_signal* p : signals) add_destination(id, slot++, write_periphery(p), io->element, p->element);
  }
  return id;
}

// Expects the macrocell to have a source, as a null one would match each idle line.
std::int32_t write_mcell(olm_mcell* m) {
  olm_cell* s = m->source;
  int count = 0;
  for (const olm_gh* gh : m->gh) count += gh != nullptr && gh->source == s ? 1 : 0;
  for (const olm_gv* gv : m->gv) count += gv != nullptr && gv->source == s ? 1 : 0;
  const std::int32_t id = new_record(OLM_MCELL, m->row, m->column, m->index, s, count);
  int slot = 0;
  // Row lines go first, so that each has its mux_record by the time write_gv looks for row lines
  // left to write.
  for (olm_gh* gh : m->gh)
    if (gh != nullptr && gh->source == s) add_destination(id, slot++, write_gh(gh, OLM_GH), m->element, gh->element);
  for (olm_gv* gv : m->gv)
    if (gv != nullptr && gv->source == s) add_destination(id, slot++, write_gv(gv), m->element, gv->element);
  return id;
}

// Visits the lines by row, then by index. In the tying passes below the first line to reach a free
// input wins, so this order decides the outcome.
template <class F>
void each_gh(F&& f) {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_gh_per_row; ++i)
      if (olm_gh_array[r][i] != nullptr) f(olm_gh_array[r][i]);
}

template <class F>
void each_pia(F&& f) {
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
      if (olm_pia_array[l][i] != nullptr) f(olm_pia_array[l][i]);
}

// Does nothing when the model has no PIA input array, so callers need not test for it.
template <class F>
void each_pia_input(F&& f) {
  for (int l = 0; olm_pia_input_array != nullptr && l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_pia_inputs_per_lab; ++i)
      if (olm_pia_input_array[l][i] != nullptr) f(olm_pia_input_array[l][i]);
}

// ---- Unused multiplexers ------------------------------------------------------------------------------
void assign_unused_pia_muxes() {
  // Each idle input is tied in one of two ways. An idle feeder is noted in unused_gh or
  // unused_pia_input and gets a record later; failing that, the input takes the source of a used
  // feeder and is then written as one of its destinations. PIA inputs must be settled before PIAs,
  // because the PIA passes read their sources.
  each_gh([](olm_gh* gh) { gh->reserved_for_io = 0; });
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i) {
      const olm_io* io = olm_row_io_array[r][i];
      if (io == nullptr || io->source == nullptr) continue;
      const olm_cell* s = io->source;
      // The bit counts whether it is set on the I/O's cell or on its dual. The I/O's first row
      // line is then kept back from the pass that hands idle lines to PIA inputs.
      if (((s->fitter_cell->rdfbits & OLM_RDF_BIT31) != 0 ||
           (s->dual != nullptr && (s->dual->fitter_cell->rdfbits & OLM_RDF_BIT31) != 0)) &&
          io->gh[0] != nullptr)
        io->gh[0]->reserved_for_io = 1;
    }
  auto pia_inputs_of = [](olm_gh* gh, auto&& f) {
    for (int c = 0; c < olm_number_of_columns; ++c)
      for (olm_pia_input* p : gh->pia_inputs[c]) {
        // A line with uses_2x2 must have all its PIA input slots filled, whereas pias_of below
        // skips empty PIA slots.
        OLM_CHECK(p != NULL, OLM_DEV);
        f(p);
      }
  };
  // Unused row lines to PIA inputs, then used ones.
  each_gh([&](olm_gh* gh) {
    if (gh->source != nullptr || gh->reserved_for_io || !gh->uses_2x2) return;
    pia_inputs_of(gh, [gh](olm_pia_input* p) {
      if (p->source == nullptr && p->unused_gh == nullptr) p->unused_gh = gh;
    });
  });
  each_gh([&](olm_gh* gh) {
    if (!gh->uses_2x2) return;
    pia_inputs_of(gh, [gh](olm_pia_input* p) {
      if (p->source == nullptr && p->unused_gh == nullptr) {
        OLM_CHECK(gh->source != NULL, OLM_DEV);
        // With a source of its own, the input now passes write_gh's test and joins the
        // destinations of this used line.
        p->source = gh->source;
      }
    });
  });
  auto pias_of = [](olm_gh* gh, auto&& f) {
    for (int c = 0; c < olm_number_of_columns; ++c)
      for (olm_pia* p : gh->pia[c])
        if (p != nullptr) f(p);
  };
  // Unused PIA inputs and row lines to PIAs.
  if (twos_in_use())
    each_pia_input([](olm_pia_input* input) {
      if (input->source != nullptr) return;
      for (olm_pia* p : input->pias)
        if (p != nullptr && p->source == nullptr && p->unused_pia_input == nullptr) p->unused_pia_input = input;
    });
  each_gh([&](olm_gh* gh) {
    if (gh->source != nullptr || gh->uses_2x2) return;
    pias_of(gh, [gh](olm_pia* p) {
      if (p->source == nullptr && p->unused_gh == nullptr) p->unused_gh = gh;
    });
  });
  // Used PIA inputs and row lines to PIAs.
  if (twos_in_use())
    each_pia_input([](olm_pia_input* input) {
      for (olm_pia* p : input->pias)
        if (p != nullptr && p->source == nullptr && p->unused_pia_input == nullptr) {
          // Holds because the earlier pass let each idle input claim the free PIAs it reaches. A
          // PIA still without one is therefore reached by used inputs only.
          OLM_CHECK(input->source != NULL, OLM_DEV);
          p->source = input->source;
        }
    });
  each_gh([&](olm_gh* gh) {
    if (gh->uses_2x2) return;
    pias_of(gh, [gh](olm_pia* p) {
      if (p->source == nullptr && p->unused_gh == nullptr) {
        OLM_CHECK(gh->source != NULL, OLM_DEV);
        p->source = gh->source;
      }
    });
  });
}

// Writes the records for ties to idle feeders, which no signal's tree reaches. They have no driver
// and no destinations, only the bits that select the feeder.
void create_unused_pia_records() {
  each_pia([](olm_pia* pia) {
    if (pia->unused_gh != nullptr) {
      const olm_pia_input* pia_input = pia->unused_pia_input;
      // A PIA may be tied to a row line or to a PIA input, not both, since one record holds one
      // selection.
      OLM_CHECK(pia_input == NULL, OLM_DEV);
      const std::int32_t id = new_record(OLM_PIA, pia->row, pia->column, pia->index, nullptr, 0);
      olm_set_assembler_info(id, pia->unused_gh->element, pia_target_element(pia));
    } else if (pia->unused_pia_input != nullptr) {
      const std::int32_t id = new_record(OLM_PIA, pia->row, pia->column, pia->index, nullptr, 0);
      olm_set_assembler_info(id, pia->unused_pia_input->element, pia->element);
    }
  });
  each_pia_input([](olm_pia_input* p) {
    if (p->unused_gh == nullptr) return;
    const std::int32_t id = new_record(OLM_PIA_INPUT, p->row, p->column, p->index, nullptr, 0);
    olm_set_assembler_info(id, p->unused_gh->element, p->element);
  });
}

// ---- Alignment and flipping of the LAB inputs of a pair -------------------------------------------------
void realign_pia_chain(olm_pia* p) {
  // Moves a signal from p to its alternate n if n has two possible feeders, first pushing n's own
  // signal along in the same way. Say PIA 3 holds A, its alternate 7 holds B, and 7's alternate 9
  // is empty; if 7 and 9 can each be fed twice, B moves to 9, A to 7, and 3 ends empty.
  if (p->visited) {
    olm_error(OLM_I_PIA_TWICE);
    return;
  }
  // Marks the PIAs on the current chain only, so a chain that loops back is caught. The mark is
  // cleared on the way out, which flip_pia relies on to start with clean marks.
  p->visited = 1;
  olm_pia* n = p->alternate;
  if (n == nullptr) {
    olm_error(OLM_I_PIA_NO_ALTERNATE);
    p->visited = 0;
    return;
  }
  if (n->number_which_can_feed > 2) olm_error(OLM_F_PIA_OVERFED, p->index, p->lab);
  if (n->source != nullptr) realign_pia_chain(n);
  // Tested again after the recursion, because n's own signal may have found no place to go. In
  // that case p keeps its signal.
  if (n->source == nullptr && n->number_which_can_feed == 2) {
    n->source = p->source;
    n->alternate = p;
    p->source = nullptr;
    p->alternate = nullptr;
  }
  p->visited = 0;
}

void flip_pia(olm_pia* p) {
  olm_pia* n = p->alternate;
  if (n == nullptr) {
    olm_error(OLM_I_PIA_NO_ALTERNATE);
    return;
  }
  if (p->number_which_can_feed > 2) olm_error(OLM_F_PIA_OVERFED, p->index, p->lab);
  // Unlike in the realignment, the mark stays set, so a PIA takes part in one flip per run. It
  // also ends the recursion when two PIAs are each other's alternates.
  if (p->visited) return;
  p->visited = 1;
  // Saved before the recursion, which may put another signal into p. If p holds A and n holds B
  // and each is the other's alternate, the inner call moves B into p and this call then puts A
  // into n, so the two swap.
  olm_cell* s = p->source;
  if (n->source != nullptr)
    flip_pia(n);
  else
    n->visited = 1;
  n->source = s;
  n->alternate = p;
  // p is emptied only if it still holds the signal that was moved; in a swap it already holds the
  // other one.
  if (p->source == s) {
    p->source = nullptr;
    p->alternate = nullptr;
  }
}

}  // namespace

// ---- Records ------------------------------------------------------------------------------------------------
void olm_create_mux_records() {
  olm_check_device_loaded(OLM_DEV);
  const int align = olm_int_cfg_variable_value("MUX_ALIGN_PIAS", 0);
  // A value of 1 realigns, and 2 realigns and then flips. Other values except 0 are warned about
  // and change nothing.
  if (align == 1 || align == 2) {
    each_pia([](olm_pia* p) {
      if (p->source != nullptr && p->number_which_can_feed == 1) realign_pia_chain(p);
    });
    if (align == 2)
      each_pia([](olm_pia* p) {
        if (p->source != nullptr) flip_pia(p);
      });
  } else if (align != 0) {
    char value[16];
    std::snprintf(value, sizeof value, "%d", align);
    olm_error(OLM_W_BAD_VALUE, "MUX_ALIGN_PIAS", value);
  }
  // Tying comes after realignment and flipping, which look for PIAs without a source, and before
  // the trees are written, which must include the inputs given a used line's source.
  const bool ties = olm_ddf != nullptr && !GE_DDF_ROW_COL_ROUTING(olm_ddf);
  if (ties) assign_unused_pia_muxes();
  for (int i = 0; i < olm_number_of_cells; ++i) olm_cell_list[i]->temp = 0;
  written_signals.clear();
  for (int i = 0; i < olm_number_of_cells; ++i) {
    mdp_AdvanceClock();
    olm_cell* cell = olm_cell_list[i];
    // An output cell with an output_source starts no tree of its own.
    if (cell->is_output && cell->output_source != nullptr) continue;
    if (cell->io == nullptr && cell->mcell == nullptr) continue;
    // A cell that is an input, or an output without a macrocell, starts its tree at its I/O;
    // otherwise the tree starts at the macrocell.
    if ((cell->is_input || (cell->is_output && !cell->is_mcell)) && cell->io != nullptr) {
      olm_io* io = cell->io;
      // carries_feedback compares lines with the I/O's source, so a dual-feedback cell stands in
      // as that source while its tree is written. Afterwards the source is set to its dual.
      if (cell->dual_feedback) io->source = cell;
      set_mux_of(cell, write_io(io));
      if (cell->dual_feedback) io->source = cell->dual;
    } else if (cell->mcell != nullptr) {
      set_mux_of(cell, write_mcell(cell->mcell));
    }
  }
  if (ties) create_unused_pia_records();
}

// ---- Pins ---------------------------------------------------------------------------------------------------
int olm_check_bad_mux_lab_list(const olm_cell* cell) {
  const fit_cell* f = cell->fitter_cell;
  // Only bits 8 to 15 of an entry count: 0x0100 marks the list as bad, 0x00FF does not.
  for (int i = 0; i < f->bad_mux_lab_list_size; ++i)
    if (((f->bad_mux_lab_list[i] >> 8) & 0xFF) != 0) return 1;
  return 0;
}

namespace {

// Kept outside the functions because the callback receives only a cell. olm_validate_routing must
// clear it before each walk over a group.
int bad_lab_in_group = 0;
void note_bad_lab(olm_cell* cell) {
  if (olm_check_bad_mux_lab_list(cell)) bad_lab_in_group = 1;
}

}  // namespace

// The two checks together demand agreement both ways: the cell's bad_user_mux is set exactly when
// some cell visited in its group has a bad LAB entry.
void olm_validate_routing(olm_cell* cell) {
  bad_lab_in_group = 0;
  olm_process_cells_in_group(cell, note_bad_lab);
  const int bad_lab = bad_lab_in_group;
  OLM_CELL_CHECK(cell, (!bad_lab || cell->fitter_cell->bad_user_mux), OLM_DEV);
  OLM_CELL_CHECK(cell, (bad_lab || !cell->fitter_cell->bad_user_mux), OLM_DEV);
}

void olm_fill_in_pin_assignments() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    mdp_AdvanceClock();
    olm_cell* cell = olm_cell_list[i];
    // The macrocell's pin takes precedence over the I/O's. A cell with neither gets 0 and is
    // passed over below, while a placed cell must have a nonzero pin.
    const int vpin = cell->mcell != nullptr ? cell->mcell->vpin : (cell->io != nullptr ? cell->io->vpin : 0);
    OLM_CELL_CHECK(cell, vpin >= 0, OLM_DEV);
    OLM_CELL_CHECK(cell, ((cell->mcell == NULL) && (cell->io == NULL)) || (vpin != 0), OLM_DEV);
    fit_cell* f = cell->fitter_cell;
    if (vpin > 0) {
      // A fitter cell without a pin is given this one, and one that already has the same pin is
      // left alone. A different pin is reported rather than overwritten.
      if (f->pin == 0) {
        if (mux_get_fitter_services().place_and_assign_pin == nullptr) olm_unbuilt("fit_place_and_assign_pin");
        mux_get_fitter_services().place_and_assign_pin(f, vpin);
      } else if (f->pin != vpin) {
        olm_error(OLM_I_PIN_TAKEN, f->name != nullptr ? f->name : "");
      }
    }
    olm_validate_routing(cell);
  }
}

// Returns 1 only when a pin was really taken away. The pin is looked up on the peripheral_output
// cell if there is one, since the fitter may hold it there.
int olm_remove_pin_assignment(olm_cell* cell) {
  olm_cell* pin_cell = cell->peripheral_output != nullptr ? cell->peripheral_output : cell;
  fit_cell* f = pin_cell->fitter_cell;
  if (f->pin < 1) return 0;
  if ((cell->fitter_cell->cell_flags & FIT_CELL_IS_EMPTY) != 0) return 0;
  // Found before the unassign call, while the fitter cell's pin number is still there to search
  // by.
  olm_io* io = olm_find_io(f->pin);
  if (io == nullptr) return 0;
  if (mux_get_fitter_services().unassign_pin == nullptr) olm_unbuilt("fit_unassign_pin");
  mux_get_fitter_services().unassign_pin(f);
  // Without this, olm_io_precheck_okay would go on refusing the I/O to cells other than the one it
  // was required for and that cell's dual.
  io->required_source = nullptr;
  return 1;
}
