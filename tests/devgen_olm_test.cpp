// The old-router flavour devgen writes (olm/<maf>.maf), read back with the
// general library's reader: every element of it is an element of the new
// flavour with the same code and place, every connection one of the new
// flavour's or, folded, a path of two through an element the older router
// does not model, with the bits of both hops; the new-flavour files are the
// graph writer's alone.  Graphs the older router could not load or route
// on are refused, naming the part and what is wrong; connections refused
// for their source's kind are dropped, and past the slot limits the first
// in element order stay.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "devgen/devgen_olm.h"
#include "devgen/devgen_write.h"
#include "genlib/app/ge_maf.h"
#include "olm_part.h"
#include "support/qls_testutil.h"

namespace {

using olm_part::Maf;

std::vector<std::string> shipped_descriptions() {
  std::vector<std::string> out;
  const std::string dir = qls_test::source_dir() + "/data/devices";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dev") == 0) out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A routing architecture as the general library reads it.
struct Read {
  maf_record m{};
  explicit Read(const std::vector<unsigned char>& image) {
    EXPECT_EQ(ge_parse_maf(&m, image.data(), image.size(), 1, 0), 0u);
  }
  ~Read() { ge_close_maf(&m); }
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;
  int code(int e) const { return m.element_types[m.elements[e]->type_index].type; }
  std::tuple<int, int, int, int> place(int e) const {
    const maf_element* x = m.elements[e];
    return {code(e), x->row, x->column, x->index};
  }
  // The bit entries of e's connection in slot k, without the slot.
  std::vector<std::pair<int, unsigned>> bits(int e, int k) const {
    std::vector<std::pair<int, unsigned>> out;
    const maf_element* x = m.elements[e];
    for (int b = 0; b < x->num_bit_addresses; ++b)
      if (static_cast<int>(x->bit_addresses[b].bit_location >> 22) == k)
        out.push_back({x->bit_addresses[b].bit_address, x->bit_addresses[b].bit_location & 0x3FFFFFu});
    return out;
  }
  int slot_of(int e, int to) const {
    const maf_element* x = m.elements[e];
    for (int k = 0; k < x->num_dests; ++k)
      if (x->dests[k] == to) return k;
    return -1;
  }
};

struct Figures {
  int direct = 0, folded = 0;
};

// Every old element stands in the new flavour; every old connection is a
// new one with its bits, or a path of two through an element that the old
// flavour has not, with both hops' bits.  "" or what does not hold.
std::string compare_flavours(const Read& old_f, const Read& new_f, Figures* figures) {
  std::map<std::tuple<int, int, int, int>, int> where;
  for (int e = 0; e < new_f.m.num_elements; ++e) where[new_f.place(e)] = e;
  std::vector<int> in_new(static_cast<std::size_t>(old_f.m.num_elements));
  std::vector<bool> kept(static_cast<std::size_t>(new_f.m.num_elements), false);
  for (int e = 0; e < old_f.m.num_elements; ++e) {
    const auto it = where.find(old_f.place(e));
    if (it == where.end()) return "old element " + std::to_string(e) + " is no element of the new flavour";
    in_new[static_cast<std::size_t>(e)] = it->second;
    kept[static_cast<std::size_t>(it->second)] = true;
  }
  for (int e = 0; e < old_f.m.num_elements; ++e) {
    const maf_element* x = old_f.m.elements[e];
    const int a = in_new[static_cast<std::size_t>(e)];
    for (int k = 0; k < x->num_dests; ++k) {
      const int b = in_new[static_cast<std::size_t>(x->dests[k])];
      const auto bits = old_f.bits(e, k);
      if (const int direct = new_f.slot_of(a, b); direct >= 0) {
        if (bits != new_f.bits(a, direct)) return "the bits of a connection of old element " + std::to_string(e);
        ++figures->direct;
        continue;
      }
      bool found = false;
      for (int h = 0; h < new_f.m.elements[a]->num_dests && !found; ++h) {
        const int through = new_f.m.elements[a]->dests[h];
        const int second = new_f.slot_of(through, b);
        if (kept[static_cast<std::size_t>(through)] || second < 0) continue;
        auto path = new_f.bits(a, h);
        const auto next = new_f.bits(through, second);
        path.insert(path.end(), next.begin(), next.end());
        found = path == bits;
      }
      if (!found) return "connection " + std::to_string(k) + " of old element " + std::to_string(e) + " is no path of the new flavour";
      ++figures->folded;
    }
  }
  return "";
}

TEST(DevgenOlm, OldFlavoursNameNewFlavourElementsWithTheirBits) {
  int parts = 0;
  for (const std::string& path : shipped_descriptions()) {
    devgen::Device d = devgen::parse_description(path);
    if (d.eprom || !devgen::has_olm_flavour(d)) continue;
    SCOPED_TRACE(d.maf);
    devgen::build(d);
    const std::vector<unsigned char> now = devgen::maf_image(d);
    std::vector<unsigned char> old;
    try {
      old = devgen::olm_maf_image(d, now, nullptr);
    } catch (const std::runtime_error& e) {
      // A part whose routing the old flavour cannot express goes without
      // one (devgen says why).
      EXPECT_FALSE(qls_test::file_exists(qls_test::bin_dir() + "/olm/" + d.maf + ".maf"));
      continue;
    }
    ++parts;
    EXPECT_EQ(qls_test::read_bytes(qls_test::bin_dir() + "/olm/" + d.maf + ".maf"),
              std::vector<std::uint8_t>(old.begin(), old.end()))
        << "installed as devgen writes it";
    const Read old_f(old), new_f(now);
    Figures figures;
    EXPECT_EQ(compare_flavours(old_f, new_f, &figures), "");
    EXPECT_GT(figures.direct, 0);
  }
  EXPECT_GE(parts, 5);
}

TEST(DevgenOlm, NewFlavourFilesAreTheGraphWritersAlone) {
  for (const std::string& path : shipped_descriptions()) {
    devgen::Device d = devgen::parse_description(path);
    if (d.eprom || d.maf.empty()) continue;
    SCOPED_TRACE(d.maf);
    devgen::build(d);
    const std::vector<unsigned char> now = devgen::maf_image(d);
    EXPECT_EQ(qls_test::read_bytes(qls_test::bin_dir() + "/" + d.maf + ".maf"),
              std::vector<std::uint8_t>(now.begin(), now.end()));
  }
}

TEST(DevgenOlm, AFoldedConnectionCarriesTheBitsOfItsPath) {
  // Weave gets no file of its own (the older router never routes it), but
  // its graph has swap multiplexers and fast-input buffers to fold.
  devgen::Device d = devgen::parse_description(qls_test::source_dir() + "/data/devices/weave_wv1064.dev");
  devgen::build(d);
  EXPECT_FALSE(devgen::has_olm_flavour(d));
  const std::vector<unsigned char> now = devgen::maf_image(d);
  devgen::OlmCounts counts;
  const std::vector<unsigned char> old = devgen::olm_maf_image(d, now, &counts);
  EXPECT_GT(counts.elements_folded, 0);
  EXPECT_GT(counts.connections_folded, 0);
  EXPECT_GT(counts.elements_left_out, 0) << "half-row lines, memory, single-pin enables";
  const Read old_f(old), new_f(now);
  Figures figures;
  EXPECT_EQ(compare_flavours(old_f, new_f, &figures), "");
  EXPECT_GT(figures.folded, 0);
  for (int e = 0; e < old_f.m.num_elements; ++e) {
    const int code = old_f.code(e);
    EXPECT_TRUE(code == 1 || code == 4 || (code >= 6 && code <= 9) || code == 13 || (code >= 15 && code <= 19) ||
                code == 21)
        << code;
  }
}

// ---- Crafted graphs -------------------------------------------------------------------------------
// R rows of C LABs of two macrocells; macrocell (r, c, i) drives row line i
// of its row, every row line feeds LAB input g of every column; row I/O 0
// of each row drives and is driven by row line 0, which the macrocells 0
// of the row's C columns drive.
struct Crafted {
  Maf maf;
  devgen::Device device;
};

Crafted crafted(int R = 2, int C = 3, std::uint32_t flags = 0x00400000) {
  Crafted p;
  Maf& m = p.maf;
  m.rows = R;
  m.columns = C;
  m.type(olm_part::MCELL, 2);
  m.type(olm_part::PIA, 2);
  m.type(olm_part::GH, 2);
  m.type(olm_part::HIO, 1);
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      for (int i = 0; i < 2; ++i) m.elem(olm_part::MCELL, r, c, i);
      for (int x = 0; x < 2; ++x) m.elem(olm_part::PIA, r, c, x);
    }
  for (int r = 0; r < R; ++r) {
    for (int g = 0; g < 2; ++g) m.elem(olm_part::GH, r, -1, g);
    m.elem(olm_part::HIO, r, -1, 0);
  }
  int bit = 0;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c)
      for (int i = 0; i < 2; ++i) m.connect(m.find(olm_part::MCELL, r, c, i), m.find(olm_part::GH, r, -1, i), bit++);
    for (int g = 0; g < 2; ++g)
      for (int c = 0; c < C; ++c) m.connect(m.find(olm_part::GH, r, -1, g), m.find(olm_part::PIA, r, c, g), bit++);
    m.connect(m.find(olm_part::GH, r, -1, 0), m.find(olm_part::HIO, r, -1, 0), bit++);
    m.connect(m.find(olm_part::HIO, r, -1, 0), m.find(olm_part::GH, r, -1, 0), bit++);
  }
  devgen::Device& d = p.device;
  d.source = "crafted.dev";
  d.maf = "CRAFT";
  d.flags = flags;
  d.vp.resize(1);
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      for (int i = 0; i < 2; ++i) {
        devgen::VPin v;
        v.mask = 0x70;
        v.cell_row = static_cast<std::int16_t>(r);
        v.cell_col = static_cast<std::int16_t>(c);
        v.cell_index = static_cast<std::int16_t>(i);
        d.vp.push_back(v);
        ++d.total_mc;
      }
  for (int r = 0; r < R; ++r) {
    devgen::VPin v;
    v.mask = 0x87;
    v.row = static_cast<std::int16_t>(r);
    v.periph = 0;
    d.vp.push_back(v);
  }
  return p;
}

