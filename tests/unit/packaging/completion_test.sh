#!/usr/bin/env bash
# completion_test.sh SCRIPT TESSALY-CLI: sources the bash completion script in a plain bash (no
# bash-completion package) and checks what it offers for a few command lines, the program being
# asked as an installed one is: by the name typed.
set -euo pipefail
script=$(realpath "$1")
cli=$(realpath "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/cache/tessaly"
ln -s "$cli" "$work/bin/tessaly-cli"
# The cameras the last find found.
printf '02-54-53-00-00-01\n02-54-53-00-00-02\nnot a mac\n02-54-53-0A-00-03\n' \
  >"$work/cache/tessaly/cameras"

# Prints COMPREPLY, one a line, for the words given (the last is being completed).
complete_words() {
  # shellcheck disable=SC2016  # expanded by the inner bash
  env -i PATH="$work/bin:/usr/bin:/bin" XDG_CACHE_HOME="${CACHE:-$work/cache}" HOME="$work" \
    bash --norc --noprofile -c '
      source "$1"; shift
      COMP_WORDS=(tessaly-cli "$@")
      COMP_CWORD=$#
      _tessaly_cli
      printf "%s\n" "${COMPREPLY[@]}"' completion "$script" "$@"
}

failures=0
one_line() { tr '\n' ' ' <<<"$1" | sed 's/ *$//'; }
# expect WORDS... -- WANTED...: COMPREPLY must be WANTED, in order.
expect() {
  local -a words=() wanted=()
  while [ "$1" != "--" ]; do words+=("$1"); shift; done
  shift
  wanted=("$@")
  local got want
  got=$(complete_words "${words[@]}" | grep -v '^$' || true)
  want=""
  if [ ${#wanted[@]} -gt 0 ]; then want=$(printf '%s\n' "${wanted[@]}"); fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: tessaly-cli ${words[*]}<TAB> offered [$(one_line "$got")], expected [$(one_line "$want")]"
    failures=$((failures + 1))
  fi
}
# expect_among WORDS... -- WANTED...: COMPREPLY must hold each of WANTED.
expect_among() {
  local -a words=()
  while [ "$1" != "--" ]; do words+=("$1"); shift; done
  shift
  local got
  got=$(complete_words "${words[@]}")
  for want in "$@"; do
    if ! grep -qx -- "$want" <<<"$got"; then
      echo "FAIL: tessaly-cli ${words[*]}<TAB> does not offer $want: [$(one_line "$got")]"
      failures=$((failures + 1))
    fi
  done
  if grep -q '^__complete$' <<<"$got"; then echo "FAIL: offers __complete"; failures=$((failures + 1)); fi
}

mac=02-54-53-00-00-01
expect_among "" -- adapters find show set assign apply diagnose
expect se -- set
expect_among --h -- --help --help-all
expect set "$mac" --netw -- --network
expect set "$mac" --network "" -- fixed pppoe dhcp
expect set "$mac" --brightness L -- low
expect set "$mac" --smtp-by "" -- domain ip
expect_among set "$mac" --password-stdin "" -- new-admin-password current-admin-password
expect_among find --ti -- --timeout
expect_among find --m -- --mac
expect_among show "$mac" --j -- --json
expect set "" -- 02-54-53-00-00-01 02-54-53-00-00-02 02-54-53-0A-00-03
expect set --timeout 2 "" -- 02-54-53-00-00-01 02-54-53-00-00-02 02-54-53-0A-00-03
# set and show name one camera: once it is given, no more.
expect set "$mac" "" --
expect show "$mac" --json "" --
expect show 02-54-53-00 -- 02-54-53-00-00-01 02-54-53-00-00-02
expect find --mac "$mac" 02-54-53-0a -- 02-54-53-0A-00-03
expect set "$mac" --description "Hall" --ip "" --
# Where nothing is offered the shell completes file names.
expect set "$mac" --config "" --
expect bogus "" --
CACHE="$work/no-cache" expect set "" --

[ "$failures" -eq 0 ] || exit 1
echo "ok: the completion offers what fits"
