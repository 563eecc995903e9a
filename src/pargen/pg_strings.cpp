// String table of the grammar-table parser (module 22, "pg").  Its two
// internal errors name the call that was given a null setter function or a
// null parser environment.

#include "mw/mw_resource.h"
#include "pargen/pg_parser.h"

namespace {

// qls-string-table: module=22
const MwStringEntry kPgStrings[] = {
    {0, "Grammar Parser"},
    {1, "PG"},
    {2, "\1IPG 2\2%s was given no function; the parser cannot report through it"},
    {3, "\1IPG 3\2%s was called without a parser environment"},
};

}  // namespace

void pg_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("pg"), kPgStrings);
}
