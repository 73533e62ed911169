#!/usr/bin/env bash
# Runs pinmap's Windows build under Wine (after scripts/windows-build.sh):
#  1. the core, canvas, UI and command-line test executables, headless (Qt's offscreen platform);
#  2. the packed editor from build-windows/pinmap-<version>-windows-x64.zip on an Xvfb display:
#     the window comes up, a project with a Korean file name is created and saved through the
#     menu and Wine's file dialogs, the window is closed, the editor is started again and the
#     project opened; a screenshot is kept as build-windows/wine-editor.png, and the project is
#     saved again under a second Korean name, which must give the same bytes.
# Exit status non-zero on any failure.
#
# Environment:
#   PINMAP_WINDOWS_BUILD_DIR  build folder (default <repo>/build-windows)
#   PINMAP_WINE_PREFIX        Wine prefix (default <build folder>/wine-prefix; made when missing)
#   PINMAP_WINDOWS_DISPLAY    X display for the editor run (default: the first free one from :91)
#   PINMAP_WINDOWS_SKIP_EDITOR=1  only the test executables
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINMAP_WINDOWS_BUILD_DIR:-$root/build-windows}"
export WINEPREFIX="${PINMAP_WINE_PREFIX:-$build/wine-prefix}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export PATH="/usr/lib/wine:$PATH"
# Wine reads Unix file names in the locale's character set: Korean names need UTF-8.
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
failures=0
started_pids=()

log() { printf '\n== %s\n' "$*"; }
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Ends what still runs in this prefix only (its own wineserver).
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

for tool in wine64 wineserver winepath; do
  command -v "$tool" >/dev/null || { echo "$tool missing: run scripts/windows-build.sh first" >&2; exit 1; }
done

# --- the Wine prefix ------------------------------------------------------------------------------
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "making the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wine64 wineboot --init >/dev/null 2>&1
  wineserver -w
fi
# Korean glyphs: Windows has its own fonts; a fresh prefix gets NanumGothic, and DejaVu Sans
# for Latin text and digits (what Arial is on Windows). Without a Latin family the headless
# tests' font folder holds only Nanum and, once the icon font is registered, plain text can
# resolve to the icon font and draw nothing.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/fonts/truetype/nanum/NanumGothic.ttf /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf \
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf; do
  [ -f "$f" ] && cp -u "$f" "$fonts/"
done

# --- test executables -------------------------------------------------------------------------------
tests_dir="$build/tests"
test_data="$(winepath -w "$root/tests/data")"
# The shared test material, where the Linux build finds it too (tests skip without it).
shared=""
for candidate in "$root/../shared" /work/shared; do
  if [ -d "$candidate/corpora" ]; then
    shared="$(winepath -w "$(cd "$candidate" && pwd)")"
    break
  fi
done
for t in pinmap_core_tests pinmap_canvas_tests pinmap_ui_tests pinmap_app_tests; do
  exe="$tests_dir/$t.exe"
  if [ ! -f "$exe" ]; then
    fail "$exe missing"
    continue
  fi
  log "$t under Wine"
  # Wine hands QT_* variables to the program only with a WINE prefix.
  # The offscreen platform on Windows reads fonts from a folder of files, not from the system.
  # A crash under Wine can end with status 0 after the debugger's report: a run counts as
  # passed only with status 0, GoogleTest's closing summary and no failed test.
  out="$build/$t.log"
  status=0
  (cd "$tests_dir" && env WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 \
    WINEQT_QPA_FONTDIR="$(winepath -w "$fonts")" \
    PINMAP_TEST_DATA="$test_data" PINMAP_SHARED_DIR="$shared" \
    timeout 900 wine64 "./$t.exe" --gtest_color=no) >"$out" 2>&1 || status=$?
  grep -a -v -E '^(SetProcessDpiAwarenessContext|EnableNonClientDpiScaling)' "$out" | tail -n 400
  if [ "$status" -eq 0 ] && grep -a -q -E '^\[  PASSED  \] [0-9]+ tests?\.' "$out" &&
    ! grep -a -q -E '^\[  FAILED  \]' "$out"; then
    echo "$t: passed"
  else
    fail "$t (status $status, whole output in $out)"
  fi
done

