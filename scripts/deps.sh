#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
PKGS=(cmake g++ make pkg-config ccache libwxgtk3.2-dev wx3.2-i18n libsqlite3-dev sqlite3
      libgtest-dev libgmock-dev googletest libcairo2-dev libcapi20-3 libcapi20-dev gettext zip
      xvfb xauth xdotool x11-apps imagemagick socat poppler-utils locales nlohmann-json3-dev
      python3 desktop-file-utils appstream lintian dpkg-dev fakeroot file
      libcrypt-dev devscripts shared-mime-info xdg-utils libglib2.0-bin clang)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# A German locale, so that the program can be run and tested with German conventions.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
fi
