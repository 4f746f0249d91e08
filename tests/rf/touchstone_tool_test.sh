#!/usr/bin/env bash
# velmora-touchstone as a user runs it: info and dump of the peer's files,
# convert and back, and a refused file (message on stderr only, status 1).
#   touchstone_tool_test.sh <tool> <folder of the peer's files> <scratch folder>
set -euo pipefail
tool=$1
cases=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAILED: $*" >&2; exit 1; }

expected='version = 2.0
ports = 2
parameter = S
format = MA
reference = 50
references = 50 25
frequencies = 2
first_hz = 2000000000
last_hz = 22000000000
noise_rows = 2'
[ "$("$tool" info "$cases/ts/ex_17.ts" 2>/dev/null)" = "$expected" ] || fail "info ex_17.ts: $("$tool" info "$cases/ts/ex_17.ts")"
"$tool" info "$cases/ts/ex_18.s2p" 2>"$scratch/warnings" | grep -qx "version = 1.1" || fail "info ex_18.s2p version"
grep -q "ex_18.s2p, line 8: noise data from here on" "$scratch/warnings" || fail "the noise warning: $(cat "$scratch/warnings")"
"$tool" info "$cases/comments.s3p" | grep -qx "first_hz = " || fail "info of a file without data"

# dump: the frequency, then S11 S12 S21 S22 (row by row), 17 digits each.
first=$("$tool" dump "$cases/ts/ex_13.s2p" | head -1)
[ "$first" = "1000000000 0.3926 -0.1211 -0.00029999999999999997 -0.0020999999999999999 -0.00029999999999999997 -0.0020999999999999999 0.3926 -0.1211" ] ||
    fail "dump ex_13.s2p: $first"
[ "$("$tool" dump "$cases/ts/ex_3.ts" | head -1)" = "1000000000 111 0 112 0 121 0 122 0" ] || fail "dump ex_3.ts keeps 21_12 apart"
[ "$("$tool" dump "$cases/match.s1p" | wc -l)" = 401 ] || fail "dump match.s1p lines"

# convert: RI in either version dumps the same to the last bit.
for file in ts/ex_14.s4p ts/ex_17.ts ts/ex_2.ts; do
    name=$(basename "$file")
    "$tool" convert "$cases/$file" "$scratch/$name.ts" --version 2 --format RI 2>/dev/null
    cmp <("$tool" dump "$cases/$file" 2>/dev/null) <("$tool" dump "$scratch/$name.ts" 2>/dev/null) || fail "convert $file to version 2"
done
"$tool" convert "$cases/ts/ex_14.s4p" "$scratch/back.s4p" --format DB
head -1 "$scratch/back.s4p" | grep -q "^! velmora-touchstone " || fail "the program comment"
grep -qx "# Hz S DB R 50" "$scratch/back.s4p" || fail "the option line: $(sed -n 2p "$scratch/back.s4p")"
"$tool" info "$scratch/back.s4p" | grep -qx "frequencies = 3" || fail "the converted file reads back"
if "$tool" convert "$cases/ts/ex_14.s4p" "$scratch/wrong.s2p" --version 1 2>"$scratch/err"; then fail "a 4-port written as .s2p"; fi
[ ! -e "$scratch/wrong.s2p" ] || fail "a refused convert left a file"
mkdir "$scratch/taken.ts"
if "$tool" convert "$cases/ts/ex_2.ts" "$scratch/taken.ts" 2>/dev/null; then fail "a convert over a directory"; fi
[ -z "$(ls "$scratch" | grep velmora-new)" ] || fail "a failed convert left its temporary file"
status=0
"$tool" info "$scratch" >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 1 ] && grep -q "is a directory" "$scratch/err" || fail "info of a directory: $(cat "$scratch/err")"

# A refused file: file, line and what was expected on stderr, nothing on stdout.
printf '# MHz S RI\n1 0.5 x\n' >"$scratch/bad.s1p"
for verb in info dump; do
    status=0
    "$tool" $verb "$scratch/bad.s1p" >"$scratch/out" 2>"$scratch/err" || status=$?
    [ "$status" = 1 ] || fail "$verb of a bad file: status $status"
    [ ! -s "$scratch/out" ] || fail "$verb of a bad file wrote to stdout"
    grep -q "bad.s1p, line 2: expected a number, found 'x'" "$scratch/err" || fail "$verb message: $(cat "$scratch/err")"
done
status=0
"$tool" info "$scratch/nothing.s2p" >"$scratch/out" 2>/dev/null || status=$?
[ "$status" = 1 ] && [ ! -s "$scratch/out" ] || fail "a missing file"

"$tool" --version | grep -qx "velmora-touchstone [0-9.]*" || fail "--version"
"$tool" --help | grep -q "^usage: velmora-touchstone info FILE" || fail "--help"
status=0
"$tool" frobnicate x 2>/dev/null || status=$?
[ "$status" = 1 ] || fail "an unknown command: status $status"
echo "touchstone tool test passed"
