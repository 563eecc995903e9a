/*
 * Checks a routed design from three sides: the database's routing records against the architecture
 * file, the router's cells in memory against the element trees they own, and the records against
 * themselves after a write and a read. Problems are gathered as text and checking goes on, so an
 * empty result means that nothing was found. For the records, Maf indexes the architecture,
 * RecordCheck walks the record trees and fills an Image with the bits they set, and a final decode
 * reads the routing back from that image.
 */
#include "mux_route_check.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "database/db.h"
#include "genlib/app/ge_maf.h"
#include "mux/mux_internal.h"

namespace mux_route_check {
namespace {

constexpr int kPia = 4, kPiaInput = 21;
// The database's own words at the start of a record, which a read may change.
constexpr std::size_t kRecordHeader = 12;

// Declared apart from its definition because GCC does not accept the attribute on the definition
// itself. Text beyond 511 characters is cut.
std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char text[512];
  va_list args;
  va_start(args, f);
  std::vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

struct Entry {
  std::int32_t address, bits, setting;
  // Lets whole entry lists be compared with ==, which makes the order of the entries count as well
  // as their values.
  bool operator==(const Entry&) const = default;
};

// The MAF read as the checker needs it: elements by location and, per
// (driver, driven) pair, the bit entries that select the driver.
class Maf {
 public:
  // Builds the three lookup maps in one pass. The record is kept by reference and must outlive
  // this object.
  explicit Maf(const maf_record& m) : maf_(m) {
    for (int i = 0; i < m.num_elements; ++i) {
      const maf_element* e = m.elements[i];
      at_[{code(i), e->row, e->column, e->index}].push_back(i);
      for (int b = 0; b < e->num_bit_addresses && e->bit_addresses != nullptr; ++b) {
        const maf_bit_address& a = e->bit_addresses[b];
        // The slot comes from the entry itself, not from its position b, so one destination can
        // own several entries. A location of 8400916 gives slot 2, 3 select bits and setting 5.
        const int slot = static_cast<int>(a.bit_location >> 22);
        // A slot past the destination list would read beyond dests, so the entry is passed over.
        if (slot >= e->num_dests) continue;
        const int d = e->dests[slot];
        selects_[{i, d}].push_back({a.bit_address, static_cast<std::int32_t>((a.bit_location >> 12) & 0x3FFu),
                                    static_cast<std::int32_t>((a.bit_location >> 2) & 0x3FFu)});
        drivers_[d].insert(i);
      }
    }
  }
  int code(int element) const { return maf_.element_types[maf_.elements[element]->type_index].type; }
  int size() const { return maf_.num_elements; }
  std::string name(int element) const {
    const maf_element* e = maf_.elements[element];
    return format("%s (%d, %d, %d)", maf_.element_types[e->type_index].name, e->row, e->column, e->index);
  }
  // Elements at a record's location: its code, or a 2x2 multiplexer input
  // written as a LAB input when the 2x2 multiplexers are ignored.
  std::vector<int> at(int code, int row, int column, int index) const {
    std::vector<int> found;
    // For codes other than a LAB input the second lookup uses -1 as a code that is not expected to
    // match. Several elements can share one location, so the result is a list for the caller to
    // narrow down.
    for (int c : {code, code == kPia ? kPiaInput : -1}) {
      auto it = at_.find({c, row, column, index});
      if (it != at_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    }
    return found;
  }
  bool feeds(int from, int to) const {
    const maf_element* e = maf_.elements[from];
    for (int s = 0; s < e->num_dests; ++s)
      if (e->dests[s] == to) return true;
    return false;
  }
  // The shared empty list lets an unknown pair be answered by reference without adding it to the
  // map. Empty means that no bits select this driver, which Image::matches treats as not selected.
  const std::vector<Entry>& selects(int from, int to) const {
    static const std::vector<Entry> none;
    auto it = selects_.find({from, to});
    return it == selects_.end() ? none : it->second;
  }
  const std::set<int>& drivers(int to) const {
    static const std::set<int> none;
    auto it = drivers_.find(to);
    return it == drivers_.end() ? none : it->second;
  }

 private:
  const maf_record& maf_;
  std::map<std::tuple<int, int, int, int>, std::vector<int>> at_;
  std::map<std::pair<int, int>, std::vector<Entry>> selects_;
  std::map<int, std::set<int>> drivers_;
};

const db_mux_element* mux_rec(std::int32_t id) { return db_rec<db_mux_element>(id); }

std::vector<Entry> entries_of(std::int32_t bit_address_id) {
  std::vector<Entry> out;
  // A record without bit information gives an empty list, so callers can loop over the result or
  // compare it without a test of their own.
  if (bit_address_id == DB_NO_ID) return out;
  const db_bit_address* b = db_rec<db_bit_address>(bit_address_id);
  for (int i = 0; i < b->count; ++i) {
    const db_bit_address_entry& e = db_tail<db_bit_address_entry>(b)[i];
    out.push_back({e.bit_address, e.bits, e.setting});
  }
  return out;
}

std::string where(std::int32_t id) {
  const db_mux_element* r = mux_rec(id);
  return format("record %d (code %d at %d, %d, %d)", id, r->info_type, r->info_row, r->info_column,
                r->info_index);
}

// The configuration bits the records set, with every conflict reported.
class Image {
 public:
  void set(const Entry& e, std::vector<std::string>& problems) {
    for (int j = 0; j < e.bits; ++j) {
      // The most significant bit sits at the lowest address: 3 bits with setting 5 give 1, 0, 1.
      // In fields wider than 31 bits the leading positions are 0, which keeps the shift at 30 or
      // less; with 40 bits, j = 0 to 8 are 0 and j = 9 shifts by 30.
      const int value = j < e.bits - 31 ? 0 : (e.setting >> (e.bits - 1 - j)) & 1;
      // emplace leaves an existing bit alone, so the first value stays in the image. Two records
      // may set the same bit as long as they agree.
      auto [it, fresh] = bits_.emplace(e.address + j, value);
      if (!fresh && it->second != value) problems.push_back(format("bit %d is set both ways", e.address + j));
    }
  }
  bool matches(const std::vector<Entry>& entries) const {
    for (const Entry& e : entries)
      for (int j = 0; j < e.bits; ++j) {
        const int value = j < e.bits - 31 ? 0 : (e.setting >> (e.bits - 1 - j)) & 1;
        // A bit that no record set reads as 0. A driver whose setting is 0 therefore matches an
        // untouched image as well.
        auto it = bits_.find(e.address + j);
        if ((it == bits_.end() ? 0 : it->second) != value) return false;
      }
    // Without this test a pair with no entries would pass the loops unchecked and count as
    // selected.
    return !entries.empty();
  }

