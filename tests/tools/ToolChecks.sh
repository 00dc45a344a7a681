#!/bin/sh
# Whole-program checks of tavmiro-tool: ToolChecks.sh TOOL CHECK [png]
set -eu
tool=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

case $check in
new-roundtrip)
  "$tool" new x.cmp
  test "$(wc -c < x.cmp)" -eq 50267
  "$tool" roundtrip x.cmp y.cmp
  cmp x.cmp y.cmp
  ;;
sheet-roundtrip)
  "$tool" new x.cmp
  "$tool" export x.cmp a.png
  "$tool" import-sheet a.png y.cmp
  "$tool" export y.cmp b.png
  cmp a.png b.png
  "$tool" export --columns 5 x.cmp c.png
  "$tool" import-sheet c.png z.cmp
  "$tool" export z.cmp d.png
  cmp a.png d.png
  ;;
error-message)
  if "$tool" info missing.cmp 2> err.txt; then exit 1; fi
  printf 'ファイル %s/missing.cmp は開けません.\n' "$(pwd -P)" > expected.txt
  cmp err.txt expected.txt
  printf 'TPF1xxxx' > bad.cmp
  if "$tool" roundtrip bad.cmp out.cmp 2> err.txt; then exit 1; fi
  printf '不正なストリーム フォーマット.\n' > expected.txt
  cmp err.txt expected.txt
  test ! -e out.cmp
  ;;
out-of-memory)
  # A payload of 400,000,000 bytes (a sparse file) read with 300 MB of address space. A sanitizer
  # build reserves far more address space than that just to start.
  if grep -q __asan_init "$tool"; then
    echo "skipped: the tool is built with AddressSanitizer"
    exit 77
  fi
  printf 'TPF0\nTImageList\nImageList1\006Bitmap\n\000\204\327\027' > big.cmp
  truncate -s 400000100 big.cmp
  "$tool" new out.cmp
  cp out.cmp before.cmp
  if (ulimit -v 300000 && "$tool" roundtrip big.cmp out.cmp) 2> err.txt; then exit 1; fi
  printf 'メモリが足りません.\n' > expected.txt
  cmp err.txt expected.txt
  cmp out.cmp before.cmp
  ;;
definition-captions)
  "$tool" new x.cmp
  { cat x.cmp; printf '\220\126\213\113\215\354\220\254\r\nA\r\n'; } > Quenlar.def
  "$tool" info Quenlar.def > info.txt
  grep -q '^captions: 2$' info.txt
  grep -q '^  0: 新規作成$' info.txt
  "$tool" info --json Quenlar.def > info.json
  grep -q '"新規作成",' info.json
  grep -q '"imageCount": 87,' info.json
  ;;
help)
  for command in new info roundtrip replace ${3:-}; do
    "$tool" "$command" --help > /dev/null
  done
  ;;
*)
  echo "unknown check $check" >&2
  exit 2
  ;;
esac
