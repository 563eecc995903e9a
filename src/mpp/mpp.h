// The multi-chip partitioner (module 35, "mpp"): compile stage 4 splits a
// synthesized design over the project's chips and hands each chip to the
// fitter.  This header is what the other subsystems call; the model, its
// construction and checks are declared in mpp/mpp_internal.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"

// --- Module entry (mpp_module.cpp) -------------------------------------------------------
int mpp_DllEntry();                                            // 1
int mpp_qls_attributes(mapp_attrib_rec* record);               // module 35, library module; 1
int mpp_qls_init(HWND frame, HWND client,
                 HINSTANCE instance);  // keeps frame and instance, registers the dialogs; 1
void mpp_register_string_table();                               // idempotent

// --- User assignments (mpp_user.cpp, mpp_vpin.cpp) ---------------------------------------
// Adds the logic cells to the project's names database (those made since
// the partitioner started with type mask 0x4000).
void mpp_update_names_database();
// The virtual pin of entry `entry` of an ASSIGN record's logic-cell or
// embedded-cell location in `device`; 0 when none or illegal.  With a null
// kind word it only converts; otherwise it adds the entry's kind flags and
// reports an illegal location at the entry.
int mpp_get_mcell_vpin(std::int32_t assign, int entry, int* kind, const ddf* device);

// --- Ignoring assignments (mpp_qry.cpp) --------------------------------------------------
// 1 when the user chose minimal pin moves and the chip being fitted has no
// buried assignments.
int mpp_ignore_minimal_pins();
// Asks whether to ignore assignments (only with a visible main window); 1 for Yes.
int mpp_query_ignore_box();
// Lets the user choose what to ignore (MPP_IGNORE_BOX), first asking when
// ask_first is set; 1 when the choices changed, else 0.
int mpp_query_ignore_assign_ask(const char* text, int ask_first);

