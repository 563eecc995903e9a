#!/usr/bin/env python3
"""Writes the help module's word-help tables (C++) from data/help/word_help.txt.

Usage: hlpgen.py DESCRIPTION OUTPUT.cpp
"""
import sys


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def read(path):
    tables, rows, functions = {}, [], []
    section = None
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.rstrip('\n')
        if line.startswith('#') or (line == '' and section is None):
            continue
        if line.startswith('[') and line.endswith(']'):
            words = line[1:-1].split()
            if words[0] == 'table' and len(words) == 2:
                section = ('table', words[1])
                tables[words[1]] = []
            elif words[0] == 'row' and len(words) == 3:
                section = ('row', len(rows))
                rows.append((int(words[1]), words[2], []))
            elif words[0] == 'function' and len(words) == 2:
                section = ('function', len(functions))
                functions.append((words[1], []))
            else:
                sys.exit('%s:%d: unknown section %s' % (path, number, line))
            continue
        if section is None:
            sys.exit('%s:%d: text before the first section' % (path, number))
        kind, key = section
        if kind == 'table':
            if line != '':
                tables[key].append(line)
        elif kind == 'row':
            if line == '':
                continue
            parts = line.split()
            if len(parts) != 3 or not parts[0].isdigit() or not 1 <= int(parts[0]) <= 9:
                sys.exit('%s:%d: a rule is TYPE TOPIC TABLE' % (path, number))
            rows[key][2].append((int(parts[0]), '' if parts[1] == '-' else parts[1], None if parts[2] == '-' else parts[2]))
        else:
            if line == '':
                continue
            parts = [p.strip() for p in line.split('|')]
            if len(parts) != 3:
                sys.exit('%s:%d: a parameter is NAME | DESCRIPTION | VALUES' % (path, number))
            values = [v for v in parts[2].split(', ') if v] if parts[2] else []
            if len(values) > 26:
                sys.exit('%s:%d: more than 26 values' % (path, number))
            stored = [v[1:] if v.startswith('=') else '"' + v + '"' for v in values]
            functions[key][1].append((parts[0], parts[1], stored))
    for _, _, rules in rows:
        for _, _, table in rules:
            if table is not None and table not in tables:
                sys.exit('%s: rule names the unknown table %s' % (path, table))
    return tables, rows, functions


def write(out, tables, rows, functions):
    w = out.write
    w('// Written by tools/hlpgen.py from data/help/word_help.txt: do not edit.\n')
    w('#include "hlpw/hlp_tables.h"\n\nnamespace {\n\n')
    for name, entries in tables.items():
        w('const char* const t_%s[] = {\n' % name)
        for e in entries:
            w('    %s,\n' % c_string(e))
        w('};\n')
    for i, (index, ext, rules) in enumerate(rows):
        w('const hlp_rule r_%d_%s[] = {\n' % (index, ext))
        for rtype, topic, table in rules:
            if table is None:
                w('    {%d, %s, nullptr, 0},\n' % (rtype, c_string(topic)))
            else:
                w('    {%d, %s, t_%s, %d},\n' % (rtype, c_string(topic), table, len(tables[table])))
        w('};\n')
    for name, params in functions:
        w('const hlp_lpm_param p_%s[] = {\n' % name)
        for pname, desc, values in params:
            w('    {%s, %s, {%s}},\n' % (c_string(pname), c_string(desc), ', '.join(c_string(v) for v in values)))
        w('};\n')
    w('\n}  // namespace\n\n')
    w('const hlp_file_info hlp_file_rows[] = {\n')
    for index, ext, rules in rows:
        w('    {%d, r_%d_%s, %d},\n' % (index, index, ext, len(rules)))
    w('};\nconst int hlp_file_row_count = %d;\n\n' % len(rows))
    w('const hlp_lpm_function hlp_lpm_macrofunction_param_des[] = {\n')
    for name, params in functions:
        w('    {%s, %d, p_%s},\n' % (c_string(name), len(params), name))
    w('};\nconst int hlp_lpm_function_count = %d;\n\n' % len(functions))
    w('const char* const* const hlp_macrofunctions = t_macrofunctions;\n')
    w('const int hlp_macrofunction_count = %d;\n' % len(tables['macrofunctions']))


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    tables, rows, functions = read(argv[1])
    if 'macrofunctions' not in tables:
        sys.exit('%s: no table macrofunctions' % argv[1])
    with open(argv[2] + '.tmp', 'w', encoding='utf-8') as out:
        write(out, tables, rows, functions)
    import os
    os.replace(argv[2] + '.tmp', argv[2])


if __name__ == '__main__':
    main(sys.argv)
