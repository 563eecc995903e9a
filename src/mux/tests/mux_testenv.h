// The router's in-process test environment: its message texts with every
// message observed, routing architectures written in memory by a small
// builder, a device description of virtual pins, and a model loaded from
// them as the router loads a part.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "cmpw/cmp_services.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "msgw/msg.h"
#include "mux/mux_route.h"

namespace mux_test {

struct Message {
  msg_id id;
  std::string text;
};

inline std::vector<Message>& seen() {
  static std::vector<Message> m;
  return m;
}
// Keeps the visible text (after the hidden kind and number).
inline void observe(msg_id id, const char* text) {
  std::string t = text != nullptr ? text : "";
  const std::size_t cut = t.find('\2');
  seen().push_back({id, cut == std::string::npos ? t : t.substr(cut + 1)});
}
// The check text and unit of an internal error, without its line.
inline std::string check_of(const std::string& text) {
  const std::size_t a = text.find('\''), b = text.rfind(" of ");
  if (a == std::string::npos || b == std::string::npos) return text;
  return text.substr(a + 1, text.find('\'', a + 1) - a - 1) + " @ " + text.substr(b + 4);
}
// The texts of the messages of one id, one a line.
inline std::string texts(msg_id id) {
  std::string out;
  for (const Message& m : seen())
    if (m.id == id) out += m.text + "\n";
  return out;
}
inline int count_of(msg_id id) {
  int n = 0;
  for (const Message& m : seen()) n += m.id == id;
  return n;
}

// The routing state a change may touch: every element's cell, tree links,
// parent and alternate, every cell's position, LAB and destinations, the
// LAB-input loads and the LABs' cell lists.  Lists count as sets: undoing a
// removal puts the member back at the end.
inline std::size_t routing_state_hash() {
  std::size_t h = 0;
  auto mix = [&h](std::size_t v) { h = h * 1000003u ^ v; };
  auto ptr = [](const void* p) { return std::hash<const void*>{}(p); };
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    for (int gr = type->min_group; gr <= type->max_group; ++gr)
      for (int i = type->min_index; i <= type->max_index; ++i) {
        const MUX_ROUTING_ELEMENT_CLASS* e = type->get_element_in_group(gr, i);
        if (e == nullptr) continue;
        mix(ptr(e->cell));
        mix(ptr(e->parent));
        mix(ptr(e->alternate_destination));
        std::size_t dests = 0;
        for (int k = 0; k < e->cell_dests.size(); ++k) dests += ptr(e->cell_dests.array[k]) * 2654435761u;
        mix(dests);
        mix(static_cast<std::size_t>(e->cell_sources.size()));
      }
  }
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[k];
    mix(ptr(c->routing_element));
    mix(static_cast<std::size_t>(c->lab + 1));
    std::size_t dests = 0;
    for (int d = 0; d < c->dests.size(); ++d)
      dests += (ptr(c->dests.array[d]) ^ ptr(c->dests.array[d]->routing_element)) * 2654435761u;
    mix(dests);
  }
  for (int l = 0; l < mux_number_of_labs; ++l) {
    mix(static_cast<std::size_t>(mux_lab_info[l].pia_used));
    std::size_t cells = 0;
    for (int k = 0; k < mux_lab_info[l].cell_count; ++k) cells += ptr(mux_lab_info[l].cells[k]) * 2654435761u;
    mix(cells);
  }
  return h;
}

// A routing architecture under construction; bytes() gives its file image.
struct Maf {
  struct Type {
    std::string name;
    int code, location, min_group, max_group, min_index, max_index, flags, weight;
  };
  struct Elem {
    int type, row, column, index;
    std::vector<int> dests;
    std::vector<std::pair<int, std::uint32_t>> bits;  // address, packed slot/count/setting
  };
  int rows = 1, columns = 1;
  std::vector<Type> types;
  std::vector<Elem> elems;
  std::vector<int> sections;
  std::vector<std::pair<int, std::vector<int>>> mappings;

