// The waveform printing module (module 59, prefix "wpr"): a waveform
// document printed as a grid of pages, its time range cut into pages
// across and its rows into pages down, with a header line, the name
// columns on the first or on every page across, and a font sized so that a
// page's rows fit.  The editor draws each page itself: it hands its
// services to the module at start-up (wpr_set_editor_services).
#pragma once

#include <cstdint>

#include "mw/mw_windows.h"
#include "scaw/sca.h"

struct mapp_attrib_rec;

int wpr_DllEntry();                               // 1
int wpr_qls_attributes(mapp_attrib_rec* record);  // library module 59, prefix "wpr"; 1
int wpr_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1

// What the module asks of the editor whose document it prints.
struct wpr_editor_services {
  // The column widths in characters: label, name and type (0 when none).
  void (*get_dsp_width)(HWND window, int* label_chars, int* name_chars, int* type_chars);
  // The character height for a row pitch.
  int (*get_char_height)(int pitch);
  // The page body, the time one page width shows and that width, for the next page.
  int (*init_print_settings)(HWND window, HDC dc, const RECT* body, const sca_time* time_per_width, int width);
  // Draws rows first_row to first_row + rows of [start, end] on the page.
  int (*print_page)(HWND window, HDC dc, sca_handle scf_handle, int show_names, int first_row, int rows,
                    const sca_time* start, const sca_time* end);
};
void wpr_set_editor_services(const wpr_editor_services* services);

// The choices of the print dialog.
struct wpr_dialogue_entry {
  int pages_across = 1;
  int pages_down = 1;
  int copies = 1;
  int names_every_page = 1;
  int header = 1;
  int range_chosen = 0;  // 1: the typed From and To, 0: the whole file
  sca_time from = 0;
  sca_time to = 0;
};

// The print dialog over window's document, printing on OK: 1.
int wpr_main(HWND window, sca_handle scf_handle, const char* file_name, int display_rows, const sca_time* start,
             const sca_time* end);
// The whole file on one page across and down, one copy, names and header on: 1 when the job ran without error.
int wpr_no_dlg_print(HWND window, sca_handle scf_handle, const char* file_name, int display_rows,
                     const sca_time* start, const sca_time* end);
// The job with the given choices (the dialog's OK): 1 when it ran without error.
int wpr_print(HWND window, sca_handle scf_handle, const char* file_name, int display_rows,
              const wpr_dialogue_entry& entry);
void wpr_setup_printer(HWND window);

// The checks of the dialog's OK, in order: 0 when the choices are taken,
// else the number of the module's message that refuses them (5 copies,
// 2 range, 4 pages down, 3 pages across).
int wpr_check_entry(const wpr_dialogue_entry& entry, sca_time file_start, sca_time file_end);
// Rows on a page: the display rows shared over the pages down, rounded up.
int wpr_rows_per_page(int display_rows, int pages_down);
