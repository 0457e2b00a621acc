#!/usr/bin/env python3
"""Checks that no source file includes a header of a higher layer.

Layers, from the bottom:
  0  platform/*      base libraries below the framework and beside the engine
     tools/testing   the HDL test harness
     tools/primitive_models  the device primitives' simulation models of the tests
  1  framework/*     the generator framework (nbl) and its C interface (include)
     tools/generator_testing  helpers that the generators' tests share
  2  outside/*       outside generator classes and device cells
  3  tzl/*           generator plug-ins and their helper libraries
     tools/host      the host that runs plug-ins
     tools/fp_units_sweep  the sweep of every floating-point unit against
                     the units' own models
The engine and the programmers (pgm/*, flashprog, saui/*) stand on layer 0
only.  The fuzz targets (tools/fuzz) and the benchmark (tools/bench) stand
above everything: they drive the readers and generators of every layer.  A
quoted include is resolved beside the including file first, then by its plain
name among the headers of the tree.  Also reports component folders that include
each other, and top-level folders that include each other outside their tests
(every folder's tests use the harness in tools/).  Exit status 1 when a rule
is broken.
"""
import os
import re
import sys

SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.c')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def component(rel):
    """The component folder of a path relative to the top, or None."""
    parts = rel.split('/')
    if parts[0] == 'flashprog':
        return 'flashprog'
    if parts[0] in ('platform', 'framework', 'outside', 'tzl', 'pgm', 'saui', 'tools') and len(parts) > 2:
        return parts[0] + '/' + parts[1]
    return None


def layer(comp):
    """(rank, group) of a component; the engine group only sees rank 0."""
    top = comp.split('/')[0]
    if top == 'platform' or comp in ('tools/testing', 'tools/primitive_models'):
        return 0, 'base'
    if top == 'framework' or comp == 'tools/generator_testing':
        return 1, 'gen'
    if top == 'outside':
        return 2, 'gen'
    if top == 'tzl' or comp in ('tools/host', 'tools/fp_units_sweep'):
        return 3, 'gen'
    return 1, 'engine'  # pgm/*, flashprog, saui/*


def allowed(src, dst):
    if src in ('tools/fuzz', 'tools/bench'):
        return True
    (rs, gs), (rd, gd) = layer(src), layer(dst)
    if gd == 'base':
        return True
    if gs == 'base':
        return False
    if gs != gd:
        return False
    return rd <= rs


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), '..', '..'))
    files = []
    for root, dirs, names in os.walk(top):
        rel_root = os.path.relpath(root, top)
        dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')
                   and not (rel_root == '.' and d == 'out')]
        for n in names:
            if n.endswith(SOURCE_EXT):
                files.append(os.path.relpath(os.path.join(root, n), top))
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)

    errors = []
    edges = set()
    folder_edges = set()
    for f in files:
        src = component(f)
        if src is None:
            continue
        with open(os.path.join(top, f), errors='replace') as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
                if beside in by_name.get(os.path.basename(name), []):
                    target = beside
                else:
                    matches = [c for c in by_name.get(os.path.basename(name), [])
                               if c.endswith(name)]
                    if not matches:
                        continue  # a system or generated header
                    same = [c for c in matches if component(c) == src]
                    target = (same or matches)[0]
                dst = component(target)
                if dst is None or dst == src:
                    continue
                edges.add((src, dst))
                if '/tests/' not in '/' + f:
                    folder_edges.add((src.split('/')[0], dst.split('/')[0]))
                if not allowed(src, dst):
                    errors.append('%s:%d: includes %s of %s, a higher or unrelated layer'
                                  % (f, number, name, dst))
    for a, b in sorted(edges):
        if a < b and (b, a) in edges:
            errors.append('%s and %s include each other' % (a, b))
    for a, b in sorted(folder_edges):
        if a < b and (b, a) in folder_edges:
            errors.append('top-level folders %s/ and %s/ include each other' % (a, b))
    for e in errors:
        print(e)
    print('%d files, %d component dependencies, %d problems' % (len(files), len(edges), len(errors)))
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
