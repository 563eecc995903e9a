// The primitive table: hashing, lookups by exact name, table order, the
// printable names and the keyword, port and type lookups.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "x2c/x2c_cnf.h"
#include "x2c_support.h"

namespace {

using x2c_test::Xnf;

TEST(X2cHash, KeysAreSumsOfLittleEndianWordsModulo1009) {
  struct Case {
    const char* name;
    int key;
  };
  const Case cases[] = {
      {"", 0},
      {"AB", 0x4241 % 1009},                                   // 817
      {"ABCD", 0x44434241u % 1009},
      {"ABCDE", static_cast<int>((0x44434241u + 0x45u) % 1009)},
      // Bytes above 127 count unsigned, every length of the last group, and
      // a sum past 32 bits wraps.
      {"\xFF", 255},
      {"abc", 0x636261 % 1009},                                // 154
      {"abcdefgh", static_cast<int>((0x64636261u + 0x68676665u) % 1009)},  // 988
      {"\x80\x81\x82\x83\x84\x85\x86", 307},                // 0x83828180 + 0x868584
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 253},         // (2 * 0xFFFFFFFF + 0xFF) mod 2^32
  };
  for (const Case& c : cases) EXPECT_EQ(x2c_get_hash_key(c.name), c.key) << c.name;
  EXPECT_EQ(x2c_get_hash_key("AB"), 817);
}

// Names of every length up to past the longest compared in line, equal and
// with one byte changed in each place (a high bit, a low bit): the loads
// that overlap cover every byte and read none outside the names.
TEST(X2cLookups, SameBytesSeesEveryByteOfAName) {
  for (size_t n = 0; n <= 20; ++n) {
    SCOPED_TRACE(n);
    // Exact copies, so that a read past either end is caught.
    std::unique_ptr<char[]> a(new char[n]), b(new char[n]);
    for (size_t k = 0; k < n; ++k) a[k] = static_cast<char>('a' + k);
    std::memcpy(b.get(), a.get(), n);
    EXPECT_TRUE(x2c_same_bytes(a.get(), b.get(), n));
    for (size_t k = 0; k < n; ++k) {
      for (const int bit : {0x01, 0x80}) {
        b[k] = static_cast<char>(a[k] ^ bit);
        EXPECT_FALSE(x2c_same_bytes(a.get(), b.get(), n)) << "byte " << k << " bit " << bit;
        EXPECT_FALSE(x2c_same_bytes(b.get(), a.get(), n)) << "byte " << k << " bit " << bit;
        b[k] = a[k];
      }
    }
  }
}

