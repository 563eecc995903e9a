// The static module table: every built-in module in its fixed order (the
// order fixes the module ids, the init order of equal priorities and the
// menus).  Rows of modules not built yet point at placeholders.

#include "acf/acf.h"
#include "aedw/aed_wnd.h"
#include "agp/agp.h"
#include "arcw/arc.h"
#include "asgw/asg.h"
#include "asm/asm.h"
#include "bak/bak.h"
#include "balancer/ba.h"
#include "bigmaths/bm_bigmaths.h"
#include "clrw/clr.h"
#include "cmpw/cmp.h"
#include "cprw/wpr.h"
#include "database/db.h"
#include "dbb/dbb.h"
#include "drc/drc.h"
#include "fed/fed.h"
#include "errhand/eh.h"
#include "clpw/clp.h"
#include "ffdw/ffd.h"
#include "fitter/fit.h"
#include "ddm/ddm.h"
#include "fsn/fsn.h"
#include "tpr/tpr.h"
#include "tedw/win/tedc.h"
#include "g2cw/g2c.h"
#include "gedw/dsp/gedd.h"
#include "gedw/ged.h"
#include "gedw/main/gedc.h"
#include "genlib/ge_module.h"
#include "giow/gio.h"
#include "hlpw/hlp.h"
#include "hrw/ddsp/hrw_ddsp.h"
#include "hrw/hrw_access.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "j2p/j2p.h"
#include "lnk/lnk.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "mpp/mpp.h"
#include "msgw/msg.h"
#include "mux/mux.h"
#include "olm/olm.h"
#include "nam/nam.h"
#include "odftonet/an.h"
#include "x2c/x2c.h"
#include "smf2odf/smv.h"
#include "wfpw/wfp.h"
#include "pargen/pg_parser.h"
#include "l2p/l2p.h"
#include "pof2jed/p2j.h"
#include "primsyn/ps.h"
#include "prtw/prt.h"
#include "ptaw/pta.h"
#include "qlsw/qls.h"
#include "qlsw/qls_unbuilt_modules.h"
#include "scaw/sca.h"
#include "sedw/sed.h"
#include "simnet/sn.h"
#include "simw/sim.h"
#include "snfaccss/sna.h"
#include "state/smp.h"
#include "phmw/phm.h"
#include "pgmw/win/pgmwin.h"
#include "svf/svf.h"
#include "tanw/tan.h"
#include "tdf2cnf/mdl.h"
#include "tlmw/tlm.h"
#include "tpd/tpd.h"
#include "tstw/tst.h"
#include "vec/vec.h"
#include "wedw/wed_wnd.h"

namespace {

// The parser module's, the assignment store's and the vector-file module's
// inits take no arguments.
int pg_init_adapter(HWND, HWND, HINSTANCE) { return pg_qls_init(); }
// The unnamed parameters give the function the signature of the table's init column, so the
// supervisor can call it like the other inits. The three handles are dropped and the module's own
// result is passed on unchanged.
int acf_init_adapter(HWND, HWND, HINSTANCE) { return acf_qls_init(); }
// Used in row 70, as the two adapters above are in rows 48 and 0. An init that already takes the
// two windows and the instance stands in the table directly, so an adapter is needed only where
// the signature differs or an extra step must come first.
int vec_init_adapter(HWND, HWND, HINSTANCE) { return vec_qls_init(); }

// The file dialogs ask the project hierarchy whether a file may be
// overwritten, what the project's top design file is and whether a name is
// a valid design name.
void ffd_project_top_path(char* buffer, int size) {
  // A null buffer or a size below 1 leaves without writing anything, not even a terminator. Past
  // this test there is room for at least one character, which the next statement relies on.
  if (buffer == nullptr || size <= 0) return;
  // The empty string is set first so that a caller always finds a terminated text. Without it, a
  // program with no project open would leave the caller reading whatever the buffer held before.
  buffer[0] = '\0';
  // A zero id means there is no project tree, and the buffer then stays empty. Otherwise the path
  // of the tree's top node is written, with the size handed on as the limit.
  if (hrw_hnode_id tree = hrw_get_project_tree_id()) hrw_get_full_path_name(tree, buffer, size);
}
// The file dialogs reach the project hierarchy through these three pointers. They are matched to
// the members by position, so their order has to follow the declaration of ffd_project_calls. The
// object has static storage because its address is handed to the dialogs' module, and a local
// object would be gone once the adapter returned.
const ffd_project_calls kFfdProjectCalls{hrw_ok_to_overwrite, ffd_project_top_path, hrw_is_valid_macro_func_name};
// The signature already fits the init column here. The adapter exists for the additional step of
// handing over the project calls, so row 22 must name it and not ffd_qls_init, or the dialogs
// would start without them.
int ffd_init_adapter(HWND frame, HWND client, HINSTANCE instance) {
  // Done before the module's own init, so that the calls are in place for anything that init or a
  // later dialog asks of the project.
  ffd_set_project_calls(&kFfdProjectCalls);
  // The adapter adds no verdict of its own: success or failure of the module's init goes back to
  // the supervisor as it is.
  return ffd_qls_init(frame, client, instance);
}

// The Floorplan Editor's debug entry takes and returns a value.
int aed_debug_adapter() { return aed_qls_debug(1); }

// Compiler control's debug entry takes and returns a value.
int cmp_debug_adapter() { return cmp_qls_debug(1); }

// The hierarchy database's exit answers nothing.
int hdb_exit_adapter() {
  // The wrapped function returns void, while the exit column needs an int, so the call and the
  // answer are two separate statements.
  hdb_qls_exit();
  // A fixed value: the supervisor gets 1 from this module's exit in every case, and it says
  // nothing about how the closing went.
  return 1;
}

}  // namespace