 private:
  std::map<long, int> bits_;
};

// Good for a single run, since the maps, the image and the problems pile up in the members. A part
// of 0 takes in the records of all parts.
class RecordCheck {
 public:
  RecordCheck(const maf_record& maf, std::int32_t part) : maf_(maf), part_(part) {}

  std::vector<std::string> run() {
    collect();
    // Trees are walked from their roots, with no parent record and no parent element. decode comes
    // last because it needs the finished image and the element maps that resolve fills.
    for (std::int32_t root : roots_) resolve(root, DB_NO_ID, -1);
    check_links();
    decode();
    return problems_;
  }

 private:
  void collect() {
    for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0;
         id = db_find_next_record(id, DBRT_MUX_ELEMENT)) {
      if (part_ != 0 && mux_rec(id)->part != part_) continue;
      records_.push_back(id);
    }
    std::set<std::int32_t> children;
    for (std::int32_t id : records_) {
      const db_mux_element* r = mux_rec(id);
      for (int i = 0; i < r->count; ++i) {
        const std::int32_t child = db_tail<std::int32_t>(r)[i];
        // The validity test has to come before db_ptr, which is used here to read the record's
        // type.
        if (!db_is_valid_record(child) || db_ptr(child)->type != DBRT_MUX_ELEMENT) {
          // A child named a second time, by another record or by the same one, fails the insert
          // and is reported as having two parents.
          problems_.push_back(where(id) + format(": destination %d is no MUX_ELEMENT record", child));
        } else if (!children.insert(child).second) {
          problems_.push_back(where(child) + ": two parents");
        }
      }
    }
    // Whatever no record names as a destination starts a tree.
    for (std::int32_t id : records_)
      if (!children.count(id)) roots_.push_back(id);
  }

