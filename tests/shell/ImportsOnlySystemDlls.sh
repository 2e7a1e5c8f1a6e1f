#!/usr/bin/env bash
# The program must start on a bare Windows: it may import only DLLs that every Windows has.
#   ImportsOnlySystemDlls.sh OBJDUMP EXECUTABLE
set -u
objdump=$1 exe=$2
allowed=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleacc.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll wininet.dll "
status=0
while read -r dll; do
  name=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
  case "$allowed" in
    *" $name "*) ;;
    *) echo "$exe imports $dll, which is not part of Windows"; status=1 ;;
  esac
done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
exit $status
