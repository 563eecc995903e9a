// Pastes arbitrary bytes as the waveform editor's clipboard block: whatever
// the channel-file library accepts (foreign tags 257 to 259, groups over 256
// members, stray rows in a text block, rows naming nothing) is pasted, or
// refused as nothing to paste, into a document of node, group, state-machine
// and text rows, with each of the selections a paste meets; no internal
// error, and the display stays within its 4095 rows and agrees with the
// environment table.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clpw/clp.h"
#include "mw/mw_box.h"
#include "mw/mw_clip.h"
#include "support/qls_scratch.h"
#include "wedw/wed.h"

namespace {

int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) std::abort();
  return IDYES;
}

// The document: rows a, b (a group of both), m (a state machine), a text row.
void build_document(wed_db_id db_id, sca_handle h) {
  sca_begin_read(h);
  sca_begin_edit(h);
  std::uint16_t ids[3] = {};
  const char* names[3] = {"a", "b", "m"};
  for (int i = 0; i < 3; ++i) {
    scf_node_info info{};
    std::strcpy(info.name, names[i]);
    info.iob_type = SCA_INPUT;
    info.attributes = i == 2 ? 2 : 4;
    sca_create_node(h, &info, 0, &ids[i]);
    wed_b_dsp_insert_row(db_id, i + 1, ids[i], i == 2 ? WED_MACHINE_ITEM : WED_NODE_ITEM);
  }
  scf_group_info g{};
  std::strcpy(g.name, "G");
  g.member_count = 2;
  g.members = ids;
  std::uint16_t gid = 0;
  sca_create_group(h, &g, &gid);
  wed_b_dsp_insert_row(db_id, 4, gid, WED_GROUP_ITEM);
  std::uint16_t line = 0;
  sca_create_text_line(h, "note", 100, &line);
  wed_b_dsp_insert_row(db_id, 5, line, WED_TEXT_ITEM);
  wed_b_dsp_save_dsp(db_id, h);
  wed_b_env_save_env(db_id, h);
  sca_end_edit(h);
  sca_end_read(h);
}

// What is selected when the paste comes: chosen by the input's last byte.
void select(wed_db_id db_id, sca_handle h, int choice) {
  wed_b_inst_set_anchor_row(db_id, 1 + choice % 5);
  wed_b_inst_set_anchor_time(db_id, 50);
  wed_b_inst_set_anchor_obj_type(db_id, 8);
  switch ((choice / 5) % 4) {
    case 1:
      wed_b_sel_add_wave(db_id, WED_NODE_ITEM, wed_b_dsp_get_id(db_id, 1), 100, 300);
      db_id->sel_id->area = wed_sel_area{TRUE, 1, 100, 1, 300};
      break;
    case 2: wed_b_sel_select_signal(db_id, h, 1 + choice % 5); break;
    case 3: wed_b_sel_add_text(db_id, 5, wed_b_dsp_get_id(db_id, 5), 100); break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(answer_box);
    wed_b_inst_init();
    return true;
  }();
  (void)set;
  MwResetClipboard();
  clp_init();
  if (size == 0) return 0;
  const std::string path = qls_scratch::scratch_dir() + "/doc.scf";
  {
    sca_handle w = 0;
    if (sca_open_scf(nullptr, path.c_str(), 0, &w, 0) != SCA_OK) return 0;
    sca_begin_read(w);
    sca_begin_edit(w);
    sca_set_channel_end_time(w, 1000);
    sca_end_edit(w);
    sca_end_read(w);
    sca_write_scf(w);
    sca_close_scf(w);
  }
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(size));
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_SCF, block);

  wed_db_id db_id = wed_b_inst_create_inst();
  sca_handle h = 0;
  int check = 0;
  if (wed_b_file_read(db_id, path.c_str(), &h, nullptr, 0, 0, &check) == WED_OK) {
    build_document(db_id, h);
    select(db_id, h, data[size - 1]);
    if (wed_o_cmd_get_clipboard_object(db_id, h) != 0) {
      const sca_handle clp = db_id->clp_scf_handle;
      sca_begin_read(clp);
      scf_info info{};
      sca_get_scf_info(clp, &info);
      sca_time view = 0;
      int at_anchor = 0, kind = 0;
      wed_b_pst_paste(db_id, h, clp, info, &view, &at_anchor, &kind);
      wed_b_pst_repeat_waveform(db_id, h, clp, info, &view, &at_anchor, 2);
      sca_end_read(clp);
    }
    const int rows = wed_b_env_get_dsp_rows(db_id);
    if (rows > WED_LAST_ROW || rows != wed_b_dsp_get_row_count(db_id)) std::abort();
    sca_close_scf(h);
  }
  wed_b_inst_set_use_count(db_id, 0);
  wed_b_inst_delete_inst(db_id);
  return 0;
}