  // The element of a record: at its location and fed by its parent's
  // element; at a root, the one a single driver's bits select, if any.
  int element_of(std::int32_t id, int parent_element) {
    const db_mux_element* r = mux_rec(id);
    std::vector<int> found = maf_.at(r->info_type, r->info_row, r->info_column, r->info_index);
    // Knowing the parent's element removes those at the same location that it does not feed.
    if (parent_element >= 0) std::erase_if(found, [&](int e) { return !maf_.feeds(parent_element, e); });
    // If several are still left, the record's own bits decide: an element stays when some driver
    // of it is selected by exactly these entries. If that still leaves more than one, the first is
    // taken.
    if (found.size() > 1 && r->bit_address_info != DB_NO_ID) {
      const std::vector<Entry> bits = entries_of(r->bit_address_info);
      std::erase_if(found, [&](int e) {
        for (int s : maf_.drivers(e))
          if (maf_.selects(s, e) == bits) return false;
        return true;
      });
    }
    if (found.empty()) {
      problems_.push_back(where(id) + (parent_element >= 0
                                           ? ": not a destination of " + maf_.name(parent_element)
                                           : std::string(": no such routing element")));
      return -1;
    }
    return found.front();
  }

  // Goes down a record tree, parent before child, tying each record to an element. Where no
  // element is found, e is -1 and the children are looked up by location alone, but their source
  // cell is still checked against the parent record.
  void resolve(std::int32_t id, std::int32_t parent, int parent_element) {
    const int e = element_of(id, parent_element);
    const db_mux_element* r = mux_rec(id);
    if (r->info_type == kPia || r->info_type == kPiaInput) {
      if (r->bit_address_info == DB_NO_ID) problems_.push_back(where(id) + ": a LAB input without bits");
    }
    if (r->count > 0 && r->used_as != 0)
      problems_.push_back(where(id) + ": a use on a record that is no leaf");
    // The bits go into the image even if the record matched no element, so that conflicts with
    // other records still show.
    for (const Entry& x : entries_of(r->bit_address_info)) image_.set(x, problems_);
    if (parent != DB_NO_ID) check_source(id, parent);
    if (e >= 0) {
      // An element may belong to one record; the map keeps the first and the message names both.
      if (auto [it, fresh] = record_of_.emplace(e, id); !fresh)
        problems_.push_back(maf_.name(e) + format(": records %d and %d", it->second, id));
      parent_of_[e] = parent_element;
      if (parent_element >= 0 && entries_of(r->bit_address_info) != maf_.selects(parent_element, e))
        problems_.push_back(where(id) + ": its bits are not the architecture's for " +
                            maf_.name(parent_element));
      // A root has no parent record to compare with, but its bits still say that something drives
      // it. decode then demands exactly one selected driver without knowing which.
      if (parent_element < 0 && r->bit_address_info != DB_NO_ID) rooted_with_bits_.insert(e);
    }
    for (int i = 0; i < r->count; ++i) resolve(db_tail<std::int32_t>(mux_rec(id))[i], id, e);
  }

  // A child carries its parent's cell, or another cell whose RDF links to it.
  void check_source(std::int32_t id, std::int32_t parent) {
    const std::int32_t rdf = mux_rec(id)->source_rdf;
    if (rdf == mux_rec(parent)->source_rdf) return;
    // The tests run from left to right: the RDF has to be a valid record of the right type before
    // its mux link is read. That link must lead back to this very record, which is how a tree
    // passes from one cell to another.
    const bool takes_over = rdf != 0 && db_is_valid_record(rdf) && db_ptr(rdf)->type == DBRT_RDF &&
                            db_rec<db_rdf>(rdf)->mux == id;
    if (!takes_over)
      problems_.push_back(where(id) + format(": cell RDF %d under RDF %d", rdf, mux_rec(parent)->source_rdf));
  }

