// The Search Node Database dialog's rows (asg_search.cpp): the names a query
// of the names database found, sorted, each followed by its synonyms.  Tests
// and the benchmark reach them here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nam/nam.h"

struct asg_search_rows {
  nam_names_block names;                 // the query's entries, ascending (the rows' texts point into it)
  std::vector<const char*> row_text;     // one per row: a name or a synonym's name
  std::vector<bool> synonym;             // set for the synonym rows
  int longest = 0;                       // the longest row in characters (a synonym row counts 4 more)
};

// The query of the List button: pattern, synonyms flag, required mask and
// the type bits wanted (0x80 is added); with observable_only, the names
// entered by the dialogs come in front (the listing reads the block from
// its last entry to its first).  False, and the block empty, when a query
// failed.
bool asg_search_query(nam_db_id id, const char* pattern, bool synonyms, bool observable_only, std::uint32_t types,
                      nam_names_block* names);
// Sorts the entries and builds the rows; false when memory ran out.
bool asg_search_build_rows(asg_search_rows* rows);
// The row of a row's default name (the name a synonym row belongs to).
int asg_find_default_name_index(const asg_search_rows& rows, int row);
void asg_search_free_rows(asg_search_rows* rows);
// The name order of the listing (ge_lexicmp) as a key whose bytes compare as
// the names do (asg_order.cpp), appended to key; false for a digit run of
// more than 65,535 digits.  Equal keys leave the names to their comparison
// without regard to case.
bool asg_name_order_key(std::string_view name, std::vector<unsigned char>* key);
// The names of a listing keyed as they are added and sorted in that order.
class asg_name_sorter {
 public:
  struct record {
    std::uint32_t key;   // offset of the name's key in the block (it ends in a zero byte)
    std::uint32_t item;  // the name's index
  };
  // Where a name's key stood at one of its separators: the key of
  // everything before the separator (a digit run's flag included).
  struct separator {
    std::uint32_t at;   // the separator's index in the name
    std::uint32_t key;  // the key's length before it
  };
  // Room for count more names of so many characters in all.
  void reserve(std::size_t count, std::size_t characters);
  // Keys the next name (followed by a NUL and kept until the sort); false,
  // then and after, when a key could not be made.
  bool add(std::string_view name);
  // Every name added, keyed or not, in the order of their adding.
  const std::vector<std::string_view>& names() const { return names_; }
  // The indexes of the names added, in order; false after a failed add.
  bool sort(std::vector<std::uint32_t>* order);

 private:
  // Moves the keys to a block of room bytes.
  void grow(std::size_t room);

  std::unique_ptr<unsigned char[]> keys_;
  std::size_t room_ = 0, used_ = 0;
  std::vector<record> records_;
  std::vector<std::string_view> names_;
  bool failed_ = false;
  // The name added last, where its key starts, and the key at each of its
  // separators.
  std::string_view last_name_;
  std::size_t last_key_ = 0;
  std::vector<separator> seps_;
};
// The indexes of names (each followed by a NUL) in that order, by their
// keys; false when a key could not be made.
bool asg_sort_names_by_key(const std::vector<std::string_view>& names, std::vector<std::size_t>* order);
// The rows of the open search dialog.
const asg_search_rows& asg_search_current_rows();
