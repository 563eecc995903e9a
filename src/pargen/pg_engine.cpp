// Recursive descent over the grammar nodes: chains, node matching, storing
// and syntax-error recovery.
#include <cstring>

#include "pargen/pg_internal.h"

namespace {

int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// What one node of a chain saves and restores around its match.
struct NodeFrame {
  int storing = 0;
  int case_sensitive = 0;
  pg_store_target* store = nullptr;
  pg_tree* tail = nullptr;
  pg_tree* marked = nullptr;
  pg_store_target target;
};

void apply_store_mode(pg_env* env, const pg_node& node, NodeFrame* f) {
  switch (node.store) {
    case PG_STORE_NONE:
      return;
    case PG_STORE_ON:
      if (env->store == nullptr) env->grammar_error(env, "STORE without MARK");
      env->storing = 1;
      return;
    case PG_STORE_OFF:
      env->storing = 0;
      return;
    case PG_STORE_MARK:
    case PG_STORE_MARK_STORE:
      f->marked = pg_mark(env, node);
      if (f->marked == nullptr) return;
      pg_store_begin(&f->target);
      env->store = &f->target;
      if (node.store == PG_STORE_MARK_STORE) env->storing = 1;
      return;
    default:
      env->internal_error(env, "Bad store mode");
  }
}

// Gives a matched mark its stored text, copied into the pool.
void finish_mark(pg_env* env, NodeFrame* f) {
  pg_store_target& t = f->target;
  t.text[t.length] = '\0';
  if (t.length > 0) {
    auto* text = static_cast<char*>(pg_pool_alloc(env, static_cast<std::size_t>(t.length) + 1));
    if (text == nullptr) pg_set_fatal(env, "Out of memory");
    else std::memcpy(text, t.text, static_cast<std::size_t>(t.length) + 1);
    f->marked->text = text;
  }
  pg_store_release(env, &t);
}

int match_once(pg_env* env, const pg_node& node, const pg_node_aid* aid);

// Evaluates node `index` of a chain (steps 1 to 7); its result.
int evaluate_node(pg_env* env, int index) {
  const pg_node& node = env->nodes[index];
  // A node that marks and stores nothing and keeps the case setting leaves
  // the flags and the store target as it found them (what it matches
  // restores its own): only its match and its recovery remain, and for a
  // node that matches once the match is a single one.
  if (env->aids != nullptr && env->aids[index].plain_step != 0) {
    int r = 0;
    if (env->aids[index].plain_step == 2) r = env->fatal ? 0 : match_once(env, node, &env->aids[index]);
    else r = pg_match_node(env, node);
    if (!r && node.recover != PG_RECOVER_QUIET) r = pg_process_match_fail(env, node);
    return r;
  }
  NodeFrame f;
  f.storing = env->storing;
  f.case_sensitive = env->case_sensitive;
  f.store = env->store;
  f.tail = env->tree_tail;
  if (!env->error_mode) apply_store_mode(env, node, &f);
  if (node.case_mode == PG_CASE_SENSITIVE) env->case_sensitive = 1;
  if (node.case_mode == PG_CASE_IGNORE) env->case_sensitive = 0;
  int r = pg_match_node(env, node);
  if (!r) {
    if (f.marked != nullptr) {
      pg_store_release(env, &f.target);
      pg_take_back(env, f.marked, f.tail);
    }
    env->store = f.store;  // recovery stores nothing, but keep the target sane
    if (node.recover != PG_RECOVER_QUIET) r = pg_process_match_fail(env, node);
  } else if (f.marked != nullptr) {
    finish_mark(env, &f);
  }
  env->storing = f.storing;
  env->case_sensitive = f.case_sensitive;
  env->store = f.store;
  return r;
}

// Where the chain goes after a node; -1 when it ends.
int next_in_chain(pg_env* env, const pg_node& node, int r) {
  const char* missing = nullptr;
  switch (node.op) {
    case PG_OP_END:
      return -1;
    case PG_OP_SELECT:
      if (r) return -1;
      missing = "No next node for select";
      break;
    case PG_OP_SEQUENCE:
      if (!r) return -1;
      missing = "No next node for sequence";
      break;
    default:
      env->internal_error(env, "Bad binary operator");
      env->fatal = 1;
      return -1;
  }
  if (node.next != 0) return node.next;
  env->internal_error(env, missing);
  env->fatal = 1;
  return -1;
}

// Whether a range terminal takes character c; its aid when there is one.
bool in_ranges(const pg_env* env, const pg_node& node, const pg_node_aid* aid, int c) {
  if (aid != nullptr) return pg_in_set(env->case_sensitive ? aid->exact : aid->folded, c);
  const char* pairs = env->terminal_texts + node.text_offset;
  auto sc = static_cast<signed char>(c);
  int ch = env->case_sensitive ? sc : upper(sc);
  for (int i = 0; i + 1 < node.text_length; i += 2) {
    int lo = static_cast<signed char>(pairs[i]);
    int hi = static_cast<signed char>(pairs[i + 1]);
    if (!env->case_sensitive) {
      lo = upper(lo);
      hi = upper(hi);
    }
    if (lo <= ch && ch <= hi) return true;
  }
  return false;
}

// The aid of a node known by reference, null without aids.
const pg_node_aid* aid_of(const pg_env* env, const pg_node& node) {
  return env->aids != nullptr ? &env->aids[&node - env->nodes] : nullptr;
}

// One repetition of a range terminal.
int match_range_once(pg_env* env, const pg_node& node, const pg_node_aid* aid) {
  int c = pg_next_char(env);
  if (c == PG_EOF || !in_ranges(env, node, aid, c)) {
    pg_put_back(env);
    return 0;
  }
  if (env->look_ahead) pg_put_back(env);
  return 1;
}

// One repetition of a literal terminal.
int match_literal_once(pg_env* env, const pg_node& node) {
  const char* text = env->terminal_texts + node.text_offset;
  int read = 0;
  bool ok = true;
  for (int i = 0; i < node.text_length && ok; ++i) {
    int c = pg_next_char(env);
    if (c == PG_EOF) break;
    ++read;
    int want = static_cast<unsigned char>(text[i]);
    ok = env->case_sensitive ? c == want : upper(c) == upper(want);
  }
  ok = ok && read == node.text_length;
  if (!ok || env->look_ahead)
    for (int i = 0; i < read; ++i) pg_put_back(env);
  return ok ? 1 : 0;
}

int match_terminal_once(pg_env* env, const pg_node& node, const pg_node_aid* aid) {
  if (node.kind == PG_KIND_RANGES) return match_range_once(env, node, aid);
  return match_literal_once(env, node);
}

// Whether the sub-expression of a node is one plain terminal that can be
// matched in place: evaluating its chain would save and restore nothing,
// mark nothing and recover nothing, so the result is the terminal's own.
bool plain_sub_expression(const pg_env* env, const pg_node& node) {
  return node.operand >= 2 && env->aids != nullptr && env->aids[node.operand].plain_terminal &&
         env->depth < PG_MAX_DEPTH;
}

// One match of a node; aid is the node's own aid, or null.
int match_once(pg_env* env, const pg_node& node, const pg_node_aid* aid) {
  if (node.operand >= 2) {
    // A sub-expression that cannot begin with the next character fails
    // without being walked (the walk would change nothing either).
    if (env->aids != nullptr) {
      const pg_node_aid& sub = env->aids[node.operand];
      if (sub.first_depth > 0 && env->depth + sub.first_depth < PG_MAX_DEPTH && pg_next_char_misses(env, sub.first))
        return 0;
    }
    if (!plain_sub_expression(env, node)) return pg_process_expression(env, node.operand);
    if (env->fatal) return 0;
    const int r = match_terminal_once(env, env->nodes[node.operand], &env->aids[node.operand]);
    return env->fatal ? 0 : r;
  }
  return match_terminal_once(env, node, aid);
}

// Repetitions step 2 allows for a node's repeat mode (-1 without limit).
long repetitions(const pg_node& node) {
  switch (node.repeat) {
    case PG_REPEAT_ANY:
      return -1;
    case PG_REPEAT_EXACTLY:
    case PG_REPEAT_UP_TO:
      return node.count < 0 ? 0 : node.count;
    default:
      return 1;
  }
}

// Repeats a match, stopping at its first failure.  A repetition that
// matched without consuming anything would do the same forever; it ends
// the loop as a success.
int repeat_match(pg_env* env, const pg_node& node) {
  long reps = repetitions(node);
  int r = 1;
  // Any number of a range terminal, or of a chain of one plain range
  // terminal: the characters are taken one by one until one is not in the
  // set.  Each repetition that matches consumes its character, so only a
  // failure or a fatal error ends it; after a fatal error a terminal keeps
  // its last result and a chain fails.
  if (reps < 0 && !env->look_ahead && env->aids != nullptr) {
    const pg_node* terminal = nullptr;
    bool chain = false;
    if (node.operand == PG_OPERAND_TERMINAL && node.kind == PG_KIND_RANGES) {
      terminal = &node;
    } else if (plain_sub_expression(env, node) && env->nodes[node.operand].kind == PG_KIND_RANGES) {
      terminal = &env->nodes[node.operand];
      chain = true;
    }
    if (terminal != nullptr) {
      const pg_node_aid& a = env->aids[terminal - env->nodes];
      const std::uint64_t* set = env->case_sensitive ? a.exact : a.folded;
      if (env->fatal) return 0;
      for (;;) {
        const int c = pg_next_char(env);
        if (c == PG_EOF || !pg_in_set(set, c)) {
          pg_put_back(env);
          return 0;
        }
        if (env->fatal) return chain ? 0 : 1;
      }
    }
  }
  // Any number of a select whose first alternative is a plain range
  // terminal (white space or a comment, say): while the next character is
  // in the range's set, one repetition is that character taken, as walking
  // the select would take it; any other character walks the select as usual.
  if (reps < 0 && !env->look_ahead && env->aids != nullptr && node.operand >= 2 &&
      env->depth + 1 < PG_MAX_DEPTH) {
    const pg_node& first = env->nodes[node.operand];
    const pg_node_aid& a = env->aids[node.operand];
    if (first.op == PG_OP_SELECT && first.operand == PG_OPERAND_TERMINAL && first.kind == PG_KIND_RANGES &&
        a.plain_step == 2 && first.recover == PG_RECOVER_QUIET) {
      const std::uint64_t* set = env->case_sensitive ? a.exact : a.folded;
      for (;;) {
        if (env->fatal) return 0;
        if (env->at_end || env->cursor == nullptr || *env->cursor == PG_END_MARKER ||
            !pg_in_set(set, *env->cursor)) {
          const std::int64_t before = env->consumed;
          r = match_once(env, node, nullptr);
          if (!r || env->fatal) return r;
          if (env->consumed == before) return r;
          continue;
        }
        pg_next_char(env);
        if (env->fatal) return 0;
      }
    }
  }
  const pg_node_aid* aid = node.operand == PG_OPERAND_TERMINAL ? aid_of(env, node) : nullptr;
  for (long i = 0; reps < 0 || i < reps; ++i) {
    std::int64_t before = env->consumed;
    r = match_once(env, node, aid);
    if (!r || env->fatal) break;
    if (env->consumed == before && (reps < 0 || i > 0 || reps > 1)) break;
  }
  return r;
}

int apply_repeat_mode(const pg_node& node, int r) {
  switch (node.repeat) {
    case PG_REPEAT_OPTIONAL:
    case PG_REPEAT_ANY:
    case PG_REPEAT_UP_TO:
      return 1;
    case PG_REPEAT_NOT:
      return !r;
    default:
      return r;
  }
}

}  // namespace

