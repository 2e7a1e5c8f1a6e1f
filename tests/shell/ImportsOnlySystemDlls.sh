#!/usr/bin/env bash
# The program must start on a bare Windows: it may import only DLLs that every Windows has. The
# accessibility libraries are loaded when a screen reader first asks, never at start.
#   ImportsOnlySystemDlls.sh OBJDUMP EXECUTABLE
set -u
objdump=$1 exe=$2
allowed=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll shlwapi.dll user32.dll wininet.dll "
on_demand=" oleacc.dll oleaut32.dll "
status=0
while read -r dll; do
  name=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
  case "$allowed" in
    *" $name "*) ;;
    *)
      case "$on_demand" in
        *" $name "*) echo "$exe imports $dll, which only a screen reader needs: load it on its first request" ;;
        *) echo "$exe imports $dll, which is not part of Windows" ;;
      esac
      status=1 ;;
  esac
done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
exit $status
