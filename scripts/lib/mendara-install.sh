# Lays an installed Mendara into the current Wine prefix: the product's registry keys and values,
# an installation folder with files, sub-folders and a stand-in Fixora.exe, a desktop shortcut and
# a Start-menu folder; also a shortcut on the all-users desktop and a "Mendara" folder under
# Programs, which an uninstall must leave alone. Laid as the product's 32-bit installer lays it: in
# a 64-bit prefix under "Program Files (x86)" and with its HKLM values in the 32-bit view
# (Wow6432Node). Used by scripts/demo and the end-to-end tests.
# shellcheck source=wine.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

# The program files folder of a 32-bit program in the selected prefix, below C:.
mendara_program_files() {
  if [ "$WINEARCH" = win64 ]; then echo 'Program Files (x86)'; else echo 'Program Files'; fi
}

wine_user_dir() {
  echo "$WINEPREFIX/drive_c/users/${USER:-$(id -un)}"
}

# install_mendara FIXORA_EXE [UNINST_EXE]
install_mendara() {
  local fixora=$1 uninst=${2:-}
  local programs user
  programs=$(mendara_program_files)
  local install="$WINEPREFIX/drive_c/$programs/Mendara"
  # The folder as the registry spells it, each backslash doubled.
  local folder="C:\\\\$programs\\\\Mendara"
  user=$(wine_user_dir)

  rm -rf "$install"
  mkdir -p "$install/plugins/cleaner" "$install/data/rules" "$install/locale/zh-CN"
  cp "$fixora" "$install/Fixora.exe"
  [ -n "$uninst" ] && cp "$uninst" "$install/uninst.exe"
  local i
  for i in 1 2 3; do head -c $((i * 4096)) /dev/zero >"$install/plugins/cleaner/module$i.dll"; done
  printf 'rule-set 7\n' >"$install/data/rules/default.rules"
  printf 'language=zh-CN\n' >"$install/locale/zh-CN/strings.ini"
  printf 'settings\n' >"$install/.settings"
  printf 'Mendara\n' >"$install/readme.txt"

  mkdir -p "$user/Desktop" "$user/AppData/Roaming/Microsoft/Windows/Start Menu/Mendara" \
           "$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Mendara" \
           "$WINEPREFIX/drive_c/users/Public/Desktop"
  # The shortcuts as the installer makes them, by the system's own shell-link object: each leads
  # into the installation folder. Without Wine's menu builder, which would add entries of its own.
  local windowsUser="C:\\users\\${USER:-$(id -un)}" windowsFolder="C:\\$programs\\Mendara"
  local menu="$windowsUser\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"
  local script="$WINEPREFIX/mendara-shortcuts.js"
  cat >"$script" <<'JS'
var shell = WScript.CreateObject("WScript.Shell");
var args = WScript.Arguments;
for (var i = 0; i + 1 < args.length; i += 2) {
  var link = shell.CreateShortcut(args(i));
  link.TargetPath = args(i + 1);
  link.Save();
}
JS
  if ! WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d" wine wscript //B "$(winepath -w "$script" 2>/dev/null)" \
    "$windowsUser\\Desktop\\Mendara.lnk" "$windowsFolder\\Fixora.exe" \
    "$menu\\Mendara\\Mendara.lnk" "$windowsFolder\\Fixora.exe" \
    "$menu\\Mendara\\Uninstall Mendara.lnk" "$windowsFolder\\uninst.exe" \
    "$menu\\Programs\\Mendara\\Mendara.lnk" "$windowsFolder\\Fixora.exe" \
    "C:\\users\\Public\\Desktop\\Mendara.lnk" "$windowsFolder\\Fixora.exe" </dev/null >/dev/null 2>&1 \
    || [ ! -s "$user/Desktop/Mendara.lnk" ]; then
    fail "could not make the demo installation's shortcuts"
  fi

  local reg="$WINEPREFIX/mendara-install.reg"
  cat >"$reg" <<REG
REGEDIT4

[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\LumFixora]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\LumFixora]
"DisplayName"="Mendara"
"DisplayVersion"="2.3.1"
"Publisher"="Mendara"
"UninstallString"="$folder\\\\uninst.exe"
"DisplayIcon"="$folder\\\\Fixora.exe"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\LumFixora\Components]
"Cleaner"="1"

[-HKEY_CURRENT_USER\Software\LumFixora]
[HKEY_CURRENT_USER\Software\LumFixora\Install]
"Path"="$folder"
"Version"="2.3.1"
"Language"="zh-CN"

[HKEY_CURRENT_USER\Software\LumFixora\Main]
"pay"="0"
"uninstCoupon"=""
REG
  wine reg import "$(winepath -w "$reg" 2>/dev/null)" /reg:32 </dev/null >/dev/null 2>&1 \
    || fail "could not write the demo installation's registry keys"
}