  int type(const std::string& name, int code, int location, int g0, int g1, int i0, int i1, int flags = 0,
           int weight = 1) {
    types.push_back({name, code, location, g0, g1, i0, i1, flags, weight});
    return static_cast<int>(types.size()) - 1;
  }
  int elem(int t, int row, int column, int index) {
    elems.push_back({t, row, column, index, {}, {}});
    return static_cast<int>(elems.size()) - 1;
  }
  void connect(int from, int to) { elems[from].dests.push_back(to); }
  // Configuration bits selecting `from` as the driver of its destination in slot `slot`.
  void select(int from, int slot, int address, int count, int setting) {
    elems[from].bits.push_back({address, (static_cast<std::uint32_t>(slot) << 22) |
                                             (static_cast<std::uint32_t>(count) << 12) |
                                             (static_cast<std::uint32_t>(setting) << 2)});
  }

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> b;
    auto u32 = [&b](std::uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
    };
    for (char c : std::string("MAF\0\0\0", 6)) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    b.push_back(8);
    for (int v : {rows, columns, static_cast<int>(types.size()), static_cast<int>(elems.size()),
                  static_cast<int>(mappings.size())})
      u32(static_cast<std::uint32_t>(v));
    for (const Type& t : types) {
      for (std::size_t i = 0; i < 32; ++i)
        b.push_back(i < t.name.size() ? static_cast<std::uint8_t>(t.name[i]) : 0);
      for (int v :
           {t.code, t.location, t.min_group, t.max_group, t.min_index, t.max_index, t.flags, t.weight})
        u32(static_cast<std::uint32_t>(v));
    }
    for (int c = 0; c < columns; ++c)
      u32(static_cast<std::uint32_t>(c < static_cast<int>(sections.size()) ? sections[c] : 0));
    std::vector<int> sources(elems.size(), 0);
    for (const Elem& e : elems)
      for (int d : e.dests) sources[static_cast<std::size_t>(d)]++;
    for (std::size_t i = 0; i < elems.size(); ++i) {
      const Elem& e = elems[i];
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
};

// Virtual pins of a test device.
struct Device {
  ddf record{};
  std::vector<ddf_vp> vp{ddf_vp{}};
  std::vector<ddf_lab> labs;
  int mcell(int row, int column, int index) {
    ddf_vp p{};
    p.mask = GE_VP_LCELL;
    p.row = p.col = -1;
    p.cell_row = static_cast<std::int16_t>(row);
    p.cell_col = static_cast<std::int16_t>(column);
    p.cell_index = static_cast<std::int16_t>(index);
    p.lab = static_cast<std::int16_t>(2 + row * 100 + column);  // fixed by install()
    vp.push_back(p);
    return static_cast<int>(vp.size()) - 1;
  }
  int io(int row, int column, int index) {
    ddf_vp p{};
    p.mask = GE_VP_INPUT | 0x86;
    p.row = static_cast<std::int16_t>(row);
    p.col = static_cast<std::int16_t>(column);
    p.periph_index = static_cast<std::int16_t>(index);
    p.cell_row = p.cell_col = p.cell_index = -1;
    vp.push_back(p);
    return static_cast<int>(vp.size()) - 1;
  }
  // Points the record at the pins; LAB numbers follow the model's columns.
  ddf* install(std::uint32_t part_mask, int columns) {
    for (ddf_vp& p : vp)
      if (p.mask & GE_VP_LCELL) p.lab = static_cast<std::int16_t>(2 + p.cell_row * columns + p.cell_col);
    record.hdr.flags = part_mask;
    record.hdr.VPNum = static_cast<std::int16_t>(vp.size() - 1);
    record.vp = vp.data();
    record.lab_tab = labs.empty() ? nullptr : labs.data();
    record.lab_count = static_cast<std::int32_t>(labs.size());
    return &record;
  }
};

// A fitter cell with its placement record and a failure list of n entries.
struct Fitter {
  fit_cell cell{};
  fit_bme_cell bme{};
  std::vector<std::int32_t> bad;
  std::array<std::int32_t, 3> legal{};
  explicit Fitter(std::uint32_t rdfbits = MUX_RDFINP, int entries = 4)
      : bad(static_cast<std::size_t>(entries), 0) {
    cell.name = "c";
    cell.rdfbits = rdfbits;
    cell.bme = &bme;
    cell.bad_mux_lab_list = bad.data();
    cell.bad_mux_lab_list_size = entries;
  }
  mux_bad_mux_entry entry(int i) const { return mux_unpack_bad_mux_entry(bad[static_cast<std::size_t>(i)]); }
};

// Builds the router cells of a fitter cell list as the router does.
struct Design {
  std::vector<fit_cell*> list;
  explicit Design(std::vector<fit_cell*> cells) : list(std::move(cells)) {
    list.push_back(nullptr);
    mux_fitter_cell_list = list.data();
    mux_create_cell_list();
  }
  ~Design() {
    mux_delete_cell_list();
    mux_fitter_cell_list = nullptr;
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;
};

// Routes the design's cells from scratch; 0 when every cell is routed.
inline int route(int error_recovery = 0) {
  mux_reset_routing_info();
  return mux_place_and_route_all_cells(error_recovery);
}
// The fitter's pin assignment as the router calls it.
inline void assign_pin(fit_cell* cell, int vpin) { cell->pin = vpin; }

class Env : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_dir_ = std::filesystem::temp_directory_path() / ("mux_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(ini_dir_);
    ::setenv("QUELLIS_INI", ini_dir_.c_str(), 1);
    mux_register_string_table();
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    eh_set_module_id_for_errors(handle_);
    old_suppress_ = msg_suppress_internal;
    msg_suppress_internal = 1;
    mux_set_report_observer(observe);
    seen().clear();
    // As a compile starts: no stage has reported an unavailable service yet
    // (the report comes once per stage).
    cmp_reset_unavailable_reports();
  }
  void TearDown() override {
    try {
      mux_clean_up();
    } catch (const mux_stopped&) {
      ADD_FAILURE() << "clean-up stopped";
    }
    mux_ddf = nullptr;
    mux_ignore_2x2_muxes = 0;
    mux_set_report_observer(nullptr);
    msg_suppress_internal = old_suppress_;
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
    std::filesystem::remove_all(ini_dir_);
  }
  // Loads the architecture as the router loads a part's; the stopping
  // message's text, or "" when it loaded.
  std::string load(const Maf& maf, ddf* device, const char* name = "TEST") {
    mux_ddf = device;
    const std::vector<std::uint8_t> image = maf.bytes();
    seen().clear();
    try {
      mux_create_device_from_data(name, image.data(), image.size());
    } catch (const mux_stopped&) {
      for (auto it = seen().rbegin(); it != seen().rend(); ++it)
        if (char k = static_cast<char>(it->id >> 24); k == 'I' || k == 'F') return check_of(it->text);
      return "stopped without a message";
    }
    return "";
  }
  // The text of the internal error that f stops with, "" when it runs through.
  template <class F>
  std::string stops(F f) {
    seen().clear();
    try {
      f();
    } catch (const mux_stopped&) {
      return seen().empty() ? "stopped" : check_of(seen().back().text);
    }
    return "";
  }