// --- The stage driver (mpp_driver.cpp) -------------------------------------------------------------------
// Stage 4 on its first entry in a compile: preprocesses the database,
// builds the model, partitions it and writes the partition into the
// database; 1 when no partitioner error remains, 2 when the design does
// not fit its one part with the parity operand buffers logic synthesis
// made (ls_xor_operand_buffers_made) and is to be synthesised again
// without them (nothing reported; mpp_cleanup releases the model), 3 when
// that second synthesis made a cell that fails the partition's first
// checks, which the first passed, or that does not fit either and needs
// more logic cells than the first: the compile goes back to the first
// synthesis, whose refusal is the design's (MPP 191 names the cell, MPP
// 193 gives both counts of logic cells); 4 when the design fits its one
// part without expanders (Barrow) with such buffers and is to be
// synthesised again without them to weigh the two (nothing reported): the
// flattened run answers 3 where it takes no fewer cells or does not fit,
// and the first synthesis is compiled; 5 when a design does not fit its
// one Basalt part with the usual buffers, or its one Ridge or Slate part
// where buffers for every XOR tree change the synthesis
// (ls_xor_wider_buffers_possible), and is to be synthesised with
// buffers for every XOR tree (nothing reported), which answers 2 where it
// does not fit either, and 4 where it fits with buffers (the flattened
// synthesis is weighed against it); 6 when the design, its netlists'
// carry and compare chains as the extractor builds them, is refused or
// fits near its one product-term part's size, and is to be synthesised
// again with the chains cut at every bit to weigh the two (nothing
// reported); 7 when those cut chains did no better (neither fit where the
// first did, nor took fewer cells), and the compile goes back to the
// chains as built; 9, 10 or 8 when the first synthesis fits its one
// Basalt part near its size (half its macrocells), or only
// thanks to the rebuild of parities (else 8 alone), or its one Ridge or
// Slate part near its size or with cells the rebuild saved (flattened
// alone elsewhere, where synthesis made buffers of XOR trees an output
// enable and another record read, beyond the rebuild): the design is
// synthesised again with the buffers for every XOR tree (9), flattened
// (10) or with its parities as cascades (8), each form where it changes
// the synthesis
// (ls_xor_wider_buffers_possible, ls_xor_operand_buffers_made,
// ls_xor_cascade_buffers_possible) and in that order, to weigh them
// (nothing reported); 14, after 9, where every tree's buffers keep shared
// nested parities or comparisons of words beside the trees' buffers: the
// trees' buffers alone; after the last, the compile goes back to the form
// of fewest logic cells: 3 the first, 11 the cascades, 12 every tree's
// buffers, 13 flattened, 15 the trees' buffers alone (or that last form
// stands).  21, after those, where primitive reduction made registers
// held at 0 GND (ps_registers_held_at_zero): the usual buffers without
// that rule, then the form of fewest cells so far without it where that
// is another; at the end, with cmp_held_off_back, back to one of them
// (the level in cmp_held_off_level).  16, last of those weighed, where synthesis
// replaced SOFT buffers by expanders (ls_softs_as_expanders_made): the
// usual buffers without that step (the held-register rule kept).  17 where such buffers take more shareable
// expanders than the one part has in a run that is no weighed form, or
// where the usual buffers without the step are refused while the first
// run with it fit: the compile starts again from the first run without
// the step.  18 at the end of the runs after the latter, where they are
// refused or take more logic cells than that first run: back to it, with
// the step.  19 where a design fits with such buffers, its chains not
// cut, after a run with them was refused: the compile starts again
// without the step to weigh the two, and 18 at the end goes back to this
// run's synthesis.  17 also where a compile's refusal with such buffers
// would stand: the compile starts again without the step; where those
// runs are refused at no fewer logic cells, their refusal goes on in the
// request's first pass, and 29 where its refusal stands at the end: the
// next pass (cmp_softs_pass), in which 28 at the end of those runs goes
// back to that refused run with the step, once more as it ran
// (cmp_settled_run_again), whose outcome the weighings that follow take;
// 29 too where that pass is refused in more logic cells than the first,
// or where the fitter refuses it on trial: the first pass once more.
// 24, on Basalt after every other form weighed where
// every form is and none is without that step, where the rebuild of
// parities left classes of two signals (mpp_parity_pairs_left): the usual
// buffers with the rebuild planning pairs, which stand where they take
// fewest cells.  Where the flattened run is refused with no more logic cells than the
// forms before it and the first run counted cascades
// (ls_xor_cascade_buffers_possible), 3 tries the cascades too; where
// that run is refused with more logic cells than another refused form,
// 20 (the usual buffers), 12 or 13 go back to the one of fewest, whose
// refusal stands (nothing reported).  25 where the refusal of a compile
// on one fixed product-term part stands, its pins within the part's, or
// its fit in half the part or more, and synthesis found deep logic that
// several inputs read (ls_shared_logic_buffers_possible): the compile
// starts again from its first run with that logic kept as buffers; 25
// again at the end of those runs where they neither fit where the first
// did not nor take fewer logic cells: the compile starts once more
// without the buffers, and that result stands.
// 23 where the compile's outcome is settled, without the rewrite of
// parities whose operands cancel, as a refusal or a fit in half the part
// or more, and a synthesis of it would have rewritten a tree
// (ls_xor_cancel_trees_possible): the whole compile
// starts again with the rewrite, and 23 at its end where it neither fits
// where the first did not nor takes fewer logic cells: once more without
// it, which stands (cmp_cancel_attempt).
// 22 where the compile's outcome is settled on one fixed Basalt part, as
// a fit or as a refusal of placement, every weighing above letting it
// stand, and the run's rebuild of parities found parity cells that output
// pins read: the same run once more, every setting as it was, with the
// rebuild reading those cells (the trial); 22 again in the trial where it
// is refused, or placed in no fewer logic cells than a settled run that
// fit: the settled run once more as it ran, which stands.
// 30 where the trial of a settled run without the bits of sums and
// comparisons buffered (26) is refused, and the settled run is the run back
// to the chains as built after the chains cut were refused too: the trial
// once more from the last run of the chains cut; 26 where that one is
// refused too: the settled run once more as it ran.
int mpp();
// Which synthesis of parity operands the compile runs, and so what mpp may
// answer beyond 0 and 1: the first (2 or 4 asks for them flattened, 5 for
// the wider buffers, 8 to 10 for the forms weighed against it), a form
// weighed against a first that fit (the next form's 8 to 10, 14, 16 or
// 21, or back: 3, 11 to 13, 15 or 21), the wider one (2), the flattened one (3 asks for the first
// again, 12 on Ridge and Slate for every tree's buffers where those were
// refused with fewer cells; 3 also where the first run counted
// cascades), the first again (none; with the cascades, after every form
// was refused, 12, 13 or 20 back to the form of fewest cells).
enum mpp_parity_attempt : int {
  MPP_PARITY_FIRST = 0,
  MPP_PARITY_FLATTENED = 1,
  MPP_PARITY_FIRST_AGAIN = 2,
  MPP_PARITY_WIDER = 3,
  MPP_PARITY_CASCADES = 4
};
void mpp_set_parity_attempt(int attempt);
// Stage 4 after a failed fit: reduces the chip and partitions again; 1.
int mpp_repartition();
// Stage 5, once per chip: 0 another chip follows, 1 fitted with an
// advance-information part, 2 not fitted, 3 fitted, 4 partition again.
// 25 or 23 where the partition came from a compile with deep logic kept
// as buffers, or with parities that cancel rewritten, that stood in fewer
// logic cells against one placed without them, and the fitter refused it
// (fitted on trial, nothing reported): the compile starts again without
// them, as mpp's answers 25 and 23 start it.  22 where the partition came
// from the trial of a settled run reading the pins' parity cells and the
// fitter refused it on trial: the settled run once more as it ran; 30 or
// 26 where the partition came from the trial without the operators' bit
// buffers, as mpp answers them.  27
// where the trial with synthesis ignoring the timing requirements was
// refused on trial (the run back with them), or where the fitter's refusal
// of a design with them on its one look-up-table part stands (the trial;
// what the fit said is dropped, and the run back says it where the trial
// does not fit either).
int mpp_fit();
// Ends the partitioner: temporary files, the model, the fit-file data.
void mpp_cleanup();
// The chip failed and the user declined to ignore assignments: E 35/17.
void mpp_fit_failed_gen_rpt_error();

