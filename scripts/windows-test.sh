#!/usr/bin/env bash
# Runs pinmap's Windows build under Wine (after scripts/windows-build.sh):
#  1. the core, canvas, UI and command-line test executables, headless (Qt's offscreen platform);
#  2. the packed editor from build-windows/pinmap-<version>-windows-x64.zip on an Xvfb display:
#     the window comes up, a project with a Korean file name is created and saved through the
#     menu and Wine's file dialogs, the window is closed, the editor is started again and the
#     project opened; a screenshot is kept as build-windows/wine-editor.png, and the project is
#     saved again under a second Korean name, which must give the same bytes; the window title
#     names the project;
#  3. the editor at 96, 144 and 192 DPI with a project open and a pin selected: the window fits the screen;
#     screenshots build-windows/wine-dpi-<dpi>.png and wine-dpi-<dpi>-menu.png (menu open);
#  4. twenty times: an editor up, a second one started and killed, the first one closed, which
#     must end;
#  5. the installer, in a fresh prefix: msiexec /i, the files, the Start-menu shortcut and the
#     uninstall entry (the registry's share kept as build-windows/msi-registry-after-install.txt);
#     pinmap.com typed in cmd (output, UTF-8, exit status); --render with the system's fonts
#     compared with the Linux build's picture under a pixel budget; the installed editor opens a
#     project given as argument and saves the same bytes; version N+1 over N leaves one entry;
#     msiexec /x leaves no file, shortcut or registration (build-windows/msi-registry-after-uninstall.txt).
# Exit status non-zero on any failure.
#
# Environment:
#   PINMAP_WINDOWS_BUILD_DIR  build folder (default <repo>/build-windows)
#   PINMAP_WINE_PREFIX        Wine prefix (default <build folder>/wine-prefix; made when missing)
#   PINMAP_WINDOWS_DISPLAY    X display for the editor run (default: the first free one from :91)
#   PINMAP_WINDOWS_PARTS      the parts to run, of "tests editor dpi close msi" (default: all)
#   PINMAP_WINDOWS_SKIP_EDITOR=1  only the test executables (PINMAP_WINDOWS_PARTS=tests)
#   PINMAP_SHARED_DIR         shared test material (default: ../shared beside the repository)
#   PINMAP_LINUX_BUILD_DIR    the Linux build whose --render picture is compared (default <repo>/build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINMAP_WINDOWS_BUILD_DIR:-$root/build-windows}"
export WINEPREFIX="${PINMAP_WINE_PREFIX:-$build/wine-prefix}"
# winemenubuilder stays off: it would copy the Start-menu shortcut into the host's own menus.
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export PATH="/usr/lib/wine:$PATH"
# Wine reads Unix file names in the locale's character set: Korean names need UTF-8.
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
failures=0
started_pids=()
parts="${PINMAP_WINDOWS_PARTS:-tests editor dpi close msi}"
[ "${PINMAP_WINDOWS_SKIP_EDITOR:-0}" = 1 ] && parts=tests
part() { case " $parts " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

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
# prepare_prefix: makes the prefix $WINEPREFIX when missing and gives it the fonts of a Korean
# Windows.
prepare_prefix() {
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
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  mkdir -p "$fonts"
  for f in /usr/share/fonts/truetype/nanum/NanumGothic.ttf /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf; do
    [ -f "$f" ] && cp -u "$f" "$fonts/"
  done
  # The font names a Korean Windows answers to: its substitutes for the dialog fonts, and
  # stand-ins for the families it ships (Malgun Gothic and Gulim for Korean, Segoe UI and
  # Tahoma for Latin text), so the screenshots show what an operator sees.
  if [ ! -f "$WINEPREFIX/.pinmap-korean-fonts" ]; then
    printf '%s\r\n' 'REGEDIT4' '' \
      '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
      '"MS Shell Dlg"="Gulim"' '"MS Shell Dlg 2"="Tahoma"' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"Malgun Gothic"="NanumGothic"' '"Gulim"="NanumGothic"' '"Segoe UI"="DejaVu Sans"' '"Tahoma"="DejaVu Sans"' \
      >"$WINEPREFIX/korean-fonts.reg"
    wine64 regedit /S "$(winepath -w "$WINEPREFIX/korean-fonts.reg")" >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.pinmap-korean-fonts"
  fi
}
prepare_prefix
fonts="$WINEPREFIX/drive_c/windows/Fonts"

# --- test executables -------------------------------------------------------------------------------
tests_dir="$build/tests"
test_data="$(winepath -w "$root/tests/data")"
# The shared test material: PINMAP_SHARED_DIR, else ../shared beside the repository (tests
# skip without it).
shared=""
candidate="${PINMAP_SHARED_DIR:-$root/../shared}"
if [ -d "$candidate/corpora" ]; then
  shared="$(winepath -w "$(cd "$candidate" && pwd)")"
fi
for t in pinmap_core_tests pinmap_canvas_tests pinmap_ui_tests pinmap_app_tests; do
  part tests || break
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

if [ "$parts" = tests ]; then
  [ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
  exit 0
fi

# --- the packed editor on a display ---------------------------------------------------------------
# The headless runs' Wine session ends first: its desktop was started with no display, and a
# program joining that session puts its windows on that desktop, not on the X display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
zip="$(ls "$build"/pinmap-*-windows-x64.zip 2>/dev/null | head -n 1 || true)"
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
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
started_pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done

# The visible top-level window of the editor: titled "pinmap" with no project, "<file> • pinmap"
# with one; of the process `pid` when given.
is_editor_title() { case "$1" in pinmap | *" • pinmap") return 0 ;; *) return 1 ;; esac; }
find_window() {
  local w search=(--onlyvisible --name '')
  [ -n "${1:-}" ] && search=(--onlyvisible --pid "$1")
  for w in $(xdotool search "${search[@]}" 2>/dev/null); do
    if is_editor_title "$(xdotool getwindowname "$w" 2>/dev/null)"; then
      echo "$w"
      return 0
    fi
  done
}
editor_pid=""
# start_editor [arguments...]: starts $exe from its folder and waits for its window.
start_editor() {
  (cd "$(dirname "$exe")" && exec wine64 "./$(basename "$exe")" "$@" >>"$run/editor.log" 2>&1) &
  editor_pid=$!
  started_pids+=("$editor_pid")
  window=""
  for _ in $(seq 120); do
    window="$(find_window "$editor_pid")"
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || return 1
  xdotool windowmove "$window" 0 0 2>/dev/null || true
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 1.5
}
# Closing asks "정말로 종료할까요?"; Enter answers 예. Fails when the process stays.
# Without a window manager, focusing an X window does not make Wine activate it (after
# another editor has gone, keys would go nowhere): a click on the top bar's empty part does.
close_editor() {
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" "$(px 200)" "$(px 10)" click 1
  sleep 0.5
  xdotool key alt+F4
  sleep 2
  xdotool key Return
  for _ in $(seq 60); do kill -0 "$editor_pid" 2>/dev/null || return 0; sleep 0.25; done
  return 1
}
# Logical pixels to screen pixels at the display's scale (100, 150 or 200).
scale=100
px() { echo $(($1 * scale / 100)); }
# The menu button sits at the left of the 45 px top bar; entries are chosen by arrow keys.
menu_entry() {
  xdotool mousemove --window "$window" "$(px 22)" "$(px 22)" click 1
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
# wait_title <title>: the editor's window title becomes <title> within 10 s.
wait_title() {
  local t
  for _ in $(seq 40); do
    t="$(xdotool getwindowname "$window" 2>/dev/null)"
    [ "$t" = "$1" ] && return 0
    sleep 0.25
  done
  fail "window title '$t', not '$1'"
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
if ! part editor; then
  # The later parts open the project the editor part makes; without that part, the same
  # empty project written here.
  printf '%s' "$empty_project" >"$first"
elif start_editor; then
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
  close_editor || fail "the editor did not end after the close question"
else
  fail "no editor window"
fi

# Opened again only when creating, saving and closing went well.
if part editor && [ "$failures" -eq "$failures_before_editor" ] && start_editor; then
  menu_entry 3 # 불러오기
  answer_file_dialog "$first"
  # The title names the open project.
  wait_title "현장 지도.json • pinmap"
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
  close_editor || fail "the editor did not end after the close question"
fi

# --- 100 %, 150 % and 200 % -----------------------------------------------------------------------
# Wine's system DPI, read by programs started after the change.
set_dpi() {
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Control Panel\Desktop]' "\"LogPixels\"=dword:$(printf '%08x' "$1")" \
    '' '[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]' \
    "\"LogPixels\"=dword:$(printf '%08x' "$1")" >"$run/dpi.reg"
  wine64 regedit /S "$(winepath -w "$run/dpi.reg")" >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
if part dpi; then
  # A site with two contents pins; the first one is selected, so the screenshots show the
  # property fields with Korean and Latin text and digits.
  site_dir="$work/현장 배치"
  mkdir -p "$site_dir"
  cp "$root/tests/data/render_site/site.json" "$root/tests/data/render_site/map.png" "$site_dir/"
  screen_w="$(xdotool getdisplaygeometry | cut -d' ' -f1)"
  screen_h="$(xdotool getdisplaygeometry | cut -d' ' -f2)"
  for dpi in 96 144 192; do
    scale=$((dpi * 100 / 96))
    log "the editor at $dpi DPI ($scale %)"
    set_dpi "$dpi"
    if ! start_editor "$(winepath -w "$site_dir/site.json")"; then
      fail "no editor window at $dpi DPI"
      continue
    fi
    # The window as it opened (start_editor moved it to the corner): inside the screen.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [ "$WIDTH" -gt "$screen_w" ] || [ "$HEIGHT" -gt "$screen_h" ]; then
      fail "at $dpi DPI the window is ${WIDTH}x${HEIGHT} on a ${screen_w}x${screen_h} screen"
    fi
    # The first row of the contents list.
    xdotool mousemove --window "$window" "$(px 90)" "$(px 222)" click 1
    sleep 1.5
    shot "$build/wine-dpi-$dpi.png"
    xdotool mousemove --window "$window" "$(px 22)" "$(px 22)" click 1
    sleep 1.5
    shot "$build/wine-dpi-$dpi-menu.png"
    xdotool key Escape
    sleep 0.5
    echo "window ${WIDTH}x${HEIGHT}; screenshots: $build/wine-dpi-$dpi.png, $build/wine-dpi-$dpi-menu.png"
    close_editor || fail "the editor did not end after the close question at $dpi DPI"
  done
  set_dpi 96
  scale=100
fi

# --- closing while another editor is killed ---------------------------------------------------------
# Twenty times: one editor up, a second one started and killed, the first one closed through
# its close question; every first editor must end.
part close && log "closing the editor 20 times while a second one is killed"
hung=0
for round in $(seq 20); do
  part close || break
  if ! start_editor; then
    fail "round $round: no editor window"
    continue
  fi
  first_pid=$editor_pid
  first_window=$window
  if start_editor; then
    kill -9 "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
  else
    fail "round $round: no second editor window"
  fi
  editor_pid=$first_pid
  window=$first_window
  if ! close_editor; then
    hung=$((hung + 1))
    fail "round $round: the editor did not end after its window closed"
    kill -9 "$editor_pid" 2>/dev/null || true
  fi
done
part close && echo "closed 20 times, $hung left running"

# --- the installer -----------------------------------------------------------------------------------
# Into a fresh prefix, as a user without administrator rights would: install, use, upgrade to
# the next version, uninstall.
msi="$(ls "$build"/pinmap-*-windows-x64.msi 2>/dev/null | head -n 1 || true)"
if ! part msi; then
  :
elif [ -z "$msi" ]; then
  fail "no installer in $build"
else
  log "installer $(basename "$msi") under Wine"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  export WINEPREFIX="$build/wine-msi-prefix"
  rm -rf "$WINEPREFIX"
  prepare_prefix
  version="$(basename "$msi" | sed -n 's/^pinmap-\(.*\)-windows-x64\.msi$/\1/p')"
  win_var() { wine64 cmd /c "echo %$1%" 2>/dev/null | tr -d '\r\n'; }
  install_dir="$(winepath -u "$(win_var LOCALAPPDATA)\\Programs\\pinmap")"
  shortcut="$(winepath -u "$(win_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/pinmap.lnk"
  # Everything of ours the registry holds: every key whose name or values say "pinmap".
  registry_of_ours() {
    wineserver -w 2>/dev/null || true
    local f
    for f in "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; do
      awk -v file="$(basename "$f")" '
        /^\[/ { if (keep) printf "%s", block; block = file ": " $0 "\n"; keep = (tolower($0) ~ /pinmap/); next }
        /^#/ { next }
        { block = block $0 "\n"; if (tolower($0) ~ /pinmap/) keep = 1 }
        END { if (keep) printf "%s", block }' "$f"
    done
  }
  # Uninstall entries named pinmap, as "<version>" lines.
  uninstall_entries() {
    registry_of_ours | awk '
      /^[a-z]+\.reg: \[/ { inside = ($0 ~ /Uninstall/) }
      inside && /^"DisplayName"="pinmap"/ { named = 1 }
      inside && /^"DisplayVersion"=/ { v = $0; sub(/^"DisplayVersion"="/, "", v); sub(/"$/, "", v) }
      /^$/ { if (named) print v; named = 0; v = "" }
      END { if (named) print v }'
  }

  status=0
  wine64 msiexec /i "$(winepath -w "$msi")" /qn >"$run/msiexec.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "msiexec /i ended with status $status"
  registry_of_ours >"$build/msi-registry-after-install.txt"
  echo "the registry after install: $build/msi-registry-after-install.txt"
  for f in pinmap.exe pinmap.com translations/qtbase_ko.qm platforms/qwindows.dll Qt6Widgets.dll; do
    [ -f "$install_dir/$f" ] || fail "not installed: $install_dir/$f"
  done
  [ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
  [ "$(uninstall_entries)" = "$version" ] || fail "uninstall entries after install: '$(uninstall_entries | tr '\n' ' ')'"
  grep -q '^"Publisher"="pinmap"' "$build/msi-registry-after-install.txt" || fail "no publisher in the uninstall entry"
  # An "Open with" choice for .json, never the default program of .json files.
  grep -q -A3 'Classes\\\\.json\\\\OpenWithProgids\]' "$build/msi-registry-after-install.txt" ||
    fail "no OpenWithProgids entry for .json"
  if awk '/Classes\\\\.json\]/ { inside = 1; next } /^\[/ { inside = 0 } inside && /^@=/' "$WINEPREFIX/user.reg" |
    grep -qi pinmap; then
    fail "the installer made pinmap the default program of .json files"
  fi

  # The console twin: typed as "pinmap" in cmd it is the one that runs (.com before .exe), it
  # waits, writes UTF-8 and answers with the exit status.
  log "pinmap.com in cmd"
  site="$(winepath -w "$root/tests/data/render_site/site.json")"
  out="$(cd "$install_dir" && wine64 cmd /c "pinmap --version & echo after" 2>&1 | tr -d '\r')" || true
  [ "$out" = "$(printf 'pinmap %s\nafter' "$version")" ] || fail "cmd /c pinmap --version printed: $out"
  status=0
  out="$(cd "$install_dir" && wine64 cmd /c pinmap --check "$site" 2>&1 | tr -d '\r')" || status=$?
  echo "$out"
  printf '%s\n' "$out" | grep -q '^검사 결과: ' || fail "pinmap --check printed no Korean summary in UTF-8: $out"
  status=0
  (cd "$install_dir" && wine64 cmd /c pinmap --check "C:\\nothere\\프로젝트.json" >"$run/com.out" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "pinmap --check of a missing project: status $status, not 2"
  grep -q '프로젝트.json' "$run/com.out" || fail "the error names the project in UTF-8: $(cat "$run/com.out")"

  # --render with the system's fonts (no font folder given) against the Linux build's picture.
  log "--render under Wine against the Linux build"
  linux_pinmap="${PINMAP_LINUX_BUILD_DIR:-$root/build}/src/app/pinmap"
  render_args=(--size 1000x600 --grid --selection 1)
  # The test command builds only the sanitizers' tree: the Release reference is built here
  # when it is missing (the default place only; a given PINMAP_LINUX_BUILD_DIR is used as it is).
  if [ ! -x "$linux_pinmap" ] && [ -z "${PINMAP_LINUX_BUILD_DIR:-}" ]; then
    log "building the Linux reference (scripts/build.sh)"
    "$root/scripts/build.sh" >"$run/linux-build.log" 2>&1 || fail "the Linux build failed: $run/linux-build.log"
  fi
  if [ ! -x "$linux_pinmap" ]; then
    fail "no Linux build at $linux_pinmap (scripts/build.sh; or set PINMAP_LINUX_BUILD_DIR)"
  else
    QT_QPA_PLATFORM=offscreen "$linux_pinmap" --render "$root/tests/data/render_site/site.json" "$run/render-linux.png" \
      "${render_args[@]}" || fail "the Linux --render failed"
    (cd "$install_dir" && wine64 cmd /c pinmap --render "$site" "$(winepath -w "$run/render-windows.png")" \
      "${render_args[@]}") || fail "the Windows --render failed"
    # A font folder without fonts: the boxes the budget must catch.
    mkdir -p "$run/no-fonts"
    (cd "$install_dir" && env WINEQT_QPA_FONTDIR="$(winepath -w "$run/no-fonts")" wine64 cmd /c pinmap --render "$site" \
      "$(winepath -w "$run/render-boxes.png")" "${render_args[@]}") || fail "the --render without fonts failed"
    # Pixels that differ by more than anti-aliasing shifts of a glyph's edge do: 600 pixels,
    # 0.1 % of the picture. With the system's fonts about 150 differ (glyph edges of the ruler
    # numbers); drawn without fonts, the ruler's boxes make about 2,100 differ, which must lie
    # beyond the budget (checked below).
    budget=600
    # compare answers 1 when the pictures differ at all: only its count matters here.
    differ() { compare -metric AE -fuzz 35% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
    win_diff="$(differ "$run/render-linux.png" "$run/render-windows.png")"
    box_diff="$(differ "$run/render-linux.png" "$run/render-boxes.png")"
    echo "pixels differing from the Linux picture: system fonts $win_diff, no fonts $box_diff (budget $budget)"
    cp "$run/render-linux.png" "$build/render-linux.png"
    cp "$run/render-windows.png" "$build/render-windows.png"
    [ "${win_diff%.*}" -le "$budget" ] 2>/dev/null || fail "--render on Windows differs in $win_diff pixels"
    [ "${box_diff%.*}" -gt "$budget" ] 2>/dev/null || fail "the budget does not see boxes ($box_diff pixels)"
  fi

  # The installed editor opens a project given as its argument and saves the same bytes.
  if [ -f "$first" ]; then
    log "the installed editor"
    exe="$install_dir/pinmap.exe"
    third="$work/현장 지도 설치본.json"
    if start_editor "$(winepath -w "$first")"; then
      wait_title "현장 지도.json • pinmap"
      menu_entry 5 # 다른이름으로 저장
      answer_file_dialog "$third"
      sleep 2
      shot "$build/wine-installed-editor.png"
      if wait_file "$third"; then
        cmp -s "$first" "$third" || fail "the installed editor saved other bytes"
      else
        fail "the installed editor did not save $third"
      fi
      close_editor || fail "the installed editor did not end after the close question"
    else
      fail "the installed editor shows no window"
    fi
  fi

  # Version N+1 over N: one entry remains, with the new version.
  next="$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')"
  next_msi="$run/pinmap-$next-windows-x64.msi"
  "$root/packaging/windows/make-msi.sh" "$build/package/pinmap-$version-windows-x64" "$next" \
    "$build/src/app/icon/pinmap.ico" "$next_msi" >/dev/null
  status=0
  wine64 msiexec /i "$(winepath -w "$next_msi")" /qn >>"$run/msiexec.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "msiexec /i of $next ended with status $status"
  entries="$(uninstall_entries | tr '\n' ' ')"
  [ "$entries" = "$next " ] || fail "uninstall entries after the upgrade: '$entries'"
  [ -f "$install_dir/pinmap.exe" ] || fail "the upgrade left no pinmap.exe"
  echo "after the upgrade to $next: entries $entries"

  status=0
  wine64 msiexec /x "$(winepath -w "$next_msi")" /qn >>"$run/msiexec.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "msiexec /x ended with status $status"
  registry_of_ours >"$build/msi-registry-after-uninstall.txt"
  echo "the registry after uninstall: $build/msi-registry-after-uninstall.txt"
  # (find fails once the folder is gone, which is what should happen.)
  left="$(find "$install_dir" -type f 2>/dev/null | head -n 5 || true)"
  [ -z "$left" ] || fail "files left after uninstall: $left"
  [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left after uninstall"
  [ -z "$(uninstall_entries)" ] || fail "an uninstall entry is left"
  if grep -q -i -E 'OpenWithProgids|pinmap\.project|Applications\\\\pinmap' "$build/msi-registry-after-uninstall.txt"; then
    fail "the .json registration is left after uninstall"
  fi
  wineserver -k 2>/dev/null || true
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all Windows checks passed"
