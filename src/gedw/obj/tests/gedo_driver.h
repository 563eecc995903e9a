// The object-editing tests' driver: the drawing modules and a display
// started headless on a schematic of the extractor tests' fixtures, and
// editing steps run in the order the command layer runs them (start,
// steps, end, the line merge, closing the command), with Undo as the Edit
// menu runs it.  Drawings are compared through dumps of their shown
// records and through the bytes of the file they write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "clrw/clr.h"
#include "g2c_testsupport.h"
#include "g2cw/g2c.h"
#include "gedw/dsp/gedd_internal.h"
#include "gedw/obj/gedo.h"
#include "giow/tests/gio_test_support.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace gedo_test {

struct Rec {
  gio_record_type type;
  gio_record_id id;
};

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1280, 1024);
    MwSetMessageBoxHook(+[](HWND, LPCSTR text, LPCSTR, UINT style) {
      boxes().emplace_back(text != nullptr ? text : "");
      return MwMessageBoxDefaultAnswer(style);
    });
    boxes().clear();
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\n");
    setenv("QUELLIS_INI", dir_.path().c_str(), 1);
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    clr_qls_init(nullptr, nullptr, MwModuleInstance("clr"));
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    ged_d_draw_init(MwModuleInstance("geddsp"));
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "OVANTI_PRIMARY_ged_class";
    RegisterClass(&wc);
    wc.lpszClassName = "OVANTI_PRIMARY_sed_class";
    RegisterClass(&wc);
  }
  void TearDown() override {
    if (d_ != 0) ged_d_draw_delete_inst(d_);
    if (h_ != 0) gio_db_delete_instance(h_, false);
    d_ = 0;
    h_ = 0;
    ged_db_id = 0;
    ged_dsp_id_current = 0;
    ged_err_id_current = 0;
    ged_o_set_hooks(ged_o_hooks{});
    ged_d_draw_end();
    gedutil_qls_exit();
    MwSetMessageBoxHook(nullptr);
    MwResetWindows();
  }
  static std::vector<std::string>& boxes() {
    static std::vector<std::string> shown;
    return shown;
  }

  // A drawing of the editor kind (sheet A, snapped to the grid) that the
  // steps work on, drawn by `draw`.
  template <class Draw>
  void open(Draw&& draw, int editor = GED_GRAPHIC) {
    ASSERT_EQ(run([&] {
                h_ = gio_db_create_instance(editor, point_, false);
                gio_db_set_sheet_name(h_, 'A');
                gio_db_set_drawing_name(h_, dir_.file(editor == GED_GRAPHIC ? "t.gdf" : "t.sym").c_str());
                g2c_test::Sheet sheet(h_);
                draw(sheet);
              }),
              GED_ST_NONE)
        << ged_u_err_last_msg();
    const char* cls = editor != 0 ? "OVANTI_PRIMARY_sed_class" : "OVANTI_PRIMARY_ged_class";
    HWND window = CreateWindow(cls, "", WS_POPUP | WS_VISIBLE, 10, 10, 600, 400, nullptr, nullptr, nullptr, nullptr);
    d_ = ged_d_draw_create_inst(window, GetDC(window), h_, gio_db_get_mem_id(h_), gio_db_get_err_id(h_));
    ged_editor = editor;
    ged_db_id = h_;
    ged_dsp_id_current = d_;
    ged_err_id_current = gio_db_get_err_id(h_);
    ged_rub_flag = 0;
    ged_o_set_name_parser(g2c_u_gen_parse_name);
    ASSERT_EQ(run([&] {
                ged_o_obj_init();
                ged_d_map_set_unit_mode(d_, 0);
                ged_o_sym_update_max_net_id();
                ged_o_line_set_all_node_id();
              }),
              GED_ST_NONE)
        << ged_u_err_last_msg();
  }

  template <class Body>
  ged_status run(Body&& body) {
    return ged_run_caught(point_, body);
  }
  // Runs a step that must not fail.
  template <class Body>
  void step(Body&& body) {
    ASSERT_EQ(run(body), GED_ST_NONE) << ged_u_err_last_msg();
  }

  // Steps of the command layer.
  void select(Rec r) { step([&] { ged_o_obj_select(r.type, r.id); }); }
  void clear_selection() {
    step([&] {
      ged_o_obj_clear_selections(0, 0);
      gio_rec_delete_list(h_, GIO_SELECT);
    });
  }
  // A drag of the selection along the pointer positions; the end's result.
  int drag(gio_point from, std::vector<gio_point> path, bool copy = false) {
    int result = -1;
    step([&] {
      ged_o_obj_move_start(from, copy ? 0 : 2);
      for (gio_point p : path)
        if (ged_o_obj_can_move(p, nullptr) == 1) ged_o_obj_move_cont();
      int attach = 1;
      result = ged_o_obj_move_end(&attach);
      if (result == 0) {
        if (ged_o_obj_move_need_merge() == 1) ged_o_line_merge(1);
        assoc();
        ged_o_obj_save_last_command();
      }
      ged_o_rub_rel_init();
    });
    return result;
  }
  // An orthogonal line entered from a to b (the pointer passing through the
  // points given first).
  int line(gio_point a, std::vector<gio_point> path) {
    int result = -1;
    step([&] {
      ged_o_line_vh_enter_start(a, 7);
      for (gio_point p : path)
        if (ged_o_line_vh_enter_can_cont(p) == 1) ged_o_line_vh_enter_cont();
      result = ged_o_line_vh_enter_end();
      if (result == 0) {
        ged_o_line_merge(0);
        assoc();
        ged_o_obj_save_last_command();
      }
    });
    return result;
  }
  int dline(gio_point a, gio_point b) {
    int result = -1;
    step([&] {
      ged_o_line_dia_enter_start(a);
      if (ged_o_line_dia_enter_can_cont(b) == 1) ged_o_line_dia_enter_cont();
      result = ged_o_line_dia_enter_end();
      if (result == 0) {
        ged_o_line_merge(0);
        assoc();
        ged_o_obj_save_last_command();
      }
    });
    return result;
  }
  int erase() {
    int result = -1;
    step([&] {
      result = ged_o_obj_delete(1);
      if (result == 0) {
        ged_o_line_merge(0);
        ged_o_obj_save_last_command();
      }
    });
    return result;
  }
  int rotate(int kind) {
    int result = -1;
    step([&] {
      result = ged_o_obj_rotate(kind, 0);
      if (result == 0) {
        ged_o_line_merge(0);
        assoc();
        ged_o_obj_save_last_command();
      }
    });
    return result;
  }
  int toggle(gio_point p) {
    int result = -1;
    step([&] {
      result = ged_o_line_toggle_cnt_dot(p, nullptr);
      if (result == 1) ged_o_line_merge(0);
      assoc();
      ged_o_obj_save_last_command();
    });
    return result;
  }
  // Names follow their lines (graphic editor).
  static void assoc() {
    if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
  }
  // The Edit menu's Undo.
  void undo() {
    step([&] {
      if (gio_db_get_undo_status(h_) == 0) return;
      for (gio_record_id e = gio_rec_first(h_, GIO_SELECT); e != 0;) {
        const gio_record_id next = gio_rec_next(h_, GIO_SELECT, e);
        gio_record_type t = 0;
        gio_record_id i = 0;
        gio_ref_get_obj_rec(h_, GIO_SELECT, e, &t, &i);
        gio_obj_set_select_status(h_, t, i, 0);
        gio_rec_delete(h_, GIO_SELECT, e);
        e = next;
      }
      ged_o_obj_undo_redo();
      ged_o_line_update_all_node_id(1);
      ged_o_line_update_all_node_id(0);
      gio_db_set_undo_status(h_, gio_db_get_undo_status(h_) == 1 ? 2 : 1);
      ged_o_isp_undo_hrw();
    });
  }

  // The shown lines, one per line of text in list order: kind, ends, dots.
  std::string lines() const {
    std::string out;
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE})
      for (gio_record_id id = gio_rec_first(h_, t); id != 0; id = gio_rec_next(h_, t, id)) {
        gio_point a{}, b{};
        int da = 0, db = 0;
        gio_line_get_points(h_, t, id, &a, &b);
        gio_line_get_dots(h_, t, id, &da, &db);
        out += std::string(t == GIO_HLINE ? "H" : t == GIO_VLINE ? "V" : "D") + " " + std::to_string(a.x) + "," +
               std::to_string(a.y) + (da ? "*" : "") + " " + std::to_string(b.x) + "," + std::to_string(b.y) +
               (db ? "*" : "") + "\n";
      }
    return out;
  }
  // The node ids of the shown lines in list order (H, V, D, arcs).
  std::vector<std::int32_t> node_ids() const {
    std::vector<std::int32_t> out;
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC})
      for (gio_record_id id = gio_rec_first(h_, t); id != 0; id = gio_rec_next(h_, t, id))
        out.push_back(gio_line_get_node_id(h_, t, id));
    return out;
  }
  // The bytes of the drawing file the drawing writes.
  std::string file() {
    std::string bytes;
    step([&] { gio_write_drawing(h_); });
    bytes = qls_test::read_file(gio_db_get_drawing_fname(h_));
    return bytes;
  }
  // The shown records of a type.
  std::vector<gio_record_id> shown(gio_record_type type) const {
    std::vector<gio_record_id> out;
    for (gio_record_id id = gio_rec_first(h_, type); id != 0; id = gio_rec_next(h_, type, id)) out.push_back(id);
    return out;
  }
  int selected_count() const {
    int counts[GED_O_SELECT_COUNTS];
    return ged_o_obj_get_select_count(counts);
  }

  qls_test::TempDir dir_;
  ged_catch_point point_;
  gio_drawing_handle h_ = 0;
  ged_dsp_id d_ = 0;
};

}  // namespace gedo_test