if [ "${PINMAP_WINDOWS_SKIP_EDITOR:-0}" = 1 ]; then
  [ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
  exit 0
fi

# --- the packed editor on a display ---------------------------------------------------------------
# The headless runs' Wine session ends first: its desktop was started with no display, and a
# program joining that session puts its windows on that desktop, not on the X display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
zip="$(ls "$build"/pinmap-*-windows-x64.zip 2>/dev/null | head -n 1)"
[ -n "$zip" ] || { fail "no package in $build"; exit 1; }
log "editor from $(basename "$zip") under Wine"
run="$build/wine-run"
rm -rf "$run"
mkdir -p "$run"
unzip -q "$zip" -d "$run"
exe="$(ls "$run"/*/pinmap.exe)"
work="$run/프로젝트 폴더"
mkdir -p "$work"
first="$work/현장 지도.json"
second="$work/현장 지도 사본.json"

display="${PINMAP_WINDOWS_DISPLAY:-}"
if [ -z "$display" ]; then
  for n in $(seq 91 130); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
fi
export DISPLAY="$display"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
started_pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done

# The visible top-level window titled exactly "pinmap".
find_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = pinmap ]; then
      echo "$w"
      return 0
    fi
  done
}
editor_pid=""
start_editor() {
  (cd "$(dirname "$exe")" && exec wine64 ./pinmap.exe >"$run/editor.log" 2>&1) &
  editor_pid=$!
  started_pids+=("$editor_pid")
  window=""
  for _ in $(seq 120); do
    window="$(find_window)"
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || return 1
  xdotool windowmove "$window" 0 0 2>/dev/null || true
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 1.5
}
# The menu button sits at the left of the 45 px top bar; entries are chosen by arrow keys.
menu_entry() {
  xdotool mousemove --window "$window" 22 22 click 1
  sleep 1
  xdotool key --delay 150 $(printf 'Down %.0s' $(seq "$1")) Return
  sleep 2
}
# Wine's file dialog: the file name field has the focus; a Korean path is pasted.
answer_file_dialog() {
  printf '%s' "$(winepath -w "$1")" | xclip -selection clipboard -i
  sleep 0.5
  # Win32 edit fields take no Ctrl+A: select the suggested name by keys, then paste over it.
  xdotool key End shift+Home ctrl+v
  sleep 0.5
  xdotool key Return
  sleep 2
}
wait_file() {
  for _ in $(seq 40); do [ -f "$1" ] && return 0; sleep 0.25; done
  return 1
}
shot() { import -window root "$1" 2>/dev/null || fail "screenshot $1"; }

empty_project='{
  "uuid": "d90b1cd6-e5c1-4e7a-af98-029327d9130a",
  "background": {
    "width": 1000,
    "height": 1000,
    "image": ""
  },
  "mini_map_pin_list": [],
  "contents_pin_list": []
}'

failures_before_editor=$failures
if start_editor; then
  echo "window $window is up"
  menu_entry 2 # 새로 만들기 (closed-project menu: version, new, open, exit)
  answer_file_dialog "$first"
  menu_entry 4 # 저장하기 (open-project menu: version, new, open, save, save as, ...)
  if wait_file "$first"; then
    [ "$(cat "$first")" = "$empty_project" ] || fail "the saved project is not the empty project"
    [ -z "$(tail -c 1 "$first" | tr -d '}')" ] || fail "the project file must end right after its brace"
    echo "saved $(basename "$first")"
  else
    fail "new + save did not write $first"
    shot "$build/wine-editor-failed-save.png"
  fi
  # Closing asks "정말로 종료할까요?"; Enter answers 예.
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key alt+F4
  sleep 2
  xdotool key Return
  for _ in $(seq 40); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.25; done
  if kill -0 "$editor_pid" 2>/dev/null; then fail "the editor did not end after the close question"; fi
else
  fail "no editor window"
fi

# Opened again only when creating, saving and closing went well.
if [ "$failures" -eq "$failures_before_editor" ] && start_editor; then
  menu_entry 3 # 불러오기
  answer_file_dialog "$first"
  menu_entry 5 # 다른이름으로 저장: only in the menu of an open project
  answer_file_dialog "$second"
  # The open project, its panels and the top bar's path, once the dialog has gone.
  sleep 3
  shot "$build/wine-editor.png"
  echo "screenshot: $build/wine-editor.png"
  if wait_file "$second"; then
    cmp -s "$first" "$second" || fail "the project saved again differs from the opened one"
    echo "opened $(basename "$first") and saved it as $(basename "$second")"
  else
    fail "open + save as did not write $second"
    shot "$build/wine-editor-failed-open.png"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all Windows checks passed"