int pg_match_node(pg_env* env, const pg_node& node) {
  if (env->fatal) return 0;
  int saved_look_ahead = env->look_ahead;
  if (node.repeat == PG_REPEAT_LOOK_AHEAD) env->look_ahead = 1;
  int r;
  if (node.operand == PG_OPERAND_EOF) {
    r = pg_next_char(env) == PG_EOF;
    if (!r) pg_put_back(env);
  } else {
    r = repeat_match(env, node);
  }
  r = apply_repeat_mode(node, r);
  env->look_ahead = saved_look_ahead;
  return r;
}

int pg_process_expression(pg_env* env, int start) {
  if (env->depth >= PG_MAX_DEPTH) {
    env->fatal_error(env, "Nesting deeper than %d levels at line %d", PG_MAX_DEPTH, env->line);
    env->fatal = 1;
    return 0;
  }
  ++env->depth;
  int r = 0;
  int index = start;
  // A chain visits each node at most once; more steps mean a cycle.
  for (std::uint32_t steps = 0; index >= 0 && !env->fatal; ++steps) {
    if (steps >= env->node_count) {
      env->internal_error(env, "Grammar chain does not end");
      env->fatal = 1;
      r = 0;
      break;
    }
    r = evaluate_node(env, index);
    index = env->fatal ? -1 : next_in_chain(env, env->nodes[index], r);
  }
  --env->depth;
  return env->fatal ? 0 : r;
}

int pg_process_match_fail(pg_env* env, const pg_node& node) {
  if (!env->error_mode && !env->fatal && node.error_offset != 0) {
    char word[65];
    pg_next_word(env, word, sizeof word);
    env->syntax_error(env, env->line, env->error_texts + node.error_offset, word);
  }
  int previous = env->error_mode;
  env->error_mode = 1;
  int r = 0;
  switch (node.recover) {
    case PG_RECOVER_CONTINUE:
    case PG_RECOVER_CONTINUE2:
      r = 1;
      break;
    case PG_RECOVER_SKIP:
      while (!r && pg_next_char(env) != PG_EOF && !env->fatal) r = pg_match_node(env, node);
      break;
    case PG_RECOVER_FAIL:
      break;
    default:
      env->internal_error(env, "Bad recover mode");
  }
  env->error_mode = previous;
  return r;
}
