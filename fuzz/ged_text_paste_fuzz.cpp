// Any clipboard text pasted into a text being typed in the graphic editor
// and in the symbol editor: the text block read from the bytes, its
// characters typed into the text one by one until the text refuses one,
// the clipboard's copy deleted and the entry ended.  The text never
// exceeds its 2047 characters, nothing of the copy stays in the drawing,
// and no step ends in an internal error or crashes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gedw/main/gedc_internal.h"
#include "mw/mw_box.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

bool internal(ged_status status) { return status >= GED_ST_INTERNAL_COMMAND && status <= GED_ST_INTERNAL_DB; }

void paste_into_typed_text(int editor_kind, const std::uint8_t* data, std::size_t size) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_status status = ged_run_caught(point, [&] { h = gio_db_create_instance(editor_kind, point, false); });
  if (status != GED_ST_NONE) return;
  ged_editor = editor_kind == GIO_SYMBOL_EDITOR ? GED_SYMBOL : GED_GRAPHIC;
  ged_db_id = h;
  ged_dsp_id_current = 0;
  ged_err_id_current = gio_db_get_err_id(h);
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(size + 1));
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  status = ged_run_caught(point, [&] {
    ged_o_obj_init();
    if (ged_o_text_enter_start(gio_point{96, 96}, 'T', 0, 0) != 0) return;
    gio_read_clp_text(h, block, gio_point{96, 96}, 1);
    ged_o_text_clp_insert();
    ged_c_edit_clear_clp();
  });
  if (!internal(status)) {
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
      const char* text = gio_text_get_text(h, GIO_TEXT, t);
      if (text != nullptr && std::strlen(text) > 2047) {
        std::fprintf(stderr, "a typed text of %zu characters\n", std::strlen(text));
        std::abort();
      }
    }
    if (gio_rec_first(h, GIO_SAVE) != 0) {
      std::fprintf(stderr, "the clipboard's copy stayed on the save list\n");
      std::abort();
    }
    status = ged_run_caught(point, [&] {
      ged_o_text_enter_end();
      ged_o_obj_save_last_command();
      ged_o_obj_clean_up_undo();
    });
  }
  if (internal(status)) {
    std::fprintf(stderr, "pasting into a typed text: %s\n", ged_u_err_last_msg());
    std::abort();
  }
  GlobalFree(block);
  ged_db_id = 0;
  ged_err_id_current = 0;
  gio_db_delete_instance(h, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    MwSetMessageBoxHook(quiet_box);
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    return true;
  }();
  (void)started;
  paste_into_typed_text(GIO_GRAPHIC_EDITOR, data, size);
  paste_into_typed_text(GIO_SYMBOL_EDITOR, data, size);
  return 0;
}
