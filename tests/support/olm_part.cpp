// The older router's test parts (olm_part.h).

#include "olm_part.h"

#include <map>

namespace olm_part {

namespace {

// The result follows which coordinates the elements of a code carry in two_section_part: 3 for row
// and column, 1 for a row alone, 2 for a column alone, 4 for neither. An element without a
// coordinate holds -1 there.
int location_of(int code) {
  switch (code) {
    case MCELL: case PIA: case PIAINP: return 3;
    case HIO: case GH: case FINPGH: return 1;
    case VIO: case GV: return 2;
    default: return 4;
  }
}

const char* name_of(int code) {
  static const std::map<int, const char*> names = {
      {MCELL, "MCELL"}, {PIA, "PIA"}, {HIO, "HIO"}, {VIO, "VIO"},   {GH, "GH"},     {FINPGH, "FINPGH"}, {GV, "GV"},
      {PCLK, "PCLK"},   {PCLR, "PCLR"}, {POE, "POE"}, {PCE, "PCE"}, {FINP, "FINP"}, {PIAINP, "PIAINP"}};
  const auto it = names.find(code);
  return it != names.end() ? it->second : "OTHER";
}

}  // namespace

// The returned position is what Elem::type stores, so types may be appended but not reordered once
// elements exist. A count of 6 gives indexes 0 to 5.
int Maf::type(int code, int count) {
  types.push_back({name_of(code), code, location_of(code), 0, 0, 0, count - 1, 0, 1});
  return static_cast<int>(types.size()) - 1;
}

// The types must be declared first: when no type has the code, the search ends at types.size(),
// which is not a valid position.
int Maf::elem(int code, int row, int column, int index) {
  int t = 0;
  while (t < static_cast<int>(types.size()) && types[static_cast<std::size_t>(t)].code != code) ++t;
  elems.push_back({t, row, column, index, {}, {}});
  return static_cast<int>(elems.size()) - 1;
}

// All four values must match exactly, so a coordinate that an element lacks has to be asked for as
// -1.
int Maf::find(int code, int row, int column, int index) const {
  for (std::size_t e = 0; e < elems.size(); ++e) {
    const Elem& x = elems[e];
    if (types[static_cast<std::size_t>(x.type)].code == code && x.row == row && x.column == column && x.index == index)
      return static_cast<int>(e);
  }
  return -1;
}

// Both ends must be valid positions, not the -1 of a failed find(), since they serve as indexes
// here and in bytes().
void Maf::connect(int from, int to, int address) {
  Elem& e = elems[static_cast<std::size_t>(from)];
  // The slot is the position the destination is about to take, so it is read before the push. The
  // third destination gets slot 2 and the word 2 << 22 | 0x1000 | 4 = 0x801004.
  const auto slot = static_cast<std::uint32_t>(e.dests.size());
  e.dests.push_back(to);
  // A negative address makes a connection that has a slot but no select bit.
  if (address >= 0) e.bits.push_back({address, slot << 22 | 1u << 12 | 1u << 2});
}

std::vector<std::uint8_t> Maf::bytes() const {
  std::vector<std::uint8_t> b;
  // Words go out with the high byte first: 0x01020304 becomes 01 02 03 04.
  auto u32 = [&b](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  };
  // The explicit length keeps the three zero bytes; without it the string would end after "MAF".
  for (char c : std::string("MAF\0\0\0", 6)) b.push_back(static_cast<std::uint8_t>(c));
  b.push_back(static_cast<std::uint8_t>(version >> 8));
  b.push_back(static_cast<std::uint8_t>(version));
  for (int v : {rows, columns, static_cast<int>(types.size()), static_cast<int>(elems.size()),
                static_cast<int>(mappings.size())})
    u32(static_cast<std::uint32_t>(v));
  for (const Type& t : types) {
    // Names fill a fixed field of 32 bytes, padded with zeros and cut when longer.
    for (std::size_t i = 0; i < 32; ++i) b.push_back(i < t.name.size() ? static_cast<std::uint8_t>(t.name[i]) : 0);
    for (int v : {t.code, t.location, t.min_group, t.max_group, t.min_index, t.max_index, t.flags, t.weight})
      u32(static_cast<std::uint32_t>(v));
  }
  // There is exactly one section word a column. A short sections list is filled up with 0 and
  // surplus entries are dropped.
  for (int c = 0; c < columns; ++c)
    u32(static_cast<std::uint32_t>(c < static_cast<int>(sections.size()) ? sections[static_cast<std::size_t>(c)] : 0));
  // Elements store only what they drive, so the number of drivers of each is counted in a pass
  // over all connections before the first element is written.
  std::vector<int> sources(elems.size(), 0);
  for (const Elem& e : elems)
    for (int d : e.dests) sources[static_cast<std::size_t>(d)]++;
  for (std::size_t i = 0; i < elems.size(); ++i) {
    const Elem& e = elems[i];
    // Seven words lead each element, and the last two say how many destinations and bit pairs
    // follow. Two destinations and one bit make 28 + 8 + 8 = 44 bytes.
    for (int v : {e.type, e.row, e.column, e.index, sources[i], static_cast<int>(e.dests.size()),
                  static_cast<int>(e.bits.size())})
      u32(static_cast<std::uint32_t>(v));
    for (int d : e.dests) u32(static_cast<std::uint32_t>(d));
    for (const auto& [address, word] : e.bits) {
      u32(static_cast<std::uint32_t>(address));
      u32(word);
    }
  }
  for (const auto& [e, codes] : mappings) {
    u32(static_cast<std::uint32_t>(e));
    u32(static_cast<std::uint32_t>(codes.size()));
    for (int c : codes) u32(static_cast<std::uint32_t>(c));
  }
  return b;
}

// The pin's lab stays 0 until install(), which alone knows the number of columns. Entry 0 of vp is
// a blank pin, so the first pin added is number 1.
int Device::mcell(int row, int column, int index) {
  ddf_vp p{};
  p.mask = GE_VP_LCELL | 0x60;
  p.row = p.col = -1;
  p.cell_row = static_cast<std::int16_t>(row);
  p.cell_col = static_cast<std::int16_t>(column);
  p.cell_index = static_cast<std::int16_t>(index);
  vp.push_back(p);
  return static_cast<int>(vp.size()) - 1;
}

int Device::io(int row, int column, int index) {
  ddf_vp p{};
  p.mask = 0x87;
  p.lab = 1;
  p.row = static_cast<std::int16_t>(row);
  p.col = static_cast<std::int16_t>(column);
  p.periph_index = static_cast<std::int16_t>(index);
  p.cell_row = p.cell_col = p.cell_index = -1;
  vp.push_back(p);
  return static_cast<int>(vp.size()) - 1;
}

// Call this after the last pin is added: the record keeps raw pointers into vp and labs, and a
// later push_back could leave them dangling. Moving the Device keeps the vectors' buffers and so
// the pointers, but a copy's record would still point into the source.
ddf* Device::install(std::uint32_t part_mask, int rows, int columns, int mcells_per_lab, int pias_per_lab) {
  int cells = 0;
  for (ddf_vp& p : vp)
    if (p.mask & GE_VP_LCELL) {
      // With 4 columns, the macrocell at row 1, column 2 gets device LAB 2 + 4 + 2 = 8, whose
      // table entry holds router LAB 6.
      p.lab = static_cast<std::int16_t>(2 + p.cell_row * columns + p.cell_col);
      ++cells;
    }
  labs.assign(static_cast<std::size_t>(rows * columns + 2), ddf_lab{});
  for (int l = 0; l < rows * columns; ++l) labs[static_cast<std::size_t>(l + 2)].value = static_cast<std::int16_t>(l);
  record.hdr.flags = part_mask;
  // This is the highest pin number, not the size, because entry 0 is the blank pin. LABNum below
  // is the highest LAB index in the same way.
  record.hdr.VPNum = static_cast<std::int16_t>(vp.size() - 1);
  record.hdr.MaxMC = static_cast<std::int16_t>(mcells_per_lab);
  record.hdr.MaxLABIn = static_cast<std::int16_t>(pias_per_lab);
  record.hdr.TotalMC = static_cast<std::int16_t>(cells);
  record.hdr.LABNum = static_cast<std::int16_t>(rows * columns + 1);
  record.aux_hdr.rows = static_cast<std::int16_t>(rows);
  record.aux_hdr.columns = static_cast<std::int16_t>(columns);
  record.vp = vp.data();
  record.lab_tab = labs.data();
  record.lab_count = static_cast<std::int32_t>(labs.size());
  return &record;
}

// Elements come first, because the wiring looks them up with find(); then the connections, then
// the pins, and install() last.
Part two_section_part() {
  constexpr int R = 2, C = 4, M = 2, P = 4, G = 6, V = 2, HIOS = 2, FAST = 2;
  Part part;
  Maf& m = part.maf;
  m.rows = R;
  m.columns = C;
  m.sections = {0, 0, 1, 1};
  for (const auto& [code, count] : std::vector<std::pair<int, int>>{
           {MCELL, M}, {PIA, P}, {GH, G}, {GV, V}, {HIO, HIOS}, {VIO, 1}, {FINP, FAST}, {FINPGH, FAST}, {PCLK, 2},
           {PCLR, 1}, {POE, 2}})
    m.type(code, count);
  // Creation order fixes the element numbers: each LAB takes six in a row, two macrocells and then
  // four LAB inputs, so row 0, column 1 starts at element 6.
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      for (int i = 0; i < M; ++i) m.elem(MCELL, r, c, i);
      for (int x = 0; x < P; ++x) m.elem(PIA, r, c, x);
    }
  for (int r = 0; r < R; ++r) {
    for (int g = 0; g < G; ++g) m.elem(GH, r, -1, g);
    for (int k = 0; k < HIOS; ++k) m.elem(HIO, r, -1, k);
    for (int k = 0; k < FAST; ++k) m.elem(FINPGH, r, -1, k);
  }
  for (int c = 0; c < C; ++c) {
    for (int j = 0; j < V; ++j) m.elem(GV, -1, c, j);
    m.elem(VIO, -1, c, 0);
  }
  for (int k = 0; k < FAST; ++k) m.elem(FINP, -1, -1, k);
  for (int k = 0; k < 2; ++k) m.elem(PCLK, -1, -1, k);
  m.elem(PCLR, -1, -1, 0);
  for (int k = 0; k < 2; ++k) m.elem(POE, -1, -1, k);
  // Every connection takes the next free address, so no two share a bit. Moving a wire() call
  // renumbers all the bits after it.
  int bit = 0;
  auto wire = [&](int from, int to) { m.connect(from, to, bit++); };
  // Macrocell (r, c, i): its section's half-row line 2s + i first, then the
  // full row line 4 + i, then column line i.
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      for (int i = 0; i < M; ++i) {
        const int mc = m.find(MCELL, r, c, i), s = c / 2;
        wire(mc, m.find(GH, r, -1, 2 * s + i));
        wire(mc, m.find(GH, r, -1, 4 + i));
        wire(mc, m.find(GV, -1, c, i));
      }
  for (int r = 0; r < R; ++r) {
    for (int g = 0; g < 4; ++g)  // half-row lines: two LAB inputs of each column of their section
      for (int c = 2 * (g / 2); c < 2 * (g / 2) + 2; ++c) {
        wire(m.find(GH, r, -1, g), m.find(PIA, r, c, g % 2));
        wire(m.find(GH, r, -1, g), m.find(PIA, r, c, g % 2 + 2));
      }
    for (int g = 4; g < G; ++g)  // full row lines: one LAB input of every column, and a row I/O
      for (int c = 0; c < C; ++c) wire(m.find(GH, r, -1, g), m.find(PIA, r, c, g - 3));
    // A row I/O and its full row line drive each other, which puts a loop of two elements in the
    // graph.
    for (int k = 0; k < HIOS; ++k) {
      wire(m.find(GH, r, -1, 4 + k), m.find(HIO, r, -1, k));
      wire(m.find(HIO, r, -1, k), m.find(GH, r, -1, 4 + k));
    }
    for (int k = 0; k < FAST; ++k)
      for (int c = 0; c < C; ++c) wire(m.find(FINPGH, r, -1, k), m.find(PIA, r, c, 3 - k));
  }
  for (int c = 0; c < C; ++c) {
    for (int j = 0; j < V; ++j)
      for (int r = 0; r < R; ++r) wire(m.find(GV, -1, c, j), m.find(GH, r, -1, 4 + j));
    wire(m.find(GV, -1, c, 0), m.find(VIO, -1, c, 0));
    wire(m.find(VIO, -1, c, 0), m.find(GV, -1, c, 0));
  }
  for (int k = 0; k < FAST; ++k)
    for (int r = 0; r < R; ++r) wire(m.find(FINP, -1, -1, k), m.find(FINPGH, r, -1, k));
  wire(m.find(FINP, -1, -1, 0), m.find(PCLK, -1, -1, 0));
  // The peripheral signals hang on the full row lines of both rows.
  wire(m.find(GH, 0, -1, 5), m.find(PCLK, -1, -1, 1));
  wire(m.find(GH, 1, -1, 5), m.find(PCLR, -1, -1, 0));
  wire(m.find(GH, 0, -1, 4), m.find(POE, -1, -1, 0));
  wire(m.find(GH, 1, -1, 4), m.find(POE, -1, -1, 1));
  // PCE has no type or element of its own here; it appears only as a code mapped onto the second
  // output enable.
  m.mappings.push_back({m.find(POE, -1, -1, 1), {PCE}});

