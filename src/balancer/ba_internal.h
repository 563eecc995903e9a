// Declarations shared by the files of the expander balancer; other modules
// include ba.h only.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "balancer/ba.h"
#include "balancer/ba_msg_ids.h"
#include "database/db.h"
#include "genlib/ge_ddf.h"

// Record flags of the run.
inline constexpr std::uint32_t BA_COUNTED = 1, BA_EXPANDING = 2, BA_IN_USE = 4, BA_EXPANDER_PTERM = 0x200;

struct ba_iso_entry {
  std::int32_t fanout;  // dest_as_exp of the group's last member
  std::int32_t size;    // members not yet converted
};

extern ddf ba_ddf;
extern int ba_ddf_open;
extern int ba_pterms_1st_xor, ba_eliminate_expanders, ba_max_expanders_per_mcell, ba_min_expanders_per_mcell,
    ba_max_expanders_per_lab;
extern long ba_ratio[2];
extern std::vector<ba_iso_entry> ba_iso_group;
extern int ba_last_index;
extern long ba_macrocell_count, ba_expander_count;
extern std::int32_t ba_next_rdf_id;
extern long ba_best_metric;
extern int ba_best_index;

// Issues a message of the module.
void ba_msg(msg_id id, ...);
// Called with the device description after it is opened (tests adjust
// the generated parts); null for none.
using ba_device_hook = void (*)(ddf* device);
void ba_set_device_hook(ba_device_hook hook);

inline db_pterm* ba_pterm(std::int32_t id) { return db_rec<db_pterm>(DB_ABS(id)); }
inline db_rdf* ba_rdf(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }
inline std::int32_t* ba_factors(std::int32_t pterm) { return db_tail<std::int32_t>(ba_pterm(pterm)); }
bool ba_is_type(std::int32_t id, int type);

// --- The run and its settings (ba_run.cpp) ----------------------------------------------------

void ba_read_cfg();
// The value text of a setting (project first, then the ini file), reported; none when unset.
const char* ba_get_cfg(const char* key);
void ba_Convert_Macrocells();
void ba_Count_Outputs();
void ba_do_sources(std::int32_t cell, std::int32_t eq);
void ba_recurse(std::int32_t pterm, std::int32_t cell, std::int32_t owner);
// A factor naming an expander cell stands for the cell's product term.
std::int32_t ba_rdf_to_pterm_id(std::int32_t factor);
// Frees the cells the pins reached before (`before`) and reach no more,
// and the new ones (not in `existing`) they do not reach, other than
// pins', bidirectional, paired and expanders' cells; a node that named a
// freed cell names none.  Cells no pin reached from the start, and the
// cells they read, are left alone.
void ba_free_cells_left_unread(const std::set<std::int32_t>& before, const std::set<std::int32_t>& existing);

// --- Conversion (ba_convert.cpp) --------------------------------------------------------------------

void ba_Convert_Expanders();
void ba_simplify_pterms();
void ba_unmark_unread_pterms();
std::int32_t ba_process_pterm(std::int32_t pterm);
// Expands a product term into the list, nested product terms in place.
void ba_expand_pterm(std::int32_t pterm, std::vector<std::int32_t>& list);
void ba_add_factor(std::vector<std::int32_t>& list, std::int32_t factor);
void ba_Substitute_ID();
void ba_Zap_Expander_Oscilators();
void ba_Find_Isomorphic_Expanders();
void ba_Isomorphic_Group_Count();
long ba_Count_Macrocells();
long ba_Count_Expanders();
int bal_expanders_eaten_by_mcell(std::int32_t cell);
int ba_select_next_iso_group();
int ba_rdf_has_too_many_expanders(std::int32_t cell);
// The expanders a cell uses (ba_best_index: the largest group among them).
int ba_rdf_expander_count(std::int32_t cell);
// The group to convert while more cells use over half a LAB's expanders
// than the part has LABs; 0 when none.
int ba_group_of_cells_beyond_the_labs();
int ba_expander_count_recurse(std::int32_t pterm, int marking);

// --- New macrocells (ba_make.cpp) ----------------------------------------------------------------------

std::int32_t ba_Make_Macrocell(int n, const std::int32_t* pterms);
std::int32_t ba_Make_Equation(std::int32_t factor);
std::int32_t ba_Make_PTerm(std::int32_t factor);
