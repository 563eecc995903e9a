// Support of the SNF library's tests: a fixture that records the library's
// messages and frees every netlist after each test, a builder of netlists
// by name, the netlist shaped like a fitted chip that the round-trip tests
// write and read, and a writer of the file layouts of versions 1 to 10 fed
// from readable descriptions (the library itself writes only version 10).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "genlib/ge_crc.h"
#include "msgw/tests/msg_test_support.h"
#include "snfaccss/sna.h"
#include "snfaccss/sna_internal.h"
#include "support/qls_testutil.h"

namespace sna_test {

// --- The fixture -------------------------------------------------------------------------------

class SnaTest : public ::testing::Test {
 public:
  void TearDown() override {
    EXPECT_EQ(sna_cleanup(), SNA_OK);
    EXPECT_EQ(sna_total_mem, 0) << "the library still holds memory";
  }

  std::string file(const std::string& name) const { return dir_.file(name); }

  // The internal errors shown since the last call, each by the text of its
  // message (the "%s ..." part after the operation name).
  std::vector<std::string> take_messages() {
    std::vector<std::string> texts;
    for (const auto& box : shell_.rec.boxes) texts.push_back(box.text);
    shell_.rec.boxes.clear();
    return texts;
  }
  // True when exactly one message was shown and it contains text.
  bool one_message(const std::string& text) {
    const std::vector<std::string> texts = take_messages();
    return texts.size() == 1 && texts[0].find(text) != std::string::npos;
  }

  qls_test::TempDir dir_;
  msg_test::Shell shell_{false};
};

// Fragments of the library's message texts, by message.
inline constexpr const char* kInconsistent = "tables disagree";  // I-27-2
inline constexpr const char* kBadHandle = "not in use";          // I-27-3
inline constexpr const char* kOutOfRange = "out of range";       // I-27-4
inline constexpr const char* kTooMany = "too many readers";      // I-27-5
inline constexpr const char* kFilesFull = "too many simulator";  // I-27-6
inline constexpr const char* kNoLock = "does not hold";          // I-27-7
inline constexpr const char* kReading = "already holds";         // I-27-8

// --- Building netlists -------------------------------------------------------------------------

// A netlist being built under the edit lock, with names by text.
class Builder {
 public:
  explicit Builder(const std::string& path, std::uint16_t node_size = 0, std::uint16_t device_size = 0) {
    EXPECT_EQ(sna_create_snf(path.c_str(), node_size, device_size, &h, nullptr), SNA_OK);
    EXPECT_EQ(sna_begin_read(h), SNA_OK);
    EXPECT_EQ(sna_begin_edit(h), SNA_OK);
  }
  // Takes over a handle that already holds the edit lock.
  explicit Builder(sna_handle handle) : h(handle) {}

