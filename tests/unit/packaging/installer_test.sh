#!/usr/bin/env bash
# installer_test.sh CPACK BUILD_DIR VERSION FAKE_NETSH PYTHON PE_VERSION_PY
#
# Makes the installer with CPack, then installs and uninstalls it silently in a Wine prefix of its
# own, three times:
#   1. /S into the default folder: the files, the Start menu entry, the uninstall entry, the
#      installed tessaly-cli --version and the firewall rules asked of netsh; the uninstaller,
#      started as "Apps & features" starts it, removes the rules and leaves nothing behind;
#   2. /S /D= into another folder while netsh fails: the install still succeeds and says so in
#      its uninstall entry;
#   3. /S /NOFIREWALL: netsh is asked to add nothing.
# Wine's own netsh reports success for every command and keeps no rule, so the prefix gets a
# recorder in its place (fake_netsh.cpp). Nothing here touches the network. The prefix and its
# wineserver go on every way out.
set -euo pipefail

[ $# -eq 6 ] || { echo "usage: $0 CPACK BUILD_DIR VERSION FAKE_NETSH PYTHON PE_VERSION_PY" >&2; exit 2; }
cpack=$1 build=$2 version=$3 fake_netsh=$4 python=$5 pe_version=$6

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-installer.XXXXXX")
mkdir "$work/tmp"
# The server's socket folder goes with the prefix, not into the machine's /tmp.
export TMPDIR=$work/tmp
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;netsh.exe=n"
cleanup() {
  local status=$?
  trap - EXIT
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

echo "--- making the installer"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G NSIS -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack could not make the installer"
fi
setup=$work/package/tessaly-$version-win32-setup.exe
[ -f "$setup" ] || fail "no $(basename "$setup"); cpack made: $(ls "$work/package")"
"$python" "$pe_version" --version "$version" --product Tessaly "$setup" || fail "the installer's version resource"

echo "--- a Wine prefix of the test's own"
wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot"
wineserver -w
if [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  system_dir='C:\windows\syswow64'
  program_files='C:\Program Files (x86)'
  uninstall_key='HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Tessaly'
else
  system_dir='C:\windows\system32'
  program_files='C:\Program Files'
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaly'
fi
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
cp "$fake_netsh" "$(unix_path "$system_dir")/netsh.exe"
netsh_log=$work/netsh.log
FAKE_NETSH_LOG=$(wine winepath -w "$netsh_log" 2>/dev/null | tr -d '\r')
export FAKE_NETSH_LOG

# Everything in drive_c but the temporary folders (the uninstaller runs from a copy there, as on
# Windows), and every registry line naming Tessaly, once the server has written the registry.
snapshot() {
  wineserver -w
  (cd "$WINEPREFIX/drive_c" && find . -ipath '*/temp' -prune -o -print | LC_ALL=C sort)
  grep -i tessaly "$WINEPREFIX"/*.reg || true
}
snapshot >"$work/before.txt"

declare -A entry
read_uninstall_entry() {
  entry=()
  local line name type value
  while IFS= read -r line; do
    line=${line%$'\r'}
    [[ $line =~ ^\ +([A-Za-z]+)\ +(REG_[A-Z_]+)\ +(.*)$ ]] || continue
    name=${BASH_REMATCH[1]} type=${BASH_REMATCH[2]} value=${BASH_REMATCH[3]}
    [ "$type" = REG_DWORD ] && value=$((value))
    entry[$name]=$value
  done < <(wine reg query "$uninstall_key" 2>/dev/null)
}

expect_entry() {
  [ "${entry[$1]-}" = "$2" ] || fail "uninstall entry: $1 is '${entry[$1]-(missing)}', expected '$2'"
}

# The netsh lines the installer or uninstaller writes for the folder $1.
netsh_lines() {
  local verb=$1 folder=$2 program
  for program in tessaly.exe tessaly-cli.exe; do
    if [ "$verb" = add ]; then
      echo "\"$system_dir\\netsh.exe\" advfirewall firewall add rule name=\"Tessaly\" dir=in action=allow protocol=UDP profile=private,domain program=\"$folder\\$program\" enable=yes"
    else
      echo "\"$system_dir\\netsh.exe\" advfirewall firewall delete rule name=\"Tessaly\" dir=in program=\"$folder\\$program\""
    fi
  done
}

expect_netsh() {
  if ! diff -i <([ -z "$1" ] || printf '%s\n' "$1") <(tr -d '\r' <"$netsh_log"); then
    fail "netsh was asked otherwise than expected (< expected, > asked)"
  fi
  : >"$netsh_log"
}

# install FOLDER [ARGUMENT...]: installs silently and checks what every install leaves.
install() {
  local folder=$1
  shift
  echo "--- installing: $*"
  wine "$setup" /S "$@" </dev/null || fail "the installer ended with $?"
  local unix_folder
  unix_folder=$(unix_path "$folder")
  [ -d "$unix_folder" ] || fail "no $folder"
  local files
  files=$(ls -A "$unix_folder" | LC_ALL=C sort | tr '\n' ' ')
  [ "$files" = "LICENSE.txt README.txt Uninstall.exe tessaly-camsim.exe tessaly-cli.exe tessaly.exe " ] ||
    fail "$folder holds: $files"
  cmp -s "$unix_folder/README.txt" "$build/packaging/windows/README.txt" || fail "README.txt is not the Windows one"

  local shortcuts
  shortcuts=$(cd "$WINEPREFIX/drive_c" && find . -iname 'Tessaly.lnk')
  [ "$shortcuts" = "./ProgramData/Microsoft/Windows/Start Menu/Programs/Tessaly.lnk" ] ||
    fail "Start menu entries: '${shortcuts}', expected one for all users"

  read_uninstall_entry
  expect_entry DisplayName Tessaly
  expect_entry DisplayVersion "$version"
  expect_entry Publisher Tessaly
  expect_entry InstallLocation "$folder"
  expect_entry DisplayIcon "$folder\\tessaly.exe,0"
  expect_entry UninstallString "\"$folder\\Uninstall.exe\""
  expect_entry QuietUninstallString "\"$folder\\Uninstall.exe\" /S"
  local size_kb
  size_kb=$(du -sk --apparent-size "$unix_folder" | cut -f1)
  [ "${entry[EstimatedSize]-0}" -ge $((size_kb / 2)) ] && [ "${entry[EstimatedSize]}" -le $((size_kb * 2)) ] ||
    fail "EstimatedSize ${entry[EstimatedSize]-(missing)} KB for $size_kb KB of files"
}

# uninstall FOLDER: runs the entry's quiet uninstall command as Windows would, and waits for the
# copy of the uninstaller it starts.
uninstall() {
  local folder=$1
  echo "--- uninstalling $folder"
  read_uninstall_entry
  local command=${entry[QuietUninstallString]-}
  [[ $command =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString '$command'"
  wine "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} </dev/null || fail "the uninstaller ended with $?"
  wineserver -w
  [ ! -e "$(unix_path "$folder")" ] || fail "$folder is still there: $(ls -A "$(unix_path "$folder")")"
  wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
  snapshot >"$work/after.txt"
  diff "$work/before.txt" "$work/after.txt" || fail "the uninstall left the above behind (< before, > after)"
}

: >"$netsh_log"
default_folder="$program_files\\Tessaly"
install "$default_folder"
expect_entry FirewallRule added
expect_netsh "$(netsh_lines delete "$default_folder"; netsh_lines add "$default_folder")"
cli_version=$(wine "$default_folder\\tessaly-cli.exe" --version </dev/null | tr -d '\r')
[ "$cli_version" = "tessaly-cli $version" ] || fail "installed tessaly-cli --version printed '$cli_version'"
uninstall "$default_folder"
expect_netsh "$(netsh_lines delete "$default_folder")"

other_folder='C:\TessalyTools'
export FAKE_NETSH_STATUS=1
install "$other_folder" "/D=$other_folder"
unset FAKE_NETSH_STATUS
expect_entry FirewallRule "failed (netsh: 1)"
expect_netsh "$(netsh_lines delete "$other_folder"; netsh_lines add "$other_folder")"
uninstall "$other_folder"
expect_netsh "$(netsh_lines delete "$other_folder")"

install "$default_folder" /NOFIREWALL
expect_entry FirewallRule skipped
expect_netsh ""
uninstall "$default_folder"
expect_netsh "$(netsh_lines delete "$default_folder")"

echo "ok: installed, checked and uninstalled three times"
