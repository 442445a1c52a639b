#!/usr/bin/env bash
# The DOS build's code reaches data beyond 64 KiB only through 32-bit
# addresses (flat real mode). An instruction with a 16-bit address (SI, DI,
# BX or BP as base, such as a string instruction without the address-size
# prefix) would wrap at 64 KiB and write somewhere else. This looks through
# every compiled C++ object for one.
set -euo pipefail
dir=${1:-build-dos}
found=0
while IFS= read -r -d '' object; do
  bad=$(objdump -d -M i8086 "$object" |
        grep -E '\((%(bx|bp|si|di))(,%(si|di))?\)' | grep -vE '^\s*[0-9a-f]+:\s+67 ' || true)
  if [ -n "$bad" ]; then
    echo "$object: 16-bit addressing:" >&2
    echo "$bad" | head -5 >&2
    found=1
  fi
done < <(find "$dir" -name '*.obj' -print0)
exit $found
