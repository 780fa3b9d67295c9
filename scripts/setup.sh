#!/usr/bin/env bash
# Installs everything the build, the tests and the program need on Debian 12.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

PKGS=(
  cmake ninja-build make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386
  xserver-xorg-core xserver-xorg-video-dummy xvfb x11-xserver-utils x11-utils xdotool
  # the desktop bench: a window manager, a compositor, and a root picture for it to show
  openbox picom hsetroot
  nsis googletest libstb-dev librsvg2-bin
  # zlib for the cross compiler: the deflate under the saved PNGs, linked in statically
  libz-mingw-w64-dev
  fonts-wqy-microhei fonts-wqy-zenhei
  python3 imagemagick dbus-x11
  # the input method the pinyin test types through, and the Chinese locale Wine composes under
  ibus ibus-libpinyin locales
  # the peer the capture benchmark measures against
  flameshot
  # TLS for 32-bit programs under Wine (the installer plug-in), and the certificates of the
  # installer tests' TLS server
  libgnutls30:i386 openssl
)

missing=()
for p in "${PKGS[@]}"; do
  name="${p%%:*}"; arch="${p#*:}"; [ "$arch" = "$p" ] && arch=""
  q="$name"; [ -n "$arch" ] && q="$name:$arch"
  if ! dpkg-query -W -f='${Status}' "$q" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Sources of Debian's source packages that the build compiles itself (never committed), each
# unpacked into an ignored folder of third_party/: pugixml, and lodepng for palette PNGs.
third="$here/third_party"
fetch_source() {  # NAME FILE: the package NAME unpacked as third_party/NAME unless FILE is in it
  local name="$1" file="$2"
  [ -f "$third/$name/$file" ] && return 0
  mkdir -p "$third"
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    # Same mirror and suites as the binary entry, for source packages.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    $SUDO apt-get update -q
  fi
  local tmp src
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get source -q "$name" >/dev/null 2>&1 || (cd "$tmp" && apt-get source "$name"))
  src="$(find "$tmp" -maxdepth 1 -type d -name "$name-*" | head -n1)"
  rm -rf "${third:?}/$name"
  mv "$src" "$third/$name"
  rm -rf "$tmp"
}
fetch_source pugixml src/pugixml.cpp
fetch_source lodepng lodepng.cpp

# Wine shows an input method's composition in the window only under a Chinese, Japanese or
# Korean locale; the pinyin test runs the program under zh_CN.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# The Wine prefix (64 and 32 bit) is made by the bench script on first use.
echo "setup: ok"
