#!/usr/bin/env bash
# Installs what the build, the tests and the program need (Debian 12, as root).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      libwxgtk3.2-dev libgtk-3-dev libgl2ps-dev libqpdf-dev qpdf zlib1g-dev libopenjp2-7-dev libgl1-mesa-dev libglu1-mesa-dev
      libgl1-mesa-dri xvfb xauth x11-utils xdotool imagemagick poppler-utils ghostscript
      libopenjp2-tools mesa-utils openbox python3 python3-gemmi gemmi openbabel python3-pil
      python3-pymatgen python3-ase
      fonts-liberation clang-format clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
