#!/usr/bin/env bash
# Builds the driver and the in-firmware test application, boots them in OVMF
# on the emulated q35 board and prints what the driver did there.
#
#   scripts/run-board-demo.sh [BUILD_DIR]    (default: build/ beside this script)
set -euo pipefail
source "$(dirname "$0")/env.sh" "${1:-}"
build_targets BoardServicesDxe BoardFirmwareTests

work=$build/board-demo
seconds=$(python3 -B "$root/Board/Boot/demo.py" "$build/Tests/Firmware/BoardFirmwareTests.efi" "$work")
log=$work/clean.log

echo "BoardServicesDxe on an emulated q35 board (OVMF, QEMU without KVM)"
awk -v seconds="$seconds" '
  function after(prefix) { line = $0; sub(prefix, "", line); return line }
  /^@@ board firmware tests start/ { started = after("^@@ board firmware tests start \\(driver via "); sub(/\)$/, "", started) }
  /^report: ACPI decode as the firmware left it/ { acpi1 = after("^report: ACPI decode as the firmware left it: ") }
  /^report: ACPI decode turned off/ { acpi2 = after("^report: ACPI decode turned off before load: ") }
  /^report: ACPI decode after load/ { acpi3 = after("^report: ACPI decode after load: ") }
  /^report: board services protocol found/ { protocol = after("^report: board services protocol ") }
  /^report: bridge [0-9a-f:.]+ LAN 0:/ && lan0 == "" { lan0 = after("^report: bridge [0-9a-f:.]+ LAN 0: ") }
  /^report: bridge [0-9a-f:.]+ LAN 1:/ && lan1 == "" { lan1 = after("^report: bridge [0-9a-f:.]+ LAN 1: ") }
  /^report: setup item hidden/ {
    item = after("^report: setup item hidden: form "); sub(/, item /, "/", item); gsub(/"/, "", item)
    items = items (count % 8 == 0 ? "\n                   " : ", ") item; count++
  }
  /^[0-9]+ passed, [0-9]+ failed$/ { checks = $0 }
  /^report: SMBIOS record removed/ { smbios = smbios (smbios == "" ? "" : "; ") after("^report: SMBIOS record removed: ") }
  END {
    print "  driver start     " started
    print "  ACPI decode      firmware left: " acpi1
    print "                   turned off:    " acpi2
    print "                   after load:    " acpi3
    print "  protocol         " protocol
    print "  LAN 0            " lan0
    print "  LAN 1            " lan1
    print "  setup hidden     " count " requests on the first installation:" items
    print "  SMBIOS removed   " smbios
    print "  checks           " checks
    print "  boot took        " seconds " s (QEMU start to exit, firmware included)"
  }
' "$log"
