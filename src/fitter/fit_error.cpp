// Placement failures found many times over are collected as error records in
// sorted lists without duplicates and printed once when placement ends; runs
// of one assignment error on one cell are merged into one message.

#include <cstdio>
#include <cstring>
#include <string>

#include "fitter/fit_internal.h"

// Turns placement failures into user messages in three stages: a caller fills a record, the append
// puts a copy into a list kept in order by identifier, cells and text, and the print walk picks a
// message by identifier. Compression sits between the last append and printing; it folds
// neighbouring records into one and marks the absorbed ones with identifier 0, which printing
// skips. The list owns its records and their texts, while cells are only pointed to and must
// outlive the list. Each list carries one cursor, shared by the append and the first/next walk.
fit_error_list* fit_elist = nullptr;
fit_error_list* fit_agp_elist = nullptr;

namespace {

char* copy_text(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(fit_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

// A fixed total order of cell records, null first: the cell's RDF, then its
// list position (clique records have no RDF).
int compare_cells(const fit_cell* a, const fit_cell* b) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  if (a->rdf_id != b->rdf_id) return a->rdf_id < b->rdf_id ? -1 : 1;
  if (a->secondary_index != b->secondary_index) return a->secondary_index < b->secondary_index ? -1 : 1;
  // Two distinct records that agree in both keys must still compare unequal, or the list would
  // drop one as a duplicate. The address decides, so their order may differ between runs.
  return a < b ? -1 : 1;
}

const char* kResourceWords[] = {"logic cells", "pterms",   "bidirs", "output pins", "PIAs",
                                "OE sources",  "expander chains", "User RAM bits", "clocks", "clr/aload",
                                "presets",     "aloads",   "expanders", "clock enables", "EAB inputs"};

// Rows count from 1: row 1 gives 'A' and row 3 gives 'C'. A cell without a bme record counts as
// row 0, which gives '@'.
char row_letter(const fit_cell* cell) {
  const int row = cell != nullptr && cell->bme != nullptr ? cell->bme->row : 0;
  return static_cast<char>('A' + row - 1);
}

char required_row_letter(const fit_cell* cell) {
  const int row = cell != nullptr && cell->bme != nullptr ? cell->bme->required_row : 0;
  return static_cast<char>('A' + row - 1);
}

const char* name_of(const fit_cell* cell) { return cell != nullptr && cell->name != nullptr ? cell->name : ""; }

// A cell's name for a message: the design's name of its signal when the
// synthesis made the cell (":57" is named after the sum it computes, "~91~1"
// after the output it feeds), so that the user can find it.
std::string shown_name(const fit_cell* cell) {
  if (cell == nullptr) return "";
  if (std::string n = fit_design_name(cell); !n.empty()) return n;
  return name_of(cell);
}

}  // namespace

// Overwrites the whole record without freeing its old text, so it is meant for records that own
// none. Text, second cell and link end up null.
void fit_error_set(fit_error* error, int id, fit_cell* cell) {
  if (error == nullptr) {
    FIT_ASSERT(error != nullptr);
    return;
  }
  *error = fit_error{id, cell, nullptr, nullptr, nullptr};
}

void fit_error_set2(fit_error* error, int id, fit_cell* cell, fit_cell* cell2) {
  if (error == nullptr) {
    FIT_ASSERT(error != nullptr);
    return;
  }
  *error = fit_error{id, cell, cell2, nullptr, nullptr};
}

// Sets no field itself: the empty state that the append expects (count 0, null ends) rests on what
// fit_alloc returns.
fit_error_list* fit_error_list_new() {
  auto* list = static_cast<fit_error_list*>(fit_alloc(sizeof(fit_error_list)));
  return list;
}

void fit_error_list_delete(fit_error_list** list) {
  if (list == nullptr || *list == nullptr) return;
  for (fit_error* e = (*list)->first; e != nullptr;) {
    // The link must be read before the record that holds it is freed.
    fit_error* next = e->next;
    fit_free(&e->text);
    fit_free(&e);
    e = next;
  }
  fit_free(list);
}

int fit_error_compare(const fit_error* a, const fit_error* b) {
  if (a->id != b->id) return a->id < b->id ? -1 : 1;
  if (int c = compare_cells(a->cell, b->cell); c != 0) return c;
  if (int c = compare_cells(a->cell2, b->cell2); c != 0) return c;
  // A missing text matches any text. Of two records with equal identifier and cells, one with text
  // and one without, only the first to arrive is kept.
  if (a->text == nullptr || b->text == nullptr) return 0;
  const int c = std::strcmp(a->text, b->text);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Walks past the smaller records and links a copy in before the first larger one; an equal record
// ends the call with the list unchanged. The caller keeps its own record and text, which may be
// temporary.
void fit_error_list_append(fit_error_list* list, const fit_error* error) {
  if (list == nullptr || error == nullptr) {
    FIT_ASSERT(list != nullptr);
    FIT_ASSERT(error != nullptr);
    return;
  }
  // A count of 0 with an end still set means a damaged list, which is left untouched.
  if (list->count == 0 && (list->first != nullptr || list->last != nullptr)) {
    FIT_ASSERT(list->first == nullptr);
    FIT_ASSERT(list->last == nullptr);
    return;
  }
  fit_error* previous = nullptr;
  fit_error* r = list->first;
  // Starts nonzero so that an empty list, where no comparison runs, is not mistaken for a
  // duplicate.
  int c = 1;
  while (r != nullptr && (c = fit_error_compare(error, r)) > 0) {
    previous = r;
    r = r->next;
  }
  if (r != nullptr && c == 0) return;
  auto* copy = static_cast<fit_error*>(fit_alloc(sizeof(fit_error)));
  *copy = *error;
  copy->text = copy_text(error->text);
  copy->next = r;
  if (previous == nullptr) {
    list->first = copy;
  } else {
    previous->next = copy;
  }
  if (r == nullptr) list->last = copy;
  ++list->count;
  // The cursor moves to the new record, so an append in the middle of a first/next walk makes the
  // walk go on from there.
  list->current = copy;
}

fit_error* fit_error_list_first(fit_error_list* list) {
  if (list == nullptr) {
    FIT_ASSERT(list != nullptr);
    return nullptr;
  }
  list->current = list->first;
  return list->current;
}

fit_error* fit_error_list_next(fit_error_list* list) {
  if (list == nullptr) {
    FIT_ASSERT(list != nullptr);
    return nullptr;
  }
  // At the end the cursor stays null, so further calls keep returning null until the walk is
  // started again.
  if (list->current != nullptr) list->current = list->current->next;
  return list->current;
}

void fit_error_list_print(fit_error_list* list) {
  for (fit_error* e = fit_error_list_first(list); e != nullptr; e = fit_error_list_next(list)) fit_error_print(e);
}

void fit_error_prepend_asg(fit_error* dst, const fit_error* src) {
  if (dst == nullptr || src == nullptr) {
    FIT_ASSERT(dst != nullptr);
    FIT_ASSERT(src != nullptr);
    return;
  }
  // The joined text is built in full before the old one is freed, because it reads from it. "Row
  // A" put before "Row B" gives "Row A, Row B".
  std::string text = src->text != nullptr ? src->text : "";
  text += ", ";
  if (dst->text != nullptr) text += dst->text;
  fit_free(&dst->text);
  dst->text = copy_text(text.c_str());
}

// Each record takes over the text gathered by its predecessor, so the last of a run holds them all
// in list order. Call it after the last append: the zeroed identifiers break the order that the
// insertion relies on.
void fit_error_list_compress(fit_error_list* list) {
  if (list == nullptr) return;
  // A blank record stands in as predecessor of the first one; its identifier 0 matches no real
  // error.
  fit_error start{};
  fit_error* p = &start;
  int run = 0;
  for (fit_error* e = list->first; e != nullptr; e = e->next) {
    // A run starts at 1 and grows by one per merge, so one message names at most 21 assignments;
    // the 22nd record starts a new run.
    if (e->id == p->id && e->cell == p->cell && e->cell2 == nullptr && e->text != nullptr && run < 21) {
      fit_error_prepend_asg(e, p);
      p->id = 0;
      ++run;
    } else {
      run = 1;
    }
    p = e;
  }
}

// The first match wins, so a pin that also has the I/O register flag is called a pin. The cell
// must not be null.
const char* fit_type_name(const fit_cell* cell) {
  if (cell->rdfbits & RDFPIN) return "pin";
  if (cell->rdfbits & FIT_RDF_IOREG) return "I/O cell";
  if (cell->ram_rdf != 0) return "embedded cell";
  return "logic cell";
}

// Searches the cells linked to an unnamed one: back along the lenders to the head of the chain,
// then forward over its borrowers, then over the chain of the head's carry partner. If none has a
// name, the cell passed in comes back, so the result can still be unnamed.
fit_cell* fit_find_non_null_name_cell(fit_cell* cell) {
  if (cell == nullptr || (cell->name != nullptr && cell->name[0] != '\0')) return cell;
  fit_cell* head = cell;
  // The step limit ends the walk even if the lender links form a loop.
  for (int guard = 0; head->lender != nullptr && guard < 100000; ++guard) head = head->lender;
  for (fit_cell* c = head->borrower; c != nullptr; c = c->borrower)
    if (c->name != nullptr && c->name[0] != '\0') return c;
  if (head->carry_partner != nullptr)
    for (fit_cell* c = head->carry_partner; c != nullptr; c = c->borrower)
      if (c->name != nullptr && c->name[0] != '\0') return c;
  return cell;
}

void fit_error_print(fit_error* error) {
  if (error->id == 0) return;
  fit_cell* cell = error->cell;
  fit_cell* cell2 = error->cell2;
  if (cell != nullptr && name_of(cell)[0] == '\0') cell = fit_find_non_null_name_cell(cell);
  if (cell2 != nullptr && name_of(cell2)[0] == '\0') cell2 = fit_find_non_null_name_cell(cell2);
  fit_locate_pin_assignment(cell);
  fit_locate_pin_assignment(cell2);
  const char* text = error->text != nullptr ? error->text : "";
  const int id = error->id;
  // The identifier indexes the word table directly, so the table's order is fixed by the numbers:
  // 2009 gives entry 8, "clocks". A new word needs this range widened as well.
  if (id >= 2001 && id <= 2015) {
    fit_msg(FIT_E_RESOURCE, kResourceWords[id - 2001], fit_type_name(cell), name_of(cell), text);
    return;
  }
  // These strings must stay alive to the end of the function, since a and b point into them.
  const std::string first = shown_name(cell), second = shown_name(cell2);
  const char* a = first.c_str();
  const char* b = second.c_str();
  switch (id) {
    case 1: fit_msg(FIT_E_NO_PIN, fit_type_name(cell), a); return;
    case 2: fit_msg(FIT_E_OE_LINE, fit_type_name(cell), a); return;
    case 1001: fit_msg(FIT_E_ROUTE_CELL, a); return;
    case 1002: fit_msg(FIT_E_ROUTE_PAIR, a, b); return;
    case 1003: fit_msg(FIT_E_ROUTE_PAIR_SAME, a, b); return;
    case 1004: fit_msg(FIT_E_ROUTE_PERIPHERY, a); return;
    // Here the second cell is named first, and the required row is the second cell's too; the
    // argument order must fit the message's format.
    case 1005: fit_msg(FIT_E_ROUTE_PIN_ROW, b, a, required_row_letter(cell2)); return;
    case 1006: fit_msg(FIT_E_ROUTE_PIN_ROWS, b, a, required_row_letter(cell2), row_letter(cell)); return;
    case 1007: fit_msg(FIT_E_ROUTE_ROWS, a, row_letter(cell), b, row_letter(cell2)); return;
    case 1008: fit_msg(FIT_E_ROUTE_TO_ROW, a, b, row_letter(cell2)); return;
    case 2016: fit_msg(FIT_E_ROW_ASSIGNMENT, fit_type_name(cell), name_of(cell), text); return;
    case 2017: fit_msg(FIT_E_COLUMN_ASSIGNMENT, fit_type_name(cell), name_of(cell), text); return;
    case 2018: fit_msg(FIT_E_LAB_ASSIGNMENT, fit_type_name(cell), name_of(cell), text); return;
    default: fit_vdebug("error id = %d on cell '%s'", id, cell != nullptr ? name_of(cell) : "<NULL>");
  }
}

// Assignment codes are already error identifiers and pass unchanged. Any other code is reported as
// internal and becomes 0, which is never printed.
int fit_error_convert_agp_error_code(int code) {
  if (code >= 2001 && code <= 2018) return code;
  fit_internal(FIT_I_UNEXPECTED, "fiterror", __LINE__);
  return 0;
}

// The text lives in one static buffer that the next call overwrites, so it must be copied before
// then. For kind 'L', row 2 and partition 5 give "LAB B5"; for kind 'R', partition 3 gives "Row
// C".
const char* fit_error_convert_agp_assignment(const fit_agp_problem* problem, int partition) {
  static char text[64];
  switch (problem->kind) {
    case 'L': std::snprintf(text, sizeof text, "LAB %c%d", 'A' + problem->row - 1, partition); break;
    case 'R': std::snprintf(text, sizeof text, "Row %c", 'A' + partition - 1); break;
    case 'S':
      std::snprintf(text, sizeof text, "Column %d to %d", fit_bme_first_col_of_section(partition),
                    fit_bme_last_col_of_section(partition));
      break;
    default: fit_internal(FIT_I_UNEXPECTED, "fiterror", __LINE__); text[0] = '\0';
  }
  return text;
}

void fit_error_list_agp_append_item(const fit_agp_problem* problem, int code, const fit_cell* agp_cell, int partition) {
  fit_error e{};
  e.id = fit_error_convert_agp_error_code(code);
  // The record refers to the cell found through the secondary index, not to the one passed in.
  e.cell = agp_cell != nullptr ? fit_get_cell(agp_cell->secondary_index) : nullptr;
  // The cast is harmless because the append only reads this text and stores its own copy.
  e.text = const_cast<char*>(fit_error_convert_agp_assignment(problem, partition));
  if (fit_agp_elist == nullptr) fit_agp_elist = fit_error_list_new();
  fit_error_list_append(fit_agp_elist, &e);
}