// The word of a short text and its capitals, for every length up to a word
// and every byte value in each place, against byte-by-byte answers: the
// loads that overlap place every byte and read none outside the text, and
// no byte's folding spills into its neighbours (the bytes next to 'a' and
// 'z', and those above 127, stay as they are).  A name's hash is the same
// wherever its bytes lie and whatever follows them.
TEST(X2cLookups, ShortWordsAndTheirCapitalsTakeEveryByteAlone) {
  const auto expected_word = [](const char* text, size_t n, bool capitals) {
    uint64_t w = 0;
    for (size_t k = 0; k < n; ++k) {
      unsigned char c = static_cast<unsigned char>(text[k]);
      if (capitals && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
      w |= uint64_t{c} << (8 * k);
    }
    return w;
  };
  for (size_t n = 0; n <= 8; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<char[]> text(new char[n]);  // exactly n bytes, so that a read past them is caught
    for (size_t k = 0; k < n; ++k) text[k] = static_cast<char>("zA`a{Z@["[k]);
    for (size_t at = 0; at < n; ++at) {
      for (int b = 0; b < 256; ++b) {
        const char kept = text[at];
        text[at] = static_cast<char>(b);
        const uint64_t w = x2c_short_word(text.get(), n);
        ASSERT_EQ(w, expected_word(text.get(), n, false)) << "byte " << at << " = " << b;
        ASSERT_EQ(x2c_capitals(w), expected_word(text.get(), n, true)) << "byte " << at << " = " << b;
        text[at] = kept;
      }
    }
    EXPECT_EQ(x2c_short_word(text.get(), n), expected_word(text.get(), n, false));
  }
  for (size_t n = 0; n <= 20; ++n) {
    SCOPED_TRACE(n);
    std::string name;
    for (size_t k = 0; k < n; ++k) name.push_back(static_cast<char>('a' + k));
    const std::string padded = "#" + name + "\xFF\x01garbage";
    const uint64_t h = x2c_name_hash(name);
    EXPECT_EQ(x2c_name_hash(std::string_view(padded).substr(1, n)), h);
    if (n > 0) {
      EXPECT_NE(x2c_name_hash(std::string_view(name).substr(0, n - 1)), h);
      std::string other = name;
      other[n - 1] ^= 1;
      EXPECT_NE(x2c_name_hash(other), h);
    }
  }
}

TEST(X2cLookups, PortsTypesAndKeywords) {
  struct Port {
    const char* name;
    int row;
  };
  const Port ports[] = {{"O", X2C_P_O}, {"q", X2C_P_Q}, {"12", X2C_P_I}, {"I3", X2C_P_I}, {"G", X2C_P_L},
                        {"CLR", X2C_P_RD}, {"pre", X2C_P_SD}, {"GTS", X2C_P_GTS}, {"DATA", X2C_P_DATA},
                        {"X", 0}, {"", 0}, {"I", X2C_P_I}};
  for (const Port& p : ports) EXPECT_EQ(x2c_get_port_type(p.name), p.row) << p.name;
  EXPECT_EQ(x2c_get_primitive_type("dff"), 11);
  EXPECT_EQ(x2c_get_primitive_type("XOR"), 49);
  EXPECT_EQ(x2c_get_primitive_type("NAND2"), 0);
  EXPECT_EQ(x2c_get_record_type("eof"), X2C_R_EOF);
  EXPECT_EQ(x2c_get_record_type("EOF "), 0);
  // A zero byte or a byte above 127 is part of the text, never a match.
  EXPECT_EQ(x2c_get_record_type(std::string_view("EOF\0", 4)), 0);
  EXPECT_EQ(x2c_get_record_type(std::string_view("\0EOF", 4)), 0);
  EXPECT_EQ(x2c_get_primitive_type("PULLDOWN"), X2C_PULLDOWN);
  EXPECT_EQ(x2c_get_primitive_type(std::string_view("PULLDOWN\0", 9)), 0);
  EXPECT_EQ(x2c_get_record_type("P\xC9N"), 0);
  EXPECT_EQ(x2c_get_record_type("\xC9"), 0);
  EXPECT_STREQ(x2c_primitive_info[X2C_TBUF].name, "TBUF");
  EXPECT_STREQ(x2c_primitive_info[X2C_VCC].name, "VCC");
}

// Every row is found by its own name in either case (or the first row of
// that name), and by no name one character shorter or longer that no row
// has; ports also by each of their other names.
TEST(X2cLookups, EveryRowIsFoundByItsNameAndNoNearName) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  struct Table {
    const char* what;
    int rows;
    std::function<const char*(int)> name;
    std::function<int(std::string_view)> find;
  };
  const Table tables[] = {
      {"record", X2C_RECORD_TYPES, [](int k) { return x2c_xnf_record_info[k].name; }, x2c_get_record_type},
      {"primitive", X2C_PRIMITIVE_TYPES, [](int k) { return x2c_primitive_info[k].name; }, x2c_get_primitive_type},
      {"port", X2C_PORT_TYPES, [](int k) { return x2c_port_info[k].name; }, x2c_get_port_type},
  };
  for (const Table& t : tables) {
    std::set<std::string> names;
    for (int k = 1; k <= t.rows; ++k) names.insert(lower(t.name(k)));
    for (int k = 1; k <= t.rows; ++k) {
      const std::string name = t.name(k);
      int expected = k;
      for (int j = 1; j <= k; ++j)
        if (lower(t.name(j)) == lower(name)) {
          expected = j;
          break;
        }
      SCOPED_TRACE(std::string(t.what) + " " + name);
      EXPECT_EQ(t.find(name), expected);
      EXPECT_EQ(t.find(lower(name)), expected);
      const bool digits = t.what == std::string("port");  // "I" and digits name the input port
      if (!digits && name.size() > 1 && names.count(lower(name.substr(0, name.size() - 1))) == 0)
        EXPECT_EQ(t.find(name.substr(0, name.size() - 1)), 0);
      if (!digits && names.count(lower(name + "Z")) == 0) EXPECT_EQ(t.find(name + "Z"), 0);
    }
  }
  for (int k = 1; k <= X2C_PORT_TYPES; ++k)
    for (const char* other : x2c_port_new_name_info[k].names) {
      if (other == nullptr) continue;
      const int found = x2c_get_port_type(other);
      SCOPED_TRACE(other);
      EXPECT_GE(found, 1);
      EXPECT_LE(found, k);  // this row, or an earlier one of the same name
    }
}

