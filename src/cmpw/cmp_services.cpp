// The stage services: the one table through which every stage reaches the
// other subsystems, and the stand-ins of those not plugged in (see
// cmp_services.h; the subsystems above compiler control are plugged in by
// src/plug/plug_services.cpp when the program starts).

#include <cstdio>

#include "cmpw/cmp_internal.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_eci.h"
#include "msgw/msg.h"
#include "nam/nam.h"

// Index of the last box that reported a missing service, or -1 when none has. Only one index is
// kept: calls from box 2, box 2 and box 3 give two reports, and a later return to box 2 would
// report again.
int cmp_unavailable_box = -1;

namespace {

// A stand-in for work: reports the service as not available, answers failure.
template <class T>
T unavailable(const char* subsystem, const char* service, T failure) {
  cmp_service_unavailable(subsystem, service);
  // The caller gets the failure value whether or not a message went out, so a repeated call in the
  // same stage still fails.
  return failure;
}

// Overload for entries that return nothing. With no failure argument T could not be deduced, so
// two-argument calls resolve here, and the caller learns of the failure only through the report or
// the call count.
void unavailable(const char* subsystem, const char* service) { cmp_service_unavailable(subsystem, service); }

// These names are passed on as the subsystem argument of the error message, so changing one
// changes what the user reads.
constexpr const char* kBuilder = "database builder";
constexpr const char* kLogicSynthesis = "logic synthesizer";
constexpr const char* kMultiLevel = "multi-level synthesis";
constexpr const char* kPartitioner = "multi-chip partitioner";
constexpr const char* kFitter = "fitter report writer";
constexpr const char* kTimingSnf = "timing netlist extractor";
constexpr const char* kVetter = "design rule checker";
constexpr const char* kSnfTools = "functional SNF extractor, SNF linker and timing checker";
constexpr const char* kWriters = "netlist writers";
constexpr const char* kAssembler = "assembler";
constexpr msg_id kNotAvailable = 0x5301003C;  // S-1-60, what is not available

// Designated initialisers must follow the order in which cmp_service_table declares its members,
// and a member left out becomes a null pointer that crashes when called. The lambdas capture
// nothing, which lets them convert to plain function pointers. Failure values differ by entry:
// dbb_entry answers 0, mpp_fit 2 and drc_entry 1, while Balancer hands back its argument, so
// Balancer(5) reports and returns 5. mpp_write_fit_file names void* explicitly because a bare
// nullptr would deduce another return type, and the lambda would no longer convert.
const cmp_service_table kDefaultServices = {
    .db_begin = db_begin,
    .db_end = db_end,
    .db_read_database = db_read_database,
    .db_write_database = db_write_database,
    .db_dump_database = db_dump_database,
    .db_clear_all_flags = db_clear_all_flags,
    .db_test_all_lattix_equations = db_test_all_lattix_equations,
    .db_find_next_record = db_find_next_record,
    .db_lock_names_database = db_lock_names_database,
    .db_unlock_names_database = db_unlock_names_database,

    .nam_write_names_db = [](int id) { nam_write_names_db(id); },
    .nam_compute_fan_in = [](int id) { nam_compute_fan_in(id); },

    .dbb_entry = [](hrw_hnode_id, int, int, int) { return unavailable(kBuilder, "dbb_entry", 0); },
    .dbb_end = [] { return 1; },

    .ls_begin = [](int) { return unavailable(kLogicSynthesis, "ls_begin", 0); },
    .ls_expand_all_src_equations = [] { unavailable(kLogicSynthesis, "ls_expand_all_src_equations"); },
    .ls_setup_vcc_gnd_equ_pt = [](int v) { return unavailable(kLogicSynthesis, "ls_setup_vcc_gnd_equ_pt", v); },
    .ls_calc_all_equations = [](int) { unavailable(kLogicSynthesis, "ls_calc_all_equations"); },
    .ls_allow_xor_operand_buffers = [](int) {},
    .ls_allow_softs_as_expanders = [](bool) {},
    .ls_allow_xor_cancel = [](bool) {},
    .ps_allow_held_registers = [](bool) {},
    .ls_allow_shared_logic_buffers = [](bool) {},
    .ls_parity_buffer_counts =
        [](int* made, int* cascades_possible) {
          *made = 0;
          *cascades_possible = 0;
        },
    .ls_set_parity_buffer_counts = [](int, int) {},
    .ls_process = [] { unavailable(kLogicSynthesis, "ls_process"); },
    .ls_end = [](int v) { return v; },
    .ps_prim_synthesize = [](int) { unavailable(kLogicSynthesis, "ps_prim_synthesize"); },
    .pta_pterm_alloc_db = [] { unavailable(kLogicSynthesis, "pta_pterm_alloc_db"); },
    .pta_end = [] {},
    .Balancer = [](int v) { return unavailable(kLogicSynthesis, "Balancer", v); },
    .ba_clean_up = [](int) {},
    .smp_process_state_machines = [](int, int) { unavailable(kLogicSynthesis, "smp_process_state_machines"); },
    .smp_clean_up = [] {},

    .mls_begin = [] { unavailable(kMultiLevel, "mls_begin"); },
    .mls_clean_up = [] {},

    .mpp = [] { return unavailable(kPartitioner, "mpp", 0); },
    .mpp_repartition = [] { return unavailable(kPartitioner, "mpp_repartition", 0); },
    .mpp_fit = [] { return unavailable(kPartitioner, "mpp_fit", 2); },
    .mpp_cleanup = [] {},
    .mpp_set_parity_attempt = [](int) {},
    .mpp_write_fit_file = [](int) { return unavailable<void*>(kPartitioner, "mpp_write_fit_file", nullptr); },
    .mpp_cleanup_fit_file = [](void*) {},
    // Only the partitioner puts "Show Status" on the Stop button, so without
    // it the dialog is never asked for; should it be, Stop stops.
    .mpp_fitter_status_dialog = [](HWND) { return 0; },

    .Fit_Clean_Up = [] {},
    .fit_create_top_tdo = [](int) { unavailable(kFitter, "fit_create_top_tdo"); },

    .sn_entry = [] { unavailable(kTimingSnf, "sn_entry"); },
    .sn_end = [] {},
    .ddm_entry = [] { unavailable(kTimingSnf, "ddm_entry"); },
    .ddm_cleanup = [] {},

    .drc_entry = [](int) { return unavailable(kVetter, "drc_entry", 1); },
    .drc_cleanup = [] {},
    .drc_reset = [](int v) { return v; },
    .drc_display_status = [] {},
    .drc_get_rule_pattern = [](int) -> const int* { return nullptr; },
    .drc_get_rule_string = [](int) -> const char* { return nullptr; },

    .fsn_entry = [](const char*) { unavailable(kSnfTools, "fsn_entry"); },
    .fsn_cleanup = [] {},
    .lnk_entry = [] { unavailable(kSnfTools, "lnk_entry"); },
    .lnk_cleanup = [](int) {},
    .tpd_entry = [] { unavailable(kSnfTools, "tpd_entry"); },
    .tpd_cleanup = [] {},

    .s2e_init_top_level_data = [] { unavailable(kWriters, "s2e_init_top_level_data"); },
    .s2e_snf2edf = [] { unavailable(kWriters, "s2e_snf2edf"); },
    .s2e_end = [](int) {},

    .as_asm = [](std::int32_t) { unavailable(kAssembler, "as_asm"); },
    .as_end = [](int v) { return v; },
    .l2p_l2p = [](std::int32_t) { unavailable(kAssembler, "l2p_l2p"); },
    // A menu command, not a stage: a box says that it is not available.
    .l2p_combine_programming_files = [](HWND) { msg_msg(cmp_msg_handle, kNotAvailable, "Combining programming files"); },
    .svf_generate_file_dialog = [](HWND) { msg_msg(cmp_msg_handle, kNotAvailable, "Creating SVF files"); },

    // The general library's bridge to an external controlling library.
    .eci_present = ge_eci_present,
    .eci_event = [](int event, std::intptr_t a, std::intptr_t b) { ge_eci_event(event, a, b); },
    .eci_set_message_handle = [](msg_handle handle) { ge_eci_set_message_handle(handle); },

    .bak_translate_cmp_lattix_devopt = [](const char*) { return 0; },
};

// Both tables start as full copies of the constant one, which has to stay above them because
// objects in one source file are initialised in order of definition.
cmp_service_table defaults = kDefaultServices;
cmp_service_table services = kDefaultServices;

}  // namespace

