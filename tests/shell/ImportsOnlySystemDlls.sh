#!/usr/bin/env bash
# The program must start on a bare Windows 7: it may import only DLLs that every Windows has, and
# none of the calls that later systems added (the display-scale calls are looked up at run time).
# The accessibility libraries are loaded when a screen reader first asks, never at start, and
# WinINet when the configuration is fetched: a DLL that is not one the system always takes from its
# own folder would be looked for beside the program first.
#   ImportsOnlySystemDlls.sh OBJDUMP EXECUTABLE
set -u
objdump=$1 exe=$2
allowed=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll shell32.dll shlwapi.dll user32.dll "
on_demand=" oleacc.dll oleaut32.dll wininet.dll "
# Calls of Windows 8.1 and 10 that a program still starting on Windows 7 must not import.
newer=" AdjustWindowRectExForDpi AreDpiAwarenessContextsEqual EnableNonClientDpiScaling GetAwarenessFromDpiAwarenessContext
 GetDpiForMonitor GetDpiForSystem GetDpiForWindow GetDpiFromDpiAwarenessContext GetProcessDpiAwareness
 GetSystemDpiForProcess GetSystemMetricsForDpi GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext
 LogicalToPhysicalPointForPerMonitorDPI PhysicalToLogicalPointForPerMonitorDPI SetProcessDpiAwareness
 SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext SystemParametersInfoForDpi "
newer=$(printf '%s' "$newer" | tr '
' ' ')
imports=$("$objdump" -p "$exe") || { echo "cannot read the imports of $exe"; exit 1; }
status=0
while read -r dll; do
  name=$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')
  case "$allowed" in
    *" $name "*) ;;
    *)
      case "$on_demand" in
        *" $name "*) echo "$exe imports $dll, which is not always taken from the system folder: load it from there on its first use" ;;
        *) echo "$exe imports $dll, which is not part of Windows" ;;
      esac
      status=1 ;;
  esac
done < <(printf '%s\n' "$imports" | sed -n 's/^[[:space:]]*DLL Name: //p')
# Each imported function is a line "<address> <hint> <name>" inside a DLL's list.
while read -r function; do
  case "$newer" in
    *" $function "*) echo "$exe imports $function, which Windows 7 lacks"; status=1 ;;
  esac
done < <(printf '%s\n' "$imports" | sed -n 's/^[[:space:]]*[0-9a-f]\{1,\}[[:space:]]\{1,\}[0-9]\{1,\}[[:space:]]\{1,\}\([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')
exit $status
