#!/bin/sh
# Lists the expressions of the generators whose value depends on the order in
# which the compiler evaluates operands: a call or overloaded operator (& | ^
# and the like, or a constructor) of which two operands each make netlist
# elements (a call returning a port, range, gate or generator, or a new one).
# Every element takes the next wire number when it is made, so gcc, which
# evaluates such operands right to left, and clang, left to right, would name
# them differently. Each place found is to be split into statements.
#
#   tools/scripts/eval-order.sh COMPDB [FILE...]
#
# COMPDB is a build directory with compile_commands.json made without unity
# units and precompiled headers, e.g.
#   cmake -S . -B /tmp/cq -G Ninja -DSUITE_TESTS=OFF -DSUITE_UNITY_SOURCES=0 -DSUITE_PCH=OFF \
#     -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
# Without FILEs every generator source (tzl/ and outside/, tests left out) is
# read; JOBS (default 3) files at a time. Prints file:line:column per place.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 COMPDB [FILE...]" >&2; exit 2; }
compdb=$1
shift
top=$(cd "$(dirname "$0")/../.." && pwd)
query=$(mktemp)
trap 'rm -f "$query"' EXIT
python3 - "$query" <<'PY'
import sys
pairs = [(i, j) for j in range(8) for i in range(j)]
both = ", ".join("allOf(hasArgument(%d, HB), hasArgument(%d, HB))" % p for p in pairs)
open(sys.argv[1], "w").write("""set output diag
set bind-root true
let NT cxxRecordDecl(isSameOrDerivedFrom("NBL_ELEMENT"))
let NETTY qualType(anyOf(hasDeclaration(NT), pointsTo(NT), references(NT)))
let BUILD expr(anyOf(callExpr(hasType(NETTY), unless(callee(functionDecl(anyOf(matchesName("::get_"), matchesName("::find_"), isInStdNamespace()))))), cxxNewExpr(hasType(NETTY))))
let HB anyOf(BUILD, hasDescendant(BUILD))
match callExpr(unless(cxxOperatorCallExpr(anyOf(hasOverloadedOperatorName("="), hasOverloadedOperatorName(","), hasOverloadedOperatorName("<<"), hasOverloadedOperatorName("[]")))), anyOf(%s))
match cxxConstructExpr(unless(isListInitialization()), anyOf(%s))
""" % (both, both))
PY
if [ $# -eq 0 ]; then
    set -- $(python3 -c '
import json, sys
files = sorted({e["file"] for e in json.load(open(sys.argv[1] + "/compile_commands.json"))})
print("\n".join(f for f in files if ("/tzl/" in f or "/outside/" in f) and "/tests/" not in f
                and f.startswith(sys.argv[2])))' "$compdb" "$top")
fi
printf '%s\n' "$@" | xargs -P "${JOBS:-3}" -n 4 clang-query-14 -p "$compdb" -f "$query" 2>/dev/null |
    sed -n 's/: note: "root" binds here$//p' | grep -v '^/usr/' | sort -u -t: -k1,1 -k2,2n -k3,3n