// --- The Fitter Status dialog and the fitter's counts (mpp_status.cpp) ------------------------------------
// 1 continue the compile, 0 stop it.
int mpp_fitter_status_dialog(HWND owner);
void mpp_fit_add_auto_lcell(int count);           // logic cells the fitter inserted in the chip fitted
void mpp_update_pt_alloc_lc_count(int count);     // logic cells in use after product-term grouping

// --- Register packing (mpp_regpk.cpp) ----------------------------------------------------------------------
// After the fitter's product-term allocation of a chip's PART record: the
// product-term types and needs of its packed pairs; returns part.
std::int32_t mpp_update_packed_pt_types(std::int32_t part);

// --- Locations of new logic cells (mpp_copies.cpp) -------------------------------------------------------
// Gives a logic cell the fitter inserted the user's location for its chip.
void mpp_get_new_lcell_assign(std::int32_t rdf);

// --- The fit file (mpp_file.cpp) ----------------------------------------------------------------------------
// Writes <design>.fit and enters its locations into the assignment store.
void mpp_write_fit_file(int success);
void mpp_cleanup_fit_file();
// The routing location of a cell (static buffer).
const char* mpp_get_routing_location(std::int32_t rdf, int vpin, const ddf* device);

// --- Report sections others write (mpp_rpt_arrays.cpp) -------------------------------------------------------
// One memory block: the whole RAM (segment 0) or one segment, named by its
// embedded cells when cell_names is 1 (name_op, when given, names them).
void mpp_write_one_embedded_array(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names,
                                  const ddf* device, char* (*name_op)(char* buffer, std::int32_t rdf));
