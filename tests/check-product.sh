#!/bin/sh
# Orvane.exe: PE32 for i386, GUI subsystem, and importing only DLLs that every Windows has.
set -eu
export LC_ALL=C
exe=$1
headers=$(i686-w64-mingw32-objdump -p "$exe")
echo "$headers" | grep -q 'file format pei-i386' || { echo "not a PE32 i386 file"; exit 1; }
echo "$headers" | grep -Eq '^Subsystem[[:space:]]+00000002' || { echo "not a GUI-subsystem program"; exit 1; }
system='^(kernel32|user32|gdi32|comctl32|shell32|shlwapi|ole32|oleaut32|psapi|windowscodecs|msvcrt|advapi32|ntdll)\.dll$'
status=0
for dll in $(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    if ! echo "$dll" | grep -Eq "$system"; then echo "imports $dll"; status=1; fi
done
exit $status
