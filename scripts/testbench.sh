#!/usr/bin/env bash
# The test bench: an X server and a Wine prefix for running our Windows programs.
#
#   testbench.sh start KIND STATE_DIR   start an X server, write STATE_DIR/<kind>.env (KIND may
#                                       name a further bench of a kind: dual-2, desktop-2, ...,
#                                       dual-shared)
#   testbench.sh stop  KIND STATE_DIR   stop it again (and the prefix's wineserver)
#   testbench.sh prefix KIND STATE_DIR  make the bench's Wine prefix if missing, print it
#   testbench.sh ime-start KIND STATE_DIR   start a pinyin input method on a running bench,
#                                          write STATE_DIR/<kind>-ime.env (only the tests
#                                          that type through it start it)
#   testbench.sh ime-stop  KIND STATE_DIR   stop it again
#   testbench.sh first-monitor large STATE_DIR WxH   give the running large bench's first
#                                          monitor another size (1920x1080, 3840x2160 or
#                                          7680x4320) and restart its wineserver to see it
#   testbench.sh main-output KIND STATE_DIR OUTPUT   make an output of the running dual or
#                                          desktop bench the main one (RandR's primary: Wine
#                                          puts it at 0,0 and the others around it, at negative
#                                          coordinates too) and restart its wineserver and
#                                          desktop session to see it
#
# dual:   Xorg with the dummy driver, 1920x1080 at (0,0) and 1280x1024 at (1920,0)
# desktop: the dual layout with a person's desktop on it: Debian's openbox (its own default
#         configuration) as the window manager, picom (xrender) as the compositor and a solid
#         root picture; Wine's windows are handed to the manager
# large:  Xorg with the dummy driver, a first monitor of 3840x2160 (or 1920x1080, 7680x4320:
#         first-monitor) at (0,0) and 1280x1024 right of it; for the benchmarks at scale
# single: Xvfb, one 1920x1080 monitor
# no32:   as single, with the 32-bit loader replaced by one that cannot start (or the one
#         SCREENSHOT_WINE32_LOADER names): a host that cannot run 32-bit programs, on any machine
#
# Programs start through the loaders of scripts/wine.sh. Each bench probes whether its prefix
# runs 32-bit programs and records the answer in its env file (SCREENSHOT_WIN32: yes, or
# "no: why").
#
# The template prefix is made once per machine under ${SCREENSHOT_BENCH_HOME:-~/.cache/screenshot-bench};
# each bench runs in its own copy (a prefix remembers the monitor layout it saw).
set -euo pipefail
# shellcheck source=wine.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

BENCH_HOME="${SCREENSHOT_BENCH_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/screenshot-bench}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

die() { echo "testbench: $*" >&2; exit 1; }

