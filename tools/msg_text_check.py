#!/usr/bin/env python3
"""Checks message ids against the modules' string tables.

Every message id the code raises must have a text in the string table of its
module, and every text's printf conversions must agree with the arguments the
code passes with that id.  See src/msgw/README.md for the conventions this
relies on.

    msg_text_check.py SRC_DIR      check the tree; exit 1 on any finding
    msg_text_check.py --selftest   check the checker on small examples
"""

import os
import re
import sys
import tempfile

# Reporting functions of the message module and the compiler layer, with the
# position of the message id among their arguments.  Functions of any module
# declared with a msg_id parameter followed by "..." are found as well.
REPORTERS = {
    "msg_msg": 1,
    "msg_no_duplicate_msg": 1,
    "msg_get_text_msg": 3,
    "ge_internal_error": 0,
    "ge_error": 0,
    "eh_msg": 0,
    "eh_ext_msg": 0,
    "eh_log_msg": 1,
}

TABLE_MARK = re.compile(r"//\s*qls-string-table:\s*module\s*=\s*(\d+)")
CONVERSION = re.compile(r"%([-+ #0]*)(\*|\d+)?(?:\.(\*|\d+))?(hh|h|ll|l|L|z|j|t)?(.)")
CATALOGUE_LIMIT = 255


# --- Source reading ---------------------------------------------------------------------------


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d != "tests")
        for name in sorted(filenames):
            if name.endswith((".cpp", ".h", ".cc", ".hpp")):
                yield os.path.join(dirpath, name)


# A string or character literal (to its closing quote, or the end of the
# text), a line comment, or a block comment (to its end, or the end of the
# text): whichever starts first, as a scan of the text from its start meets
# them.
LITERAL_OR_COMMENT = re.compile(r'"(?:[^"\\]|\\[\s\S])*(?:"|\\?\Z)|\'(?:[^\'\\]|\\[\s\S])*(?:\'|\\?\Z)'
                                r"|//[^\n]*|/\*[\s\S]*?(?:\*/|\Z)")
NOT_NEWLINE = re.compile(r"[^\n]")


def strip_comments(text):
    """Blanks out comments, keeping string literals and line numbers."""
    def blank(match):
        found = match.group(0)
        if found[0] in "\"'":
            return found
        if found[1] == "/":
            return " " * len(found)
        return NOT_NEWLINE.sub(" ", found)
    return LITERAL_OR_COMMENT.sub(blank, text)


def decode_c_string(body):
    """The value of the characters between the quotes of a C string literal."""
    out, i = [], 0
    simple = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0", "a": "\a"}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = body[i + 1]
        if nxt in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        elif nxt == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        else:
            out.append(simple.get(nxt, nxt))
            i += 2
    return "".join(out)


# --- String tables ------------------------------------------------------------------------------

ENTRY = re.compile(r'\{\s*(0x[0-9A-Fa-f]+|\d+)\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}\s*,?[ \t]*(//[^\n]*)?')


UNMARKED_TABLE = re.compile(r"MwStringEntry\s+\w+\s*\[\s*\]\s*=")


def read_tables(files, findings):
    """{module: {number: (text, extra_args_allowed, where)}}"""
    tables = {}
    for path in files:
        text = open(path, encoding="utf-8", errors="replace").read()
        for table in UNMARKED_TABLE.finditer(strip_comments(text)):
            before = text[max(0, text.rfind("\n", 0, max(0, text.rfind("\n", 0, table.start())))):table.start()]
            if not TABLE_MARK.search(before):
                line = text.count("\n", 0, table.start()) + 1
                findings.append(f"{path}:{line}: a string table without its '// qls-string-table: module=N' line;"
                                " keep every text of a module in its one marked table")
        for mark in TABLE_MARK.finditer(text):
            module = int(mark.group(1))
            start = text.find("{", mark.end())
            end = text.find("};", start)
            if module in tables:
                findings.append(f"{path}: a second string table for module {module}")
            table = tables.setdefault(module, {})
            for e in ENTRY.finditer(text, start + 1, end):
                number = int(e.group(1), 0)
                value = "".join(decode_c_string(s) for s in re.findall(r'"((?:[^"\\]|\\.)*)"', e.group(2)))
                extra = bool(e.group(3) and "qls-extra-args" in e.group(3))
                line = text.count("\n", 0, e.start()) + 1
                table[number] = (value, extra, f"{path}:{line}")
    return tables


def conversions(fmt):
    """The argument classes a format consumes, in order; raises ValueError."""
    wanted = []
    for m in re.finditer(r"%%|%", fmt):
        if m.group(0) == "%%":
            continue
        c = CONVERSION.match(fmt, m.start())
        if not c:
            raise ValueError("incomplete conversion at the end")
        flags, width, precision, length, conv = c.groups()
        if width == "*":
            wanted.append("int")
        if precision == "*":
            wanted.append("int")
        if conv in "diouxXc":
            wanted.append("int")
        elif conv in "eEfFgGaA":
            wanted.append("double")
        elif conv == "s":
            wanted.append("string")
        elif conv == "p":
            wanted.append("pointer")
        else:
            raise ValueError(f"conversion %{conv} is not allowed")
    return wanted


