#!/usr/bin/env bash
# Installs what the workstation needs to build, run and test on Debian 12. Idempotent: when
# every package is there it only checks and returns.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
    libsqlite3-dev sqlite3 libxcb1-dev
    libxlsxwriter-dev libminizip-dev libfreexl-dev libquazip1-qt6-dev libshp-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-wqy-zenhei qt6-translations-l10n
    libcups2-dev
    # Printing goes through the system's print service; the printing tests start a scheduler
    # of their own with a file queue (cupsreject and lpadmin come with cups-client).
    cups cups-client cups-bsd
    # the hospital's server database; the tests start a throwaway cluster of their own
    postgresql-15 postgresql-15-orafce
    # the program on the X display (xcb), and a virtual display with typed keys for the test
    # that drives the built program as a user does
    qt6-qpa-plugins xvfb xdotool
)
# To take pictures of the program on the virtual display and of printed pages.
if [ "${XK_WITH_DISPLAY_TOOLS:-0}" = 1 ]; then
    PACKAGES+=(imagemagick poppler-utils)
fi
# To build the fuzz targets of the file readers (cmake -DXK_FUZZ=ON with clang).
if [ "${XK_WITH_FUZZ_TOOLS:-0}" = 1 ]; then
    PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=
if [ "$(id -u)" != 0 ]; then
    SUDO=sudo
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