# The X server picks a free display number itself (-displayfd), so benches started side
# by side never race for one. Prints the number once the server is listening.
read_display() {
  local file=$1 pid=$2 i
  for i in $(seq 1 400); do
    if [ -s "$file" ]; then tr -d '[:space:]' < "$file"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

wait_for_display() {
  local d=$1 pid=$2 i
  for i in $(seq 1 200); do
    if DISPLAY=":$d" xdpyinfo >/dev/null 2>&1; then return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Replacements so that the Chinese faces the UI names resolve to an installed CJK font.
font_replacements() {
  local p=$1 face
  for face in "宋体" "SimSun" "微软雅黑" "Microsoft YaHei" "新宋体" "NSimSun"; do
    WINEPREFIX="$p" wine_tool reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
}

make_template() {
  local t="$BENCH_HOME/template"
  [ -f "$t/.complete" ] && return 0
  mkdir -p "$BENCH_HOME"
  # Benches may start side by side: one of them makes the template, the others wait.
  exec 9>"$BENCH_HOME/.lock"
  flock 9
  if [ -f "$t/.complete" ]; then flock -u 9; return 0; fi
  rm -rf "$t"
  # A prefix made with no display at hand, by the 64-bit loader. It runs 32-bit programs too
  # where the host can (each bench probes that when it starts).
  WINEPREFIX="$t" WINEARCH=win64 DISPLAY= wine_tool wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$t" wineserver_cmd -w
  [ -f "$t/system.reg" ] || die "wineboot made no prefix in $t"
  WINEPREFIX="$t" wine_tool winecfg -v win10 >/dev/null 2>&1
  font_replacements "$t"
  WINEPREFIX="$t" wineserver_cmd -w
  touch "$t/.complete"
  flock -u 9
}

# Each bench (kind and state folder) gets its own prefix, so that two build trees can run
# their benches side by side. It is a hard-link copy of the template (the template is 1 GB
# of DLLs that Wine never writes); the registry files, which Wine rewrites, are real copies.
prefix() {
  local kind=$1 state=$2 p="$2/prefix-$1"
  if [ ! -f "$p/.complete" ]; then
    make_template >&2
    rm -rf "$p"
    cp -al "$BENCH_HOME/template" "$p" 2>/dev/null || { rm -rf "$p"; cp -a "$BENCH_HOME/template" "$p"; }
    for f in "$p"/*.reg; do cp --remove-destination "$BENCH_HOME/template/$(basename "$f")" "$f"; done
    rm -f "$p/.complete"; touch "$p/.complete"
  fi
  echo "$p"
}

# The large bench's screen holds a 7680x4320 monitor beside a 1280x1024 one; the dummy
# driver takes modes that big only at a low refresh (their pixel clock stays near 220 MHz,
# below the driver's limit), hence the wide sync ranges.
xorg_conf() {
  local virtual="4480 1600" hsync="5.0 - 1000.0" vrefresh="5.0 - 200.0"
  if [ "${1:-}" = large ]; then virtual="9000 4400" hsync="1.0 - 1000.0" vrefresh="1.0 - 200.0"; fi
  cat <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync $hsync
  VertRefresh $vrefresh
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual $virtual
  EndSubSection
EndSection
CONF
}

# The desktop on display :$1: a root picture (picom paints the root grey without one), the
# window manager, then the compositor; returns once both have taken the screen. Their process
# ids go to DESKTOP_PIDS.
DESKTOP_PIDS=""
start_desktop() {
  local d=$1 state=$2 name=$3 wm cm i
  # Black, as the bare benches' root, so that a test reads the same desktop on every bench.
  DISPLAY=":$d" hsetroot -solid '#000000' >/dev/null 2>&1 || die "hsetroot could not set the root picture"
  # Debian's own configuration, not whatever a user's home holds; no session manager.
  DISPLAY=":$d" SESSION_MANAGER= openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
    </dev/null >"$state/$name-openbox.log" 2>&1 &
  wm=$!
  for i in $(seq 1 200); do
    DISPLAY=":$d" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || die "openbox did not start (see $state/$name-openbox.log)"
    sleep 0.05
  done
  # No configuration file: picom's defaults (no shadows or fading of its own).
  DISPLAY=":$d" picom --backend xrender --config /dev/null </dev/null >"$state/$name-picom.log" 2>&1 &
  cm=$!
  DESKTOP_PIDS="$wm $cm"
  # picom names the window that holds the compositing manager selection once it has it.
  for i in $(seq 1 200); do
    DISPLAY=":$d" xwininfo -root -children 2>/dev/null | grep -q '"picom"' && return 0
    kill -0 "$cm" 2>/dev/null || die "picom did not start (see $state/$name-picom.log)"
    sleep 0.05
  done
  die "picom did not take the screen (see $state/$name-picom.log)"
}

# Modes for the large bench's first monitor: reduced blanking, a pixel clock near 220 MHz
# (3840x2160 at about 25 Hz, 7680x4320 at about 6 Hz).
add_large_modes() {
  local d=$1
  DISPLAY=":$d" xrandr --newmode "3840x2160_bench" 220.00 3840 3888 3920 4000 2160 2163 2168 2222 +hsync -vsync 2>/dev/null || true
  DISPLAY=":$d" xrandr --newmode "7680x4320_bench" 220.00 7680 7728 7760 7840 4320 4323 4328 4381 +hsync -vsync 2>/dev/null || true
  DISPLAY=":$d" xrandr --addmode DUMMY0 3840x2160_bench 2>/dev/null || true
  DISPLAY=":$d" xrandr --addmode DUMMY0 7680x4320_bench 2>/dev/null || true
}

# The first monitor at SIZE with the 1280x1024 one right of it.
lay_out_large() {
  local d=$1 size=$2 mode width
  case "$size" in
    1920x1080) mode=1920x1080 ;;
    3840x2160|7680x4320) mode="${size}_bench" ;;
    *) die "the large bench's first monitor is 1920x1080, 3840x2160 or 7680x4320" ;;
  esac
  width=${size%x*}
  DISPLAY=":$d" xrandr --output DUMMY0 --mode "$mode" --pos 0x0 \
                       --output DUMMY1 --mode 1280x1024 --pos "${width}x0" \
    || die "xrandr could not lay out the monitors ($size)"
  DISPLAY=":$d" xrandr >/dev/null
}

# A new size for the running large bench's first monitor; Wine reads the layout when its
# wineserver and desktop start, so they start over.
first_monitor() {
  local kind=$1 state=$2 size=$3
  [ "$kind" = large ] || die "only the large bench changes its first monitor"
  [ -f "$state/$kind.env" ] || die "the $kind bench is not running"
  ( . "$state/$kind.env"
    lay_out_large "${DISPLAY#:}" "$size"
    wineserver_cmd -k 2>/dev/null || true
    wineserver_cmd -w 2>/dev/null || true
    wineserver_cmd -p </dev/null >/dev/null 2>>"${SCREENSHOT_WINESERVER_LOG:-/dev/null}"
    wine_tool cmd /c exit 0 </dev/null >/dev/null 2>&1 ) || true
}

# Another output made the main one; Wine reads the layout when its wineserver and desktop
# start, so they start over, with the bench's desktop session.
main_output() {
  local kind=$1 state=$2 output=$3
  [ -f "$state/$kind.env" ] || die "the $kind bench is not running"
  ( . "$state/$kind.env"
    xrandr --output "$output" --primary || die "xrandr could not make $output the main output"
    xrandr >/dev/null
    wineserver_cmd -k 2>/dev/null || true
    wineserver_cmd -w 2>/dev/null || true
    wineserver_cmd -p </dev/null >/dev/null 2>>"${SCREENSHOT_WINESERVER_LOG:-/dev/null}"
    wine_tool cmd /c exit 0 </dev/null >/dev/null 2>&1 ) || true
  SCREENSHOT_DESKTOP_SESSION="$(. "$state/$kind.env"; echo "${BENCH_SESSION:-}")" start_session "$kind" "$state"
}

# A desktop session (SCREENSHOT_DESKTOP_SESSION: bench/desktop_session.exe) attached to Wine's
# desktop for the bench's life, as a Windows shell is: without one Wine ends its desktop
# process a second after each program and starts it again with the next, which then waits for
# it (up to ten seconds when it comes while the old one goes). Waits until the desktop is up.
start_session() {
  local kind=$1 state=$2 session="${SCREENSHOT_DESKTOP_SESSION:-}" i
  [ -n "$session" ] && [ -f "$session" ] || return 0
  rm -f "$state/$kind-session.up"
  ( . "$state/$kind.env"
    setsid $WINE64_SETARCH "$WINE64_LOADER" "$session" "$(winepath_w "$state/$kind-session.up")" </dev/null >/dev/null 2>&1 & )
  for i in $(seq 1 400); do
    [ -f "$state/$kind-session.up" ] && return 0
    sleep 0.05
  done
  echo "testbench: the desktop session did not come up" >&2
}

# A Unix path as Windows programs under Wine see it (Z: is the root).
winepath_w() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

start() {
  local name=$1 kind=${1%%-*} state=$2 d pid p
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
  [ -f "$state/$name.env" ] && stop "$name" "$state" || true
  p=$(prefix "$name" "$state")
  rm -f "$state/$name.display"
  if [ "$kind" = no32 ] && [ -z "${SCREENSHOT_WINE32_LOADER:-}" ]; then
    # A "loader" the kernel refuses the way such hosts refuse i386 programs.
    WINE32_LOADER="$state/wine32-refused"
    printf '\177ELF\001\001\001\000not a program\n' > "$WINE32_LOADER"
    chmod +x "$WINE32_LOADER"
  fi
  if [ "$kind" = dual ] || [ "$kind" = desktop ] || [ "$kind" = large ]; then
    xorg_conf "$kind" > "$state/xorg-$name.conf"
    Xorg -displayfd 3 -config "$state/xorg-$name.conf" -logfile "$state/xorg-$name.log" \
         -noreset -nolisten tcp 3>"$state/$name.display" >/dev/null 2>&1 &
    pid=$!
    d=$(read_display "$state/$name.display" "$pid") || die "Xorg did not start (see $state/xorg-$name.log)"
    wait_for_display "$d" "$pid" || die "Xorg did not answer (see $state/xorg-$name.log)"
    DISPLAY=":$d" xrandr --newmode "1280x1024_bench" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync 2>/dev/null || true
    DISPLAY=":$d" xrandr --addmode DUMMY1 1280x1024 2>/dev/null \
      || DISPLAY=":$d" xrandr --addmode DUMMY1 1280x1024_bench
    if [ "$kind" = large ]; then
      add_large_modes "$d"
      lay_out_large "$d" 3840x2160
    else
      DISPLAY=":$d" xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 \
                           --output DUMMY1 --mode 1280x1024 --pos 1920x0 \
        || die "xrandr could not lay out the two monitors"
    fi
    # Wine reads the cached screen resources; a full query makes the server re-probe its
    # outputs, so that the second monitor is seen (without it Wine finds only the first).
    DISPLAY=":$d" xrandr >/dev/null
    if [ "$kind" = desktop ]; then start_desktop "$d" "$state" "$name"; fi
  else
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$state/$name.display" >/dev/null 2>&1 &
    pid=$!
    d=$(read_display "$state/$name.display" "$pid") || die "Xvfb did not start"
    wait_for_display "$d" "$pid" || die "Xvfb did not answer"
  fi
  cat > "$state/$name.env" <<ENV
export DISPLAY=:$d
export WINEPREFIX=$p
export WINEDEBUG=$WINEDEBUG
export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export WINE64_LOADER='$WINE64_LOADER'
export WINE64_SETARCH='$WINE64_SETARCH'
export WINE32_LOADER='$WINE32_LOADER'
export WINESERVER_CMD='$WINESERVER_CMD'
export SCREENSHOT_WINESERVER_LOG='$state/$name-wineserver.log'
BENCH_XPID=$pid
ENV
  : > "$state/$name-wineserver.log"
  if [ "$kind" = desktop ]; then
    echo "export SCREENSHOT_WM=openbox" >> "$state/$name.env"
    echo "BENCH_DESKTOP_PIDS='$DESKTOP_PIDS'" >> "$state/$name.env"
  fi
  # A fresh wineserver that sees this display's monitor layout, started after the layout is
  # final and kept alive for speed. What it says goes to SCREENSHOT_WINESERVER_LOG: the tests
  # quote it when a program ends unasked (a client the server drops or kills exits with 1 and
  # says nothing itself). A bare bench has no window manager, so Wine is told not to hand its
  # windows to one: otherwise it waits a second for a manager's answer each time a window is
  # hidden or destroyed. The desktop has one, and Wine's default. Wine's services started here
  # keep the output they were given open: reg's goes to a file.
  WINEPREFIX="$p" wineserver_cmd -k 2>/dev/null || true
  WINEPREFIX="$p" wineserver_cmd -w 2>/dev/null || true
  local said="$state/$name-setup.log"
  ( . "$state/$name.env"
    wineserver_cmd -p </dev/null >/dev/null 2>>"${SCREENSHOT_WINESERVER_LOG:-/dev/null}"
    if [ "$kind" != desktop ]; then
      wine_tool reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >"$said" 2>&1 ||
        { echo "(exit $?)" >>"$said"; exit 1; }
    fi
    wine_tool cmd /c exit 0 </dev/null >/dev/null 2>&1 || true ) ||
    die "the $name bench could not tell Wine to leave its windows unmanaged: $(tr '\r\n' '  ' <"$said")"
  start_session "$name" "$state"
  # Kept for a restart of the bench's wineserver (main-output).
  echo "BENCH_SESSION='${SCREENSHOT_DESKTOP_SESSION:-}'" >> "$state/$name.env"
  local win32
  win32=$(. "$state/$name.env"; wine_probe_32)
  echo "export SCREENSHOT_WIN32='${win32//\'/}'" >> "$state/$name.env"
  echo "$state/$name.env"
}

stop() {
  local kind=$1 state=$2
  [ -f "$state/$kind.env" ] || return 0
  # shellcheck disable=SC1090
  ( . "$state/$kind.env"; wineserver_cmd -k 2>/dev/null || true
    for p in ${BENCH_DESKTOP_PIDS:-}; do kill "$p" 2>/dev/null || true; done
    kill "$BENCH_XPID" 2>/dev/null || true
    for i in $(seq 1 100); do kill -0 "$BENCH_XPID" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$BENCH_XPID" 2>/dev/null || true )
  rm -f "$state/$kind.env"
}

# The input method: ibus with its X input method server and the libpinyin engine, on its own
# session bus, on the bench's display. Wine's programs reach it through XMODIFIERS; Wine shows
# a composition in the program's window (on-the-spot) only for a Chinese, Japanese or Korean
# locale, so the env file sets a Chinese one. Without a candidate panel (none is started) the
# candidates are not drawn; Space takes the first.
ime_start() {
  local kind=$1 state=$2 i
  state=$(cd "$state" && pwd)
  [ -f "$state/$kind.env" ] || die "the $kind bench is not running"
  [ -x /usr/bin/ibus-daemon ] || die "ibus is not installed (scripts/setup.sh)"
  [ -f "$state/$kind-ime.env" ] && ime_stop "$kind" "$state"
  local bus
  bus=$(. "$state/$kind.env"; dbus-launch --sh-syntax) || die "no session bus"
  eval "$bus"
  ( . "$state/$kind.env"
    export DBUS_SESSION_BUS_ADDRESS
    ibus-daemon --xim --panel=disable --replace --daemonize >"$state/$kind-ibus.log" 2>&1 )
  # The engine can be chosen once the daemon has loaded the engines' list. (`ibus engine NAME`
  # answers 1 even when it took the engine: the engine in use is read back instead.)
  for i in $(seq 1 200); do
    ( . "$state/$kind.env"; export DBUS_SESSION_BUS_ADDRESS; ibus engine libpinyin ) >/dev/null 2>&1 || true
    [ "$( . "$state/$kind.env"; export DBUS_SESSION_BUS_ADDRESS; ibus engine 2>/dev/null)" = libpinyin ] && break
    sleep 0.1
  done
  [ "$i" -lt 200 ] || { kill "$DBUS_SESSION_BUS_PID" 2>/dev/null; die "ibus did not take the libpinyin engine"; }
  cat > "$state/$kind-ime.env" <<ENV
export DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'
export XMODIFIERS=@im=ibus
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
IME_BUS_PID=$DBUS_SESSION_BUS_PID
ENV
  echo "$state/$kind-ime.env"
}

ime_stop() {
  local kind=$1 state=$2
  [ -f "$state/$kind-ime.env" ] || return 0
  # shellcheck disable=SC1090
  ( [ -f "$state/$kind.env" ] && . "$state/$kind.env"; . "$state/$kind-ime.env"
    ibus exit >/dev/null 2>&1 || true; kill "$IME_BUS_PID" 2>/dev/null || true )
  rm -f "$state/$kind-ime.env"
}

cmd=${1:-}; kind=${2:-dual}
# A kind, or a further bench of a kind: dual-2, desktop-3 (its own X server, prefix and files).
case "$kind" in
  dual|desktop|large|single|no32) ;;
  dual-[0-9]*|desktop-[0-9]*|single-[0-9]*|no32-[0-9]*) ;;
  dual-shared|desktop-shared|single-shared|no32-shared) ;;
  *) die "kind is dual, desktop, large, single or no32 (dual-2 ... or dual-shared for a further bench of a kind)" ;;
esac
case "$cmd" in
  start) start "$kind" "${3:?state dir}" ;;
  stop) stop "$kind" "${3:?state dir}" ;;
  prefix) prefix "$kind" "${3:?state dir}" ;;
  ime-start) ime_start "$kind" "${3:?state dir}" ;;
  ime-stop) ime_stop "$kind" "${3:?state dir}" ;;
  first-monitor) first_monitor "$kind" "${3:?state dir}" "${4:?size}" ;;
  main-output) main_output "$kind" "${3:?state dir}" "${4:?output}" ;;
  *) die "usage: testbench.sh start|stop|prefix|ime-start|ime-stop|first-monitor|main-output dual|desktop|large|single|no32 [STATE_DIR] [WxH|OUTPUT]" ;;
esac
