#!/usr/bin/env python3
"""Writes a help file of the help viewer from its readable description.

Usage: hlpfile.py DESCRIPTION OUTPUT.hlp

The description holds topics, each one or more lines "== KEYWORD" (the
keywords the topic answers), its title on the next line and its text up to
the next topic, in paragraphs separated by empty lines; lines starting with
"#" before the first topic are comments.

The help module asks for a tool's keywords with the active tool's prefix in
front ("qls File Open...", "CMP File Open...").  A line "%prefixes P1 P2 ..."
before the first topic names the prefixes; a keyword "* REST" then stands
for "P1 REST", "P2 REST" and so on, one keyword for each prefix: a command
that every tool's menu bar has is described once.

A keyword may appear only once (case is ignored, as the viewer ignores it).
"""
import os
import sys


def fail(path, number, text):
    sys.exit('%s:%d: %s' % (path, number, text))


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    path = argv[1]
    prefixes = None
    topics, seen = [], {}
    after_keyword = False
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.rstrip('\n')
        after_keyword_line = after_keyword
        after_keyword = False
        if line.startswith('%prefixes'):
            if topics:
                fail(path, number, 'the prefixes come before the first topic')
            prefixes = line.split()[1:]
            if not prefixes:
                fail(path, number, 'no prefixes named')
        elif line.startswith('== '):
            keyword = line[3:].strip()
            if not keyword:
                fail(path, number, 'a topic without keyword')
            if keyword.startswith('* ') or keyword == '*':
                rest = keyword[1:].strip()
                if prefixes is None:
                    fail(path, number, '"%s" needs a %%prefixes line' % keyword)
                if not rest:
                    fail(path, number, 'a "*" keyword without its words')
                keywords = ['%s %s' % (p, rest) for p in prefixes]
            else:
                keywords = [keyword]
            # Keyword lines in a row belong to one topic.
            if not after_keyword_line:
                topics.append([[], None, [], number])
            for k in keywords:
                if k.lower() in seen:
                    fail(path, number, 'topic "%s" already given on line %d' % (k, seen[k.lower()]))
                seen[k.lower()] = number
                topics[-1][0].append(k)
            after_keyword = True
            continue
        elif not topics:
            if line and not line.startswith('#'):
                fail(path, number, 'text before the first topic')
        elif topics[-1][1] is None:
            if not line.strip():
                fail(path, number, 'topic "%s" has no title' % topics[-1][0][0])
            topics[-1][1] = line
        else:
            topics[-1][2].append(line)
    for keywords, title, _, number in topics:
        if title is None:
            fail(path, number, 'topic "%s" has no title' % keywords[0])
    with open(argv[2] + '.tmp', 'w', encoding='utf-8') as out:
        out.write('QHLP1\n')
        for keywords, title, text, _ in topics:
            while text and not text[-1].strip():
                text.pop()
            for k in keywords:
                out.write('@topic %s\n' % k)
            out.write('%s\n' % title)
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
