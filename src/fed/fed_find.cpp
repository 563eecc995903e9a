// Finding a cell by name: the entries of the find list (a cell's name with
// the peripheral signals it sources) and the cell that a typed or picked
// entry names, compared without regard to letter case.

#include <strings.h>

#include "fed/fed_internal.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_types.h"

namespace {

bool fed_is_group(const fit_cell* cell) { return cell->member_count > 1; }

}  // namespace

std::string fed_get_cell_name(const fit_cell* cell) {
  static const char* const suffixes[4] = {" -> Periph OE", " -> Periph Clock", " -> Periph Clear",
                                          " -> Periph Clock Enable"};
  const std::string name = cell->name != nullptr ? cell->name : "";
  std::string text;
  if (fed_lattix_chip != nullptr && fed_lattix_chip->periphery) {
    const fit_bme_periphery& p = *fed_lattix_chip->periphery;
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < p.count[k] && j < FIT_BME_MAX_SECONDARY_SIGNALS; ++j) {
        if (p.source[k][j] != cell) continue;
        text += suffixes[k];
        break;
      }
    }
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
    if (fed_is_group(*p) || (*p)->name == nullptr) continue;
    if (strcasecmp((*p)->name, name.c_str()) == 0) return *p;
  }
  return nullptr;
}
