#!/bin/sh
# check_pe_imports.sh [--refuse DLL]... PROGRAM...
# Each program must be a 32-bit Intel Windows program that imports only DLLs Windows always takes
# from its own folder. Any other DLL named in the import table is looked for beside the program
# first, so a file of that name dropped there (the portable ZIP is unpacked into Downloads, onto
# USB sticks) would run as code at start-up. The runtime is linked in (no libstdc++, libgcc or
# winpthread DLL), and Winsock and the IP Helper are loaded at run time from the system folder.
set -eu
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

# Windows' KnownDLLs: the DLLs listed under the registry key
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, which the loader maps from
# the system folder whatever lies beside a program. These are the ones on that list from
# Windows 7 to Windows 11 alike (later versions add some, earlier ones had others such as LPK,
# USP10 and WININET that are gone since).
known_dlls="ADVAPI32.DLL CLBCATQ.DLL COMDLG32.DLL DIFXAPI.DLL GDI32.DLL IMAGEHLP.DLL IMM32.DLL
KERNEL32.DLL MSCTF.DLL MSVCRT.DLL NORMALIZ.DLL NSI.DLL OLE32.DLL OLEAUT32.DLL PSAPI.DLL
RPCRT4.DLL SECHOST.DLL SETUPAPI.DLL SHELL32.DLL SHLWAPI.DLL USER32.DLL WLDAP32.DLL WS2_32.DLL"
# Not a KnownDLL, but bound through the program's manifest to version 6 in the side-by-side
# store, which the loader takes before any file beside the program.
allowed="$known_dlls COMCTL32.DLL"

# --refuse: a DLL the programs load at run time themselves (Winsock), so they must not import it.
refused=""
while [ "${1:-}" = --refuse ]; do
  refused="$refused $(echo "$2" | tr '[:lower:]' '[:upper:]')"
  shift 2
done
[ $# -gt 0 ] || { echo "usage: $0 [--refuse DLL]... PROGRAM..." >&2; exit 2; }

status=0
for program in "$@"; do
  kind=$(file -b "$program")
  case $kind in
    "PE32 executable"*"Intel 80386"*) ;;
    *) echo "$program: not a 32-bit Intel Windows program: $kind"; status=1 ;;
  esac
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
  [ -n "$imports" ] || { echo "$program: no imports found"; status=1; }
  bad=0
  for dll in $imports; do
    case " $(echo $refused) " in
      *" $dll "*) echo "$program: imports $dll, which it is to load at run time"; bad=1; continue ;;
    esac
    case " $(echo $allowed) " in
      *" $dll "*) ;;
      *) echo "$program: imports $dll, which Windows would look for beside the program"; bad=1 ;;
    esac
    # Without the manifest, COMCTL32 is an ordinary DLL looked for beside the program.
    if [ "$dll" = COMCTL32.DLL ] && ! grep -q 'Microsoft.Windows.Common-Controls' "$program"; then
      echo "$program: imports COMCTL32.DLL without the manifest that binds version 6"; bad=1
    fi
  done
  [ $bad -eq 0 ] && echo "$program: $(echo $imports)" || status=1
done
exit $status
