// Declarations shared by the files of the state machine processor: the
// working model of the machine being processed and the steps of its
// processing.  Other modules include smp.h only.
#pragma once

#include <cstdint>
#include <vector>

#include "database/db.h"
#include "state/smp.h"
#include "state/smp_msg_ids.h"

// --- The working model ----------------------------------------------------------------------

// Code values, one per state bit: bit 0 set means the bit may be 1, bit 1
// that it may be 0.
enum : std::int32_t { SMP_UNSET = 0, SMP_ONE = 1, SMP_ZERO = 2, SMP_EITHER = 3 };

struct smp_face_group;

// One state of the machine.
struct smp_state_entry {
  std::int32_t state = 0;        // the STATE record
  std::int32_t state_pterm = 0;  // the PTERM that decodes the state
  smp_state_entry* group_link = nullptr;  // union-find link of the value expansion
  std::int32_t assigned = 0;     // 1 when the code is final
  std::int32_t index = 0;        // position in smp_state_table, from 1
  std::int32_t in_count = 0, out_count = 0;  // transitions from and to assigned states
  std::int32_t reachable = 0, exitable = 0;
  std::int32_t candidate = 0;    // scratch of the product-term split
  smp_state_entry* next = nullptr;
  std::vector<std::int32_t> value;  // the decoding cube, one value per state bit
  std::vector<std::int32_t> code;   // one value per state bit, then 0
};

// One distinct transition.
struct smp_flow_entry {
  smp_state_entry* present = nullptr;
  smp_state_entry* next_state = nullptr;
  smp_face_group* group = nullptr;
  smp_flow_entry* next = nullptr;
};

// One distinct input condition.
struct smp_face_group {
  std::int32_t mark = 0;  // 2 while the state being coded leaves under it
  smp_face_group* next = nullptr;
  std::vector<std::int32_t> literals;   // signed ids ended by 0; {1, 0} for no condition
  std::vector<std::int32_t> face;       // OR of the codes of assigned states leaving under it
  std::vector<std::int32_t> behaviour;  // per bit: 1 changed, 2 held, under this condition
};

// One state bit.
struct smp_bit_entry {
  std::int32_t reg = 0;       // the record holding the bit
  std::int32_t user = 0;      // declared by the user
  std::int32_t free = 0;      // coded by the assignment (no state gives it a value)
  std::int32_t merged = 0;    // duplicates another bit, or no state value uses it
  std::int32_t inverted = 0;  // the reset sets the bit
  std::int32_t stored_inverted = 0;  // held inverted so that the reset clears it: its register must
                                     // not be inverted again by NOT-gate push-back
  std::int32_t cost = 0;      // best-fit cost of its next-state equation
};

extern std::int32_t smp_machine_id;
extern std::int32_t smp_number_of_state_bits;
extern std::int32_t smp_number_of_states;
extern int smp_do_mls_epld;
extern int smp_report_errors;
extern int smp_clock_timer;
extern std::vector<smp_bit_entry> smp_bit_info;
extern smp_state_entry* smp_state_list;                // newest first
extern std::vector<smp_state_entry*> smp_state_table;  // 1 .. states, then none
extern smp_flow_entry* smp_state_flow_table;            // newest first
extern smp_face_group* smp_face_group_list;             // newest first
// The free bits the encoded assignment steps through (the lowest ones); the
// others stay 0.
extern int smp_search_bits;

// --- Services (smp_module.cpp) ----------------------------------------------------------------

// Spends `units` of the work budget; the heartbeat runs when it is used up.
void smp_spend(int units);

// --- Processing one machine (smp_driver.cpp) --------------------------------------------------

void smp_calc_number_of_state_bits(int one_hot);
void smp_make_bit_info(int bits, const std::vector<bool>& free);
void smp_create_states_list();
int smp_create_state_flow_table();
// The present states and the condition of one transition product term
// (factor indexes of the working store); false when the term can never be
// true.
bool smp_extract_base_pterm(const std::int32_t* factors, int count, std::vector<smp_state_entry*>* present,
                            std::vector<std::int32_t>* condition);
smp_face_group* smp_look_up_face_group(const std::vector<std::int32_t>& literals);
smp_face_group* smp_add_face_group_to_list(const std::vector<std::int32_t>& literals);
void smp_delete_unreachable_states();
void smp_report_unexitable_states();
int smp_state_assignment_is_unique();
// The entry of a STATE record of the current machine, or none.
smp_state_entry* smp_entry_of(std::int32_t state);
// The hierarchical path of the current machine, for messages.
const char* smp_machine_path();
// Bits needed to write n in binary (0 for 0).
int smp_bits_to_write(int n);

// --- State assignment (smp_assign.cpp) --------------------------------------------------------

void smp_do_one_hot_assignment();
void smp_check_user_state_codes();
int smp_do_auto_state_assignment();
smp_state_entry* smp_choose_next_state();
int smp_find_state_code(smp_state_entry* state);
void smp_assign_state_code(smp_state_entry* state, const std::vector<std::int32_t>& code);
int smp_dist(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b);
int smp_code_is_already_used(const smp_state_entry* state);
int smp_increment_code(std::vector<std::int32_t>& code);
void smp_copy_code(std::vector<std::int32_t>& target, const std::vector<std::int32_t>& source);
void smp_mark_face_groups(const smp_state_entry* state);

// --- State code reduction (smp_reduce.cpp) ----------------------------------------------------

void smp_merge_isomorphic_columns();
void smp_compare_and_merge_columns(int a, int b);
void smp_make_state_code_values();
void smp_mark_redundant_bits();
void smp_expand_state_code_values();
void smp_mark_inverted_state_bits();

// --- State registers and next-state equations (smp_registers.cpp) -----------------------------

struct ls_eq_rec;
struct ls_expr;

// 1 when the bit is held by a register.
bool smp_bit_has_register(const smp_bit_entry& bit);
void smp_make_state_registers();
int smp_choose_ls_ff_equations(int route);
ls_eq_rec* smp_synthesize_ff_ls_equ(int bit, int type);
int smp_synthesize_sop_expr(ls_expr* expression, int bit, int type);
void smp_choose_mls_ff_equations();
void smp_make_state_pterms();
void smp_update_state_values();
void smp_update_machine_bits();