// The columns are name, DLL entry, attributes, init, entry, exit, debug and help topic. A null
// pointer means the module has no such function, so callers must test before calling: "bm" in row
// 9 has no init, and "sna" in row 61 has an exit but no init. The row index is the module id, and
// placeholders repeat it as a template argument, such as 19 for "e2c". Inserting a row in the
// middle would shift every later id and leave those arguments wrong. Modules occupy rows 0 to 73,
// and the all-null row after them ends the walk.
const qls_dll_row qls_dll_table[QLS_DLL_TABLE_ROWS + 1] = {
    {"acf", acf_DllEntry, acf_qls_attributes, acf_init_adapter, nullptr, nullptr, nullptr, nullptr},  // 0
    {"an", an_DllEntry, an_qls_attributes, an_qls_init, nullptr, nullptr, nullptr, nullptr},  // 1
    {"aed", aed_DllEntry, aed_qls_attributes, aed_qls_init, aed_qls_entry, aed_qls_exit, aed_debug_adapter, nullptr},  // 2
    {"agp", agp_DllEntry, agp_qls_attributes, agp_qls_init, nullptr, nullptr, nullptr, nullptr},  // 3
    {"arc", arc_DllEntry, arc_qls_attributes, arc_qls_init, nullptr, arc_qls_exit, nullptr, nullptr},  // 4
    {"asg", asg_DllEntry, asg_qls_attributes, asg_qls_init, nullptr, nullptr, nullptr, nullptr},  // 5
    {"asm", asm_DllEntry, asm_qls_attributes, asm_qls_init, nullptr, nullptr, nullptr, nullptr},  // 6
    {"bak", bak_DllEntry, bak_qls_attributes, bak_qls_init, nullptr, nullptr, nullptr, nullptr},  // 7
    {"ba", ba_DllEntry, ba_qls_attributes, ba_qls_init, nullptr, nullptr, nullptr, nullptr},  // 8
    {"bm", bm_DllEntry, bm_qls_attributes, nullptr, nullptr, nullptr, nullptr, nullptr},  // 9
    {"wed", wed_DllEntry, wed_qls_attributes, wed_qls_init, wed_qls_entry, wed_qls_exit, wed_qls_debug, nullptr},  // 10
    {"clp", clp_DllEntry, clp_qls_attributes, clp_qls_init, nullptr, nullptr, nullptr, nullptr},  // 11
    {"clr", clr_DllEntry, clr_qls_attributes, clr_qls_init, nullptr, clr_qls_exit, clr_qls_debug, nullptr},  // 12
    {"cmp", cmp_DllEntry, cmp_qls_attributes, cmp_qls_init, cmp_qls_entry, cmp_qls_exit, cmp_debug_adapter, nullptr},  // 13
    {"wpr", wpr_DllEntry, wpr_qls_attributes, wpr_qls_init, nullptr, nullptr, nullptr, nullptr},  // 14
    {"db", db_DllEntry, db_qls_attributes, db_qls_init, nullptr, nullptr, nullptr, nullptr},  // 15
    {"dbb", dbb_DllEntry, dbb_qls_attributes, dbb_qls_init, nullptr, nullptr, nullptr, nullptr},  // 16
    {"ddm", ddm_DllEntry, ddm_qls_attributes, ddm_qls_init, nullptr, nullptr, nullptr, nullptr},  // 17
    {"drc", drc_DllEntry, drc_qls_attributes, drc_qls_init, nullptr, nullptr, nullptr, nullptr},  // 18
    {"e2c", qls_unbuilt_dll_entry, qls_unbuilt_attributes<19>, qls_unbuilt_init, nullptr, nullptr, nullptr, nullptr},  // 19
    {"eh", eh_DllEntry, eh_qls_attributes, eh_qls_init, nullptr, eh_qls_exit, nullptr, nullptr},  // 20
    {"fed", fed_DllEntry, fed_qls_attributes, fed_qls_init, nullptr, fed_qls_exit, nullptr, nullptr},  // 21
    {"ffd", ffd_DllEntry, ffd_qls_attributes, ffd_init_adapter, nullptr, nullptr, nullptr, nullptr},  // 22
    {"fit", fit_DllEntry, fit_qls_attributes, fit_qls_init, nullptr, nullptr, nullptr, nullptr},  // 23
    {"l2p", l2p_DllEntry, l2p_qls_attributes, l2p_qls_init, nullptr, nullptr, nullptr, nullptr},  // 24
    {"svf", svf_DllEntry, svf_qls_attributes, svf_qls_init, nullptr, nullptr, nullptr, nullptr},  // 25
    {"fsn", fsn_DllEntry, fsn_qls_attributes, fsn_qls_init, nullptr, nullptr, nullptr, nullptr},  // 26
    {"g2c", g2c_DllEntry, g2c_qls_attributes, g2c_qls_init, nullptr, nullptr, nullptr, nullptr},  // 27
    {"gedmain", gedmain_DllEntry, gedmain_qls_attributes, gedmain_qls_init, nullptr, gedmain_qls_exit, nullptr, nullptr},  // 28
    {"geddsp", geddsp_DllEntry, geddsp_qls_attributes, geddsp_qls_init, nullptr, geddsp_qls_exit, nullptr, nullptr},  // 29
    {"ged", ged_DllEntry, ged_qls_attributes, ged_qls_init, ged_qls_entry, nullptr, ged_qls_debug, ged_qls_get_help_topic},  // 30
    {"gedutil", gedutil_DllEntry, gedutil_qls_attributes, gedutil_qls_init, nullptr, gedutil_qls_exit, nullptr, nullptr},  // 31
    {"ge", ge_DllEntry, ge_qls_attributes, ge_qls_init, nullptr, ge_qls_exit, nullptr, nullptr},  // 32
    {"gio", gio_DllEntry, gio_qls_attributes, gio_qls_init, nullptr, nullptr, nullptr, nullptr},  // 33
    {"sy", sy_DllEntry, sy_qls_attributes, nullptr, nullptr, nullptr, nullptr, nullptr},  // 34
    {"hdb", hdb_DllEntry, hdb_qls_attributes, hdb_qls_init, nullptr, hdb_exit_adapter, nullptr, nullptr},  // 35
    {"hlp", hlp_DllEntry, hlp_qls_attributes, hlp_qls_init, nullptr, nullptr, hlp_qls_debug, nullptr},  // 36
    {"hrwbdb", hrwbdb_DllEntry, hrwbdb_qls_attributes, hrwbdb_qls_init, nullptr, nullptr, nullptr, nullptr},  // 37
    {"hrwddsp", hrwddsp_DllEntry, hrwddsp_qls_attributes, hrwddsp_qls_init, hrwddsp_qls_entry, hrwddsp_qls_exit, nullptr, nullptr},  // 38
    {"j2p", j2p_DllEntry, j2p_qls_attributes, j2p_qls_init, nullptr, nullptr, nullptr, nullptr},  // 39
    {"lnk", lnk_DllEntry, lnk_qls_attributes, lnk_qls_init, nullptr, nullptr, nullptr, nullptr},  // 40
    {"ls", ls_DllEntry, ls_qls_attributes, ls_qls_init, nullptr, nullptr, nullptr, nullptr},  // 41
    {"mls", mls_DllEntry, mls_qls_attributes, mls_qls_init, nullptr, nullptr, nullptr, nullptr},  // 42
    {"mpp", mpp_DllEntry, mpp_qls_attributes, mpp_qls_init, nullptr, nullptr, nullptr, nullptr},  // 43
    {"msg", msg_DllEntry, msg_qls_attributes, msg_qls_init, msg_qls_entry, msg_qls_exit, nullptr, nullptr},  // 44
    {"nam", nam_DllEntry, nam_qls_attributes, nam_qls_init, nullptr, nam_qls_exit, nullptr, nullptr},  // 45
    {"mux", mux_DllEntry, mux_qls_attributes, mux_qls_init, nullptr, nullptr, nullptr, nullptr},  // 46
    {"olm", olm_DllEntry, olm_qls_attributes, olm_qls_init, nullptr, nullptr, nullptr, nullptr},  // 47
    {"pg", pg_DllEntry, pg_qls_attributes, pg_init_adapter, nullptr, nullptr, nullptr, nullptr},  // 48
    {"pgm", pgm_DllEntry, pgm_qls_attributes, pgm_qls_init, pgm_qls_entry, pgm_qls_exit, pgm_qls_debug, nullptr},  // 49
    {"phm", phm_DllEntry, phm_qls_attributes, phm_qls_init, nullptr, phm_qls_exit, nullptr, nullptr},  // 50
    {"p2j", p2j_DllEntry, p2j_qls_attributes, p2j_qls_init, nullptr, nullptr, nullptr, nullptr},  // 51
    {"ps", ps_DllEntry, ps_qls_attributes, ps_qls_init, nullptr, nullptr, nullptr, nullptr},  // 52
    {"prt", prt_DllEntry, prt_qls_attributes, prt_qls_init, nullptr, prt_qls_exit, nullptr, nullptr},  // 53
    {"pta", pta_DllEntry, pta_qls_attributes, pta_qls_init, nullptr, nullptr, nullptr, nullptr},  // 54
    {"s2e", qls_unbuilt_dll_entry, qls_unbuilt_attributes<55>, qls_unbuilt_init, nullptr, qls_unbuilt_exit, nullptr, nullptr},  // 55
    {"sca", sca_DllEntry, sca_qls_attributes, nullptr, nullptr, nullptr, nullptr, nullptr},  // 56
    {"sed", sed_DllEntry, sed_qls_attributes, sed_qls_init, sed_qls_entry, nullptr, sed_qls_debug, sed_qls_get_help_topic},  // 57
    {"sn", sn_DllEntry, sn_qls_attributes, sn_qls_init, nullptr, nullptr, nullptr, nullptr},  // 58
    {"sim", sim_DllEntry, sim_qls_attributes, sim_qls_init, sim_qls_entry, sim_qls_exit, sim_qls_debug, nullptr},  // 59
    {"smv", smv_DllEntry, smv_qls_attributes, smv_qls_init, nullptr, nullptr, nullptr, nullptr},  // 60
    {"sna", sna_DllEntry, sna_qls_attributes, nullptr, nullptr, sna_qls_exit, nullptr, nullptr},  // 61
    {"smp", smp_DllEntry, smp_qls_attributes, smp_qls_init, nullptr, nullptr, nullptr, nullptr},  // 62
    {"tan", tan_DllEntry, tan_qls_attributes, tan_qls_init, tan_qls_entry, nullptr, nullptr, nullptr},  // 63
    {"mdl", mdl_DllEntry, mdl_qls_attributes, mdl_qls_init, nullptr, nullptr, mdl_qls_debug, nullptr},  // 64
    {"ted", ted_DllEntry, ted_qls_attributes, ted_qls_init, ted_qls_entry, ted_qls_exit, ted_qls_debug, nullptr},  // 65
    {"tlm", tlm_DllEntry, tlm_qls_attributes, tlm_qls_init, nullptr, tlm_qls_exit, nullptr, nullptr},  // 66
    {"tpd", tpd_DllEntry, tpd_qls_attributes, tpd_qls_init, nullptr, nullptr, nullptr, nullptr},  // 67
    {"tpr", tpr_DllEntry, tpr_qls_attributes, tpr_qls_init, nullptr, nullptr, nullptr, nullptr},  // 68
    {"tst", tst_DllEntry, tst_qls_attributes, nullptr, nullptr, nullptr, nullptr, nullptr},  // 69
    {"vec", vec_DllEntry, vec_qls_attributes, vec_init_adapter, nullptr, nullptr, nullptr, nullptr},  // 70
    {"wfp", wfp_DllEntry, wfp_qls_attributes, wfp_qls_init, nullptr, nullptr, nullptr, nullptr},  // 71
    {"x2c", x2c_DllEntry, x2c_qls_attributes, x2c_qls_init, nullptr, nullptr, x2c_qls_debug, nullptr},  // 72
    {"vhd", qls_unbuilt_dll_entry, qls_unbuilt_attributes<73>, qls_unbuilt_init, nullptr, nullptr, nullptr, nullptr},  // 73
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Tells whether a prefix names a module that is really built. False covers two cases, a name
// absent from the table and a name whose row is still a placeholder, and the caller cannot tell
// them apart. The comparison is exact in length and case: "ge" passes over "gedmain", "geddsp",
// "ged" and "gedutil" in rows 28 to 31 and matches only in row 32, while "GE" matches nothing.
bool qls_module_table_query(std::string_view prefix) {
  // The walk ends at the null name, not at a count, so the closing row must stay last. The name is
  // tested before it is compared, because comparing a string_view with a null pointer is
  // undefined. The names are all different, so the first match can decide the answer.
  for (const qls_dll_row* row = qls_dll_table; row->name != nullptr; ++row)
    if (prefix == row->name) return !qls_is_unbuilt_module(*row);
  // Reached when no row matched. An empty prefix ends here too, since no row has an empty name.
  return false;
}