std::vector<unsigned char> image(const Maf& m) {
  const std::vector<std::uint8_t> b = m.bytes();
  return std::vector<unsigned char>(b.begin(), b.end());
}

// "" when the old flavour is written, else devgen's complaint after the part's name.
std::string refusal(const Crafted& p, devgen::OlmCounts* counts = nullptr) {
  try {
    devgen::olm_maf_image(p.device, image(p.maf), counts);
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    const std::string lead = "crafted.dev: old-router flavour of CRAFT: ";
    return what.rfind(lead, 0) == 0 ? what.substr(lead.size()) : what;
  }
  return "";
}

void cut(Maf& m, int from, int to) {
  Maf::Elem& e = m.elems[static_cast<std::size_t>(from)];
  const auto it = std::find(e.dests.begin(), e.dests.end(), to);
  ASSERT_NE(it, e.dests.end());
  e.dests.erase(it);
  e.bits.clear();  // the slots move; the bits are not the point here
}

TEST(DevgenOlm, RefusesWhatTheOlderRouterCouldNotLoadOrRouteOn) {
  using olm_part::GH;
  using olm_part::HIO;
  using olm_part::MCELL;
  using olm_part::PIA;
  struct Case {
    const char* what;
    std::function<Crafted()> make;
    const char* complaint;
  };
  const std::vector<Case> cases = {
      {"the crafted part itself", [] { return crafted(); }, ""},
      {"a line feeding LAB inputs of two sections but not every column",
       [] {
         Crafted p = crafted();
         p.maf.sections = {0, 1, 1};
         cut(p.maf, p.maf.find(GH, 0, -1, 1), p.maf.find(PIA, 0, 2, 1));
         return p;
       },
       "row line (row 0, column -1, index 1) feeds LAB inputs of two sections but not every column"},
      {"2x2 multiplexers on an odd number of LABs",
       [] {
         Crafted p = crafted(1, 3, 0x02000000);
         p.device.total_mc = 128;
         return p;
       },
       "a part with 2x2 multiplexers needs an even number of LABs, not 3"},
      {"2x2 multiplexers on more than 60 LABs",
       [] {
         Crafted p = crafted(2, 31, 0x02000000);
         p.device.total_mc = 128;
         return p;
       },
       "a part with 2x2 multiplexers has at most 60 LABs, not 62"},
      {"2x2 multiplexers and a row line without PIA inputs",
       [] {
         Crafted p = crafted(2, 2, 0x02000000);
         p.device.total_mc = 128;
         return p;
       },
       "row line (row 0, column -1, index 0) feeds no PIA input"},
      {"no row/column routing and a column a row line does not reach",
       [] {
         Crafted p = crafted(1, 3, 0);
         cut(p.maf, p.maf.find(GH, 0, -1, 1), p.maf.find(PIA, 0, 2, 1));
         return p;
       },
       "row line (row 0, column -1, index 1) reaches 0 PIAs in column 2"},
      {"no row/column routing and one PIA input of a pair",
       [] {
         Crafted p = crafted(1, 2, 0);
         p.maf.type(olm_part::PIAINP, 2);
         const int line = p.maf.find(GH, 0, -1, 1);
         for (int c = 0; c < 2; ++c) {
           const int in = p.maf.elem(olm_part::PIAINP, 0, c, 0);
           p.maf.connect(in, p.maf.find(PIA, 0, c, 0));
           p.maf.connect(line, in);
         }
         p.maf.connect(line, p.maf.elem(olm_part::PIAINP, 0, 0, 1));
         return p;
       },
       "row line (row 0, column -1, index 1) reaches 1 PIA inputs in column 1"},
      {"a macrocell without a pin",
       [] {
         Crafted p = crafted();
         p.device.vp[3].mask = 0;
         return p;
       },
       "macrocell (row 0, column 1, index 0) has no pin"},
      {"a bonded I/O without a pin",
       [] {
         Crafted p = crafted();
         p.device.vp.pop_back();
         return p;
       },
       "I/O (row 1, column -1, index 0) has no pin"},
      {"a row I/O reaching two of three rows",
       [] {
         Crafted p = crafted(3, 3);
         p.maf.connect(p.maf.find(HIO, 0, -1, 0), p.maf.find(GH, 1, -1, 1));
         return p;
       },
       "row I/O (row 0, column -1, index 0) reaches 2 rows"},
      {"row I/Os reaching rows unlike the ones before",
       [] {
         Crafted p = crafted(2, 3);
         p.maf.connect(p.maf.find(HIO, 1, -1, 0), p.maf.find(GH, 0, -1, 1));
         return p;
       },
       "row I/O (row 1, column -1, index 0) reaches other rows than the row I/Os before it"},
      {"a driven row I/O fed by fewer macrocell pins than columns",
       [] {
         Crafted p = crafted();
         cut(p.maf, p.maf.find(MCELL, 1, 1, 0), p.maf.find(GH, 1, -1, 0));
         return p;
       },
       "row I/O (row 1, column -1, index 0) is fed by 2 distinct macrocell pins, fewer than its 3 columns"},
      {"a part that gives each column its own entry has no such limit",
       [] {
         Crafted p = crafted(2, 3, 0x00400000 | 0x01000000);
         cut(p.maf, p.maf.find(MCELL, 1, 1, 0), p.maf.find(GH, 1, -1, 0));
         return p;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusal(c.make()), c.complaint);
  }
}

TEST(DevgenOlm, RefusedAndPastLimitConnectionsAreDroppedTheFirstStay) {
  Crafted p = crafted(1, 3);
  Maf& m = p.maf;
  m.types[2].max_index = 5;  // six row lines
  for (int g = 2; g < 6; ++g) {
    const int line = m.elem(olm_part::GH, 0, -1, g);
    for (int c = 0; c < 3; ++c) m.connect(line, m.find(olm_part::PIA, 0, c, g % 2));
  }
  // Macrocell (0, 0, 0) drives five lines: the fifth is past its four slots.
  const int mc = m.find(olm_part::MCELL, 0, 0, 0);
  for (int g = 2; g < 6; ++g) m.connect(mc, m.find(olm_part::GH, 0, -1, g));
  // A row line takes four macrocells: a fifth (in element order) is dropped.
  const int busy = m.find(olm_part::GH, 0, -1, 5);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 2; ++i)
      if (c + i > 0) m.connect(m.find(olm_part::MCELL, 0, c, i), busy);
  // A macrocell drives no row I/O in the older router: refused for its kind.
  m.connect(m.find(olm_part::MCELL, 0, 2, 1), m.find(olm_part::HIO, 0, -1, 0));
  devgen::OlmCounts counts;
  ASSERT_EQ(refusal(p, &counts), "");
  EXPECT_EQ(counts.connections_refused, 1);
  EXPECT_EQ(counts.connections_past_limit, 2);
  const Read old_f(devgen::olm_maf_image(p.device, image(m), nullptr));
  auto dests_of = [&](int row, int col, int index) {
    std::vector<int> lines;
    for (int e = 0; e < old_f.m.num_elements; ++e)
      if (old_f.place(e) == std::make_tuple(1, row, col, index)) {
        const maf_element* x = old_f.m.elements[e];
        for (int k = 0; k < x->num_dests; ++k) lines.push_back(old_f.m.elements[x->dests[k]]->index);
      }
    return lines;
  };
  EXPECT_EQ(dests_of(0, 0, 0), (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(dests_of(0, 0, 1), (std::vector<int>{1, 5}));
  EXPECT_EQ(dests_of(0, 1, 0), (std::vector<int>{0, 5}));
  EXPECT_EQ(dests_of(0, 1, 1), (std::vector<int>{1, 5}));
  EXPECT_EQ(dests_of(0, 2, 0), (std::vector<int>{0, 5})) << "the fourth macrocell of line 5";
  EXPECT_EQ(dests_of(0, 2, 1), (std::vector<int>{1})) << "the fifth is dropped, and the row I/O";
}

}  // namespace
