// A corpus of generated chips placed by the greedy LAB placer, the
// 48-macrocell Barrow placer and the smallest parts' placer: the placements
// (each cell's LAB and pin) must stay exactly those of the golden file, so
// that a change made for speed cannot change a fit.  QLS_WRITE_GOLDEN=1
// rewrites the file.

#include <cstdlib>
#include <sstream>

#include "fit_testenv.h"
#include "support/qls_testutil.h"

namespace {

// The generator of the corpus: the same LCG on every platform.
struct Draw {
  std::uint32_t state;
  int next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
  }
};

class FitCorpus : public fit_test::Env {
 protected:
  // Inputs, then cells each reading 1 to 4 earlier signals; every third
  // drives a pin, some are registers of a clock.
  void chip(std::uint32_t seed, int inputs, int cells) {
    Draw d{seed};
    const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    std::vector<std::int32_t> signals;
    for (int k = 0; k < inputs; ++k) signals.push_back(rdf(("i" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    for (int k = 0; k < cells; ++k) {
      const bool reg = d.next(3) == 0, pin = k % 3 == 0;
      std::uint32_t bits = RDFMC | (reg ? RDFSYN : RDFCOM) | (pin ? RDFPIN | RDFOUT : 0u);
      const std::int32_t c = rdf(("c" + std::to_string(k)).c_str(), bits);
      std::vector<std::int32_t> from;
      for (int n = 1 + d.next(4); n > 0; --n) from.push_back(signals[static_cast<std::size_t>(d.next(static_cast<int>(signals.size())))]);
      R(c)->input_eqs[0] = eq({from});
      if (reg) R(c)->input_eqs[2] = eq({{clk}});
      signals.push_back(c);
    }
    build();
    fit_find_sclock_required_by_lab();
  }
  std::string placement() const {
    std::ostringstream o;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) o << ' ' << (*p)->name << ':' << (*p)->lab << '/' << (*p)->pin;
    return o.str();
  }
  void next_corpus_chip() {
    next_chip();
    fit_test::messages().clear();
  }
};

TEST_F(FitCorpus, PlacementsStayAsTheyWere) {
  std::ostringstream all;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    // The greedy LAB placer on a part of four LABs of eight.
    device_ = {};
    device_.labs = 4;
    device_.cells = 8;
    device_.io = 8;
    device_.part_mask = seed % 2 ? 0x190 : 0x100;
    device_.install();
    fit_ddf.hdr.BigLABNum = 4;
    fit_ddf.hdr.MaxLABIn = 16;
    fit_settings_value.attempt_limit = 4;
    chip(seed, 6, 20);
    const int qls = Fit_Qls(0);
    all << "qls " << seed << " " << qls << placement() << "\n";
    next_corpus_chip();
    // The 48-macrocell Barrow placer on a part of three LABs of eight.
    device_ = {};
    device_.labs = 3;
    device_.cells = 8;
    device_.io = 8;
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = 3;
    fit_ddf.hdr.GlobalNum = 9;
    chip(seed, 4, 12);
    fit_barrows(1);
    all << "barrow " << seed << placement() << "\n";
    next_corpus_chip();
    // The smallest parts' placer.
    device_ = {};
    device_.install();
    chip(seed, 3, 6);
    Fit_Pico();
    all << "pico " << seed << placement() << "\n";
    next_corpus_chip();
  }
  const std::string golden = qls_test::source_dir() + "/src/fitter/tests/golden/placements.txt";
  if (std::getenv("QLS_WRITE_GOLDEN") != nullptr) qls_test::write_file(golden, all.str());
  EXPECT_EQ(all.str(), qls_test::read_file(golden));
}

}  // namespace
