#!/usr/bin/env python3
"""Fails when a file of the user-interface code includes a folder above its own.

The folders of ztwnd build on one another in one direction; each row of
FOLDERS names what a folder builds on directly, and a folder may include
those and, through them, everything below. Across libraries, the skinned
controls know nothing of ztwnd, and neither knows the client program.
Tests (files under a tests/ folder) are held to the same order, except
that they may reach the client program's module, which the trade window's
template lives in.

Usage: check_include_order.py [SOURCE_ROOT]   (exit 1 and one line per fault)
"""
import os
import re
import sys

# ztwnd's folders, each with the folders it builds on directly ('' is
# ztwnd/ itself: the module, its resources and the export macro).
FOLDERS = {
    '': [],
    'framework/tables': [''],
    'framework/http': [''],
    'framework': ['framework/tables', 'framework/http'],
    'framework/store': ['framework'],
    'infolayout': ['framework/store'],
    'chartdraw': ['infolayout'],
    'quote': ['chartdraw'],
    'chart': ['quote'],
    'trade': ['chartdraw'],
    'shell': ['trade'],
}

# Libraries that must not include the ones named.
NEVER = {
    'ZTControls': ['ztwnd', 'client'],
    'ztwnd': ['client'],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def below(folder):
    """The folders `folder` may include, itself among them."""
    seen, todo = set(), [folder]
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(FOLDERS[f])
    return seen


def folder_of(path):
    """The FOLDERS row of a path below ztwnd/ ('ztwnd/chart/tests/X.cpp' -> 'chart')."""
    parts = path.split('/')[1:-1]
    if 'tests' in parts:
        parts = parts[:parts.index('tests')]
    for n in range(len(parts), -1, -1):
        key = '/'.join(parts[:n])
        if key in FOLDERS:
            return key
    return None


def faults(root):
    allowed = {f: below(f) for f in FOLDERS}
    for lib in sorted(set(NEVER) | {'ztwnd'}):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, lib)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                in_tests = '/tests/' in rel
                with open(full, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        top = target.split('/')[0]
                        if top in NEVER.get(lib, []) and not (in_tests and target == 'client/ClientModule.h'):
                            yield f'{rel}:{number}: {lib} must not include {target}'
                        if lib != 'ztwnd' or top != 'ztwnd':
                            continue
                        mine, theirs = folder_of(rel), folder_of(target)
                        if mine is None or theirs is None:
                            yield f'{rel}:{number}: {target}: a folder the include order does not know'
                        elif theirs not in allowed[mine]:
                            yield f'{rel}:{number}: ztwnd/{mine or "."} includes {target}, above it'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    found = list(faults(root))
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} includes against the order of the folders (see FOLDERS in {__file__})')
        return 1
    print('the includes follow the order of the folders')
    return 0


if __name__ == '__main__':
    sys.exit(main())
