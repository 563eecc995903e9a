// The XNF converter's CNF writer: records built in memory as their file
// images, the sorted pin lists and the symbol table.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "x2c/x2c_internal.h"

struct x2c_cnf_node {
  int32_t cnf_id = 0;
  std::vector<unsigned char> record;  // the file image; its size is what is written
};

extern std::vector<x2c_primitive*> x2c_input_pins;
extern std::vector<x2c_primitive*> x2c_bidir_pins;
extern std::vector<x2c_primitive*> x2c_output_pins;
extern std::vector<char> x2c_symbol_table;
extern int32_t x2c_symbol_table_offset;

void x2c_cnf_reset();
const std::deque<x2c_cnf_node>& x2c_cnf_records();
int x2c_lexcmp(const x2c_primitive* a, const x2c_primitive* b);
int x2c_make_sorted_pin_lists();
std::string x2c_make_header();
int32_t x2c_add_symbol(const std::string& name);
// Appends a record; tied to p when given (its net_id becomes the record's
// id), or given its id anyway when own_id is set (combining gates).
x2c_cnf_node* x2c_add_cnf_record(std::vector<unsigned char> record, x2c_primitive* p, bool own_id = false);
int32_t x2c_get_cnf_id(x2c_primitive* p);
int x2c_get_eqn_token(const char** cursor, std::string* token);
int x2c_cnf_trace_outputs_and_bidir();
int x2c_write_cnf(const char* cnf_path);
