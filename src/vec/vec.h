// The vector-file module (module 70, prefix vec_): text vector files (.vec)
// converted into the content of a channel file, and channel files written
// out as table files (.tbl) in the same language.
//
// Callers open the target channel file themselves, pass a message callback
// (a message id and one ready-made text), a location callback (the source
// location of the next message) and a progress callback (a per cent figure;
// 0 asks the run to stop), and save the file afterwards.
#pragma once

#include "msgw/msg.h"
#include "scaw/sca.h"

struct mapp_attrib_rec;

using vec_message_func = msg_id (*)(msg_id id, ...);
using vec_location_func = int (*)(const msg_location* location);
using vec_progress_func = int (*)(int percent);

int vec_DllEntry();                               // 1
int vec_qls_attributes(mapp_attrib_rec* record);  // library module 70, prefix "vec"; 1
int vec_qls_init();                               // 1

// Converts the vector file at vec_path into the channel file open on
// scf_handle (not locked by the caller); scf_name names that file in
// messages.  use_netlist 1 consults the project's simulator netlist.  1 when
// converted; a failed conversion leaves the channel file as it was.
int vec_convert_vector_file(sca_handle scf_handle, const char* scf_name, const char* vec_path,
                            vec_message_func message_callback, vec_location_func location_callback,
                            vec_progress_func progress_callback, int use_netlist);

// Writes the channel file at scf_path as the table file tbl_path: 1 when
// written; a failed or stopped run leaves no table file.
int vec_create_table_file(const char* scf_path, const char* tbl_path, vec_message_func message_callback,
                          vec_progress_func progress_callback);
