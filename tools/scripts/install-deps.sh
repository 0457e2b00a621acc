#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev
      iverilog verilator ghdl tcl-dev libtbb-dev libssl-dev srecord flex bison libxml2-utils
      qtbase5-dev xvfb xauth libmpfr-dev clang-14 libclang-rt-14-dev llvm-14 lld yosys ccache)
# `install-deps.sh bench`: the benchmark's yardsticks as well.
if [ "${1:-}" = bench ]; then
  pkgs+=(openssl gcc)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