  // The opposite direction of check_source: starting from the cells, a linked record must name the
  // same cell as its source. Links into another part are ignored when a part was given.
  void check_links() {
    for (std::int32_t rdf = db_find_next_record(0, DBRT_RDF); rdf != 0;
         rdf = db_find_next_record(rdf, DBRT_RDF)) {
      const std::int32_t id = db_rec<db_rdf>(rdf)->mux;
      if (id == DB_NO_ID) continue;
      if (!db_is_valid_record(id) || db_ptr(id)->type != DBRT_MUX_ELEMENT) {
        problems_.push_back(format("RDF %d links to %d, no MUX_ELEMENT record", rdf, id));
      } else if ((part_ == 0 || mux_rec(id)->part == part_) && mux_rec(id)->source_rdf != rdf) {
        problems_.push_back(format("RDF %d links to ", rdf) + where(id) + " of another cell");
      }
    }
  }

  // Every element selects, in the image, the driver its record's tree says.
  void decode() {
    // Goes through the elements of the architecture, not just those with records, so that bits
    // which switch on an element nobody recorded are found too.
    for (int e = 0; e < maf_.size(); ++e) {
      std::vector<int> selected;
      for (int s : maf_.drivers(e))
        if (image_.matches(maf_.selects(s, e))) selected.push_back(s);
      auto rec = record_of_.find(e);
      if (rec == record_of_.end()) {
        if (!selected.empty())
          problems_.push_back(maf_.name(e) + ": selects " + maf_.name(selected.front()) +
                              " without a record");
        continue;
      }
      const int parent = parent_of_[e];
      // Under a known parent, that parent must be the one driver selected; a second match is as
      // wrong as none.
      if (parent >= 0 && (selected.size() != 1 || selected.front() != parent))
        problems_.push_back(where(rec->second) +
                            format(": the bits select %zu drivers, not its parent alone", selected.size()));
      // A root without bits, such as the start of a tree, is under no such demand.
      if (parent < 0 && rooted_with_bits_.count(e) && selected.size() != 1)
        problems_.push_back(where(rec->second) + format(": the bits select %zu drivers", selected.size()));
    }
  }

