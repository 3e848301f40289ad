#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by scripts/run and scripts/test.
set -euo pipefail

# qt6-translations-l10n: Qt's German texts for its own dialogs and buttons.
zalvimo_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libjpeg62-turbo-dev
                  libgtest-dev libgmock-dev libbenchmark-dev locales
                  libexpat1-dev libqpdf-dev clang-format
                  libhbci4j-core-java libxml2-utils unzip libzip-dev
                  libxlsxwriter-dev python3-openpyxl)

zalvimo_install_deps() {
    local missing=()
    for p in "${zalvimo_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
