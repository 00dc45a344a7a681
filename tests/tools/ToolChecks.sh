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
no-recovery-files)
  # The tool's sets are unsaved between its steps too, but only the editor keeps recovery files.
  mkdir home
  HOME="$work/home" XDG_STATE_HOME="$work/state" "$tool" new x.cmp
  HOME="$work/home" XDG_STATE_HOME="$work/state" "$tool" roundtrip x.cmp y.cmp
  HOME="$work/home" "$tool" roundtrip x.cmp z.cmp
  test ! -e state
  test -z "$(ls -A home)"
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
sheet-onto)
  # An unchanged sheet onto its own set gives the set's bytes back, whatever the columns.
  "$tool" new x.cmp
  for columns in 16 5 87; do
    "$tool" export --columns "$columns" x.cmp a.png
    "$tool" import-sheet a.png y.cmp --onto x.cmp
    cmp x.cmp y.cmp
  done
  # The first ten cells only: the other 77 images of the set stay as they were.
  "$tool" import-sheet --count 10 a.png z.cmp --onto x.cmp
  cmp x.cmp z.cmp
  ;;
each-roundtrip)
  # One PNG per slot out and back: the same bytes; a slot's edited PNG lands in that slot only.
  "$tool" new x.cmp
  "$tool" export --each x.cmp icons
  test "$(ls icons | wc -l)" -eq 87
  test -f icons/00-新規作成.png
  "$tool" import-dir icons x.cmp -o y.cmp > report.txt
  cmp x.cmp y.cmp
  grep -q 'replaced 87 slots' report.txt
  # Slot 3 takes slot 40's picture.
  cp icons/40-*.png icons/03-*.png
  echo notes > icons/notes.txt
  "$tool" import-dir icons x.cmp > report.txt
  grep -q 'skipped: notes.txt' report.txt
  "$tool" export --each x.cmp again
  for name in $(cd icons && ls ./*.png); do cmp "icons/$name" "again/$name"; done
  cmp again/03-*.png again/40-*.png
  # A PNG with transparency through replace: its own mask, whatever the mode, so slot 10 then
  # exports as the very same PNG.
  "$tool" replace x.cmp 10 icons/05-*.png --mode top-left -o r.cmp
  "$tool" export --each r.cmp replaced
  cmp replaced/10-*.png icons/05-*.png
  ;;
option-ranges)
  "$tool" new x.cmp
  for arguments in "export --columns 2147483647 x.cmp a.png" "export --columns 0 x.cmp a.png" \
    "import-sheet --columns 32767 x.cmp y.cmp" "import-sheet --count -1 x.cmp y.cmp"; do
    # shellcheck disable=SC2086
    if "$tool" $arguments > out.txt 2> err.txt; then exit 1; fi
    grep -q 'not in range' err.txt
    test "$(wc -l < err.txt)" -le 3
    test ! -e a.png
    test ! -e y.cmp
  done
  ;;
file-system-errors)
  # One row each: its name, the error the tool prints (and exit 1), the command. Nothing aborts,
  # nothing outside the named folder is written, and a failed write keeps the old file.
  "$tool" new x.cmp
  here=$(pwd -P)
  refused() {
    row=$1
    expected=$2
    shift 2
    status=0
    "$@" > out.txt 2> err.txt || status=$?
    printf '%s.\n' "$expected" > expected.txt
    if [ "$status" -ne 1 ] || ! cmp -s err.txt expected.txt; then
      echo "$row: exit $status, printed: $(cat err.txt)" >&2
      exit 1
    fi
  }
  created() { echo "ファイル $here/$1 を作成できません"; }
  opened() { echo "ファイル $here/$1 は開けません"; }
  # A link planted under a name export --each would write: refused before any file is written.
  mkdir icons
  printf 'precious' > precious.txt
  ln -s ../precious.txt icons/05-印刷.png
  refused planted-link "$(created icons/05-印刷.png)" "$tool" export x.cmp icons --each
  test "$(cat precious.txt)" = precious
  test -L icons/05-印刷.png
  test "$(ls -A icons)" = 05-印刷.png
  mkdir pipes
  mkfifo pipes/00-新規作成.png
  refused planted-pipe "$(created pipes/00-新規作成.png)" timeout 10 "$tool" export x.cmp pipes --each
  printf 'a file' > afile
  refused each-into-a-file "$(created afile)" "$tool" export x.cmp afile --each
  refused each-under-a-file "$(created afile/sub)" "$tool" export x.cmp afile/sub --each
  refused missing-folder "$(opened nope)" "$tool" import-dir ./nope x.cmp
  refused file-as-folder "$(opened x.cmp)" "$tool" import-dir x.cmp x.cmp
  mkdir loops
  ln -s 05-loop.png loops/05-loop.png
  refused loop-of-links "$(opened loops/05-loop.png)" "$tool" import-dir loops x.cmp
  # Devices are refused before a byte is written; so is a save past the file-size limit (the
  # old bytes kept, no temporary file left), in place (a second hard link) and by rename.
  refused full-device "ファイル /dev/full を作成できません" "$tool" export x.cmp /dev/full
  printf 'old sheet' > sheet.png
  refused sheet-past-size-limit "$(created sheet.png)" \
    sh -c 'ulimit -f 1 && exec "$0" export x.cmp sheet.png' "$tool"
  test "$(cat sheet.png)" = 'old sheet'
  mkdir limited
  printf 'old set' > limited/linked.cmp
  ln limited/linked.cmp limited/other.cmp
  printf 'old set' > limited/single.cmp
  for name in linked single; do
    refused "$name-past-size-limit" "$(created "limited/$name.cmp")" \
      sh -c 'ulimit -f 20 && exec "$0" roundtrip x.cmp "$1"' "$tool" "limited/$name.cmp"
  done
  test "$(cat limited/linked.cmp limited/other.cmp limited/single.cmp)" = 'old setold setold set'
  test "$(ls -A limited | tr '\n' ' ')" = 'linked.cmp other.cmp single.cmp '
  test -z "$(find . -name '.tavmiro-*')"
  ;;
terminal-escapes)
  # A caption and a component name holding ESC reach the terminal escaped.
  "$tool" new x.cmp
  { cat x.cmp; printf 'A\033[31mB\r\n'; } > Quenlar.def
  "$tool" info Quenlar.def > info.txt
  grep -q '^  0: A\\x1B\[31mB$' info.txt
  if grep -q "$(printf '\033')" info.txt; then exit 1; fi
  printf 'TPF0\012TImageList\003a\033b\000\000' > named.cmp
  if "$tool" info named.cmp 2> err.txt; then exit 1; fi
  printf "コンポーネント名に ''a\\\\x1Bb'' は使えません.\\n" > expected.txt
  cmp err.txt expected.txt
  ;;
version)
  test "$("$tool" --version)" = "tavmiro-tool $3"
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
hostile-paths)
  # A named pipe is refused at once, never waited on (the time-out is the test's, not the tool's).
  mkfifo pipe.cmp
  "$tool" new x.cmp
  for command in "info pipe.cmp" "roundtrip pipe.cmp out.cmp" "replace x.cmp 0 pipe.cmp"; do
    status=0
    timeout 10 "$tool" $command 2> err.txt || status=$?
    test "$status" -eq 1
    printf 'ファイル %s/pipe.cmp は開けません.\n' "$(pwd -P)" > expected.txt
    cmp err.txt expected.txt
  done
  # Saving through a ".." that follows a link writes the file the kernel reaches.
  mkdir -p real/deep
  ln -s real/deep link
  printf 'decoy' > icons.cmp
  "$tool" roundtrip x.cmp link/../icons.cmp
  cmp x.cmp real/icons.cmp
  test "$(cat icons.cmp)" = decoy
  # A loop of links and an overlong path end in our own error, not an abort.
  ln -s b.cmp a.cmp
  ln -s a.cmp b.cmp
  long=$(printf '%0300d' 0)
  for path in a.cmp "$long/x.cmp"; do
    status=0
    "$tool" roundtrip x.cmp "$path" 2> err.txt || status=$?
    test "$status" -eq 1
    grep -q 'を作成できません\.$' err.txt
    status=0
    "$tool" info "$path" 2> err.txt || status=$?
    test "$status" -eq 1
    grep -q 'は開けません\.$' err.txt
  done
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
info-reports)
  # The JSON report of each kept icon set, and of the built-in set, is byte for byte the one kept
  # beside it (the folder the files sit in written as @WORK@).
  data=$3
  "$tool" new default-set.cmp
  cp "$data"/*.cmp .
  for name in default-set current-layout older-layout older-layout-core-header without-bitmap; do
    "$tool" info --json "$name.cmp" > report.json
    sed "s|$(pwd -P)|@WORK@|g" report.json > normalised.json
    cmp normalised.json "$data/$name.info.json"
  done
  ;;
svg-without-display)
  # An SVG with text, the environment naming a window system that cannot start and no runtime
  # folder: the tool renders it offscreen and makes no folder in the temporary one.
  "$tool" new x.cmp
  cp x.cmp before.cmp
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="8" ' > x.svg
  printf 'height="16" fill="#f00"/><text x="8" y="14" font-size="14">A</text></svg>' >> x.svg
  mkdir empty
  env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 DISPLAY= \
    TMPDIR="$work/empty" "$tool" replace x.cmp 1 x.svg
  test -z "$(ls -A empty)"
  if cmp -s x.cmp before.cmp; then exit 1; fi
  ;;
svg-messages)
  # Qt's notes about a picture stay off the terminal in a release build; a picture too large is
  # refused with its size.
  if [ "$3" = Debug ]; then
    echo "skipped: a debug build shows Qt's notes"
    exit 77
  fi
  "$tool" new x.cmp
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">' > note.svg
  printf '<rect width="16" height="16" fill="url(#nowhere)"/></svg>' >> note.svg
  "$tool" replace x.cmp 1 note.svg 2> err.txt
  test ! -s err.txt
  { printf '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><!--'
    head -c 17000000 /dev/zero | tr '\0' x
    printf -- '--></svg>'; } > large.svg
  gzip -c large.svg > large.svgz
  for name in large.svg large.svgz; do
    status=0
    "$tool" replace x.cmp 1 "$name" 2> err.txt || status=$?
    test "$status" -eq 1
    printf 'イメージが大きすぎます (100×50、1 個)\n' > expected.txt
    cmp err.txt expected.txt
  done
  ;;
diff-exit-codes)
  # The same set: exit 0 and nothing printed; one slot changed: exit 1 and that slot's line only;
  # any error (a missing file, a missing argument): exit 2.
  "$tool" new x.cmp
  "$tool" roundtrip x.cmp same.cmp
  "$tool" diff x.cmp same.cmp > out.txt
  test ! -s out.txt
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">' > red.svg
  printf '<rect width="16" height="16" fill="#f00"/></svg>' >> red.svg
  "$tool" replace x.cmp 5 red.svg -o changed.cmp
  status=0
  "$tool" diff x.cmp changed.cmp > out.txt || status=$?
  test "$status" -eq 1
  test "$(cat out.txt)" = "05 印刷: image and mask"
  for arguments in "x.cmp missing.cmp" "x.cmp" "x.cmp changed.cmp --no-such-option"; do
    status=0
    # shellcheck disable=SC2086 # the arguments are split on purpose
    "$tool" diff $arguments > /dev/null 2> err.txt || status=$?
    if [ "$status" -ne 2 ]; then echo "diff $arguments: exit $status" >&2; exit 1; fi
  done
  ;;
diff-sheet)
  # Slots only one set has are listed as differing, the count on a line of its own; the sheet
  # draws one row per differing slot: two rows of 32 + 4 pixels and the margin.
  "$tool" new x.cmp
  "$tool" export x.cmp all.png
  "$tool" import-sheet --count 85 all.png short.cmp
  status=0
  "$tool" diff x.cmp short.cmp --sheet sheet.png > out.txt || status=$?
  test "$status" -eq 1
  grep -q '^85 離席中アイコン: only in A$' out.txt
  grep -q '^86 添付ファイル圧縮: only in A$' out.txt
  grep -q '^count: 87 / 85$' out.txt
  test "$(grep -c '^[0-9]' out.txt)" -eq 2
  test "$(identify -format '%h' sheet.png)" -eq $((4 + 2 * 36))
  ;;
reskin-fake-theme)
  # A theme of two icons in the data folders the environment names: the slots whose names they
  # are take them (edit-copy serves コピー and 複製を作成), the others say so, and only those slots
  # change, each exactly as an import of the same picture changes it (an opaque icon stays opaque).
  mkdir -p home share/icons/fake/16x16/actions
  printf '[Icon Theme]\nName=Fake\nDirectories=16x16/actions\n[16x16/actions]\nSize=16\nType=Fixed\n' \
    > share/icons/fake/index.theme
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">' > red.svg
  printf '<rect width="16" height="16" fill="#f00"/></svg>' >> red.svg
  cp red.svg share/icons/fake/16x16/actions/edit-copy.svg
  cp red.svg share/icons/fake/16x16/actions/document-print.svg
  export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$work/share"
  "$tool" themes > themes.txt
  test "$(cat themes.txt)" = "fake 3/87"
  "$tool" new x.cmp
  "$tool" reskin x.cmp --theme fake -o y.cmp > out.txt
  grep -q "^02 コピー edit-copy $work/share/icons/fake/16x16/actions/edit-copy.svg$" out.txt
  grep -q "^05 印刷 document-print $work/share/icons/fake/16x16/actions/document-print.svg$" out.txt
  grep -q '^00 新規作成 なし$' out.txt
  test "$(tail -n 1 out.txt)" = "3/87"
  test "$(grep -c '^[0-9][0-9] ' out.txt)" -eq 87
  status=0
  "$tool" diff x.cmp y.cmp > diff.txt || status=$?
  test "$status" -eq 1
  test "$(cut -c1-2 diff.txt | tr '\n' ' ')" = "02 05 44 "
  "$tool" replace x.cmp 2 red.svg --mode none -o imported.cmp
  "$tool" export --each y.cmp reskinned
  "$tool" export --each imported.cmp imported
  cmp reskinned/02-コピー.png imported/02-コピー.png
  # Only the slots asked for.
  "$tool" reskin x.cmp --theme fake --slots 0-2,2 -o z.cmp > out.txt
  test "$(cut -c1-2 out.txt | tr '\n' ' ')" = "00 01 02 1/ "
  test "$(tail -n 1 out.txt)" = "1/3"
  # A theme that is not installed: our message, exit 1, nothing written.
  status=0
  "$tool" reskin x.cmp --theme nope -o w.cmp 2> err.txt || status=$?
  test "$status" -eq 1
  test "$(cat err.txt)" = "テーマ nope が見つかりません."
  test ! -e w.cmp
  ;;
byte-commands-without-qt)
  # The byte commands load no Qt, ICU or X11: a copy of the tool beside an empty module folder,
  # with libraries of those names that no loader can take first on the search path and no display,
  # still does all of them; a PNG import says that the picture module is missing.
  mkdir -p bin lib/tavmiro broken
  cp "$tool" bin/tavmiro-tool
  for name in libQt6Core.so.6 libQt6Gui.so.6 libicuuc.so.72 libicui18n.so.72 libX11.so.6 \
      libxcb.so.1 libGL.so.1 libfontconfig.so.1; do
    echo "no library" > "broken/$name"
  done
  lean() { env -u DISPLAY -u WAYLAND_DISPLAY LD_LIBRARY_PATH="$work/broken" bin/tavmiro-tool "$@"; }
  # A 16 x 16 bitmap file of 24 bits, every pixel the same blue.
  bitmap() {
    printf 'BM\066\003\0\0\0\0\0\0\066\0\0\0\050\0\0\0\020\0\0\0\020\0\0\0\001\0\030\0'
    printf '\0\0\0\0\0\003\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'
    i=0
    while [ $i -lt 256 ]; do printf '\377\0\0'; i=$((i + 1)); done
  }
  bitmap > blue.bmp
  test "$(wc -c < blue.bmp)" -eq 822
  lean new x.cmp
  LD_DEBUG=files lean info x.cmp > info.txt 2> loaded.txt
  grep -q '^imageCount: 87$' info.txt
  if grep -Eiq 'qt6|icu|libx11|libxcb|broken/' loaded.txt; then
    echo "info loaded one of these:" >&2
    grep -Ei 'qt6|icu|libx11|libxcb|broken/' loaded.txt >&2
    exit 1
  fi
  lean info x.cmp --json > /dev/null
  lean roundtrip x.cmp y.cmp
  cmp x.cmp y.cmp
  lean replace x.cmp 3 blue.bmp --mode none -o r.cmp
  status=0
  lean diff x.cmp r.cmp --sheet diff.png > diff.txt || status=$?
  test "$status" -eq 1
  grep -q '^03 .*: image' diff.txt
  lean export x.cmp sheet.png
  lean export --each x.cmp icons
  test "$(ls icons | wc -l)" -eq 87
  mkdir bitmaps
  cp blue.bmp bitmaps/03-blue.bmp
  lean import-dir bitmaps x.cmp -o d.cmp > report.txt
  grep -q 'replaced 1 slots' report.txt
  cmp r.cmp d.cmp
  lean import-sheet --columns 1 --count 1 blue.bmp s.cmp
  test "$(lean info s.cmp | grep '^imageCount:')" = "imageCount: 1"
  # Pictures other than bitmap files need the module: our message, exit 1, nothing written.
  status=0
  lean replace x.cmp 5 icons/05-*.png -o p.cmp 2> err.txt || status=$?
  test "$status" -eq 1
  grep -q 'the picture module, which reads pictures other than bitmap files, is missing' err.txt
  test ! -e p.cmp
  status=0
  lean import-sheet sheet.png q.cmp 2> err.txt || status=$?
  test "$status" -eq 1
  grep -q 'picture module' err.txt
  test ! -e q.cmp
  ;;
module-in-lib)
  # Installed, the picture module lies in lib/tavmiro beside bin/: a copy of the tool finds it
  # there, and there only that one is opened.
  module=$3
  mkdir -p bin lib/tavmiro
  cp "$tool" bin/tavmiro-tool
  cp "$module" lib/tavmiro/
  bin/tavmiro-tool new x.cmp
  bin/tavmiro-tool export --each x.cmp icons
  LD_DEBUG=files bin/tavmiro-tool replace x.cmp 3 icons/05-*.png -o r.cmp 2> loaded.txt
  grep -q "file=$work/bin/../lib/tavmiro/libtavmiro-pictures.so" loaded.txt
  bin/tavmiro-tool export --each r.cmp again
  cmp icons/05-*.png again/03-*.png
  ;;
help)
  for command in new info roundtrip replace diff reskin themes ${3:-}; do
    "$tool" "$command" --help > /dev/null
  done
  ;;
*)
  echo "unknown check $check" >&2
  exit 2
  ;;
esac
