#!/bin/sh
# check_pe_imports.sh [--allow DLL]... PROGRAM...
# Each program must be a 32-bit Intel Windows program that imports only DLLs of Windows itself:
# the runtime is linked in (no libstdc++, libgcc or winpthread DLL to ship), and Winsock is loaded
# at run time, so WS2_32 is refused unless --allow names it.
set -eu
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
system_dlls="KERNEL32.DLL USER32.DLL GDI32.DLL COMCTL32.DLL COMDLG32.DLL SHELL32.DLL ADVAPI32.DLL
OLE32.DLL OLEAUT32.DLL UXTHEME.DLL IPHLPAPI.DLL MSVCRT.DLL"
allowed=$system_dlls
while [ "${1:-}" = --allow ]; do
  allowed="$allowed $(echo "$2" | tr '[:lower:]' '[:upper:]')"
  shift 2
done
[ $# -gt 0 ] || { echo "usage: $0 [--allow DLL]... PROGRAM..." >&2; exit 2; }

status=0
for program in "$@"; do
  kind=$(file -b "$program")
  case $kind in
    "PE32 executable"*"Intel 80386"*) ;;
    *) echo "$program: not a 32-bit Intel Windows program: $kind"; status=1 ;;
  esac
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
  [ -n "$imports" ] || { echo "$program: no imports found"; status=1; }
  for dll in $imports; do
    case " $(echo $allowed) " in
      *" $dll "*) ;;
      *) echo "$program: imports $dll"; status=1 ;;
    esac
  done
  [ $status -ne 0 ] || echo "$program: $(echo $imports)"
done
exit $status
