#!/usr/bin/env python3
"""Writes a help file of the help viewer from its readable description.

Usage: hlpfile.py DESCRIPTION OUTPUT.hlp

The description holds topics, each a line "== KEYWORD", its title on the
next line and its text up to the next topic, in paragraphs separated by
empty lines; lines starting with "#" before the first topic are comments.
A keyword may appear only once.
"""
import os
import sys


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    topics, seen = [], {}
    for number, raw in enumerate(open(argv[1], encoding='utf-8'), 1):
        line = raw.rstrip('\n')
        if line.startswith('== '):
            keyword = line[3:].strip()
            if not keyword:
                sys.exit('%s:%d: a topic without keyword' % (argv[1], number))
            if keyword.lower() in seen:
                sys.exit('%s:%d: topic "%s" already given on line %d' % (argv[1], number, keyword, seen[keyword.lower()]))
            seen[keyword.lower()] = number
            topics.append([keyword, None, [], number])
        elif not topics:
            if line and not line.startswith('#'):
                sys.exit('%s:%d: text before the first topic' % (argv[1], number))
        elif topics[-1][1] is None:
            if not line.strip():
                sys.exit('%s:%d: topic "%s" has no title' % (argv[1], number, topics[-1][0]))
            topics[-1][1] = line
        else:
            topics[-1][2].append(line)
    for keyword, title, _, number in topics:
        if title is None:
            sys.exit('%s:%d: topic "%s" has no title' % (argv[1], number, keyword))
    with open(argv[2] + '.tmp', 'w', encoding='utf-8') as out:
        out.write('QHLP1\n')
        for keyword, title, text, _ in topics:
            while text and not text[-1].strip():
                text.pop()
            out.write('@topic %s\n%s\n' % (keyword, title))
            # Lines of a paragraph are joined: the viewer wraps them itself.
            paragraphs, current = [], []
            for t in text:
                if t.strip():
                    current.append(t.strip())
                elif current:
                    paragraphs.append(' '.join(current))
                    current = []
            if current:
                paragraphs.append(' '.join(current))
            out.write('\n\n'.join(paragraphs) + ('\n' if paragraphs else ''))
    os.replace(argv[2] + '.tmp', argv[2])


if __name__ == '__main__':
    main(sys.argv)
