// What the printing module's units share: the job's state (one print job
// at a time), the string table and the time texts of the dialog.
#pragma once

#include <string>

#include "cprw/wpr.h"

struct wpr_scale {
  sca_time pixels;          // waveform pixels over all pages across
  sca_time length;          // time of the whole range
  sca_time time_per_width;  // time one page width shows
  int width;                // page width in pixels
};

struct wpr_page_frame {
  sca_time start;
  sca_time end;
  int first_row;
  int rows;
};

struct wpr_state {
  HWND hwnd = nullptr;
  sca_handle scf_handle = 0;
  std::string scf_filename;
  int display_lines = 0;
  sca_time file_start = 0;
  sca_time file_end = 0;
  sca_time range_start = 0;  // the range the dialog proposes
  sca_time range_end = 0;
  wpr_dialogue_entry entry;
  wpr_scale scale{};
  wpr_page_frame frame{};
  HWND mdi_frame_window = nullptr;
  HINSTANCE dlg_instance = nullptr;
};
extern wpr_state wpr;

void wpr_register_strings();
std::string wpr_time_text(sca_time t);
// The message of a refused dialog choice (wpr_check_entry's answer).
void wpr_report_check(int refused, sca_time file_start, sca_time file_end);
// Reads the file's start and end: 1, or 0 when the file can't be read.
int wpr_read_file_times(sca_handle scf_handle);
