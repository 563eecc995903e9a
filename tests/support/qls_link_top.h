// A top level made record by record in the current compiler database, and
// subdesign netlists made through the SNF library: the designs that the
// functional SNF extractor's and the linker's tests, the linker's fuzz
// target and its benchmark work on without compiling anything.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/db.h"
#include "snfaccss/sna.h"

namespace qls_link {

// Records of a top level: one NET_DESC over every id, one SYMBOLS record
// holding every name.
class Top {
 public:
  Top() {
    const std::int32_t d = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
    std::strcpy(db_rec<db_net_desc>(d)->net_name, "top");
    db_rec<db_net_desc>(d)->first_record = DB_FIRST_ID;
    db_rec<db_net_desc>(d)->record_count = DB_MAX_ID;
    symbols_ = db_malloc_record(DBRT_SYMBOLS, sizeof(db_symbols) + kBytes);
    db_rec<db_symbols>(symbols_)->length = kBytes;
  }

  // A string of the symbol table; its offset.
  std::uint32_t text(const std::string& s) {
    char* pool = db_tail<char>(db_rec<db_symbols>(symbols_));
    std::memcpy(pool + next_, s.c_str(), s.size() + 1);
    const std::uint32_t at = next_;
    next_ += static_cast<std::uint32_t>(s.size() + 1);
    return at;
  }
  // Names a node record (a pin, a primitive, a state) of the design.
  std::int32_t name(std::int32_t id, const std::string& name) {
    db_ptr(id)->symbol_table = symbols_;
    if (!name.empty()) db_rec<db_node>(id)->symbol = text(name);
    return id;
  }
  std::int32_t record(int type, std::uint32_t size) {
    const std::int32_t id = db_malloc_record(type, size);
    db_ptr(id)->symbol_table = symbols_;
    return id;
  }
  std::int32_t pin(int type, const std::string& name, std::int32_t source = 0) {
    const std::int32_t id = record(type, sizeof(db_pin));
    db_rec<db_pin>(id)->n.symbol = text(name);
    db_rec<db_pin>(id)->source[0] = source;
    return id;
  }
  std::int32_t gate(int type, const std::vector<std::int32_t>& sources, const std::string& name = "") {
    const std::uint32_t size = static_cast<std::uint32_t>(std::max<std::int32_t>(
        db_record_info_array[type].size, static_cast<std::int32_t>(DB_SOURCE_OFFSET + 4 * sources.size())));
    const std::int32_t id = record(type, size);
    for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
    if (!name.empty()) db_rec<db_node>(id)->symbol = text(name);
    return id;
  }
  // An instance of a subdesign; its port records follow with ports().
  std::int32_t instance(const std::string& subdesign, const std::string& name) {
    const std::int32_t id = record(DBRT_SUB_NET, sizeof(db_sub_net));
    auto* s = db_rec<db_sub_net>(id);
    std::strncpy(s->net_name, subdesign.c_str(), sizeof s->net_name - 1);
    s->net_id = ++net_id_;
    if (!name.empty()) s->instance_name = text(name);
    return id;
  }
  std::int32_t port(int type, const std::string& name, std::int32_t source = 0) {
    const std::int32_t id = record(type, sizeof(db_port));
    db_rec<db_port>(id)->port_name = text(name);
    db_rec<db_port>(id)->source[0] = source;
    db_rec<db_port>(id)->n.net_id = net_id_;
    return id;
  }
  std::int32_t list(int type, const std::vector<std::int32_t>& members, const std::string& name = "") {
    const bool group = type != DBRT_CONNECTED_PINS;
    const std::uint32_t head = group ? sizeof(db_group) : sizeof(db_connected_pins);
    const std::int32_t id = record(type, head + 4 * static_cast<std::uint32_t>(members.size() + 1));
    auto* tail = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(db_ptr(id)) + head);
    for (std::size_t k = 0; k < members.size(); ++k) tail[k] = members[k];
    if (group) {
      db_rec<db_group>(id)->count = static_cast<std::int32_t>(members.size() + 1);
      if (!name.empty()) db_rec<db_group>(id)->symbol = text(name);
    } else {
      db_rec<db_connected_pins>(id)->cnt = static_cast<std::int32_t>(members.size());
    }
    return id;
  }

