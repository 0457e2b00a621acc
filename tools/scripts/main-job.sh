#!/usr/bin/env bash
# The main job: a small host loads a generator plug-in, assigns its parameters
# and writes the HDL of a default module.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/tzl_host" ] && [ -f "$build/lib/libtzl_lpm_compare.so" ]; then
  mkdir -p out
  "$build/bin/tzl_host" "$build/lib/libtzl_lpm_compare.so" \
      "LPM_WIDTH=8,LPM_REPRESENTATION=UNSIGNED,TZL_FILE=out/compare8.v" dataa datab aeb alb
  echo "written: out/compare8.v"
else
  echo "Everything is built in $build/; no generator plug-in exists yet, so there is no module to write."
fi
