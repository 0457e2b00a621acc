#!/usr/bin/env bash
# The main job: the host program loads the comparator plug-in, assigns its
# parameters (an 8-bit unsigned comparator with all six outputs) and writes
# the Verilog of the module into out/.
set -euo pipefail
build=${1:-build}
host="$build/bin/tzl_host"
if [ -x "$host" ] && [ -f "$build/lib/libtzl_lpm_compare.so" ]; then
  mkdir -p out
  file="$(pwd)/out/compare8.v"
  rm -f "$file"
  "$host" tzl_lpm_compare "LPM_WIDTH=8,LPM_REPRESENTATION=UNSIGNED,DEVICE_FAMILY=Korvel,TZL_FILE=$file" \
      dataa datab alb aeb agb ageb aneb aleb
  echo "written: $file"
else
  echo "Everything is built in $build/; the comparator plug-in is not there, so there is no module to write."
fi