 private:
  static constexpr std::int32_t kBytes = 1 << 20;
  std::int32_t symbols_ = 0;
  std::uint32_t next_ = 1;
  std::int32_t net_id_ = 100;
};

// A subdesign netlist being made: pins and logic with names, written as
// a netlist of the type given.
class Subdesign {
 public:
  explicit Subdesign(const std::string& path) : path_(path) {
    ok_ = sna_create_snf(path.c_str(), 0, 0, &h_, nullptr) == SNA_OK && sna_begin_read(h_) == SNA_OK &&
          sna_begin_edit(h_) == SNA_OK;
  }
  ~Subdesign() {
    if (h_ == SNA_NO_HANDLE) return;
    sna_end_edit(h_);
    sna_end_read(h_);
    sna_unload_snf(h_);
  }
  Subdesign(const Subdesign&) = delete;
  Subdesign& operator=(const Subdesign&) = delete;

  std::uint32_t node(std::uint8_t type, std::uint8_t attribute) {
    std::uint32_t n = 0;
    ok_ = ok_ && sna_add_node(&n, type, attribute, 0, h_) == SNA_OK;
    return n;
  }
  // A name "hierarchy" + "symbol" of node n (hierarchy "" for none).
  void name(std::uint32_t n, const std::string& hierarchy, const std::string& symbol) {
    std::uint16_t index = 0;
    std::uint32_t hier = 0, sym = 0;
    // Each hierarchy string is stored once.
    if (auto known = hierarchies_.find(hierarchy); known != hierarchies_.end()) {
      hier = known->second;
    } else if (!hierarchy.empty()) {
      ok_ = ok_ && sna_add_hierarchy(hierarchy.c_str(), &index, &hier, h_) == SNA_OK;
      hierarchies_[hierarchy] = hier;
    }
    ok_ = ok_ && sna_add_symbol(symbol.c_str(), &sym, h_) == SNA_OK;
    ok_ = ok_ && sna_add_name(n, hier, sym, h_) == SNA_OK;
  }
  std::uint32_t input(const std::string& pin) {
    const std::uint32_t n = node(SNF_NODE_INOUT, SNF_ATTR_INPUT);
    name(n, "", pin);
    return n;
  }
  // A device of type driving a new node from the inputs; the node.
  std::uint32_t device(std::uint32_t type, const std::vector<std::uint32_t>& inputs, std::uint8_t node_type = SNF_NODE_OUTPUT,
                       std::uint8_t attribute = SNF_ATTR_BURIED) {
    const std::uint32_t n = node(node_type, attribute);
    std::vector<std::uint32_t> pins{n};
    pins.insert(pins.end(), inputs.begin(), inputs.end());
    const std::uint32_t delay = 0;
    std::uint32_t d = 0;
    ok_ = ok_ && sna_add_device(type, 1, &delay, static_cast<std::uint32_t>(pins.size()), pins.data(), &d, h_) == SNA_OK;
    if (snf_node* rec = ok_ ? sna_map_node(n, h_) : nullptr; rec != nullptr) rec->device = d;
    return n;
  }
  std::uint32_t output(const std::string& pin, std::uint32_t source) {
    const std::uint32_t n = device(SNF_WIRE, {source}, SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT);
    name(n, "", pin);
    return n;
  }
  // Writes the netlist; false when anything failed.
  bool write(int type) {
    ok_ = ok_ && sna_set_snf_type(type, h_) == SNA_OK && sna_write_snf(path_.c_str(), h_) == SNA_OK;
    return ok_;
  }
  sna_handle handle() const { return h_; }

 private:
  std::string path_;
  sna_handle h_ = SNA_NO_HANDLE;
  bool ok_ = false;
  std::map<std::string, std::uint32_t> hierarchies_;
};

}  // namespace qls_link
