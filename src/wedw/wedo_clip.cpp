// What the clipboard holds for the waveform editor: a channel-file block
// read into the document's clipboard channel file and examined there, or
// plain text.

#include "clpw/clp.h"
#include "wedw/wed_edit.h"

int wed_o_cmd_clipboard_file_kind(sca_handle clp) {
  if (clp == WED_NULL_SCF || sca_begin_read(clp) != SCA_OK) return 0;
  std::uint16_t whole = 0;
  scf_info info{};
  int kind = 0;
  if (sca_read_user_tag_word(clp, 259, 0, &whole) != 0 && whole != 0)
    kind = 2;
  else if (sca_get_scf_info(clp, &info) == SCA_OK)
    kind = info.node_count > 0 ? 8 : info.text_line_count > 0 ? 11 : 0;
  sca_end_read(clp);
  return kind;
}

int wed_o_cmd_get_clipboard_object(wed_db_id db_id, sca_handle) {
  const unsigned status = clp_check_clipboard_status();
  if ((status & CLP_QLS_SCF) != 0) {
    if (db_id == WED_NULL_INST || db_id->clp_scf_handle == WED_NULL_SCF) return 0;
    // The block can go between the status and the fetch (another program
    // took the clipboard, or its owner did not answer in time): then there
    // is nothing to paste.
    HANDLE block = clp_try_retrieve_data(CLP_QLS_SCF);
    if (block == nullptr ||
        sca_replace_scf_from_clp(db_id->clp_scf_handle, static_cast<HGLOBAL>(block)) != SCA_OK)
      return 0;
    return wed_o_cmd_clipboard_file_kind(db_id->clp_scf_handle);
  }
  return (status & CLP_TEXT) != 0 ? 4 : 0;
}
