// Loads arbitrary bytes as a grammar table and, when they load, parses a
// few inputs from every start node: nothing may crash, read outside the
// table, recurse without bound or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pargen/pg_parser.h"
#include "support/qls_scratch.h"

namespace {

long live_blocks = 0;

void* fuzz_alloc(pg_env*, std::size_t size) {
  ++live_blocks;
  return std::malloc(size);
}
void fuzz_free(pg_env*, void* p) {
  --live_blocks;
  std::free(p);
}
void quiet_fatal(pg_env*, const char*, ...) {}
void quiet_text(pg_env*, const char*) {}
void quiet_syntax(pg_env*, int, const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qls_scratch::write_input_file("fuzz.ptf", data, size);
  if (path.empty()) return 0;
  pg_env env;
  pg_init(&env);
  pg_set_alloc(&env, fuzz_alloc);
  pg_set_free(&env, fuzz_free);
  pg_set_parser_fatal_error(&env, quiet_fatal);
  pg_set_parser_internal_error(&env, quiet_text);
  pg_set_parser_grammar_error(&env, quiet_text);
  pg_set_parser_syntax_error(&env, quiet_syntax);
  if (pg_start(&env, path.c_str())) {
    const char* inputs[] = {"", "a = 12;", "pin: 0aF3;\n% key )", "((((x))))", "\xff"};
    std::uint32_t starts = env.node_count < 16 ? env.node_count : 16;
    for (std::uint32_t start = 0; start < starts; ++start) {
      for (const char* in : inputs) {
        std::string text = in;
        int line = 1;
        pg_free_tree(&env, pg_sparse(&env, text.data(), static_cast<int>(start), &line));
      }
    }
  }
  pg_finish(&env);
  if (live_blocks != 0) std::abort();
  return 0;
}
