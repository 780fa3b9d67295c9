# The Wine loaders that start our Windows programs; sourced by the scripts and build/wine-run.
#
# Every 64-bit program (ours and Wine's own tools: wineboot, winecfg, reg, cmd, winepath) starts
# through Wine's 64-bit loader. The `wine` script and the tool wrappers start the 32-bit loader
# first, which fails on hosts whose kernel refuses 32-bit programs and, where it works, starts a
# 64-bit program over again. 32-bit programs (x86 installers) start through the 32-bit loader.
#
# Settings:
#   SCREENSHOT_WINE64_LOADER  the 64-bit loader (default /usr/lib/wine/wine64)
#   SCREENSHOT_WINE32_LOADER  the 32-bit loader (default /usr/lib/wine/wine); naming one that
#                             cannot start hides 32-bit programs from a bench, the way a host
#                             without them looks.

WINE64_LOADER="${SCREENSHOT_WINE64_LOADER:-${WINE64_LOADER:-/usr/lib/wine/wine64}}"
WINE32_LOADER="${SCREENSHOT_WINE32_LOADER:-${WINE32_LOADER:-/usr/lib/wine/wine}}"
WINESERVER_CMD="${WINESERVER_CMD:-/usr/lib/wine/wineserver}"
export WINE64_LOADER WINE32_LOADER WINESERVER_CMD

# Debian's Wine has no preloader, the step that elsewhere reserves Wine's fixed addresses before
# the kernel maps anything else. Its 64-bit loader is linked at 0x7d000000 and the kernel puts
# the loader's heap at a random page in the GiB after it; about once in ten thousand starts the
# heap covers 0x7ffe0000, the page Wine maps into every process for the shared user data, and the
# program ends with 1 before any of its code runs ("failed to map the shared user data"). With
# address randomization off the heap starts right after the loader, far below that page, so
# 64-bit programs start through `setarch -R` wherever the kernel allows it (a seccomp profile may
# refuse the personality; the loader then starts as it is). 32-bit programs are safe: the kernel
# spreads a 32-bit heap over 32 MiB only. WINE64_SETARCH holds the words put before the loader.
if [ -z "${WINE64_SETARCH+set}" ]; then
  WINE64_SETARCH=""
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    WINE64_SETARCH="setarch $(uname -m) -R"
  fi
fi
export WINE64_SETARCH

# The machine a PE file is built for: i386, amd64, or nothing when the file is no PE image
# (a name such as "reg" or "cmd" that Wine resolves to its own 64-bit programs).
pe_machine() {
  local file=$1 offset machine
  [ -f "$file" ] || return 0
  [ "$(head -c 2 "$file" 2>/dev/null)" = "MZ" ] || return 0
  offset=$(od -An -tu4 -j60 -N4 "$file" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || return 0
  machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$file" 2>/dev/null | tr -d ' ')
  case "$machine" in
    014c) echo i386 ;;
    8664) echo amd64 ;;
  esac
}

# Runs a Windows program (path or Wine tool name) with the loader of its kind.
wine_exec() {
  if [ "$(pe_machine "${1:-}")" = i386 ]; then
    exec "$WINE32_LOADER" "$@"
  fi
  # shellcheck disable=SC2086 # the words of the setarch command
  exec $WINE64_SETARCH "$WINE64_LOADER" "$@"
}

# shellcheck disable=SC2086
wine64() { $WINE64_SETARCH "$WINE64_LOADER" "$@"; }

# Runs one of Wine's own 64-bit tools (reg, cmd, winecfg, wineboot) by its full path. A bare
# name is no file the loader can open, so Wine hands it to start.exe, whose ShellExecuteEx
# looks the name up: one more process, and a step that has failed now and then under load
# ("ShellExecuteEx failed: Internal error"). The full path is loaded at once, and a tool's
# builtin is found by that path even before wineboot has written the file.
wine_tool() {
  local name=$1
  shift
  wine64 "C:\\windows\\system32\\$name.exe" "$@"
}
wineserver_cmd() { "$WINESERVER_CMD" "$@"; }

# Whether the prefix in WINEPREFIX runs 32-bit programs: starts one (Wine's 32-bit cmd) and
# looks at its exit code. Prints "yes", or "no: <why>".
wine_probe_32() {
  local cmd32="$WINEPREFIX/drive_c/windows/syswow64/cmd.exe" out rc
  if [ ! -f "$cmd32" ]; then
    echo "no: the prefix has no 32-bit programs (no syswow64\\cmd.exe)"
    return 0
  fi
  if [ ! -x "$WINE32_LOADER" ]; then
    echo "no: there is no 32-bit loader at $WINE32_LOADER"
    return 0
  fi
  out=$("$WINE32_LOADER" "$cmd32" /c exit 23 2>&1 </dev/null) && rc=0 || rc=$?
  if [ "$rc" = 23 ]; then
    echo yes
  else
    out=$(printf '%s' "$out" | tr '\n' ' ' | cut -c1-160)
    echo "no: $WINE32_LOADER cannot start a 32-bit program (exit $rc${out:+: $out})"
  fi
}
