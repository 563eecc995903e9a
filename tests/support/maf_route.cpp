/*
 * Turns the architecture file's destination lists round into a list of sources per destination,
 * and uses it to read configuration bits back into routing. The constructor parses and inverts
 * once; field, settings and selected then look in sources_, and driver repeats selected hop by
 * hop. Callers need error() to be empty first: after a failed load sources_ has no entries and its
 * at() calls throw.
 */
#include "maf_route.h"

#include <algorithm>

#include "genlib/ge_devio.h"

namespace maf_route {

Routing::Routing(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) {
    error_ = "cannot read " + path;
    return;
  }
  if (ge_parse_maf(&maf_, bytes.data(), bytes.size(), 1, 0) != 0) {
    error_ = path + " is not a routing architecture file";
    return;
  }
  // bit_location: destination slot << 22 | select bits << 12 | setting << 2.
  sources_.resize(static_cast<std::size_t>(maf_.num_elements));
  for (int s = 0; s < maf_.num_elements; ++s) {
    const maf_element& e = *maf_.elements[s];
    for (int k = 0; k < e.num_dests && k < e.num_bit_addresses; ++k) {
      const maf_bit_address& a = e.bit_addresses[k];
      // A bit_location of 12308 unpacks as 12308 >> 12 = 3 select bits and (12308 >> 2) & 0x3FF =
      // 5 as the setting.
      sources_[static_cast<std::size_t>(e.dests[k])].push_back(
          {s, a.bit_address, static_cast<int>((a.bit_location >> 12) & 0x3FF),
           (a.bit_location >> 2) & 0x3FF});
    }
  }
}

Routing::~Routing() { ge_close_maf(&maf_); }

int Routing::code(int element) const { return maf_.element_types[maf_.elements[element]->type_index].type; }

// The scan goes up by element number, so the lowest match wins; index has no wildcard.
int Routing::find(int c, int row, int column, int index) const {
  for (int e = 0; e < maf_.num_elements; ++e) {
    const maf_element& x = *maf_.elements[e];
    if (code(e) == c && (row < 0 || x.row == row) && (column < 0 || x.column == column) && x.index == index)
      return e;
  }
  return -1;
}

std::string Routing::name(int e) const {
  const maf_element& x = *maf_.elements[e];
  return std::string(maf_.element_types[x.type_index].name) + " row " + std::to_string(x.row) + " column " +
         std::to_string(x.column) + " index " + std::to_string(x.index);
}

// The first source stands for all of them, which holds while an element's sources share one select
// field.
Routing::Field Routing::field(int element) const {
  const std::vector<Source>& in = sources_.at(static_cast<std::size_t>(element));
  if (in.empty()) return {};
  return {in.front().address, in.front().bits};
}

std::vector<std::pair<int, unsigned>> Routing::settings(int element) const {
  std::vector<std::pair<int, unsigned>> out;
  for (const Source& s : sources_.at(static_cast<std::size_t>(element))) out.emplace_back(s.element, s.setting);
  return out;
}

int Routing::selected(int element, const std::function<int(std::int64_t)>& bit, std::string* why) const {
  const std::vector<Source>& in = sources_.at(static_cast<std::size_t>(element));
  if (in.empty()) return -1;
  std::vector<int> taken;
  unsigned held = 0;
  for (const Source& s : in) {
    unsigned v = 0;
    // Bits 1, 0, 1 at rising addresses take v through 1, 2 and 5.
    for (int k = 0; k < s.bits; ++k) v = v << 1 | static_cast<unsigned>(bit(s.address + k) & 1);
    held = v;
    if (v == s.setting) taken.push_back(s.element);
  }
  if (taken.size() == 1) return taken.front();
  *why = name(element) + (taken.empty() ? " selects none of its sources (select " + std::to_string(held) + ")"
                                        : " selects " + std::to_string(taken.size()) + " sources");
  return -1;
}

int Routing::driver(int element, const std::vector<int>& ends, const std::function<int(std::int64_t)>& bit,
                    std::string* why) const {
  // The hop limit ends the walk when the selections form a loop.
  for (int e = element, hops = 0; e >= 0 && hops <= maf_.num_elements; ++hops) {
    if (std::find(ends.begin(), ends.end(), code(e)) != ends.end()) return e;
    const int next = selected(e, bit, why);
    // selected stays silent on an element without sources, so the reason is added here; this
    // relies on *why being empty on entry.
    if (next < 0 && why->empty()) *why = name(e) + " has no source";
    e = next;
  }
  return -1;
}

}  // namespace maf_route
