#!/bin/sh
# version_flag_test.sh EXPECTED COMMAND...: "COMMAND --version" must print EXPECTED as its one
# line and end with status 0. COMMAND may start with the emulator (Wine), whose programs end their
# lines with CR LF.
set -u
expected=$1
shift
output=$("$@" --version)
status=$?
output=$(printf '%s\n' "$output" | tr -d '\r')
if [ "$status" -ne 0 ] || [ "$output" != "$expected" ]; then
  echo "FAIL: $* --version ended with $status and printed:"
  printf '%s\n' "$output"
  echo "expected: $expected"
  exit 1
fi
echo "ok: $output"
