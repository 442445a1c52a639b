#!/usr/bin/env bash
# Can this compiler build libFuzzer targets with the address and
# undefined-behaviour sanitizers? Exit 0 when it can. Usage: fuzz-available.sh [c++ compiler]
set -u
cxx="${1:-clang++}"
command -v "$cxx" >/dev/null 2>&1 || exit 1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/probe.cpp" <<'PROBE'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
PROBE
"$cxx" -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1
