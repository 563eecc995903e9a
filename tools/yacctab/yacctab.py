#!/usr/bin/env python3
"""Turns bison's XML report of an LALR(1) automaton into C++ parse tables.

    yacctab.py REPORT.xml --name NAME --out HEADER

bison builds the automaton (states, shifts, gotos, reductions with their
look-aheads, the default reduction of each state and the errors that
%nonassoc leaves); this script writes it as dense constant tables in
namespace NAME, for a parser loop of our own:

  kColumnOfCode[code]       terminal column of a token code, kNoColumn when
                            the grammar does not know the code
  kCodeOfColumn[column]     token code of a column
  kAction[state][column]    0: take the default; > 0: shift, go to state
                            value - 1; < 0: reduce by rule -value;
                            kExplicitError: error; kAccept: accept
  kDefault[state]           rule of the default reduction, 0 none,
                            kAccept when the state accepts by default
  kHasShift[state]          the state shifts some terminal
  kHasExceptions[state]     some look-ahead has an action of its own other
                            than a shift
  kGoto[state][nonterminal] the state after reducing to the nonterminal, -1
  kRuleLhs[rule], kRuleLength[rule]

and the same actions and gotos packed by row displacement, small enough to
stay in the cache while a parser runs them:

  kStateRow[state]          .base: where the state's actions start in
                            kPackedAction, -1 when it has none (it takes its
                            default without reading the look-ahead);
                            .fallback: kDefault[state]
  kPackedAction[base + column]   .value is kAction[state][column] when
                            .check == state, else the action is 0
  kGotoRow[nonterminal]     .base: where its gotos start in kPackedGoto;
                            .fallback: its most frequent target
  kPackedGoto[base + state] .value is kGoto[state][nonterminal] when
                            .check == nonterminal, else .fallback is (for
                            every state that has a goto on the nonterminal)
"""

import argparse
import sys
import xml.etree.ElementTree as ET

ACCEPT = 32767
EXPLICIT_ERROR = -32768


def read_report(path):
    root = ET.parse(path).getroot()
    grammar = root.find("grammar")
    terminals = []
    for t in grammar.find("terminals"):
        terminals.append((t.get("name"), int(t.get("token-number"))))
    terminals.sort(key=lambda t: t[1])
    nonterminals = [n.get("name") for n in grammar.find("nonterminals")]
    rules = []
    for r in grammar.find("rules"):
        number = int(r.get("number"))
        lhs = r.find("lhs").text
        rhs = [s.text for s in r.find("rhs") if s.tag == "symbol"]
        rules.append((number, lhs, rhs))
    rules.sort()
    states = []
    for s in root.find("automaton"):
        states.append(s)
    states.sort(key=lambda s: int(s.get("number")))
    return terminals, nonterminals, rules, states


def build(terminals, nonterminals, rules, states):
    column = {name: i for i, (name, _) in enumerate(terminals)}
    nonterm = {name: i for i, name in enumerate(nonterminals)}
    n_states = len(states)
    action = [[0] * len(terminals) for _ in range(n_states)]
    goto = [[-1] * len(nonterminals) for _ in range(n_states)]
    default = [0] * n_states
    has_shift = [0] * n_states
    has_exceptions = [0] * n_states
    for s in states:
        i = int(s.get("number"))
        actions = s.find("actions")
        for tr in actions.find("transitions"):
            target = int(tr.get("state"))
            symbol = tr.get("symbol")
            if tr.get("type") == "shift":
                action[i][column[symbol]] = target + 1
                has_shift[i] = 1
            else:
                goto[i][nonterm[symbol]] = target
        for er in actions.find("errors"):
            action[i][column[er.get("symbol")]] = EXPLICIT_ERROR
            has_exceptions[i] = 1
        for red in actions.find("reductions"):
            if red.get("enabled") != "true":
                continue
            rule = red.get("rule")
            value = ACCEPT if rule == "accept" else int(rule)
            if red.get("symbol") == "$default":
                default[i] = value
            else:
                action[i][column[red.get("symbol")]] = ACCEPT if value == ACCEPT else -value
                has_exceptions[i] = 1
    return action, goto, default, has_shift, has_exceptions


def displace(rows_of_entries, width):
    """Places sparse rows (lists of (index, value), index < width) into one
    array by row displacement, densest first, each at the first base where
    its entries meet only free places.  Returns the bases (-1 for an empty
    row) and the array as (check, value) pairs, check -1 where free, long
    enough for any base + width."""
    bases = [-1] * len(rows_of_entries)
    used = []
    taken = set()
    order = sorted(range(len(rows_of_entries)), key=lambda r: -len(rows_of_entries[r]))
    for r in order:
        entries = rows_of_entries[r]
        if not entries:
            continue
        base = 0
        while base in taken or any(base + i < len(used) and used[base + i] is not None for i, _ in entries):
            base += 1
        taken.add(base)
        bases[r] = base
        for i, v in entries:
            while len(used) <= base + i:
                used.append(None)
            used[base + i] = (r, v)
    top = max([b for b in bases if b >= 0], default=0) + width
    packed = [(-1, 0)] * top
    for k, e in enumerate(used):
        if e is not None:
            packed[k] = e
    return bases, packed