  // The pins repeat the places of the elements: 16 macrocells, 4 row I/Os, 4 column I/Os and 2
  // fast inputs, 26 in all behind the blank entry.
  Device& d = part.device;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      for (int i = 0; i < M; ++i) d.mcell(r, c, i);
  for (int r = 0; r < R; ++r)
    for (int k = 0; k < HIOS; ++k) d.io(r, -1, k);
  for (int c = 0; c < C; ++c) d.io(-1, c, 0);
  for (int k = 0; k < FAST; ++k) d.io(-1, -1, k);
  d.install(0x04000000, R, C, M, P);
  return part;
}

// The records point into this object's own members, which is why a Cell can't be copied and is
// held by pointer. Both connection lists start as a lone null, so they are terminated even when
// the cell has no connections.
Cell::Cell(std::string cell_name, std::uint32_t rdfbits, int row, int col) : name(std::move(cell_name)) {
  cell.name = name.c_str();
  cell.rdfbits = rdfbits;
  cell.bme = &bme;
  bme.row = row;
  bme.col = col;
  bad.assign(8, 0);
  cell.bad_mux_lab_list = bad.data();
  cell.bad_mux_lab_list_size = static_cast<std::int32_t>(bad.size());
  cell.ilist = ilist.data();
  cell.olist = olist.data();
}

// New entries go in before the closing null. Inserting may move a vector's buffer, so the raw
// pointers are set again each time. The flags run parallel to olist but have no terminator.
void Cell::feeds(Cell& to, std::uint8_t flag) {
  olist.insert(olist.end() - 1, &to.cell);
  olist_flags.push_back(flag);
  cell.olist = olist.data();
  cell.olist_reads_self = olist_flags.data();
  to.ilist.insert(to.ilist.end() - 1, &cell);
  to.cell.ilist = to.ilist.data();
}

void Cell::legal_mcells(int columns, int index) {
  // Entry 0 is a zero filler and the values count from 1: four columns and index 1 give {0, 2, 2,
  // 2, 2}.
  legal.assign(static_cast<std::size_t>(columns) + 1, index + 1);
  legal[0] = 0;
  bme.legal_mcells = legal.data();
}

// The list borrows the cells, so the owning vector must outlive it.
std::vector<fit_cell*> cell_list(const std::vector<std::unique_ptr<Cell>>& cells) {
  std::vector<fit_cell*> list;
  for (const auto& c : cells) list.push_back(&c->cell);
  list.push_back(nullptr);
  return list;
}

}  // namespace olm_part