TEST_F(Xnf, PrintableNamesReplaceOtherCharactersOrUseTheId) {
  x2c_primitive* p = x2c_allocate_primitive(0);
  p->name = "a.b[3]";
  p->type = X2C_BUF;
  x2c_add_primitive(p);
  EXPECT_STREQ(x2c_printable_primitive_name(p), "a~b~3~");
  p->flags |= X2C_F_NODE;
  EXPECT_EQ(std::string(x2c_printable_primitive_name(p)), "N~" + std::to_string(p->id));
  x2c_translate_nodenames = 0;
  EXPECT_STREQ(x2c_printable_primitive_name(p), "a~b~3~");
}

TEST_F(Xnf, NamesMatchByExactCaseAndIgnoredTypesAreNeverFound) {
  // "clk" and "CLK" are two nets whatever their buckets.
  for (const char* name : {"clk", "CLK"}) {
    x2c_primitive* p = x2c_allocate_primitive(0);
    p->name = name;
    p->type = X2C_BUF;
    x2c_add_primitive(p);
  }
  ASSERT_NE(find("clk"), nullptr);
  ASSERT_NE(find("CLK"), nullptr);
  EXPECT_NE(find("clk"), find("CLK"));
  EXPECT_EQ(find("Clk"), nullptr);

  x2c_primitive* pull = x2c_allocate_primitive(0);
  pull->name = "bus";
  pull->type = X2C_PULLUP;
  x2c_add_primitive(pull);
  EXPECT_EQ(find("bus"), nullptr);
}

// Freezing the names and clearing flags reach every record in the table,
// and only those, after a reading that took records over and released
// others: a net read before its driver, a bus of two drivers and a pull-up,
// a constant net.
TEST_F(Xnf, FreezingAndClearingReachEveryRecordOfTheTable) {
  const std::string text = std::string(x2c_test::kHeader) +
                           "SYM, a, AND\nPIN, 1, I, later\nPIN, 2, I, i\nPIN, O, O, x\nEND\n"
                           "SYM, b, BUF\nPIN, I, I, x\nPIN, O, O, later\nEND\n"
                           "SYM, t1, TBUF\nPIN, I, I, x\nPIN, T, I, i\nPIN, O, O, bus\nEND\n"
                           "SYM, t2, TBUF\nPIN, I, I, later\nPIN, T, I, i\nPIN, O, O, bus\nEND\n"
                           "SYM, u, PULLUP\nPIN, O, O, bus\nEND\n"
                           "PWR, 1, high\n"
                           "SYM, c, OBUF\nPIN, I, I, bus\nPIN, O, O, out\nEND\n"
                           "EXT, i, I\nEXT, out, O\nEOF\n";
  ASSERT_EQ(load(text), 1);
  std::vector<x2c_primitive*> table;
  std::vector<x2c_primitive*> newest;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
    table.push_back(p);
    newest.push_back(x2c_newest_of(p));
    p->flags |= X2C_F_VISITED | X2C_F_CONTROL_COUNTED;
  }
  ASSERT_GE(table.size(), 9u);
  x2c_clear_all_flags(X2C_F_VISITED);
  for (x2c_primitive* p : table) {
    EXPECT_EQ(p->flags & X2C_F_VISITED, 0u) << p->name;
    EXPECT_NE(p->flags & X2C_F_CONTROL_COUNTED, 0u) << p->name;
  }
  x2c_freeze_names();
  for (size_t k = 0; k < table.size(); ++k) EXPECT_EQ(table[k]->newest, newest[k]) << table[k]->name;
}