def check_tables(tables, findings):
    for module, table in sorted(tables.items()):
        for number, (text, _, where) in sorted(table.items()):
            if len(text) > CATALOGUE_LIMIT:
                findings.append(f"{where}: text {module}/{number} is longer than {CATALOGUE_LIMIT} characters")
            if number > 1:
                try:
                    conversions(text)
                except ValueError as error:
                    findings.append(f"{where}: text {module}/{number}: {error}")


# --- Calls ----------------------------------------------------------------------------------------


def split_arguments(text, open_paren):
    """Top-level arguments of the call whose "(" is at open_paren, and the end."""
    args, depth, start, i = [], 0, open_paren + 1, open_paren
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i].strip())
                return [a for a in args if a != ""] if args != [""] else [], i
        elif c == "," and depth == 1:
            args.append(text[start:i].strip())
            start = i + 1
        i += 1
    return None, len(text)


def find_wrappers(texts):
    """Functions declared with a msg_id parameter followed by "...": {name: id position}."""
    found = {}
    decl = re.compile(r"\b(\w+)\s*\(([^()]*?)\.\.\.\s*\)")
    for text in texts.values():
        for m in decl.finditer(text):
            params = [p.strip() for p in m.group(2).split(",")]
            for index, param in enumerate(params):
                if re.match(r"(const\s+)?msg_id\b", param) and index == len(params) - 2:
                    found[m.group(1)] = index
    return found


def id_constants(texts):
    """Named message ids: per file and, where unambiguous, for the whole tree."""
    per_file, everywhere, conflicts = {}, {}, set()
    pattern = re.compile(r"(?:#define\s+(\w+)\s+\(?|\b(\w+)\s*=\s*)(0x[0-9A-Fa-f]{8})\b")
    typed = re.compile(r"\bmsg_id\s+(\w+)\s*=\s*(0x[0-9A-Fa-f]{8})\b")
    declared = []
    for path, text in texts.items():
        names = {}
        for m in pattern.finditer(text):
            names[m.group(1) or m.group(2)] = int(m.group(3), 16)
        for m in typed.finditer(text):
            declared.append((path, text.count("\n", 0, m.start()) + 1, m.group(1), int(m.group(2), 16)))
        per_file[path] = names
        for name, value in names.items():
            if everywhere.get(name, value) != value:
                conflicts.add(name)
            everywhere[name] = value
    for name in conflicts:
        everywhere.pop(name, None)
    return per_file, everywhere, declared


def resolve_id(arg, local, everywhere):
    arg = re.sub(r"^static_cast<\s*msg_id\s*>\s*\((.*)\)$", r"\1", arg.strip()).strip()
    if re.fullmatch(r"0x[0-9A-Fa-f]+[uUlL]*", arg):
        return int(arg.rstrip("uUlL"), 16)
    if re.fullmatch(r"[A-Za-z_]\w*", arg):
        if arg in local:
            return local[arg]
        return everywhere.get(arg)
    return None


def argument_class(arg):
    """What an argument evidently is: "string", "int", "double", or None when unknown."""
    a = arg.strip()
    if re.fullmatch(r'(?:"(?:[^"\\]|\\.)*"\s*)+', a) or a == "__FILE__" or a.endswith(".c_str()"):
        return "string"
    if a == "__LINE__" or re.fullmatch(r"'(?:[^'\\]|\\.)+'", a):
        return "int"
    if re.fullmatch(r"-?(0x[0-9A-Fa-f]+|\d+)[uUlL]*", a):
        return "int"
    if re.fullmatch(r"-?\d+\.\d*([eE][-+]?\d+)?[fF]?", a):
        return "double"
    if a == "nullptr" or a == "NULL":
        return "null"
    return None


def agrees(wanted, got):
    if got is None:
        return True
    if wanted == "string":
        return got == "string"
    if wanted == "pointer":
        return got in ("string", "null")
    return got == wanted


def id_name(value):
    return f"0x{value:08X}"


def check_call(where, name, value, args, tables, findings):
    kind = chr((value >> 24) & 0xFF)
    module, number = (value >> 16) & 0xFF, value & 0xFFFF
    if kind not in "IDWEFAPQRSMHCNYX":
        findings.append(f"{where}: {name} raises {id_name(value)}, whose kind letter {kind!r} is not a message kind")
        return
    entry = tables.get(module, {}).get(number)
    if entry is None:
        findings.append(f"{where}: {name} raises {id_name(value)}, which has no text in module {module}'s table")
        return
    text, extra_allowed, table_where = entry
    try:
        wanted = conversions(text)
    except ValueError:
        return  # reported with the table
    if len(args) < len(wanted) or (len(args) > len(wanted) and not extra_allowed):
        findings.append(
            f"{where}: {name} passes {len(args)} argument(s) with {id_name(value)}, "
            f"whose text ({table_where}) takes {len(wanted)}: {text!r}")
        return
    for position, (w, arg) in enumerate(zip(wanted, args), 1):
        if not agrees(w, argument_class(arg)):
            findings.append(
                f"{where}: argument {position} ({arg}) of {id_name(value)} does not suit its "
                f"conversion ({w}) in {text!r}")


