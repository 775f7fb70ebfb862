#!/usr/bin/env bash
# Sets up a fresh machine (Debian packages, when run as root), builds the plug-in modules,
# tests and benchmarks into build/, and installs the modules where hosts look for them.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libgtest-dev libbenchmark-dev libfftw3-dev
  locales
  libcairo2-dev libfontconfig-dev libfreetype-dev libx11-dev libxtst-dev xvfb xauth fonts-liberation2
  # The sanitizer stage (scripts/sanitize.sh): Clang with its sanitizer run-times, and the symbolizer
  # that names the calls in reports.
  clang libclang-rt-14-dev llvm
)

if [ "$(id -u)" = 0 ]; then
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # Hosts may run with a decimal-comma locale; the tests check that value texts ignore it.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZENDRAVEL_WERROR=ON
cmake --build build --parallel "$(nproc)"
cmake --install build