// Records made across several of the arena's blocks keep their places and
// ids, and each its own cold part (none shared, none over another record);
// released ones are made again first, their cold parts cleared; the end
// empties the arena.
TEST_F(Xnf, RecordsAcrossArenaBlocksKeepTheirPlaces) {
  std::vector<x2c_primitive*> made;
  x2c_primitive* released = nullptr;
  // Past two blocks, in whole hundreds (the last one released).
  const int records = static_cast<int>((2 * X2C_RECORDS_PER_BLOCK / 100 + 7) * 100);
  for (int k = 0; k < records; ++k) {
    x2c_primitive* p = x2c_allocate_primitive(k % 5);
    if (released != nullptr) {
      EXPECT_EQ(p, released) << k;
      EXPECT_TRUE(p->cold().instance_name.empty()) << k;
      EXPECT_EQ(p->cold().sym_line, 0) << k;
    }
    released = nullptr;
    p->name = "n" + std::to_string(k);
    p->type = X2C_BUF;
    p->cold().instance_name = "symbol " + std::to_string(k);
    p->cold().sym_line = k + 1;
    if (k % 100 == 99) {
      x2c_release_primitive(p);  // never filed: its place is taken by the next record
      released = p;
      continue;
    }
    x2c_add_primitive(p);
    made.push_back(p);
  }
  EXPECT_EQ(x2c_primitive_count(), made.size() + 1);  // and the last one released, not taken again
  for (size_t k = 0; k < made.size(); ++k) {
    const x2c_primitive* p = made[k];
    SCOPED_TRACE(p->name);
    EXPECT_EQ(find(p->name.c_str()), p);
    EXPECT_EQ(p->pins.size(), static_cast<size_t>(p->pin_count > 0 ? p->pin_count : 1));
    EXPECT_EQ(p->cold().instance_name, "symbol " + p->name.substr(1));
    EXPECT_EQ(p->cold().sym_line, std::stoi(p->name.substr(1)) + 1);
    if (k > 0) EXPECT_GT(p->id, made[k - 1]->id);
  }
  x2c_end();
  EXPECT_EQ(x2c_primitive_count(), 0u);
  EXPECT_EQ(x2c_first_primitive(), nullptr);
}

// Huge rooms of any size start on a block boundary and hold whole blocks,
// every byte of them usable; rooms given back and taken again (kept for
// the next conversion) are never handed out twice, and rooms taken at once
// never overlap.
TEST(X2cHugeRoom, RoomsAreAlignedWholeBlocksAndNeverShared) {
  const size_t block = X2C_HUGE_BLOCK;
  const std::vector<size_t> sizes = {1, 4096, block - 1, block, block + 1, 3 * block + 5, block, 1};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::pair<unsigned char*, size_t>> taken;
    for (size_t k = 0; k < sizes.size(); ++k) {
      auto* room = static_cast<unsigned char*>(x2c_take_huge_room(sizes[k]));
      ASSERT_NE(room, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % block, 0u) << sizes[k];
      const size_t whole = (sizes[k] + block - 1) / block * block;
      for (size_t at = 0; at < whole; at += 4096) room[at] = static_cast<unsigned char>(k + 1);
      room[whole - 1] = static_cast<unsigned char>(k + 1);
      taken.emplace_back(room, whole);
    }
    for (size_t k = 0; k < taken.size(); ++k) {
      const auto [room, whole] = taken[k];
      for (size_t at = 0; at < whole; at += 4096) ASSERT_EQ(room[at], k + 1) << k << " at " << at;
      ASSERT_EQ(room[whole - 1], k + 1) << k;
    }
    std::vector<std::pair<unsigned char*, size_t>> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 1; k < sorted.size(); ++k) EXPECT_LE(sorted[k - 1].first + sorted[k - 1].second, sorted[k].first);
    for (size_t k = 0; k < taken.size(); ++k) x2c_give_huge_room(taken[k].first, sizes[k]);
  }
}

