// Debug dumps of the engine: the event queue, the active-device list and the
// output buffers, appended to <design>.SDF in the project directory while the
// debug mode is on and the option bit of the dump is set; and the debug
// dialog that sets the mode and the bits.  Each dump opens and closes the
// file, so that what was written is on disk even if the program stops.

#include <cstdio>
#include <string>

#include "genlib/ge_path.h"
#include "mw/mw_windows.h"
#include "simw/sim_internal.h"
#include "simw/sim_debug.h"
#include "simw/sim_dlg_items.h"

// Plain state shared by the dumps and the dialog. No sim_dump_ routine here tests the mode or the
// bits, so a caller has to ask sim_debug_dump_on first; that test wants exactly 1 in
// sim_debug_mode.
int sim_debug_mode = 1;
int sim_debug_options = 0;
char sim_debug_name[1024] = "";
// Non-null only between sim_open_debug_file and sim_close_debug_file; the write helpers use it
// without a test.
std::FILE* sim_debug_stream = nullptr;

namespace {

constexpr int kModeBox = 101;
constexpr int kOk = 1, kCancel = 2;
struct option_box {
  int id;
  int bit;
};
// Pairs each check box with its option bit. Setup and close both walk this table, so a box added
// here is both shown and stored.
constexpr option_box kOptionBoxes[] = {{196, SIM_DEBUG_ENABLE_QUEUE},
                                       {197, SIM_DEBUG_EVENT_HEADER},
                                       {198, SIM_DEBUG_EVENT_QUEUE},
                                       {199, SIM_DEBUG_ACTIVE_DEVICES},
                                       {200, SIM_DEBUG_OUTPUT_BUFFERS}};

// Adds no newline of its own. The line is emptied so that the caller can go on filling the same
// string.
void write_line(std::string* line) {
  std::fputs(line->c_str(), sim_debug_stream);
  line->clear();
}

// The format must hold exactly one conversion for an unsigned long; text beyond 31 characters is
// cut.
void append(std::string* line, const char* format, unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  *line += text;
}

// Format 1: "T>  " and up to eight "node >-> level" entries a line.
void write_eheader(const sim_event_header* header) {
  const std::string time = sim_time_text(header->time);
  std::string line = time + ">  ";
  int cells = 0;
  for (const sim_event_cell* cell = header->first; cell != sim_events_end(header); ++cell) {
    append(&line, "%4lu >-> ", cell->node);
    line += sim_level_to_char(cell->level);
    line += ' ';
    // Flushes after every eighth cell and repeats the time on the next line: ten cells give a line
    // of eight and a line of two.
    if (++cells % 8 == 0) {
      line += "\n";
      write_line(&line);
      line = time + ">  ";
    }
  }
  line += "\n\n";
  write_line(&line);
}


// Only greys the boxes: their check marks stay and still count when the dialog closes.
void enable_queue_boxes(HWND dialog, bool on) {
  EnableWindow(GetDlgItem(dialog, 197), on);
  EnableWindow(GetDlgItem(dialog, 198), on);
}

void debug_dialog_setup(HWND dialog) {
  CheckDlgButton(dialog, kModeBox, sim_debug_mode ? BST_CHECKED : BST_UNCHECKED);
  for (const option_box& box : kOptionBoxes)
    CheckDlgButton(dialog, box.id, (sim_debug_options & box.bit) ? BST_CHECKED : BST_UNCHECKED);
  enable_queue_boxes(dialog, (sim_debug_options & SIM_DEBUG_ENABLE_QUEUE) != 0);
}

// Rebuilds the bits from nothing, so a cleared box drops its bit. Boxes 196 and 199 checked give 1
// | 8 = 9.
void debug_dialog_close(HWND dialog) {
  sim_debug_options = 0;
  for (const option_box& box : kOptionBoxes)
    if (sim_dlg_checked(dialog, box.id)) sim_debug_options |= box.bit;
  EndDialog(dialog, 1);
}

}  // namespace