  std::uint32_t hierarchy(const std::string& text) {
    auto it = hierarchies_.find(text);
    if (it != hierarchies_.end()) return it->second;
    std::uint16_t index = 0;
    std::uint32_t offset = 0;
    EXPECT_EQ(sna_add_hierarchy(text.c_str(), &index, &offset, h), SNA_OK);
    return hierarchies_[text] = offset;
  }
  std::uint32_t symbol(const std::string& text) {
    std::uint32_t offset = 0;
    EXPECT_EQ(sna_add_symbol(text.c_str(), &offset, h), SNA_OK);
    return offset;
  }
  std::uint32_t node(std::uint8_t type = SNF_NODE_INTERNAL, std::uint8_t attribute = SNF_ATTR_BURIED,
                     std::uint32_t device = 0) {
    std::uint32_t id = 0;
    EXPECT_EQ(sna_add_node(&id, type, attribute, device, h), SNA_OK);
    return id;
  }
  // Adds the name hier + sym to node; its result code.
  sna_error_code name(std::uint32_t node_id, const std::string& hier, const std::string& sym) {
    return sna_add_name(node_id, hierarchy(hier), sym.empty() ? 0 : symbol(sym), h);
  }
  std::uint32_t named_node(const std::string& hier, const std::string& sym, std::uint8_t type = SNF_NODE_INTERNAL,
                           std::uint8_t attribute = SNF_ATTR_BURIED) {
    const std::uint32_t id = node(type, attribute);
    EXPECT_EQ(name(id, hier, sym), SNA_OK) << hier << sym;
    return id;
  }
  std::uint32_t device(std::uint32_t type, const std::vector<std::uint32_t>& delays,
                       const std::vector<std::uint32_t>& pins) {
    std::uint32_t id = 0;
    EXPECT_EQ(sna_add_device(type, static_cast<std::uint32_t>(delays.size()), delays.data(),
                             static_cast<std::uint32_t>(pins.size()), pins.data(), &id, h),
              SNA_OK);
    if (!pins.empty() && pins[0] < sna_get_node_count(h)) sna_map_node(pins[0], h)->device = id;
    return id;
  }
  std::uint32_t tag(std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
    std::uint32_t number = 0;
    EXPECT_EQ(sna_add_tag_field(type, &number, h), SNA_OK);
    EXPECT_EQ(sna_append_tag_buffer(number, bytes.data(), static_cast<std::uint32_t>(bytes.size()), h), SNA_OK);
    return number;
  }
  std::uint32_t text_tag(std::uint32_t type, const std::string& text) {
    return tag(type, std::vector<std::uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
  }
  // Ends the edit and the read lock.
  void finish() {
    EXPECT_EQ(sna_end_edit(h), SNA_OK);
    EXPECT_EQ(sna_end_read(h), SNA_OK);
  }

  sna_handle h = SNA_NO_HANDLE;

 private:
  std::map<std::string, std::uint32_t> hierarchies_;
};

// The full names of a node, in chain order.
inline std::vector<std::string> names_of(std::uint32_t node, sna_handle h) {
  std::vector<std::string> out;
  for (std::uint32_t n = sna_map_node(node, h)->first_name; n != 0; n = sna_map_name(n, h)->next) {
    char text[SNA_MAX_NAME + 1];
    sna_name_text(n, text, h);
    out.push_back(text);
  }
  return out;
}

// The pins of a device.
inline std::vector<std::uint32_t> pins_of(std::uint32_t device, sna_handle h) {
  const snf_device* d = sna_map_device(device, h);
  return std::vector<std::uint32_t>(d->pins(), d->pins() + d->pin_count());
}
inline std::vector<std::uint32_t> delays_of(std::uint32_t device, sna_handle h) {
  const snf_device* d = sna_map_device(device, h);
  return std::vector<std::uint32_t>(d->delays(), d->delays() + d->delay_count);
}

// The first fault of the name tree ("" when none): balances that differ
// from the subtrees' heights, a subtree out of balance, a thread or right
// link 0 that does not name the in-order successor, names out of order.
inline std::string tree_fault(sna_handle h) {
  sna_file_entry& e = sna_entry_of(h);
  std::vector<std::uint32_t> ids;
  std::string fault;
  std::function<int(std::uint32_t)> height = [&](std::uint32_t n) -> int {
    if (n == 0 || !fault.empty()) return 0;
    const snf_name& name = *sna_name_at(e, n);
    const int left = height(name.left);
    ids.push_back(n);
    const int right = name.thread ? 0 : height(name.right);
    const std::uint32_t dir = left == right ? 0 : left > right ? 1 : 2;
    if (fault.empty() && (name.dir != dir || std::abs(left - right) > 1))
      fault = "balance of name " + std::to_string(n);
    return std::max(left, right) + 1;
  };
  height(e.header->names_root);
  for (std::size_t i = 0; i < ids.size() && fault.empty(); ++i) {
    const snf_name& name = *sna_name_at(e, ids[i]);
    const std::uint32_t next = i + 1 < ids.size() ? ids[i + 1] : 0;
    if ((name.thread || name.right == 0) && name.right != next) fault = "thread of name " + std::to_string(ids[i]);
    if (next != 0 && sna_compare_text_with_parts(
                         (std::string(sna_name_parts_of(e, name).hier) + sna_name_parts_of(e, name).sym).c_str(),
                         sna_name_parts_of(e, *sna_name_at(e, next))) >= 0)
      fault = "order at name " + std::to_string(ids[i]);
  }
  if (fault.empty() && ids.size() + 1 != e.header->name_count) fault = "names outside the tree";
  return fault;
}

// Checks the name tree: in-order ascending (case folded), every thread names
// the in-order successor, every balance equals the difference of the
// subtrees' heights.  Returns the names in order.
inline std::vector<std::string> check_tree(sna_handle h) {
  sna_file_entry& e = sna_entry_of(h);
  std::vector<std::string> order;
  std::vector<std::uint32_t> ids;
  std::function<int(std::uint32_t)> height = [&](std::uint32_t n) -> int {
    if (n == 0) return 0;
    const snf_name& name = *sna_name_at(e, n);
    const int left = height(name.left);
    ids.push_back(n);
    const int right = name.thread ? 0 : height(name.right);
    const std::uint32_t dir = left == right ? 0 : left > right ? 1 : 2;
    EXPECT_EQ(name.dir, dir) << "balance of name " << n;
    EXPECT_LE(std::abs(left - right), 1) << "name " << n << " is out of balance";
    return std::max(left, right) + 1;
  };
  height(e.header->names_root);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const snf_name& name = *sna_name_at(e, ids[i]);
    const std::uint32_t next = i + 1 < ids.size() ? ids[i + 1] : 0;
    EXPECT_EQ(sna_next_name_in_order(e, ids[i]), next) << "successor of name " << ids[i];
    if (name.thread || name.right == 0) {
      EXPECT_EQ(name.right, next) << "thread of name " << ids[i];
    }
    char text[SNA_MAX_NAME + 1];
    sna_name_text(ids[i], text, h);
    if (!order.empty()) {
      EXPECT_LT(sna_text_compare(order.back().c_str(), text), 0) << "order at " << text;
    }
    order.push_back(text);
  }
  EXPECT_EQ(ids.size() + 1, e.header->name_count);
  return order;
}

// --- The chip-shaped netlist ---------------------------------------------------------------------

inline std::vector<std::uint8_t> bytes_of(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Builds, in an editing netlist, what a fitted chip's timing netlist holds:
// pins and buried nodes with several names, one device of each type 1 to
// 29 (a DFF of nine pins, a RAM of 23 pins and 10 delays), the extractor's
// tags 13, 14, 16 and 19, groups with states and memory blocks of contents
// kinds 0 to 3 (slices and flip-flops).
inline void build_chip(Builder& b) {
  const sna_handle h = b.h;
  ASSERT_EQ(sna_set_snf_type(SNF_TIMING_NETLIST, h), SNA_OK);
  std::vector<std::uint32_t> inputs, outputs;
  for (int i = 0; i < 12; ++i) inputs.push_back(b.named_node("", "IN" + std::to_string(i), SNF_NODE_INOUT, SNF_ATTR_INPUT));
  for (int i = 0; i < 30; ++i) {
    const std::uint32_t n = b.named_node("|top|cell" + std::to_string(i % 5) + "|", "q" + std::to_string(i));
    ASSERT_EQ(b.name(n, "|top|alias|", "Q" + std::to_string(i) + "_syn"), SNA_OK);
    outputs.push_back(n);
  }
  const std::uint32_t out_pin = b.named_node("", "OUT", SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT);
  ASSERT_EQ(b.name(out_pin, "|top|", "out~pin"), SNA_OK);
  sna_map_node(out_pin, h)->line = 70000;
  sna_map_node(out_pin, h)->column = 12;
  sna_map_node(out_pin, h)->net_id = 7;
  // One device of each type; pin 0 drives the next output node.
  std::vector<std::uint32_t> rams;
  for (std::uint32_t type = 1; type <= 29; ++type) {
    std::vector<std::uint32_t> delays{type, type + 1}, pins{outputs[type], inputs[type % 12], inputs[(type + 1) % 12]};
    if (type == SNF_DFF) {
      delays = {10, 20, 30, 40, 50, 60};
      pins = {outputs[type], inputs[0], inputs[1], inputs[2], inputs[3]};
      for (int k = 0; k < 4; ++k) pins.push_back(b.node());
    }
    if (type == SNF_RAM) {
      delays = {1, 2, 3, 4, 5, 6, 7, 8, 9, 40000};
      pins = {outputs[type]};
      for (int k = 0; k < 22; ++k) pins.push_back(inputs[k % 12]);
    }
    const std::uint32_t id = b.device(type, delays, pins);
    if (type == SNF_RAM) rams.push_back(id);
  }
  rams.push_back(b.device(SNF_RAM, {1, 2}, {b.node(), inputs[0]}));
  b.device(SNF_TRI, {3, 4, 5, 6}, {out_pin, outputs[1], outputs[2], b.node(), b.node()});
  b.tag(SNF_TAG_PIN_INFO, bytes_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  b.tag(SNF_TAG_MACROCELL_INFO, bytes_of({0xFF, 0, 0x41, 0x7F, 0x80}));
  b.tag(SNF_TAG_LUT_DATA, bytes_of({2, 0, 0xCA, 0xFE}));
  b.text_tag(SNF_TAG_VERSION, "Version 1.0 01/15/27");
  // Groups: a bus of four outputs with two states, a group without states.
  std::uint32_t group = 0;
  const std::uint32_t bus[] = {outputs[3], outputs[4], outputs[5], outputs[6]};
  ASSERT_EQ(sna_add_group(h, "|top|state", 4, bus, &group), SNA_OK);
  const std::int16_t idle[] = {0, 0, 0, 1}, run[] = {1, 0, 1, 0};
  ASSERT_EQ(sna_add_state(h, group, "IDLE", idle), SNA_OK);
  ASSERT_EQ(sna_add_state(h, group, "RUN", run), SNA_OK);
  ASSERT_EQ(sna_add_group(h, "|top|data[1..0]", 2, bus, &group), SNA_OK);
  // Memories: slices of contents kinds 0 to 3, and one of flip-flops.
  ASSERT_EQ(sna_create_ram_array(h, 5), SNA_OK);
  for (std::uint16_t m = 0; m < 4; ++m) {
    ASSERT_EQ(sna_set_ram_info(h, m, ("|top|mem" + std::to_string(m)).c_str(), 4, 2), SNA_OK);
    ASSERT_EQ(sna_set_ram_mode(h, m, m % 2), SNA_OK);
    ASSERT_EQ(sna_set_ram_config(h, m, 1 + m % 2), SNA_OK);
    ASSERT_EQ(sna_create_component_array(h, m, 2, SNF_RAM_SLICES), SNA_OK);
    for (std::uint16_t col = 0; col < 2; ++col) {
      const snf_ram_slice slice{rams[col], col, 0, 3};
      ASSERT_EQ(sna_set_slice_info(h, m, 0, col, &slice), SNA_OK);
    }
    const std::int16_t values[] = {0, 1, 1, 0, 1, 1, 0, 0};
    ASSERT_EQ(sna_set_ram_contents(h, m, m, values), SNA_OK);
  }
  ASSERT_EQ(sna_set_ram_info(h, 4, "|top|ffmem", 2, 2), SNA_OK);
  ASSERT_EQ(sna_create_component_array(h, 4, 4, SNF_RAM_FLIP_FLOPS), SNA_OK);
  for (std::uint32_t k = 0; k < 4; ++k) ASSERT_EQ(sna_set_ff_info(h, 4, k / 2, k % 2, 1000 + k), SNA_OK);
  ASSERT_EQ(sna_set_ram_contents(h, 4, SNF_RAM_ALL_ONES, nullptr), SNA_OK);
}

// --- Files of every version from readable descriptions ------------------------------------------

struct OldName {
  std::string hier;  // "" or a path ending in "|"
  std::string sym;
};

struct OldNode {
  std::uint8_t type = SNF_NODE_INTERNAL;
  std::uint8_t attribute = SNF_ATTR_BURIED;  // stored from version 4 on
  std::uint32_t device = 0;
  std::uint16_t net = 0;
  std::uint32_t line = 0;    // stored from version 6 on
  std::uint16_t column = 0;
  // Versions 2 to 6 store at most two names sharing one hierarchy string.
  std::vector<OldName> names;
};

struct OldDevice {
  std::uint32_t type = 0;
  std::vector<std::uint32_t> delays;
  std::vector<std::uint32_t> pins;
};

struct OldTag {
  std::uint16_t type = 0;
  std::vector<std::uint8_t> data;
};

// A netlist as a file of some version stores it.  Nodes and devices are
// listed from id 1; id 0 (and, for version 2 on, the constant nodes 1 and 2
// unless listed) is added by the writer.
struct OldNetlist {
  int version = 10;
  std::vector<OldNode> nodes;       // ids 1 ..
  std::vector<OldDevice> devices;   // ids 1 ..
  std::vector<OldTag> tags{OldTag{SNF_TAG_NETLIST_TYPE, {1, 0}}};
  bool crc = true;                  // close with a CRC tag
  std::size_t devices_per_block = 1000;
  // Version 7 on: changes the name records (name id k at index k - 1) after
  // the tree is built, to describe a damaged file.
  std::function<void(std::vector<snf_name>&)> tamper;
};

// Little-endian bytes of the layouts of versions 1 to 10.
class OldWriter {
 public:
  explicit OldWriter(const OldNetlist& n) : n_(n) {}

  std::vector<std::uint8_t> bytes() {
    collect_strings();
    const int v = n_.version;
    put_text("SNF", 6);
    word(static_cast<std::uint32_t>(v));
    header();
    strings(hier_pages_);
    strings(sym_pages_);
    nodes();
    devices();
    if (v >= 7) names();
    std::vector<std::pair<std::size_t, std::size_t>> tag_data;
    for (const OldTag& t : n_.tags) {
      word(t.type);
      dword(static_cast<std::uint32_t>(t.data.size()));
      tag_data.push_back({out_.size(), t.data.size()});
      out_.insert(out_.end(), t.data.begin(), t.data.end());
    }
    if (n_.crc) {
      unsigned short crc = 0;
      ge_crc_init(&crc);
      for (const auto& [from, to] : covered_) ge_crc_update(&crc, out_.data() + from, to - from);
      for (const auto& [at, size] : tag_data) ge_crc_update(&crc, out_.data() + at, size);
      word(SNF_TAG_CRC);
      dword(2);
      word(ge_crc_get_value(&crc));
    }
    return out_;
  }

 private:
  using Page = std::vector<char>;

  // Hierarchy and symbol strings in first-use order; one page below version
  // 4, pages of 16,384 bytes from version 4 on.
  void collect_strings() {
    hier_pages_ = {Page{'\0'}};
    sym_pages_ = {Page{'\0'}};
    for (const OldNode& node : n_.nodes)
      for (const OldName& name : node.names) {
        offset_of(hier_pages_, hier_offsets_, name.hier);
        offset_of(sym_pages_, sym_offsets_, name.sym);
      }
  }
  std::uint32_t offset_of(std::vector<Page>& pages, std::map<std::string, std::uint32_t>& known,
                          const std::string& text) {
    if (text.empty()) return 0;
    auto it = known.find(text);
    if (it != known.end()) return it->second;
    if (pages.back().size() + text.size() + 1 > SNA_PAGE_BYTES) pages.emplace_back();
    const std::uint32_t offset = static_cast<std::uint32_t>((pages.size() - 1) * SNA_PAGE_BYTES + pages.back().size());
    pages.back().insert(pages.back().end(), text.c_str(), text.c_str() + text.size() + 1);
    return known[text] = offset;
  }

  std::uint32_t node_count() const { return static_cast<std::uint32_t>(n_.nodes.size()) + 1; }
  std::uint32_t device_count() const { return static_cast<std::uint32_t>(n_.devices.size()) + 1; }
  std::size_t block_count() const {
    return n_.devices.empty() ? 1 : (n_.devices.size() + 1 + n_.devices_per_block - 1) / n_.devices_per_block;
  }
  std::uint32_t string_count(const std::map<std::string, std::uint32_t>& known) const {
    return static_cast<std::uint32_t>(known.size()) + 1;
  }

  void header() {
    const int v = n_.version;
    const std::size_t from = out_.size();
    if (v <= 3) {
      for (std::uint32_t w : {string_count(hier_offsets_), string_count(sym_offsets_), node_count(), device_count(),
                              static_cast<std::uint32_t>(block_count()), 0u, 0u})
        word(w);
      for (int k = 0; k < 3; ++k) dword(0);
    } else {
      word(string_count(hier_offsets_));
      word(static_cast<std::uint32_t>(hier_pages_.size()));
      if (v >= 8)
        dword(string_count(sym_offsets_));
      else
        word(string_count(sym_offsets_));
      word(static_cast<std::uint32_t>(sym_pages_.size()));
      dword(node_count());
      dword(device_count());
      word(static_cast<std::uint32_t>(block_count()));
      if (v >= 7) {
        build_tree();
        dword(static_cast<std::uint32_t>(names_.size()) + 1);
        dword(root_);
      }
    }
    covered_.push_back({from, out_.size()});
  }

  void strings(const std::vector<Page>& pages) {
    for (const Page& page : pages) {
      word(static_cast<std::uint32_t>(page.size()));
      covered_.push_back({out_.size(), out_.size() + page.size()});
      out_.insert(out_.end(), page.begin(), page.end());
    }
  }

  void nodes() {
    const int v = n_.version;
    const std::size_t from = out_.size();
    std::vector<OldNode> all{OldNode{SNF_NODE_NONE, 0, 0, 0, 0, 0, {}}};
    all.insert(all.end(), n_.nodes.begin(), n_.nodes.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const OldNode& node = all[i];
      const std::string hier = node.names.empty() ? "" : node.names[0].hier;
      const std::uint32_t h = hier_offsets_.count(hier) ? hier_offsets_[hier] : 0;
      const std::uint32_t s1 = node.names.size() > 0 ? offset_of(sym_pages_, sym_offsets_, node.names[0].sym) : 0;
      const std::uint32_t s2 = node.names.size() > 1 ? offset_of(sym_pages_, sym_offsets_, node.names[1].sym) : 0;
      if (v <= 3) {
        for (std::uint32_t w : {0u, s2, h, s1, std::uint32_t{node.net}, std::uint32_t{node.type} | 0x0100u * (node.type == 2),
                                node.device, 0u})
          word(w);
      } else if (v <= 6) {
        word(0);
        dword(s2);
        dword(h);
        dword(s1);
        word(node.net);
        byte(node.type);
        byte(node.attribute);
        dword(node.device);
        if (v == 6) {
          word(node.line);
          word(node.column);
        }
      } else {
        dword(first_name_[i]);
        word(node.net);
        byte(node.type);
        byte(node.attribute);
        dword(node.device);
        if (v <= 8) word(node.line); else dword(node.line);
        word(node.column);
      }
    }
    covered_.push_back({from, out_.size()});
  }

  void devices() {
    std::vector<OldDevice> all{OldDevice{}};
    all.insert(all.end(), n_.devices.begin(), n_.devices.end());
    const int pin_width = n_.version <= 3 ? 2 : 4;
    for (std::size_t first = 0; first < all.size(); first += n_.devices_per_block) {
      const std::size_t last = std::min(all.size(), first + n_.devices_per_block);
      std::uint32_t length = 0;
      for (std::size_t d = first; d < last; ++d)
        length += static_cast<std::uint32_t>(6 + 2 * all[d].delays.size() + pin_width * all[d].pins.size());
      word(length);
      const std::size_t from = out_.size();
      for (std::size_t d = first; d < last; ++d) {
        word(all[d].type);
        word(static_cast<std::uint32_t>(all[d].delays.size()));
        for (std::uint32_t delay : all[d].delays) word(delay);
        word(static_cast<std::uint32_t>(all[d].pins.size()));
        for (std::uint32_t pin : all[d].pins) pin_width == 2 ? word(pin) : dword(pin);
      }
      covered_.push_back({from, out_.size()});
    }
  }

  // Version 7 on: name records as a balanced, threaded tree over the names
  // sorted without regard to case; each node's names chained in listed order.
  void build_tree() {
    std::vector<OldNode> all{OldNode{}};
    all.insert(all.end(), n_.nodes.begin(), n_.nodes.end());
    first_name_.assign(all.size(), 0);
    std::vector<std::uint32_t> last(all.size(), 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (const OldName& name : all[i].names) {
        const std::uint32_t id = static_cast<std::uint32_t>(names_.size()) + 1;
        names_.push_back({offset_of(hier_pages_, hier_offsets_, name.hier), offset_of(sym_pages_, sym_offsets_, name.sym),
                          static_cast<std::uint32_t>(i), 0, 0, 0, 0, 0});
        texts_.push_back(name.hier + name.sym);
        if (last[i] == 0) first_name_[i] = id; else names_[last[i] - 1].next = id;
        last[i] = id;
      }
    }
    std::vector<std::uint32_t> sorted(names_.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) sorted[k] = static_cast<std::uint32_t>(k) + 1;
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
      return sna_text_compare(texts_[a - 1].c_str(), texts_[b - 1].c_str()) < 0;
    });
    root_ = link(sorted, 0, sorted.size(), 0).first;
    if (n_.tamper) n_.tamper(names_);
  }
  // Links sorted[lo, hi) with successor succ: (root, height).
  std::pair<std::uint32_t, int> link(const std::vector<std::uint32_t>& sorted, std::size_t lo, std::size_t hi,
                                     std::uint32_t succ) {
    if (lo >= hi) return {0, 0};
    const std::size_t mid = (lo + hi) / 2;
    snf_name& n = names_[sorted[mid] - 1];
    const auto [left, lh] = link(sorted, lo, mid, sorted[mid]);
    const auto [right, rh] = link(sorted, mid + 1, hi, succ);
    n.left = left;
    n.right = right != 0 ? right : succ;
    n.thread = right == 0 ? 1 : 0;
    n.dir = lh == rh ? 0 : lh > rh ? 1 : 2;
    return {sorted[mid], std::max(lh, rh) + 1};
  }

  void names() {
    const std::size_t from = out_.size();
    for (int k = 0; k < 6; ++k) dword(0);
    word(0);
    word(0);
    for (const snf_name& n : names_) {
      for (std::uint32_t v : {n.hier, n.sym, n.node, n.left, n.right, n.next}) dword(v);
      word(n.dir);
      word(n.thread);
    }
    covered_.push_back({from, out_.size()});
  }

  void byte(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
  void word(std::uint32_t v) {
    byte(v);
    byte(v >> 8);
  }
  void dword(std::uint32_t v) {
    word(v & 0xFFFF);
    word(v >> 16);
  }
  void put_text(const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) byte(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
  }

  const OldNetlist& n_;
  std::vector<std::uint8_t> out_;
  std::vector<std::pair<std::size_t, std::size_t>> covered_;
  std::vector<Page> hier_pages_, sym_pages_;
  std::map<std::string, std::uint32_t> hier_offsets_, sym_offsets_;
  std::vector<snf_name> names_;
  std::vector<std::string> texts_;
  std::vector<std::uint32_t> first_name_;
  std::uint32_t root_ = 0;
};

inline std::vector<std::uint8_t> old_file(const OldNetlist& n) { return OldWriter(n).bytes(); }

// Little-endian bytes of a tag's values, for writing tag data by hand.
struct TagData {
  std::vector<std::uint8_t> bytes;
  TagData& w(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  TagData& d(std::uint32_t v) { return w(v & 0xFFFF).w(v >> 16); }
  TagData& s(const std::string& text) {
    bytes.insert(bytes.end(), text.c_str(), text.c_str() + text.size() + 1);
    return *this;
  }
};

}  // namespace sna_test