// Bucket rooms of every size class, up to and past those taken as huge
// rooms of their own: each holds its entries apart from every other room
// taken at once, alike when rooms given back are taken again; and a bucket
// grown one record at a time through all of them keeps its records.
TEST(X2cBucketRoom, RoomsOfEverySizeHoldTheirEntriesApart) {
  const std::vector<size_t> sizes = {1, 2, 3, 5, 8, 9, 100, 1000, 65536, 65537, 200000, 1, 3};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::pair<uintptr_t*, size_t>> taken;
    for (size_t k = 0; k < sizes.size(); ++k) {
      auto* room = static_cast<uintptr_t*>(x2c_take_bucket_room(sizes[k]));
      ASSERT_NE(room, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % alignof(void*), 0u);
      for (size_t at = 0; at < sizes[k]; ++at) room[at] = k << 32 | at;
      taken.emplace_back(room, sizes[k]);
    }
    for (size_t k = 0; k < taken.size(); ++k) {
      const auto [room, n] = taken[k];
      for (size_t at = 0; at < n; ++at) ASSERT_EQ(room[at], k << 32 | at) << k << " at " << at;
    }
    std::vector<std::pair<uintptr_t*, size_t>> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 1; k < sorted.size(); ++k) EXPECT_LE(sorted[k - 1].first + sorted[k - 1].second, sorted[k].first);
    for (const auto& [room, n] : taken) x2c_give_bucket_room(room, n);
  }
  x2c_bucket bucket;
  std::vector<x2c_primitive> records(4);
  for (size_t k = 0; k < 150000; ++k) bucket.push_back(&records[k % 4]);
  ASSERT_EQ(bucket.size(), 150000u);
  for (size_t k = 0; k < bucket.size(); ++k) ASSERT_EQ(bucket[k], &records[k % 4]) << k;
}

// Records filed one by one under their names, with the newest driver of
// each name (null while a name has only ignored records) and every record
// filed, in order.
struct XnfFiling {
  std::map<std::string, x2c_primitive*> newest;
  std::vector<x2c_primitive*> filed;
  x2c_primitive* file(const std::string& name, int type) {
    x2c_primitive* p = x2c_allocate_primitive(1);
    p->name = name;
    p->type = type;
    x2c_add_primitive(p);
    filed.push_back(p);
    if (!x2c_type_ignored(type)) newest[name] = p;
    else newest.try_emplace(name, nullptr);
    return p;
  }
};

// Thousands of names filed while the index grows: short and long ones,
// names of one text in other cases, names filed twice, names whose only
// record is of an ignored type and which later get a driver.  Every name
// finds its newest driver; its other cases (unless filed), its prefixes
// and names one character longer or with the last character changed find
// nothing.
TEST_F(Xnf, EveryNameFindsItsNewestDriverAndNearNamesMiss) {
  XnfFiling filing;
  auto& newest = filing.newest;
  auto& filed = filing.filed;
  auto file = [&](const std::string& name, int type) { return filing.file(name, type); };
  std::vector<std::string> names;
  for (int k = 0; k < 6000; ++k) {
    std::string name = (k % 3 == 0 ? "net" : k % 3 == 1 ? "Bus/Line_" : "a_much_longer_name_of_a_net_") +
                       std::to_string(k * 7919 % 10007);
    names.push_back(name);
    file(name, k % 11 == 0 ? X2C_PULLUP : X2C_BUF);
    if (k % 5 == 0) {  // the same text in capitals: another net
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      file(upper, X2C_BUF);
    }
    if (k % 7 == 0) file(names[static_cast<size_t>(k / 2)], X2C_BUF);  // a newer driver of an earlier name
  }
  ASSERT_GT(newest.size(), 6000u);
  for (const auto& [name, driver] : newest) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find(name.c_str()), driver);
    EXPECT_EQ(x2c_find_name(name), driver);
    std::string other = name;
    for (char& c : other) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    if (other != name && newest.count(other) == 0) {
      EXPECT_EQ(x2c_find_name(other), nullptr) << other;
    }
    for (const std::string& near : {name + "0", name.substr(0, name.size() - 1), name.substr(1),
                                    name.substr(0, name.size() - 1) + static_cast<char>(name.back() ^ 1)}) {
      if (newest.count(near) == 0) {
        EXPECT_EQ(x2c_find_name(near), nullptr) << near;
      }
    }
  }
  EXPECT_EQ(x2c_find_name(""), nullptr);
  EXPECT_EQ(x2c_find_name(std::string_view("net0\0", 5)), nullptr);
  // Every record, older drivers and ignored ones among them, reaches its
  // name's newest driver through the entry it was filed under.
  for (x2c_primitive* p : filed) EXPECT_EQ(x2c_newest_of(p), newest[p->name]) << p->name;
}

