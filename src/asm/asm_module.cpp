// Module entry points of the assembler, its message routine and the
// database accessors its passes share.

#include <cstdarg>

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "msgw/msg.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** asm_db_record_ptr = nullptr;
const struct db_record_info* asm_db_record_info = nullptr;

asm_report_observer report_observer = nullptr;

}  // namespace

int asm_DllEntry() { return 1; }

int asm_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 3, 0x8000, 0x8000, "ASM");
  return 1;
}

int asm_qls_init(HWND, HWND, HINSTANCE) {
  asm_register_string_table();
  db_register_ptr_db_record_ptr(&asm_db_record_ptr);
  db_register_ptr_db_record_info(&asm_db_record_info);
  return 1;
}

// Returns the previous observer so that a caller can put it back later; passing null turns
// observation off.
asm_report_observer asm_set_report_observer(asm_report_observer observer) {
  asm_report_observer old = report_observer;
  report_observer = observer;
  return old;
}

// The severity letter in the id's top byte decides whether control returns. ASM_I_CHECK,
// 0x4903001C, shifts down to 0x49, 'I', and throws asm_abort, as 'F' does; ASM_W_NO_JEDEC gives
// 0x57, 'W', and comes back to the caller.
void asm_msg(msg_id id, ...) {
  va_list args;
  // The observer runs first because the steps below may leave this function by a jump or a throw.
  if (report_observer != nullptr) {
    char text[EH_STRING_SIZE] = "";
    va_start(args, id);
    eh_get_vstring(text, id, args);
    va_end(args);
    report_observer(id, text);
  }
  // Formatting for the observer used up the argument list, so it is started afresh here, and
  // closed before the error check that may not return.
  va_start(args, id);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // may jump back to the compile's catch point
  char kind = static_cast<char>(id >> 24);
  if (kind == 'I' || kind == 'F') throw asm_abort{};
}

std::int32_t& asm_table::at(int r, int c) {
  static std::int32_t spare = 0;
  // An 'I' id makes asm_msg throw, so a bad index abandons the caller's work instead of yielding
  // an element.
  if (!has(r, c)) {
    asm_msg(ASM_I_CHECK, "table index in range", __LINE__, "asmram");
    return spare = 0;
  }
  // Rows are stored one after another: with 10 columns, at(2, 3) is v[23].
  return v[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)];
}

// The stored count is one more than the number of terms, so a count of 4 means terms 0 to 2.
int asm_eq_terms(std::int32_t eq) {
  if (!asm_is_type(eq, DBRT_DB_EQUATION)) return 0;
  return db_rec<db_db_equation>(eq)->count - 1;
}

std::int32_t asm_eq_term(std::int32_t eq, int k) {
  // This also covers a record of another type, which has 0 terms and so is never read as an
  // equation.
  if (k < 0 || k >= asm_eq_terms(eq)) return 0;
  return db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[k];
}

int asm_pterm_factors(std::int32_t pterm) {
  if (!asm_is_type(pterm, DBRT_PTERM)) return 0;
  return db_rec<db_pterm>(pterm)->count - 1;
}

std::int32_t asm_pterm_factor(std::int32_t pterm, int k) {
  if (k < 0 || k >= asm_pterm_factors(pterm)) return 0;
  return db_tail<std::int32_t>(db_rec<db_pterm>(pterm))[k];
}

int asm_mux_fanouts(std::int32_t mux) {
  if (!asm_is_type(mux, DBRT_MUX_ELEMENT)) return 0;
  return asm_mux(mux)->count;
}

// Nothing is checked here: mux must be a mux element and k below asm_mux_fanouts(mux).
std::int32_t asm_mux_fanout(std::int32_t mux, int k) { return db_tail<std::int32_t>(asm_mux(mux))[k]; }

const char* asm_part_name() { return db_rec<db_part>(as_current_part_id)->part_name; }

namespace {

// Prefers the symbol over the instance name, and returns an empty string for an invalid or unnamed
// node, which asm_cell_name relies on to try its next choice.
std::string node_name(std::int32_t id) {
  if (id <= DB_FIRST_ID || !db_is_valid_record(id)) return "";
  const db_node* n = db_rec<db_node>(id);
  const std::uint32_t reference = n->symbol != 0 ? n->symbol : n->instance_name;
  char name[1025] = "";
  if (reference != 0 && n->h.symbol_table != 0) db_get_string(name, id, reference);
  return name;
}

}  // namespace

std::string asm_cell_name(std::int32_t rdf) {
  const db_rdf* r = asm_rdf(rdf);
  std::string name = node_name(r->pin_id);
  if (name.empty()) name = node_name(r->reg_id);
  return name.empty() ? "cell " + std::to_string(rdf) : name;
}
