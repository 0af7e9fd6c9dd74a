#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# Idempotent: packages already present are left alone. Runs apt-get as root (or via sudo).
set -euo pipefail

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config git
  python3 universal-ctags  # the check that every function the programs define is called (tools/unwired)
  # Qt 5
  qtbase5-dev qtmultimedia5-dev libqt5websockets5-dev libqt5opengl5-dev libqt5svg5-dev
  qttools5-dev qttools5-dev-tools libqt5sql5-sqlite
  qttranslations5-l10n  # Qt's own texts (standard buttons, dialogs, calendars) in the client's languages
  # protocol, text and network libraries
  libprotobuf-dev protobuf-compiler libtinyxml-dev libqrencode-dev libcurl4-openssl-dev
  zlib1g-dev libdeflate-dev libcjson-dev libre-dev libsqlite3-dev libsodium-dev libssl-dev
  libcpp-httplib-dev  # the local cloud's HTTP and HTTPS server
  openssl  # makes the test certificates of the local cloud's TLS listener
  # FFmpeg
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  iperf3  # the reliable-data bench's anchor for a call's first large message
  zbar-tools  # zbarimg reads the client's QR codes back in the upgrade tests
  xdotool openbox  # drives real drags under Xvfb with a window manager (live view end-to-end test)
  x11-utils  # xprop: the journeys see when the window manager has taken the screen
  xdg-utils pcmanfm  # "Open Directory": xdg-open, and a file manager it opens folders with
  libx11-dev  # the journeys ask the X server which keys it holds down
  xcompmgr  # a compositor under Xvfb, for pictures of the Direct3D panes' translucent overlay windows
  locales  # the C library's locale sources: the tests make ru_RU.UTF-8 (a decimal comma) with localedef
  clang libclang-rt-14-dev  # the fuzz harnesses (libFuzzer with ASan and UBSan)
  lld  # the linker of every build (several times faster than ld.bfd on the test programs)
  # network tools used by tests (namespaces, NAT rules, ping)
  iproute2 nftables iputils-ping
  tshark  # decodes RTP packets in the payload kit tests
  # fonts for the GUI: Latin, and Simplified Chinese (the client's default language)
  fonts-dejavu-core
  fonts-wqy-microhei
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