// Names are found from the moment they are filed, while the index grows
// from its first size: each new name is looked up before its filing (not
// found) and right after it, with the names filed just before it; some
// get a newer driver at once, some one or two names later, and an
// ignored record and then a driver are filed under others.  Every name
// finds its newest driver, and every record reaches it.
TEST_F(Xnf, NamesAreFoundAsSoonAsTheyAreFiledWhileTheIndexGrows) {
  std::vector<std::string> names;
  XnfFiling filing;
  auto& newest = filing.newest;
  auto& filed = filing.filed;
  auto file = [&](const std::string& name, int type) { return filing.file(name, type); };
  for (int k = 0; k < 5000; ++k) {
    const std::string name = (k % 2 == 0 ? "n" : "a_longer_net_name_") + std::to_string(k);
    EXPECT_EQ(x2c_find_name(name), nullptr) << name;
    file(name, k % 13 == 0 ? X2C_PULLUP : X2C_BUF);
    names.push_back(name);
    if (k % 3 == 0) file(name, X2C_BUF);                                         // a newer driver at once
    if (k % 5 == 0 && k >= 2) file(names[static_cast<size_t>(k - 2)], X2C_BUF);  // two names later
    for (int back = 0; back <= 6 && back <= k; ++back) {
      const std::string& earlier = names[static_cast<size_t>(k - back)];
      EXPECT_EQ(x2c_find_name(earlier), newest[earlier])
          << earlier << " looked up " << back << " names later";
    }
  }
  for (const auto& [name, driver] : newest) EXPECT_EQ(x2c_find_name(name), driver) << name;
  for (x2c_primitive* p : filed) EXPECT_EQ(x2c_newest_of(p), newest[p->name]) << p->name;
}

// Whether a pull-up stands on a bus is answered alike before the names are
// frozen (by the bucket's records) and after (by the frozen pull-ups'
// names), for every record: buses with and without one, two buses of one
// bucket with one pull-up between them, a pull-up on the same text in
// other letters, a bus read before its pull-up and one after.
TEST_F(Xnf, PullUpsOnBusesAreFoundAlikeBeforeAndAfterFreezing) {
  ASSERT_EQ(x2c_get_hash_key("abcdefgh"), x2c_get_hash_key("efghabcd"));
  std::string text = x2c_test::kHeader;
  auto bus = [&](const std::string& name, int drivers) {
    for (int d = 0; d < drivers; ++d) {
      text += "SYM, t" + name + std::to_string(d) + ", TBUF\nPIN, I, I, i\nPIN, T, I, e" + std::to_string(d) +
              "\nPIN, O, O, " + name + "\nEND\n";
    }
  };
  auto pullup = [&](const std::string& name) { text += "SYM, u" + name + ", PULLUP\nPIN, O, O, " + name + "\nEND\n"; };
  pullup("first");
  bus("first", 2);
  bus("abcdefgh", 2);
  pullup("abcdefgh");
  bus("efghabcd", 3);
  bus("Bus", 2);
  pullup("bus");
  bus("plain", 1);
  text += "SYM, o, OBUF\nPIN, I, I, first\nPIN, O, O, out\nEND\nEXT, i, I\nEXT, e0, I\nEXT, e1, I\nEXT, e2, I\n"
          "EXT, out, O\nEOF\n";
  ASSERT_EQ(load(text), 1);
  std::vector<std::pair<x2c_primitive*, bool>> before;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p))
    before.emplace_back(p, x2c_bus_has_pullup(p));
  std::set<std::string> pulled;
  for (const auto& [p, has] : before)
    if (has) pulled.insert(p->name);
  EXPECT_EQ(pulled, (std::set<std::string>{"first", "abcdefgh", "bus"}));  // a pull-up record stands on its own net
  x2c_freeze_names();
  for (const auto& [p, has] : before) EXPECT_EQ(x2c_bus_has_pullup(p), has) << p->name;
}

