// The 2x2 LAB-input multiplexers of large Slate-type parts.  A row line
// enters LAB l and its mirror (number of LABs - 1 - l) together; the four LAB
// inputs it feeds in the pair, and the LAB-input multiplexers they drive, are
// shared by every signal entering the pair through the same half (PIA group)
// of the inputs.  Each such signal gets a permutation set: the ways it can
// reach the multiplexers it needs.  A search gives every active set of a
// pair and group one permutation, no two of them sharing a resource.
#pragma once

#include "mux/mux_route.h"

inline constexpr int MUX_MAX_PERMUTATIONS_IN_SET = 16;
inline constexpr int MUX_MAX_LABS_PER_GROUP = 8;
inline constexpr int MUX_MAX_INDEPENDENT_PIA_GROUPS = 2;
// LAB inputs one row line feeds in one LAB.
inline constexpr int MUX_MAX_LABS_IN_PIA_GROUP = 2;
// Sets one pair and group can hold; a list has one more slot for its end.
inline constexpr int MUX_MAX_PERMUTATION_SETS = 72;
inline constexpr int MUX_PERMUTATION_LIST_SIZE = MUX_MAX_PERMUTATION_SETS + 1;

// One way of entering a LAB pair: index 0 of each mask is the lower LAB, 1
// its mirror; a bit is an element index modulo half the LAB's elements.
struct MUXS_GH_TO_LAB_PERMUTATION {
  int id;             // creation number; never changes
  int pia_inputs[2];  // LAB inputs used
  int pias[2];        // LAB-input multiplexers used
  int conflicts;      // permutations of other active sets of the list it overlaps
  int chosen;         // picked by the last disjoint search
};

// One cell's permutations for one LAB pair and PIA group.
struct MUXS_GH_TO_LAB_PERMUTATION_SET {
  MUX_CELL_CLASS* cell;
  MUX_ROUTING_ELEMENT_CLASS* gh;  // the row line bound, or none
  int set_size;                   // 16 for a pair, 4 for one LAB
  int busy;                       // holds a permutation in the search's current branch
  int active;                     // takes part in the list's sharing
  MUXS_GH_TO_LAB_PERMUTATION* permutations[MUX_MAX_PERMUTATIONS_IN_SET];
  MUX_CELL_DESTINATION_CLASS* cell_dest[2];  // LAB-input destinations in the lower and mirror LAB
  int conflicts;                             // other active sets it overlapped when connected
};
using MUXS_PERMUTATION_SET = MUXS_GH_TO_LAB_PERMUTATION_SET;

// Per first LAB of a pair and PIA group: the sets, ended by a null.
extern MUXS_PERMUTATION_SET* mux_permutation_array[MUX_MAX_LABS_PER_GROUP][MUX_MAX_INDEPENDENT_PIA_GROUPS]
                                                  [MUX_PERMUTATION_LIST_SIZE];
extern int mux_permutation_count;
extern int mux_pia_inputs_per_lab, mux_pia_per_lab;
extern int mux_2x2_recursion_limit, mux_2x2_recursion_count, mux_max_2x2_recursion_count;
extern int mux_current_pia_input_resource_used[2], mux_current_pia_resource_used[2];

// ---- Sets of a cell (mux_perm.cpp) ----
// The cell's set for the pair and group the destination enters by the row
// line, connected; none when the list is full.  Fills the pair and the list.
MUXS_PERMUTATION_SET* mux_create_permutations_for_cell(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                                                       MUX_CELL_DESTINATION_CLASS* dest, int lab_pair[2],
                                                       MUXS_PERMUTATION_SET*** list);
MUXS_PERMUTATION_SET* mux_create_permutation_set(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                                                 MUX_CELL_DESTINATION_CLASS* dest, const int lab_pair[2]);
void mux_create_permutations(MUXS_PERMUTATION_SET* set, int count);
void mux_update_permutation_set(MUXS_PERMUTATION_SET* set, MUX_ROUTING_ELEMENT_CLASS* gh);
void mux_update_permutation(MUXS_PERMUTATION_SET* set, const int lab_pair[2],
                            MUX_ROUTING_ELEMENT_CLASS* pia_input1, MUX_ROUTING_ELEMENT_CLASS* pia_input2,
                            MUX_ROUTING_ELEMENT_CLASS* pia1, MUX_ROUTING_ELEMENT_CLASS* pia2);
// Bind and unbind a row line, connect and disconnect a set: each recorded for undo.
void mux_set_permutation_set_gh(MUXS_PERMUTATION_SET* set, MUX_ROUTING_ELEMENT_CLASS* gh);
void mux_clear_permutation_set_gh(MUXS_PERMUTATION_SET* set, MUX_ROUTING_ELEMENT_CLASS* gh);
void mux_connect_permutation_set(MUXS_PERMUTATION_SET** list, MUXS_PERMUTATION_SET* set);
void mux_disconnect_permutation_set(MUXS_PERMUTATION_SET** list, MUXS_PERMUTATION_SET* set);
void mux_sort_permutation_set(MUXS_PERMUTATION_SET* set);
int mux_get_pia_group_from_gh(const MUX_ROUTING_ELEMENT_CLASS* gh);
// The cell's destination in the mirror LAB of dest's, or none.
MUX_CELL_DESTINATION_CLASS* mux_get_partner_cell_dest(MUX_CELL_CLASS* cell,
                                                      const MUX_CELL_DESTINATION_CLASS* dest);
int mux_permutation_cmp(const void* a, const void* b);
int mux_permutation_update_cmp(const void* a, const void* b);
// 1 when two permutations share any LAB input or LAB-input multiplexer.
int mux_permutations_overlap(const MUXS_GH_TO_LAB_PERMUTATION* a, const MUXS_GH_TO_LAB_PERMUTATION* b);

// ---- The search and its metric ----
// 1 when every side has at least as many multiplexers as sets needing it.
int mux_precheck_permutations(const int lab_pair[2], MUXS_PERMUTATION_SET** list);
// 1 when every active set got a `chosen` permutation, pairwise disjoint.
int mux_find_disjoint_permutations(MUXS_PERMUTATION_SET** list);
int mux_calculate_2x2_metric(MUX_CELL_CLASS* cell, const MUXS_PERMUTATION_SET* set);
int mux_2x2_pair_metric(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                        MUX_CELL_DESTINATION_CLASS* dest);

// ---- Resources ----
void mux_assign_2x2_pair(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                         MUX_CELL_DESTINATION_CLASS* dest);
void mux_unassign_set(MUXS_PERMUTATION_SET* set, const int lab_pair[2], MUX_CELL_CLASS* cell);
void mux_assign_permutation_resources(MUXS_PERMUTATION_SET* set, int group, const int lab_pair[2],
                                      MUX_CELL_CLASS* cell);
void mux_assign_pia_input_to_pia(MUX_ROUTING_ELEMENT_CLASS* pia_input, MUXS_PERMUTATION_SET* set,
                                 const MUXS_GH_TO_LAB_PERMUTATION* permutation, const int lab_pair[2],
                                 MUX_CELL_CLASS* cell);
