# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The integrator's guide held to the firmware. Two boots measure the contract: the board's flash
with a module added that calls entry 4 at its own entry (what entry 4 reports before PCI
enumeration), then the in-firmware test application, with an ordinary network controller (QEMU's
e1000e) added below a root port of its own, whose units measure when an installation of the
setup-item protocol makes a pass, which bridge a locator and a bus set lead to, the uplink's
register, entry 4 on an ordinary controller, the ACPI decode at start-up and the SMBIOS pass
without its protocol. Each reports its findings as rows, `contract: TABLE | ... |`; each table of
BoardServicesPkg/README.md after a line `<!-- measured: TABLE ... -->` must hold exactly those
rows, in that order (the early boot's first), in the source and in the guide the release
ships."""
import io
import os
import re
import shutil
import tarfile
import unittest

import launcher
from boardfacts import Board
from firmwareboot import Failed, judge
from testkit import DRIVER_NAME, DRIVER_VERSION, SOURCE_DIR, built, built_path

UNITS = ("setup-timing locator-layout lan-before-enumeration ordinary-nic acpi-on-sata "
         "smbios-missing")
NIC = [f"pcie-root-port,id=nic,bus=pcie.0,addr={Board.OrdinaryNicPort:#x},chassis=9",
       "e1000e,bus=nic,addr=0.0,romfile="]  # no option ROM: the firmware must not boot from it
GUIDE = os.path.join("BoardServicesPkg", "README.md")
ROW = re.compile(r"^report: contract: (\w+) (\|.*\|)$", re.M)
MARKER = re.compile(r"^<!-- measured: (\w+)\b.*-->$")


def boots_folder(name: str) -> str:
    return os.path.join(os.environ["BUILD_DIR"], "Tests", "Firmware", "boots", name)


def early_boot() -> str:
    """The serial text of the board's flash with the early consumer, up to its line."""
    flash = built_path("Tests/Firmware/board-early-consumer.fd")
    machine = launcher.launch(launcher.BootPlan(work=boots_folder("guide-early"), code=flash))
    with machine:
        seen = machine.wait_for(lambda text: ROW.search(text) is not None, 120)
    if not seen:
        last = "\n".join(machine.text().rstrip("\n").split("\n")[-15:])
        raise Failed(f"the early consumer reported nothing; last lines:\n{last}")
    return machine.text()


def boot() -> str:
    """The test application's serial text; raises Failed when it did not pass."""
    work = boots_folder("guide-contract")
    shutil.rmtree(work, ignore_errors=True)
    esp = os.path.join(work, "esp")
    os.makedirs(os.path.join(esp, "EFI", "BOOT"), exist_ok=True)
    with open(built_path("Tests/Firmware/BoardFirmwareTests.efi"), "rb") as f, \
            open(os.path.join(esp, "EFI", "BOOT", "BOOTX64.EFI"), "wb") as out:
        out.write(f.read())
    with open(os.path.join(esp, "units.txt"), "w") as f:
        f.write(UNITS + "\n")
    extra = [a for device in NIC for a in ("-device", device)]
    machine = launcher.Machine(launcher.BootPlan(work=work, esp=esp, extra=extra))
    with machine:
        machine.wait_for(lambda text: False, 120)
        status = machine.finish(120)
    text = machine.text()
    failures = "\n".join(line for line in text.split("\n") if line.startswith("FAIL"))
    try:
        judge("main", text, status, 120)
    except Failed as e:
        raise Failed(f"{e}\n{failures}\n(serial log: {machine.plan.serial_log})") from None
    return text


def measured(text: str) -> dict[str, list[str]]:
    tables = {}
    for name, row in ROW.findall(text):
        tables.setdefault(name, []).append(row)
    return tables


def guide_tables(text: str, path: str) -> dict[str, tuple[int, list[str]]]:
    """{table: (line of its marker, its body rows)}; AssertionError naming path:line for a marker
    without a table after it."""
    lines = text.splitlines()
    tables = {}
    for n, line in enumerate(lines):
        m = MARKER.match(line)
        if not m:
            continue
        i = n + 1
        while i < len(lines) and not lines[i].startswith("|"):
            i += 1
        head = lines[i:i + 2]
        if len(head) < 2 or not re.fullmatch(r"\|( *-+ *\|)+", head[1].replace(":", "")):
            raise AssertionError(f"{path}:{n + 1}: expected a table after the marker")
        rows = []
        for row in lines[i + 2:]:
            if not row.startswith("|"):
                break
            rows.append(row)
        tables[m[1]] = (n + 1, rows)
    return tables


def shipped_guide() -> str:
    release = f"{DRIVER_NAME}-{DRIVER_VERSION}"
    with tarfile.open(fileobj=io.BytesIO(built(f"{release}.tar.gz"))) as tar:
        return tar.extractfile(f"{release}/{GUIDE}").read().decode("utf-8")


class GuideContractTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.measured = measured(early_boot() + boot())

    maxDiff = None

    def assertTablesAreMeasured(self, text, path):
        tables = guide_tables(text, path)
        self.assertEqual(sorted(tables), sorted(self.measured),
                         f"{path}: the measured tables and the guide's markers differ")
        for name, rows in self.measured.items():
            line, have = tables[name]
            self.assertEqual(have, rows, f"{path}:{line}: table '{name}' is not what the board "
                             "measured; its rows, as measured:\n" + "\n".join(rows))

    def test_the_guide_holds_what_the_firmware_measured(self):
        with open(os.path.join(SOURCE_DIR, GUIDE), encoding="utf-8") as f:
            self.assertTablesAreMeasured(f.read(), GUIDE)

    def test_the_shipped_guide_holds_it_too(self):
        # FfsPack.Release holds it to be rendered, with no placeholder left.
        self.assertTablesAreMeasured(shipped_guide(), f"{DRIVER_NAME}-{DRIVER_VERSION}/{GUIDE}")


if __name__ == "__main__":
    unittest.main()