// The records with given flags in table order are those the table's own
// walk gives, in its order: names in many buckets and several in one,
// names filed twice, a record taken and released unfiled.
TEST_F(Xnf, FlaggedRecordsComeInTableOrder) {
  for (int k = 0; k < 3000; ++k) {
    x2c_primitive* p = x2c_allocate_primitive(0);
    p->name = "n" + std::to_string(k % 2200);
    p->type = X2C_BUF;
    p->flags = (k % 3 == 0 ? X2C_F_INPUT_PIN : 0) | (k % 5 == 0 ? X2C_F_OUTPUT_PIN : 0) |
               (k % 7 == 0 ? X2C_F_BIDIR_PIN : 0);
    if (k % 400 == 13) {
      x2c_release_primitive(p);
      continue;
    }
    x2c_add_primitive(p);
  }
  for (const uint32_t mask : {X2C_F_INPUT_PIN, X2C_F_OUTPUT_PIN | X2C_F_BIDIR_PIN,
                              X2C_F_INPUT_PIN | X2C_F_OUTPUT_PIN | X2C_F_BIDIR_PIN, X2C_F_VISITED}) {
    std::vector<x2c_primitive*> walked;
    for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p))
      if ((p->flags & mask) != 0) walked.push_back(p);
    EXPECT_EQ(x2c_flagged_in_table_order(mask), walked) << mask;
    if (mask != X2C_F_VISITED) {
      EXPECT_GT(walked.size(), 100u);
    }
  }
}

// The records a test picks among the candidates, in table order, are those
// the table's own walk gives with the same test, in its order: types and
// flags spread over many buckets, names filed twice, records taken and
// released unfiled, candidates listed twice.
TEST_F(Xnf, PickedRecordsComeInTableOrder) {
  std::vector<x2c_primitive*> candidates;  // every record made, released ones and repeats among them
  for (int k = 0; k < 3000; ++k) {
    x2c_primitive* p = x2c_allocate_primitive(0);
    candidates.push_back(p);
    if (k % 5 == 0) candidates.push_back(p);
    p->name = "p" + std::to_string(k % 2300);
    p->type = k % 11 == 0 ? X2C_PULLUP : k % 13 == 0 ? X2C_PULLDOWN : X2C_BUF;
    p->flags = k % 7 == 0 ? X2C_F_INIT_S : 0;
    if (k % 300 == 17) {
      x2c_release_primitive(p);
      continue;
    }
    x2c_add_primitive(p);
  }
  using Keep = bool (*)(const x2c_primitive&);
  const Keep tests[] = {
      [](const x2c_primitive& p) { return p.type == X2C_PULLUP || p.type == X2C_PULLDOWN; },
      [](const x2c_primitive& p) { return (p.flags & X2C_F_INIT_S) != 0; },
      [](const x2c_primitive& p) { return p.type == X2C_PULLUP || (p.flags & X2C_F_INIT_S) != 0; },
      [](const x2c_primitive&) { return true; },
      [](const x2c_primitive&) { return false; },
  };
  for (size_t t = 0; t < std::size(tests); ++t) {
    std::vector<x2c_primitive*> walked;
    for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p))
      if (tests[t](*p)) walked.push_back(p);
    EXPECT_EQ(x2c_kept_in_table_order(candidates, tests[t]), walked) << t;
  }
}