def pack(action, goto, default):
    """The packed actions and gotos, checked against the dense tables."""
    n_states = len(action)
    n_terminals = len(action[0]) if action else 0
    n_nonterminals = len(goto[0]) if goto else 0
    action_rows = [[(c, v) for c, v in enumerate(row) if v != 0] for row in action]
    action_bases, packed_action = displace(action_rows, n_terminals)
    goto_fallback = []
    goto_rows = []
    for n in range(n_nonterminals):
        targets = [goto[s][n] for s in range(n_states) if goto[s][n] != -1]
        common = max(set(targets), key=lambda t: (targets.count(t), -t)) if targets else -1
        goto_fallback.append(common)
        goto_rows.append([(s, goto[s][n]) for s in range(n_states) if goto[s][n] not in (-1, common)])
    goto_bases, packed_goto = displace(goto_rows, n_states)
    for n, b in enumerate(goto_bases):
        if b < 0:
            goto_bases[n] = 0  # no exception: the check never names it
    for s in range(n_states):
        for c in range(n_terminals):
            b = action_bases[s]
            got = packed_action[b + c][1] if b >= 0 and packed_action[b + c][0] == s else 0
            if got != action[s][c]:
                sys.exit(f"yacctab: packed action of state {s}, column {c} is wrong")
        for n in range(n_nonterminals):
            if goto[s][n] == -1:
                continue
            e = packed_goto[goto_bases[n] + s]
            got = e[1] if e[0] == n else goto_fallback[n]
            if got != goto[s][n]:
                sys.exit(f"yacctab: packed goto of state {s}, nonterminal {n} is wrong")
    return action_bases, packed_action, goto_bases, goto_fallback, packed_goto


def pairs(values, per_line=8):
    out = []
    for k in range(0, len(values), per_line):
        out.append("    " + ", ".join("{%d, %d}" % v for v in values[k:k + per_line]) + ",")
    return "\n".join(out)


def rows(values, per_line=24):
    out = []
    for k in range(0, len(values), per_line):
        out.append("    " + ", ".join(str(v) for v in values[k:k + per_line]) + ",")
    return "\n".join(out)


def write_header(path, name, source, terminals, nonterminals, rules, tables):
    action, goto, default, has_shift, has_exceptions = tables
    action_bases, packed_action, goto_bases, goto_fallback, packed_goto = pack(action, goto, default)
    max_code = max(code for _, code in terminals)
    column_of_code = [-1] * (max_code + 1)
    for i, (_, code) in enumerate(terminals):
        column_of_code[code] = i
    lines = [
        f"// Parse tables of {source}, generated by tools/yacctab from bison's",
        "// report of the LALR(1) automaton.  Do not edit.",
        "#pragma once",
        "",
        f"namespace {name} {{",
        "",
        f"inline constexpr int kStates = {len(action)};",
        f"inline constexpr int kTerminals = {len(terminals)};",
        f"inline constexpr int kNonterminals = {len(nonterminals)};",
        f"inline constexpr int kRules = {len(rules)};",
        f"inline constexpr int kMaxCode = {max_code};",
        "inline constexpr short kNoColumn = -1;",
        f"inline constexpr short kAccept = {ACCEPT};",
        f"inline constexpr short kExplicitError = {EXPLICIT_ERROR};",
        "",
        "inline constexpr short kColumnOfCode[kMaxCode + 1] = {",
        rows(column_of_code),
        "};",
        "inline constexpr short kCodeOfColumn[kTerminals] = {",
        rows([code for _, code in terminals]),
        "};",
        "inline constexpr short kAction[kStates][kTerminals] = {",
    ]
    for row in action:
        lines.append("    {" + ", ".join(str(v) for v in row) + "},")
    lines += [
        "};",
        "inline constexpr short kGoto[kStates][kNonterminals] = {",
    ]
    for row in goto:
        lines.append("    {" + ", ".join(str(v) for v in row) + "},")
    lines += [
        "};",
        "inline constexpr short kDefault[kStates] = {",
        rows(default),
        "};",
        "inline constexpr unsigned char kHasShift[kStates] = {",
        rows(has_shift, 40),
        "};",
        "inline constexpr unsigned char kHasExceptions[kStates] = {",
        rows(has_exceptions, 40),
        "};",
        "",
        "// Packed by row displacement (see tools/yacctab/yacctab.py).",
        "struct Row {",
        "  short base;",
        "  short fallback;",
        "};",
        "struct Packed {",
        "  short check;",
        "  short value;",
        "};",
        f"inline constexpr int kPackedActions = {len(packed_action)};",
        f"inline constexpr int kPackedGotos = {len(packed_goto)};",
        "alignas(64) inline constexpr Row kStateRow[kStates] = {",
        pairs(list(zip(action_bases, default))),
        "};",
        "alignas(64) inline constexpr Packed kPackedAction[kPackedActions] = {",
        pairs(packed_action),
        "};",
        "alignas(64) inline constexpr Row kGotoRow[kNonterminals] = {",
        pairs(list(zip(goto_bases, goto_fallback))),
        "};",
        "alignas(64) inline constexpr Packed kPackedGoto[kPackedGotos] = {",
        pairs(packed_goto),
        "};",
        "",
        "inline constexpr short kRuleLhs[kRules] = {",
        rows([nonterminals.index(lhs) for _, lhs, _ in rules]),
        "};",
        "inline constexpr short kRuleLength[kRules] = {",
        rows([len(rhs) for _, _, rhs in rules]),
        "};",
        "",
        f"}}  // namespace {name}",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("report")
    parser.add_argument("--name", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--source", default="the grammar")
    args = parser.parse_args()
    terminals, nonterminals, rules, states = read_report(args.report)
    for k, (number, _, _) in enumerate(rules):
        if number != k:
            sys.exit(f"yacctab: rule numbers are not consecutive at {number}")
    for k, s in enumerate(states):
        if int(s.get("number")) != k:
            sys.exit(f"yacctab: state numbers are not consecutive at {s.get('number')}")
    tables = build(terminals, nonterminals, rules, states)
    write_header(args.out, args.name, args.source, terminals, nonterminals, rules, tables)


if __name__ == "__main__":
    main()
