#!/bin/sh
# Usage: expect_exit.sh STATUS LINE... -- COMMAND [ARG...]
# Runs COMMAND and passes when it exits with STATUS and its output holds every LINE as a whole
# line; a LINE written "!text" must not be there. The output is shown either way.
set -u
status=$1
shift
lines_file=$(mktemp)
out_file=$(mktemp)
trap 'rm -f "$lines_file" "$out_file"' EXIT
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  printf '%s\n' "$1" >>"$lines_file"
  shift
done
[ $# -gt 0 ] && shift

"$@" >"$out_file" 2>&1
actual=$?
cat "$out_file"

failed=0
if [ "$actual" -ne "$status" ]; then
  echo "FAIL: exit status $actual, expected $status"
  failed=1
fi
while IFS= read -r line; do
  case $line in
    !*)
      if grep -qF -- "${line#!}" "$out_file"; then
        echo "FAIL: unexpected: ${line#!}"
        failed=1
      fi
      ;;
    *)
      if ! grep -qxF -- "$line" "$out_file"; then
        echo "FAIL: missing line: $line"
        failed=1
      fi
      ;;
  esac
done <"$lines_file"
exit $failed
