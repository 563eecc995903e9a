// The oracle of the multi-level synthesis tests: the logic a network (or
// the compiler database, or the logic cells written back) gives its pins and
// storage elements, as functions of the cut points, with a reading of
// operators, terms and register positions of its own.
//
// A model lists its cut points (record ids: input and bidirectional pins,
// registers, latches, RAM segments, boundary cells and any the test names)
// and its observables: the data and output enable of every output pin, and
// the next state, clock and asynchronous value of every register and latch
// (clear: forced to 0 by a clear or by a load of 0; preset: forced to 1 by
// a preset or a load of 1; none, either or both per assignment), each
// keyed by the record the element was read from.  Two models are equal when
// every observable of the second has the first's value on every assignment
// of the cut points (all of them up to 16 points, seeded random ones
// beyond).  A register whose output polarity NOT push-back flipped is
// compared through the inversion.  Logic that reads a bidirectional pin
// (the pin, its tri-state buffer or its cell) reads the buffer's data while
// the buffer is enabled and the pin's cut point otherwise, as the chip does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct ddf;

namespace mls_eval {

enum class Kind { kPinData, kPinEnable, kNext, kClock, kClear, kPreset };

struct Key {
  Kind kind;
  std::int32_t src;
  auto operator<=>(const Key&) const = default;
};
std::string describe(const Key& key);

// The cut points' values of one assignment, by record id.
using Assignment = std::map<std::int32_t, bool>;

class Model {
 public:
  virtual ~Model() = default;
  virtual std::set<std::int32_t> cuts() const = 0;
  virtual std::vector<Key> keys() const = 0;
  // How many elements give the key (register twins give it more than once).
  virtual int count(const Key& key) const = 0;
  virtual void assign(const Assignment& values) = 0;
  virtual bool value(const Key& key, int occurrence) = 0;
  // Whether the assignment is one the design can be in (state bits of a
  // machine one-hot); comparisons skip the others.
  virtual bool admissible() { return true; }
  // Whether the key's value does not matter for this assignment: the next
  // state of a register whose asynchronous inputs hold its value.
  virtual bool dont_care(const Key&) { return false; }
  // The failures met while evaluating (a loop without cut, a record the
  // model cannot read); empty when none.
  virtual const std::vector<std::string>& errors() const = 0;
};

struct Options {
  // A register's clear or preset held active decides its output, and a
  // latch whose enable is 1 passes its data (off when comparing with the
  // database, whose oracle reads registers and latches as free inputs).
  bool storage_semantics = true;
  // Records cut wherever they are reached (loops the design closes).
  std::set<std::int32_t> extra_cuts;
  // A change to the part's description as the cells' oracle reads it (a
  // test altering the inversions the part forces on cell inputs).
  std::function<void(ddf&)> alter_device;
};

// Registers and latches read as free inputs, as the database's oracle reads them.
inline Options free_storage() {
  Options o;
  o.storage_semantics = false;
  return o;
}

// The network as it is now (a copy: later passes do not change it).
std::unique_ptr<Model> network_model(const Options& options = {});
// What decides a network model's values: two network models of one
// fingerprint give every observable the same value on every assignment, so
// they compare alike with any reference (while the database stands as it
// did).  Empty for the other models.
std::string fingerprint(const Model& model);
// The compiler database's primitives and equations, read by ls_oracle.
std::unique_ptr<Model> database_model(const Options& options = {});
// The logic cells (RDF records) written back, read by ls_oracle.
std::unique_ptr<Model> cell_model(const Options& options = {});

// The first difference of `now` from `reference`, described; empty when the
// two are equal.  Observables of `now` missing in `reference` are
// differences; the reference may have more (logic reduced away).
// Exhaustive up to `exhaustive_limit` cut points.
std::string compare(Model& reference, Model& now, int samples = 4096, int exhaustive_limit = 16);

// Every link of every node of the network names a node of the network;
// the first broken link described, empty when none.
std::string check_links();

}  // namespace mls_eval