// Pin lists of every length, made, fitted, released and made again across
// many of their room's blocks, keep their own pins: no two lists share
// room, and each holds what was written into it.  A list still alive when
// the converter ends keeps its pins.
TEST_F(Xnf, PinListsKeepTheirPinsAcrossTheirRoomsBlocks) {
  std::vector<std::pair<x2c_primitive*, int>> made;
  for (int k = 0; k < 20000; ++k) {
    const int pins = k % (X2C_MAX_PINS + 1);
    x2c_primitive* p = x2c_allocate_primitive(k % 4 == 0 ? X2C_MAX_PINS : pins);
    p->pin_count = pins;
    for (int j = 0; j < pins; ++j) p->pins[static_cast<size_t>(j)] = x2c_pin{nullptr, k, j};
    if (k % 4 == 0) x2c_fit_pins(p);
    p->name = "p" + std::to_string(k);
    p->type = X2C_BUF;
    if (k % 9 == 4) {
      x2c_release_primitive(p);  // its pins' room is taken again
      continue;
    }
    x2c_add_primitive(p);
    made.emplace_back(p, k);
  }
  x2c_pin_list kept(40, x2c_pin{nullptr, 7, 1});  // longer than any symbol's list
  std::vector<std::pair<const x2c_pin*, const x2c_pin*>> rooms;
  for (const auto& [p, k] : made) {
    SCOPED_TRACE(k);
    ASSERT_EQ(p->pin_count, k % (X2C_MAX_PINS + 1));
    ASSERT_GE(p->pins.size(), static_cast<size_t>(std::max(p->pin_count, 1)));
    for (int j = 0; j < p->pin_count; ++j) {
      const x2c_pin& pin = p->pins[static_cast<size_t>(j)];
      ASSERT_EQ(pin.port, k);
      ASSERT_EQ(pin.inverted, j);
    }
    rooms.emplace_back(p->pins.data(), p->pins.data() + p->pins.capacity());
  }
  std::sort(rooms.begin(), rooms.end());
  for (size_t k = 1; k < rooms.size(); ++k) ASSERT_LE(rooms[k - 1].second, rooms[k].first) << k;
  x2c_end();
  x2c_pin_list after(3, x2c_pin{nullptr, 2, 0});
  ASSERT_EQ(kept.size(), 40u);
  for (const x2c_pin& pin : kept) EXPECT_EQ(pin.port, 7);
  for (const x2c_pin& pin : after) EXPECT_EQ(pin.port, 2);
}

TEST_F(Xnf, TableOrderIsBucketsInTurnNewestFirstAndEndEmptiesIt) {
  // "AB" and "BA"+... : pick names in one bucket and in others.
  std::vector<std::string> names = {"n1", "n2", "AB", "n1"};
  std::vector<x2c_primitive*> made;
  for (const auto& n : names) {
    x2c_primitive* p = x2c_allocate_primitive(0);
    p->name = n;
    p->type = X2C_BUF;
    x2c_add_primitive(p);
    made.push_back(p);
  }
  std::vector<x2c_primitive*> order;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) order.push_back(p);
  ASSERT_EQ(order.size(), 4u);
  for (size_t k = 1; k < order.size(); ++k) {
    EXPECT_LE(x2c_get_hash_key(order[k - 1]->name), x2c_get_hash_key(order[k]->name));
  }
  // The second "n1" is newer: it comes first and leads to the older one.
  EXPECT_EQ(find("n1"), made[3]);
  EXPECT_EQ(made[3]->same_name_next, made[0]);
  auto newer = std::find(order.begin(), order.end(), made[3]);
  auto older = std::find(order.begin(), order.end(), made[0]);
  EXPECT_LT(newer, older);

  x2c_end();
  x2c_end();
  EXPECT_EQ(x2c_first_primitive(), nullptr);
  x2c_begin();
  EXPECT_EQ(x2c_allocate_primitive(0)->id, 1);
}

}  // namespace

namespace {

// The rows the writers name by constant are the rows of those types.
TEST(X2cRows, ConstantsNameTheirRows) {
  const std::pair<int, const char*> rows[] = {
      {X2C_DFF, "DFF"},     {X2C_DLAT, "DLAT"},   {X2C_EQN, "EQN"},     {X2C_INFF, "INFF"},     {X2C_INLAT, "INLAT"},
      {X2C_INV, "INV"},     {X2C_LCELL, "LCELL"}, {X2C_OBUFZ, "OBUFZ"}, {X2C_WAND, "WAND"},     {X2C_TBUF, "TBUF"},
      {X2C_OBUF, "OBUF"},   {X2C_OBUFT, "OBUFT"}, {X2C_OUTFF, "OUTFF"}, {X2C_OUTFFT, "OUTFFT"}, {X2C_PULLUP, "PULLUP"},
      {X2C_PULLDOWN, "PULLDOWN"}, {X2C_OSC, "OSC"}, {X2C_RAM, "RAM"},  {X2C_ROM, "ROM"},
  };
  for (const auto& [row, name] : rows) EXPECT_EQ(x2c_get_primitive_type(name), row) << name;
}

}  // namespace