// The reference is to the live table, so a caller that holds it sees later replacements, whereas a
// function pointer copied out of it keeps its old target.
const cmp_service_table& cmp_services() { return services; }

// Changed only by cmp_plug_services, so passing this table to cmp_set_services undoes a temporary
// replacement.
const cmp_service_table& cmp_default_services() { return defaults; }

const cmp_service_table& cmp_stand_in_services() { return kDefaultServices; }

// Both copies are replaced, which also drops a table installed earlier through cmp_set_services.
void cmp_plug_services(const cmp_service_table& table) {
  defaults = table;
  services = table;
}

cmp_service_table cmp_set_services(const cmp_service_table& table) {
  // Copied before the assignment overwrites it. Returning by value keeps the result valid after
  // further replacements, and passing cmp_services() itself as the argument is harmless.
  const cmp_service_table previous = services;
  services = table;
  return previous;
}

namespace {

int unavailable_calls = 0;

}  // namespace

int cmp_service_unavailable_calls() { return unavailable_calls; }

void cmp_service_unavailable(const char* subsystem, const char* service) {
  // Counted ahead of the early return, so two calls in one box add 2 but give one message.
  ++unavailable_calls;
  if (cmp_unavailable_box == cmp_box_active) return;
  cmp_unavailable_box = cmp_box_active;
  // A service sets its stage's meter to 0 when it is entered (the stage's
  // banner in batch mode); the stand-in does the same before it reports.
  if (cmp_box_active >= 0 && cmp_box_active < CMP_BOX_COUNT) mdp_AdvanceMeter(0);
  // Starts empty so that the test below falls back to "Compiler" when no title is written, for
  // instance for a box without text.
  char stage[128] = "";
  cmp_box_title(cmp_box_active, stage, sizeof stage);
  if (stage[0] == '\0') std::snprintf(stage, sizeof stage, "Compiler");
  eh_msg(kCmpNotAvailable, stage, subsystem, service);
}

void cmp_reset_unavailable_reports() { cmp_unavailable_box = -1; }
