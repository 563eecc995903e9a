// The tests' placer (see qls_place.h).

#include "qls_place.h"

#include <vector>

#include "database/db.h"

namespace qls_place {

namespace {

// kDedicated is two bits and is compared whole, so a mask with just 0x4 set is not a dedicated
// input.
constexpr std::uint32_t kCell = 0x10, kIo = 0x80, kDedicated = 0x5;

// A global function of an input and the mask bit of the dedicated inputs
// that carry it.
struct Function {
  std::uint32_t rdf_bit, mask_bit;
};
// Searched from the top, so an input with several function bits tries its clock pin first. A new
// row's mask bit must also go into kAnyFunction, or plain inputs would take those pins early.
constexpr Function kFunctions[] = {{RDFCLK, 0x8},
                                   {RDFGLCLR_SOURCE, 0x04000000},
                                   {RDFGLPRE_SOURCE, 0x08000000},
                                   {RDFGLOE_SOURCE, 0x02000000},
                                   {RDFGLALOAD_SOURCE, 0x40000000}};
constexpr std::uint32_t kAnyFunction = 0x8 | 0x04000000 | 0x08000000 | 0x02000000 | 0x40000000;

class Placer {
 public:
  explicit Placer(const ddf& d)
      : d_(d), vpin_used_(static_cast<std::size_t>(d.hdr.VPNum) + 1, 0),
        mc_used_(static_cast<std::size_t>(d.hdr.TotalMC) + 1, 0), mc_reserved_(mc_used_) {}

  // A wanted vpin overrides mc and lab, and mc counts only for a buried cell. Returns the empty
  // string on success, also for an expander, which is left as it was.
  std::string place(std::int32_t id, const Want& want) {
    db_rdf* r = db_rec<db_rdf>(id);
    if (r->more_bits & DB_RDF_EXP) return "";
    const bool macrocell = (r->rdf_bits & RDFMC) != 0;
    const bool pinned = (r->rdf_bits & (RDFPIN | RDFOUT)) != 0;
    int v = 0;
    if (want.vpin != 0) {
      v = want.vpin;
    } else if (macrocell && !pinned) {
      return want.mc != 0 ? put(r, 0, want.mc) : buried(r, want.lab);
    } else if (macrocell) {
      v = first([&](const ddf_vp& p) { return (p.mask & (kCell | kIo)) == (kCell | kIo) && !mc_taken(p.mc); }, want.lab);
    } else {
      v = input_pin(r->rdf_bits, want.lab);
    }
    if (v <= 0 || v > d_.hdr.VPNum) return "no place for " + cell_name(id);
    // A cell without a macrocell passes 0 here, which tells put() to reserve the pin's macrocell.
    return put(r, v, macrocell ? d_.vp[v].mc : 0);
  }

 private:
  template <class Fits>
  int first(const Fits& fits, int lab) const {
    for (int v = 1; v <= d_.hdr.VPNum; ++v)
      if (!vpin_used_[static_cast<std::size_t>(v)] && (lab == 0 || d_.vp[v].lab == lab) && fits(d_.vp[v])) return v;
    return 0;
  }
  // Numbers outside 1..TotalMC count as taken, so a pin with no macrocell is never offered to a
  // cell that needs one.
  bool mc_taken(int m) const {
    return m <= 0 || m > d_.hdr.TotalMC || mc_used_[static_cast<std::size_t>(m)] || mc_reserved_[static_cast<std::size_t>(m)];
  }

  // Each search runs only if the one before found nothing: a pin of the input's own function, a
  // dedicated pin with no function, any dedicated pin, then an I/O pin. A clock input thus still
  // gets a place when no free pin has 0x8. The lab limits just the I/O search.
  int input_pin(std::uint32_t bits, int lab) const {
    for (const Function& f : kFunctions)
      if (bits & f.rdf_bit)
        if (int v = first([&](const ddf_vp& p) { return (p.mask & f.mask_bit) && (p.mask & kDedicated) == kDedicated; }, 0))
          return v;
    if (int v = first([](const ddf_vp& p) { return (p.mask & kDedicated) == kDedicated && !(p.mask & (kCell | kAnyFunction)); }, 0))
      return v;
    if (int v = first([](const ddf_vp& p) { return (p.mask & kDedicated) == kDedicated && !(p.mask & kCell); }, 0)) return v;
    return first([&](const ddf_vp& p) { return (p.mask & kIo) && !mc_taken(p.mc); }, lab);
  }

  // Scans the pins directly instead of through first(), because the cell needs the macrocell and
  // not the pin; pin is stored as 0.
  std::string buried(db_rdf* r, int lab) {
    for (int v = 1; v <= d_.hdr.VPNum; ++v) {
      const ddf_vp& p = d_.vp[v];
      if ((p.mask & kCell) && !mc_taken(p.mc) && (lab == 0 || p.lab == lab)) return put(r, 0, p.mc);
    }
    return "no macrocell for a buried cell";
  }

  // Marks the place as used before writing it to the record, so later searches pass over it.
  // Either number may be 0, for a buried cell or an input.
  std::string put(db_rdf* r, int v, int m) {
    if (v > 0) {
      vpin_used_[static_cast<std::size_t>(v)] = 1;
      // An input on an I/O pin keeps the pin's macrocell from buried cells.
      if (m == 0 && d_.vp[v].mc > 0 && d_.vp[v].mc <= d_.hdr.TotalMC) mc_reserved_[static_cast<std::size_t>(d_.vp[v].mc)] = 1;
    }
    if (m > 0 && m <= d_.hdr.TotalMC) mc_used_[static_cast<std::size_t>(m)] = 1;
    r->pin = v;
    r->mc = m;
    r->mode_bits |= DB_RDF_LEGALLY_PLACED;
    return "";
  }

  const ddf& d_;
  std::vector<char> vpin_used_, mc_used_, mc_reserved_;
};

// Falls back to the instance name when the node has no symbol, and gives an empty string for an
// invalid id or a node without a symbol table.
std::string node_name(std::int32_t id) {
  if (id <= DB_FIRST_ID || !db_is_valid_record(id)) return "";
  const db_node* n = db_rec<db_node>(id);
  const std::uint32_t reference = n->symbol != 0 ? n->symbol : n->instance_name;
  char name[1025] = "";
  if (reference != 0 && n->h.symbol_table != 0) db_get_string(name, id, reference);
  return name;
}

}  // namespace

std::string place(std::int32_t part, const ddf& device, const std::map<std::int32_t, Want>& wants) {
  Placer placer(device);
  // Wanted cells go in ascending record id, before free cells can take their places. The first
  // failure ends the run, and cells already placed keep their places.
  for (const auto& [id, want] : wants)
    if (std::string e = placer.place(id, want); !e.empty()) return e;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;)
    if (wants.find(r) == wants.end())
      if (std::string e = placer.place(r, Want{}); !e.empty()) return e;
  return "";
}

std::string cell_name(std::int32_t rdf) {
  const db_rdf* r = db_rec<db_rdf>(rdf);
  std::string name = node_name(r->pin_id);
  return name.empty() ? node_name(r->reg_id) : name;
}

std::int32_t cell_named(std::int32_t part, const std::string& name) {
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;)
    if (cell_name(r) == name) return r;
  return 0;
}

}  // namespace qls_place
