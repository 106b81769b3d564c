#!/usr/bin/env bash
# Boots the in-firmware test application once in OVMF on the emulated board
# and judges the run from QEMU's exit status and the serial log.
#
#   run-firmware-boot.sh APP.efi BOOT [WORKDIR]
#
# BOOT is main (the board units), reset (link speed 2 must reset the board)
# or unload (failed entries, unloaded images). UNITS="a b" runs only those
# units; FW_TIMEOUT bounds QEMU (seconds); FW_VERBOSE=1 prints every check.
set -euo pipefail

app=${1:?application image}
boot=${2:?boot name}
work=${3:-$(mktemp -d)}
timeout_s=${FW_TIMEOUT:-90}
ovmf_code=${OVMF_CODE:-/usr/share/OVMF/OVMF_CODE_4M.fd}
ovmf_vars=${OVMF_VARS:-/usr/share/OVMF/OVMF_VARS_4M.fd}

case $boot in
  main) units=${UNITS:-} ;;   # empty: the application's default units
  reset) units=${UNITS:-uplink-reset} ;;
  unload) units=${UNITS:-acpi-memory entry-failure} ;;
  *) echo "unknown boot '$boot'" >&2; exit 2 ;;
esac

command -v qemu-system-x86_64 >/dev/null || { echo "qemu-system-x86_64 not installed" >&2; exit 1; }
[ -f "$ovmf_code" ] && [ -f "$ovmf_vars" ] || { echo "OVMF not found at $ovmf_code" >&2; exit 1; }
[ -f "$app" ] || { echo "no application image at $app" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/esp/EFI/BOOT"
cp "$app" "$work/esp/EFI/BOOT/BOOTX64.EFI"
if [ -n "$units" ]; then printf '%s\n' "$units" >"$work/esp/units.txt"; fi
cp "$ovmf_vars" "$work/vars.fd"
log=$work/serial.log

# 00:03.0 root port with a two-function device; an expander bus 0x17 with the
# uplink root port at 17:00.0 (nothing below) and a root port at 17:02.0 that
# reserves three more buses, with another two-function device.
board=(
  -device pcie-root-port,id=lan0,bus=pcie.0,addr=0x3,chassis=1
  -device VGA,bus=lan0,addr=0.0,multifunction=on
  -device secondary-vga,bus=lan0,addr=0.1
  -device pxb-pcie,id=pxb17,bus_nr=0x17,bus=pcie.0,addr=0x5
  -device ioh3420,id=uplink,bus=pxb17,addr=0.0,chassis=2
  -device pcie-root-port,id=lan1,bus=pxb17,addr=0x2,chassis=3,bus-reserve=3
  -device secondary-vga,bus=lan1,addr=0.0,multifunction=on
  -device secondary-vga,bus=lan1,addr=0.1
)

start=$(date +%s%N)
set +e
timeout --kill-after=5 "$timeout_s" qemu-system-x86_64 \
  -machine q35 -m 256 -nodefaults -display none -no-reboot -net none \
  -drive if=pflash,format=raw,readonly=on,file="$ovmf_code" \
  -drive if=pflash,format=raw,file="$work/vars.fd" \
  -drive format=raw,file=fat:rw:"$work/esp" \
  -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
  -serial file:"$log" -monitor none \
  "${board[@]}" </dev/null >"$work/qemu.out" 2>&1
status=$?
set -e
ms=$((($(date +%s%N) - start) / 1000000))
seconds=$((ms / 1000)).$((ms % 1000 / 100))
tr -d '\r' <"$log" >"$work/clean.log" 2>/dev/null || : >"$work/clean.log"
clean=$work/clean.log

checks() { grep -aE '^(ok  |FAIL|== )' "$clean" || true; }
failed() {
  echo "Firmware boot '$boot' FAILED after ${seconds}s: $*"
  grep -aE '^FAIL' "$clean" || true
  echo "--- last lines of $log:"
  tail -n 15 "$clean"
  [ -s "$work/qemu.out" ] && { echo "--- qemu:"; cat "$work/qemu.out"; }
  exit 1
}

[ "${FW_VERBOSE:-0}" = 1 ] && checks
[ $status -eq 124 ] || [ $status -eq 137 ] && failed "QEMU still running after ${timeout_s}s (hang or crash)"
grep -aq '^FAIL' "$clean" && failed "failed checks"

if [ "$boot" = reset ]; then
  # -no-reboot turns the board's reset into QEMU leaving with status 0.
  [ $status -eq 0 ] || failed "QEMU status $status, not the reset"
  grep -aq '^@@ calling entry 4 with link speed code 2' "$clean" || failed "the call was never made"
  grep -aq '^@@ entry 4 returned' "$clean" && failed "entry 4 returned: no reset"
  grep -aq '^@@ board firmware tests complete' "$clean" && failed "the run went on after the reset"
  echo "Firmware boot '$boot': the board reset on link speed code 2 (${seconds}s)"
  exit 0
fi

grep -aq '^@@ board firmware tests complete' "$clean" || failed "no completion sentinel"
tally=$(grep -aE '^[0-9]+ passed, [0-9]+ failed$' "$clean" | tail -n 1)
[ -n "$tally" ] || failed "no closing tally"
# isa-debug-exit: the application writes 0 when every check passed.
[ $status -eq 1 ] || failed "QEMU status $status (tally: $tally)"
[[ $tally =~ ^([0-9]+)\ passed,\ 0\ failed$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] ||
  failed "tally '$tally'"
echo "Firmware boot '$boot': $tally (${seconds}s)"