  Maf maf_;
  std::int32_t part_;
  std::vector<std::int32_t> records_, roots_;
  // Keyed by element number: the record found there, and below it the parent's element, or -1 at a
  // root.
  std::map<int, std::int32_t> record_of_;
  std::map<int, int> parent_of_;
  std::set<int> rooted_with_bits_;
  Image image_;
  std::vector<std::string> problems_;
};

std::string cell_name(const MUX_CELL_CLASS* c) {
  return format("cell %d (%s)", c->id,
                c->fitter_cell != nullptr && c->fitter_cell->name != nullptr ? c->fitter_cell->name : "?");
}

// Walks a driver cell's tree; every element must carry the cell or one of
// its pin twins, and belong to no other cell's tree.
void walk(const MUX_CELL_CLASS* cell, const MUX_ROUTING_ELEMENT_CLASS* e,
          std::map<const MUX_ROUTING_ELEMENT_CLASS*, const MUX_CELL_CLASS*>& owner,
          std::vector<std::string>& problems) {
  // emplace marks the element as visited. A second visit is reported and not followed further,
  // which also ends the recursion if the destinations form a loop.
  if (auto [it, fresh] = owner.emplace(e, cell); !fresh) {
    problems.push_back(std::string(e->get_name()) + ": in the trees of " + cell_name(it->second) + " and " +
                       cell_name(cell));
    return;
  }
  // The null test matters for the second half as well: without it an element with no cell would
  // equal a missing mcell_output_dual and pass as a twin.
  const bool twin =
      e->cell != nullptr && (e->cell->parent_cell == cell || e->cell == cell->mcell_output_dual);
  if (e->cell != cell && !twin)
    problems.push_back(std::string(e->get_name()) + ": carries " +
                       (e->cell ? cell_name(e->cell) : "no cell") + " in the tree of " + cell_name(cell));
  for (int i = 0; i < e->cell_dests.size(); ++i) walk(cell, e->cell_dests.array[i], owner, problems);
}

}  // namespace

std::vector<std::string> check_records(const maf_record& maf, std::int32_t part) {
  return RecordCheck(maf, part).run();
}

// Works in two passes over the cells. The first fills owner with the trees of all driver cells,
// and the second looks destinations up in it, so they cannot be merged: a destination may lie in a
// tree that is walked later.
std::vector<std::string> check_routed_cells() {
  std::vector<std::string> problems;
  if (mux_cell_list == nullptr) return {"no router cells"};
  std::map<const MUX_ROUTING_ELEMENT_CLASS*, const MUX_CELL_CLASS*> owner;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[k];
    if (c->routing_element == nullptr) {
      problems.push_back(cell_name(c) + ": not placed");
      continue;
    }
    // The pins are compared only where the element has a pin number above 0.
    if (c->routing_element->vpin > 0 && c->fitter_cell->pin != c->routing_element->vpin)
      problems.push_back(cell_name(c) +
                         format(": pin %d, routed at %d", c->fitter_cell->pin, c->routing_element->vpin));
    for (int i = 0; i < c->dests.size(); ++i)
      if (c->dests.array[i]->routing_element == nullptr)
        problems.push_back(cell_name(c) + format(": destination %d not reached", i));
    if (c->is_driver_cell()) walk(c, c->routing_element, owner, problems);
  }
  // The router's "reached" is checked, not trusted: the element a
  // destination names lies in its source's tree, in the destination's LAB.
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[k];
    if (c->routing_element == nullptr || !c->is_driver_cell()) continue;
    for (int i = 0; i < c->dests.size(); ++i) {
      const MUX_CELL_DESTINATION_CLASS* d = c->dests.array[i];
      const MUX_ROUTING_ELEMENT_CLASS* e = d->routing_element;
      // Already reported as not reached in the first pass.
      if (e == nullptr) continue;
      const auto in = owner.find(e);
      // Fails both for an element in no tree and for one in the tree of another cell.
      if (in == owner.end() || in->second != c)
        problems.push_back(cell_name(c) + format(": destination %d reached at ", i) + e->get_name() +
                           ", outside the cell's tree");
      // A negative LAB on the destination means that it asks for no particular one.
      if (d->get_lab() >= 0 && e->get_lab() != d->get_lab())
        problems.push_back(cell_name(c) + format(": destination %d in LAB %d reached in LAB %d", i, d->get_lab(),
                                                 e->get_lab()));
    }
  }
  return problems;
}

// Copies the bytes of the routing and bit address records by id, so that they can still be
// compared once the database has been closed.
std::map<std::int32_t, std::vector<std::uint8_t>> router_records() {
  std::map<std::int32_t, std::vector<std::uint8_t>> out;
  for (std::int32_t type : {DBRT_MUX_ELEMENT, DBRT_BIT_ADDRESS})
    for (std::int32_t id = db_find_next_record(0, type); id != 0; id = db_find_next_record(id, type)) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(db_ptr(id));
      // The first 12 bytes are left out, as they may differ after a read without the content
      // having changed. The size from db_record_size is counted from the start of the record,
      // header included.
      out[id].assign(bytes + kRecordHeader, bytes + db_record_size(id));
    }
  return out;
}

std::vector<std::string> check_round_trip(const std::string& path) {
  // Has to come before db_end, because the comparison needs the contents from before the reload.
  // After a successful call the database in memory is the one read back from path.
  const auto before = router_records();
  if (!db_write_database(path.c_str())) return {"the database could not be written"};
  db_end();
  db_begin();
  if (!db_read_database(path.c_str())) return {"the database could not be read back"};
  const auto after = router_records();
  std::vector<std::string> problems;
  // The loop below goes over the old records and would not notice additional ones; the count does.
  if (after.size() != before.size())
    problems.push_back(format("%zu router records, %zu read back", before.size(), after.size()));
  for (const auto& [id, bytes] : before) {
    auto it = after.find(id);
    if (it == after.end() || it->second != bytes)
      problems.push_back(format("record %d differs after a write and a read", id));
  }
  return problems;
}

std::string text(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += p + "\n";
  return out;
}

}  // namespace mux_route_check
