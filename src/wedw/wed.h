// The waveform editor's document model (module 34, prefix wed_): one
// document for each open simulator channel file or waveform design file,
// shared by the windows that show it.  An index of what it offers:
//
//   wed_base.h  constants, the error report and memory (wedu_err.cpp), value
//               and name conversions (wedu_gen.cpp)
//   wed_doc.h   the document (wedb_inst.cpp), its file and locks
//               (wedb_file.cpp), the environment and display tables kept in
//               the file as user tags 257, 258, 260 (wedb_env.cpp,
//               wedb_dsp.cpp), time utilities (wedb_util.cpp), comparison
//               with a second file (wedb_cmp.cpp), selections (wedb_sel.cpp),
//               the area selection (wedb_asel.cpp), the find state (wedb_find.cpp)
//   wed_wave.h  node waveforms (wedb_node.cpp), group values and members
//               (wedb_grp.cpp), count patterns (wedb_cnt.cpp)
//   wed_edit.h  the editing commands: delete (wedb_del.cpp), undo
//               (wedb_undo.cpp), copy (wedb_cpy.cpp), paste and repeat
//               (wedb_pst.cpp), node and group changes (wedb_ent.cpp), find
//               and replace (wedb_find.cpp), sorting (wedb_sort.cpp), menu
//               rules (wedb_menu.cpp), what the clipboard holds (wedo_clip.cpp);
//               selection building and queries are in wed_doc.h (wedb_selb.cpp)
//   wed_s2s.h   the window layer's services the model calls (wedc_dlg.cpp,
//               wed_unbuilt_wnd.cpp), Enter Nodes from SNF (weds2s.cpp,
//               weds2s_dlg.cpp), the default symbol's ports (wedb_sym.cpp)
//
// Every operation takes the document first and the calling window's
// channel-file handle second; reads hold the handle's read lock, changes
// also its edit lock (wed_request_read_scf, wed_request_edit_scf).
#pragma once

#include "wedw/wed_base.h"
#include "wedw/wed_doc.h"
#include "wedw/wed_s2s.h"
#include "wedw/wed_wave.h"
#include "wedw/wed_edit.h"
