// Module entry and the partitioner's diagnostics: internal errors (which
// end the compile unless agp_suppress_internal turns them into debug
// texts), fatal and debug messages, the debug texts of agp_vdebug, the ini
// announcements and the error callback of the current instance.

#include <cstdio>
#include <cstring>

#include "agp/agp_internal.h"
#include "errhand/eh.h"
#include "mw/mw_resource.h"

namespace {

agp_report_observer report_observer = nullptr;
constexpr int kTextSize = 1000;

// Formats the catalogue text of id (without its hidden help name).
void format_catalogue(char* out, msg_id id, va_list args) {
  agp_register_string_table();
  char pattern[kTextSize];
  out[0] = '\0';
  if (LoadStringA(MwModuleInstance("agp"), static_cast<UINT>(id & 0xFFFF), pattern, kTextSize) <= 0) return;
  const char* body = std::strchr(pattern, '\2');
  body = body != nullptr ? body + 1 : pattern;
  std::vsnprintf(out, kTextSize, body, args);
}

void observe(msg_id id, const char* text) {
  if (report_observer != nullptr) report_observer(id, text);
}

// Reports through the compiler layer; the count comes after va_end so that
// a jump back to the catch point never skips it.
void report(msg_id id, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char text[kTextSize];
  format_catalogue(text, id, copy);
  va_end(copy);
  observe(id, text);
  if (eh_report_vmsg(id, args)) mdp_check_errors(id);
}

void report_debug_text(const char* text) {
  observe(AGP_D_TEXT, text);
  eh_msg(AGP_D_TEXT, text);
}

void report_append_text(const char* text) {
  observe(AGP_A_TEXT, text);
  eh_msg(AGP_A_TEXT, text);
}

}  // namespace

int agp_DllEntry() { return 1; }

int agp_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 68, 0x8000, 0x8000, "AGP");
  return 1;
}

int agp_qls_init(HWND, HWND, HINSTANCE) {
  agp_register_string_table();
  return 1;
}

void agp_set_report_observer(agp_report_observer observer) { report_observer = observer; }

void agp_internal(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  if (agp_suppress_internal) {
    char text[kTextSize];
    format_catalogue(text, id, args);
    va_end(args);
    agp_vdebug("(Internal): ");
    report_append_text(text);
    return;
  }
  report(id, args);
  va_end(args);
}

void agp_fatal(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

void agp_debug(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

void agp_vdebug(const char* format, ...) {
  char text[kTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  report_debug_text(text);
}

void agp_announce(const char* key, const char* value) { agp_debug(AGP_M_INI_SETTING, key, value); }

void agp_report_error(int code, agp_cell* cell, agp_chip* chip) {
  agp_instance* inst = agp_cur();
  if (inst != nullptr && inst->report_error != nullptr) inst->report_error(inst, code, cell, chip);
}

std::vector<agp_cell*> agp_chip_input_signals(const agp_chip* chip) {
  std::vector<agp_cell*> signals;
  agp_instance* inst = agp_cur();
  if (inst == nullptr || chip == nullptr) return signals;
  agp_input_count(chip);  // marks the signals it counts
  for (int c = 1; c <= inst->ncells; ++c)
    if (inst->cells[c]->flags & AGP_INPUT_MARK) signals.push_back(inst->cells[c]);
  return signals;
}

int agp_chip_input_limit(const agp_chip* chip) {
  return agp_cur() != nullptr && chip != nullptr ? agp_inputs_limit_sum(chip) : 0;
}

const char* agp_cell_name(const agp_cell* cell) {
  return cell != nullptr && cell->name != nullptr ? cell->name : "";
}