  std::filesystem::path ini_dir_;
  msg_handle handle_ = 0;
  int old_suppress_ = 0;
};

// A router cell of a kind the test decides: its own element test answers
// `extra`, its pin maps to `pin_element`, its weight rule raises to `raise_to`.
struct TestCell : MUX_CELL_CLASS {
  explicit TestCell(CELL* f = nullptr, int lab_arg = MUX_NULL_LAB, int id_arg = 0,
                    MUXT_CELL_CLASS_CELL_TYPE t = MUX_CELL_INPUT)
      : MUX_CELL_CLASS(id_arg, f, lab_arg, t) {}
  int extra = 1;
  int driver = 1;
  int raise_to = 0;
  MUX_ROUTING_ELEMENT_CLASS* pin_element = nullptr;
  MUX_CELL_CLASS* head = nullptr;
  int extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS*) override { return extra; }
  MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() override { return nullptr; }
  void get_type_text(char* text) const override { text[0] = 0; }
  int is_driver_cell() const override { return driver; }
  MUX_ROUTING_ELEMENT_CLASS* get_routing_element_from_vpin(int) const override { return pin_element; }
  void adjust_weight_class_by_type() override { raise_weight_class(raise_to); }
  MUX_CELL_CLASS* get_first_cell_to_be_placed() override { return head != nullptr ? head : this; }
};

}  // namespace mux_test
