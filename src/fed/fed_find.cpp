// Finding a cell by name: the entries of the find list (a cell's name with
// the peripheral signals it sources) and the cell that a typed or picked
// entry names, compared without regard to letter case.

#include <strings.h>

#include "fed/fed_internal.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_types.h"

int fed_periph_source_count(const fit_cell* cell, int kind) {
  if (fed_lattix_chip == nullptr || !fed_lattix_chip->periphery) return 0;
  const fit_bme_periphery& p = *fed_lattix_chip->periphery;
  int n = 0;
  for (int j = 0; j < p.count[kind] && j < FIT_BME_MAX_SECONDARY_SIGNALS; ++j) n += p.source[kind][j] == cell ? 1 : 0;
  return n;
}

std::string fed_get_cell_name(const fit_cell* cell) {
  static const char* const suffixes[4] = {" -> Periph OE", " -> Periph Clock", " -> Periph Clear",
                                          " -> Periph Clock Enable"};
  const std::string name = cell->name != nullptr ? cell->name : "";
  std::string text;
  for (int k = 0; k < 4; ++k) {
    if (fed_periph_source_count(cell, k) > 0) text += suffixes[k];
  }
  return text.empty() ? name : " " + name + text;
}

std::string fed_find_name_of_entry(const std::string& entry) {
  if (entry.empty() || entry[0] != ' ') return entry;
  const std::size_t end = entry.find(' ', 1);
  return entry.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

fit_cell* fed_find_cell(const std::string& name) {
  if (name.empty()) return nullptr;
  for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
    if (fed_is_group_cell(*p) || (*p)->name == nullptr) continue;
    if (strcasecmp((*p)->name, name.c_str()) == 0) return *p;
  }
  return nullptr;
}