// On success the caller must close the file before another open, which would overwrite the stream
// pointer. Without a design name neither the name nor the stream is touched.
bool sim_open_debug_file() {
  const char* design = ge_get_design_name();
  if (design == nullptr) return false;
  ge_get_src_path(sim_debug_name, design, "SDF");
  sim_debug_stream = std::fopen(sim_debug_name, "a");
  return sim_debug_stream != nullptr;
}

void sim_close_debug_file() {
  if (sim_debug_stream != nullptr) std::fclose(sim_debug_stream);
  sim_debug_stream = nullptr;
}

void sim_dump_event_header(const sim_event_header* header) {
  if (header == nullptr || !sim_open_debug_file()) return;
  write_eheader(header);
  sim_close_debug_file();
}

// Opens the file once for the whole queue and calls write_eheader directly; sim_dump_event_header
// would reopen and close the shared stream inside the loop.
void sim_dump_event_list() {
  if (!sim_open_debug_file()) return;
  std::fputs("\n\n", sim_debug_stream);
  for (const sim_event_header* header = sim_event_list; header != nullptr; header = header->next)
    write_eheader(header);
  sim_close_debug_file();
}

void sim_dump_active_devices() {
  if (!sim_open_debug_file()) return;
  std::fputs("Active Device Array\n", sim_debug_stream);
  // -1 marks an empty list; the heading is still written, followed by blank lines.
  if (sim_first_active_device == -1) {
    std::fputs("\n\n", sim_debug_stream);
    sim_close_debug_file();
    return;
  }
  std::string line;
  std::int32_t device = sim_first_active_device;
  append(&line, "-->%4lu  ", static_cast<std::uint32_t>(device));
  // Follows the links until one is 0 or negative, and prints that last value too. As the test
  // holds at successor 0, the first device stands alone on its line and the others follow sixteen
  // to a line.
  for (int successors = 0; device > 0; ++successors) {
    if (successors % 16 == 0) {
      line += "\n";
      write_line(&line);
      line = "-->";
    }
    device = sim_active_links[static_cast<std::uint32_t>(device)];
    append(&line, "%4lu  ", static_cast<std::uint32_t>(device));
  }
  line += "\n\n";
  write_line(&line);
  sim_close_debug_file();
}

void sim_dump_output_buffers() {
  if (!sim_open_debug_file()) return;
  std::string line;
  // Entry 0 is passed over; buffers are listed from index 1.
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) {
    const sim_output_buffer& buffer = sim_output_transitions[i];
    char head[48];
    std::snprintf(head, sizeof head, "Node %6lu (%4d):", static_cast<unsigned long>(buffer.node),
                  buffer.channels != nullptr ? static_cast<int>(buffer.channels->channel) : 0);
    line = head;
    // Bounded by the vector's size as well as by count, so a count larger than the storage can't
    // read past its end.
    for (std::uint16_t t = 0; t < buffer.count && t < buffer.transitions.size(); ++t) {
      line += sim_time_text(buffer.transitions[t].duration()) + " at ";
      line += sim_level_to_char(buffer.transitions[t].level);
      line += ", ";
    }
    line += "\n";
    write_line(&line);
  }
  std::fputs("\n", sim_debug_stream);
  sim_close_debug_file();
}

// Compares for inequality, so a count that fell dumps as well as one that rose. As last_dumped
// starts at 0, nothing is written while the count is still 0.
void sim_debug_dump_output_change() {
  static std::uint32_t last_dumped = 0;
  if (sim_transitions == last_dumped) return;
  last_dumped = sim_transitions;
  sim_dump_output_buffers();
}

std::intptr_t sim_debug_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      debug_dialog_setup(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kModeBox:
          // The mode changes at the click itself, while the option bits are gathered when the
          // dialog closes. The negation keeps it at 0 or 1.
          sim_debug_mode = !sim_debug_mode;
          return TRUE;
        case 196:
          enable_queue_boxes(dialog, sim_dlg_checked(dialog, 196));
          return TRUE;
        case kOk:
        case kCancel:
          debug_dialog_close(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