def check_calls(texts, tables, findings):
    reporters = dict(REPORTERS)
    reporters.update(find_wrappers(texts))
    per_file, everywhere, declared = id_constants(texts)
    call = re.compile(r"\b(" + "|".join(sorted(reporters, key=len, reverse=True)) + r")\s*\(")
    checked = 0
    for path, text in texts.items():
        for m in call.finditer(text):
            args, _ = split_arguments(text, m.end() - 1)
            position = reporters[m.group(1)]
            if args is None or len(args) <= position:
                continue
            value = resolve_id(args[position], per_file[path], everywhere)
            if value is None:
                continue  # an id passed on from a caller, or a declaration
            line = text.count("\n", 0, m.start()) + 1
            check_call(f"{path}:{line}", m.group(1), value, args[position + 1:], tables, findings)
            checked += 1
    for path, line, name, value in declared:
        module, number = (value >> 16) & 0xFF, value & 0xFFFF
        if chr((value >> 24) & 0xFF) in "IDWEFAPQRSMHCNYX" and number not in tables.get(module, {}):
            findings.append(f"{path}:{line}: message id {name} = {id_name(value)} has no text in module {module}'s table")
    return checked


def check_tree(root):
    files = list(source_files(root))
    texts = {p: strip_comments(open(p, encoding="utf-8", errors="replace").read()) for p in files}
    findings = []
    tables = read_tables(files, findings)
    check_tables(tables, findings)
    checked = check_calls(texts, tables, findings)
    return findings, checked, len(tables)


# --- Self test ------------------------------------------------------------------------------------------

SELFTEST_TABLE = r'''
// qls-string-table: module=42
const MwStringEntry kT[] = {
    {0, "Title"},
    {25, "\1WGE 25\2Can't open '%s'"},
    {26, "Depth %d differs from %d"},
    {78, "%s"},  // qls-extra-args
    {90, "bad %n"},
};
'''

SELFTEST_CASES = [
    # (code, number of findings expected)
    ('void f() { msg_msg(0, 0x572A0019, "a.mif"); }', 0),
    ('constexpr msg_id kOpen = 0x572A0019;\nvoid f(const char* p) { ge_error(kOpen, p); }', 0),
    ('void f() { eh_msg(0x572A0019); }', 1),                    # too few arguments
    ('void f() { eh_msg(0x572A0019, "a", "b"); }', 1),          # too many
    ('void f() { eh_msg(0x572A0019, 12); }', 1),                # a number for %s
    ('void f() { eh_msg(0x572A001A, "deep", 3); }', 1),         # a string for %d
    ('void f() { eh_msg(0x442A004E, "x", 1, 2); }', 0),         # extra arguments allowed
    ('void f() { msg_msg(0, 0x572A0063); }', 1),                # no text
    ('void f() { msg_msg(0, 0x422A0019, "x"); }', 1),           # no such kind
    ('constexpr msg_id kNever = 0x572A0064;', 1),               # named id without text
    ('void pg_report(int level, msg_id id, ...);\nvoid f() { pg_report(1, 0x572A0019); }', 1),
    ('void f(msg_id id) { msg_msg(0, id, "x"); }', 0),          # passed on: not checked here
    ('void f() { msg_get_text_msg(0, b, 10, 0x572A001A, 1, 2); }', 0),
    ('static const MwStringEntry kLocal[] = {{1, "x"}};', 1),   # texts outside the module's table
]


def selftest():
    failures = 0
    for code, expected in SELFTEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "table.cpp"), "w") as f:
                f.write(SELFTEST_TABLE)
            with open(os.path.join(root, "code.cpp"), "w") as f:
                f.write(code + "\n")
            findings, _, _ = check_tree(root)
            findings = [x for x in findings if "90" not in x.split(":")[-1] and "%n" not in x]
            if len(findings) != expected:
                failures += 1
                print(f"selftest: {code!r}: expected {expected} finding(s), got {findings}")
    # The table check itself: %n is refused.
    findings = []
    check_tables({42: {90: ("bad %n", False, "t")}}, findings)
    if len(findings) != 1:
        failures += 1
        print("selftest: %n was not refused")
    print(f"selftest: {len(SELFTEST_CASES) + 1 - failures} of {len(SELFTEST_CASES) + 1} passed")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--selftest":
        return selftest()
    if len(argv) != 2:
        print(__doc__)
        return 2
    findings, checked, tables = check_tree(argv[1])
    for finding in findings:
        print(finding)
    print(f"msg_text_check: {tables} string tables, {checked} calls checked, {len(findings)} finding(s)")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
