// The clock pins of a fitted Barrow chip: a secondary clock that serves
// several LABs is driven from the clock pin of each of them, every further
// pin holding a copy of the clock's record, and an information message
// lists the pins.

#include <string>
#include <vector>

#include "fitter/fit_internal.h"

std::int32_t fit_create_clock_rdf(std::int32_t rdf, int pin) {
  fit_rdf(rdf)->mode_bits |= DB_RDF_LEGALLY_PLACED;
  const std::int32_t copy = db_duplicate_records(rdf, 1);
  if (copy == 0) {
    fit_msg(FIT_F_NO_MEMORY, static_cast<int>(sizeof(db_rdf)));
    return rdf;
  }
  fit_rdf(copy)->pin = pin;
  fit_rdf(rdf)->pin_next = copy;
  return copy;
}

void fit_make_report_clock_pins(int assign) {
  static constexpr msg_id kByLabs[] = {FIT_M_CLOCK_PINS_2, FIT_M_CLOCK_PINS_3, FIT_M_CLOCK_PINS_4};
  for (int c = 0; c < fit_sclock_count; ++c) {
    fit_cell* k = fit_clocks[c].cell;
    if (fit_clocks[c].labs_assigned <= 1 || k == nullptr) continue;
    std::int32_t r = k->rdf_id;
    std::vector<std::string> names;
    for (int n = fit_hdr().LABNum; n >= 2; --n) {
      if (LABInfo[n].sclock != c) continue;
      const int physical = LABInfo[n].real_lab != 0 ? LABInfo[n].real_lab : n;
      for (int i = 0; i < fit_number_of_clock_pins; ++i) {
        const int pin = fit_clock_pins[i];
        if (fit_vp(pin).clock_lab != physical) continue;
        if (names.size() < 4) names.emplace_back(fit_pin_name(pin));
        if (!assign) continue;
        io_used[pin] = k;
        if (pin != k->pin) r = fit_create_clock_rdf(r, pin);
      }
    }
    // The message names one pin per LAB; on a part whose clock pins do not
    // name the LABs they clock, there are none to name.
    const int labs = fit_clocks[c].labs_assigned;
    if (assign || labs < 2 || labs > 4 || static_cast<int>(names.size()) < labs) continue;
    names.resize(4);
    fit_locate(k->rdf_id);
    fit_msg(kByLabs[labs - 2], k->name, names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str());
  }
}

