// Declarations shared by the files of product-term allocation; other
// modules include pta.h only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "database/db.h"
#include "genlib/ge_ddf.h"
#include "ptaw/pta.h"
#include "ptaw/pta_msg_ids.h"

inline constexpr int PTA_POSITIONS = 16;
inline constexpr int PTA_SLOTS = 11;

// Product-term types of the device's type table.
enum pta_type : int {
  PTA_T_SUM = 0, PTA_T_IN2 = 1, PTA_T_CLK = 2, PTA_T_CLR = 3, PTA_T_PRE = 4, PTA_T_CLKEN = 5, PTA_T_OE = 10,
  PTA_T_IO_FEEDBACK = 11, PTA_T_IO_FEEDBACK_N = 12, PTA_T_REG_FEEDBACK = 13, PTA_T_REG_FEEDBACK_N = 14,
  PTA_T_EXPANDER = 15
};

// Record flags of the literal marks (Part of the feedback word lines).
inline constexpr std::uint32_t PTA_WALKED = 0x1, PTA_USED_TRUE = 0x1000000, PTA_USED_COMP = 0x2000000;

// One logic cell of the table.
struct pta_cell {
  std::int32_t rdf = 0;
  std::uint32_t bits = 0;       // rdf_bits
  int is_lender = 0;            // another cell names this one as its lender
  int mc = 0;                   // macrocell number
  int used_true = 0, used_comp = 0;
  int io = 0;                   // an I/O or input cell
  int n_pterms = 0;             // product terms of its in1 equation
  int to_place = 0;             // of those, not yet placed
  std::uint8_t pt_taken[PTA_POSITIONS] = {};
  std::uint8_t ctl_taken[PTA_POSITIONS] = {};
  std::uint8_t line_free[PTA_POSITIONS] = {};
  int placed = 0;
  int types[PTA_POSITIONS] = {};
  std::int32_t eqs[PTA_SLOTS] = {};
  pta_cell* partner = nullptr;
  pta_cell* lender_cell = nullptr;
  pta_cell* companion = nullptr;
};

extern ddf pta_ddf;
extern std::vector<std::unique_ptr<pta_cell>> pta_cells;
extern int pta_cell_cnt;
extern int pta_ignore_lender;
extern int pta_ddf_loaded;

// The positions of a type: first and count (count 0: the device lacks it).
int pta_type_first(int type);
int pta_type_count(int type);
bool pta_in_type(int position, int type);
// The device is a companion-cell device.
bool pta_companion_device();
// The macrocell of a logic cell: its mc, else that of its virtual pin.
int pta_rdf_mc(std::int32_t rdf);
// Called with the device description after every open (tests adjust the
// generated parts' tables); null for none.
using pta_device_hook = void (*)(ddf* device);
void pta_set_device_hook(pta_device_hook hook);
// Issues a message of the module (internal errors end the compile).
void pta_msg(msg_id id, ...);

// --- Allocation steps (pta_alloc.cpp) -------------------------------------------------------------

// Default types of part mode; sets *allocation and *lines.
void pta_init_rdf_pterm_type(std::int32_t part, int* allocation, int* lines);
enum pta_mode { PTA_MODE_DB, PTA_MODE_PART, PTA_MODE_RDF };
// Builds the cell table of a mode (part or single cell as given).
void pta_init_cells(pta_mode mode, std::int32_t part_or_rdf);
void pta_mark_secondary_pt_used();
void pta_optimize_primary_pt_used();
void pta_update_pterm_type();
void pta_update_pterms_required();
void pta_update_database_RDF_records();

// --- Feedback word lines and companion cells (pta_lines.cpp) ------------------------------------

void pta_mark_rdf(std::int32_t part);
void pta_mark_input_eqns(std::int32_t eq, std::int32_t rdf, int slot);
void pta_mark_pterm(std::int32_t pterm, std::int32_t rdf, int slot);
void pta_create_new_rdfs(std::int32_t part);
void pta_mark_wordlines_used();
