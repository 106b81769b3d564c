// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Every finding code board-check can raise, once: its kind (a warning sets
// exit status 1, a note does not), the run that raises it (before the flash,
// or --after-flash) and what it means in one line. --help's summary and the
// man page's tables are made from this list; the schema's enums and the codes
// the sources raise are checked against it.
#pragma once

namespace BoardCheck {

// A compile-time table that gives each finding a fixed code, a severity, the run it belongs to and
// a line of text. The two enums are brought into the namespace by the using declarations, which
// lets the rows say Warning or Before without a prefix, and lets board-check-codes name them as
// BoardCheck::Warning and BoardCheck::Before. That program walks the array from first to last and
// prints a line per row, so the order here is the order of its output.
enum class FindingKind { Warning, Note };
// board-check-codes tests for Before and prints `after` for anything else, as it prints `note` for
// any kind but Warning. A third enumerator in either enum would therefore be printed under the
// wrong word until that program learns it.
enum class FindingMode { Before, After };

// The rows are filled by position, so reordering these members means reordering every row. Code
// and Meaning are printed with %s between tabs, one finding a line: neither may be null, and a tab
// or line break inside either would split the line for whoever reads the output.
struct FindingCode {
  const char *Code;
  FindingKind Kind;
  FindingMode Mode;
  const char *Meaning;
};

using enum FindingKind;
using enum FindingMode;

// A row has one kind and one mode, so a condition that differs in either needs a code of its own.
// acpi-function-not-pm is a warning, while its -read-only twin is a note for the case where the
// decode bit is already on; smbios-table-irregular belongs to the run before the flash and
// smbios-table-irregular-now to the one after. Long meanings are adjacent literals that the
// compiler joins as they stand, so each piece but the last must end with its own blank. The array
// takes its size from its rows, and inline gives all sources that include it one shared copy.
inline constexpr FindingCode FindingCodes[] = {
    {"token-107-off-space", Warning, Before,
     "token 107 puts the ACPI registers outside the configuration space"},
    {"acpi-function-absent", Warning, Before,
     "token 107 puts the ACPI registers on a function the board does not have"},
    {"acpi-registers-misplaced", Warning, Before,
     "token 107 is off by less than a function: the registers hit are not a function's 0x40 "
     "and 0x44"},
    {"acpi-function-not-pm", Warning, Before,
     "the function holding the ACPI registers is plainly not a power-management function or "
     "an LPC/ISA bridge, and the driver would write its registers 0x40 and 0x44"},
    {"locator-index-out-of-range", Warning, Before,
     "a locator selector of 1-4 with a byte index above 5: the bus set it names is not read"},
    {"bridge-absent", Warning, Before, "the LAN bridge does not answer"},
    {"bridge-not-a-bridge", Warning, Before,
     "the LAN bridge has a type-0 header: its bus-number bytes are not bus numbers"},
    {"bridge-buses-reversed", Warning, Before,
     "the LAN bridge's secondary bus is above its subordinate bus"},
    {"lan-device-absent", Warning, Before, "nothing answers below the LAN bridge"},
    {"lan-function-absent", Warning, Before, "one LAN function does not answer"},
    {"lan-function-not-network", Warning, Before,
     "a LAN function found is not a network controller (class 02)"},
    {"lan-bar0-io", Warning, Before, "a LAN function's BAR0 is an I/O BAR: no address is read"},
    {"lan-bar0-unassigned", Warning, Before,
     "a LAN function's BAR0 is unassigned: no address is read"},
    {"records-overrun", Warning, Before, "entry 4 wrote outside the two records"},
    {"entry-failed", Warning, Before,
     "the driver's entry returned an error: nothing it armed would run"},
    {"host-firmware-fault", Warning, Before, "the host runtime refused a call the driver made"},
    {"token-107-offset", Note, Before,
     "token 107 is the configuration base plus or minus an offset: the note names the function "
     "whose ACPI registers it reaches"},
    {"acpi-function-not-pm-read-only", Note, Before,
     "as acpi-function-not-pm, but the decode bit is on, so the driver only reads the function"},
    {"locator-selector-out-of-range", Note, Before,
     "the locator's selector is outside 1-4: the bridge is the locator's own low 16 bits"},
    {"bus-set-byte-zero", Note, Before,
     "the chosen bus-set byte is zero: the bridge stays on the locator's own bus"},
    {"tokens-unused", Note, Before, "token numbers in the file that the driver never reads"},
    {"functions-outside-domain-0", Note, Before,
     "functions of another PCI domain: the driver reaches domain 0 only, so they are left out"},
    {"device-memory-not-read", Note, Before, "--read-device-memory could not read an address"},
    {"smbios-table-irregular", Note, Before,
     "the SMBIOS table is not what its entry point announces (length, count, end-of-table "
     "structure) or goes on after its last structure: read as dmidecode reads it"},
    {"smbios-not-removed", Warning, After,
     "a structure the driver deletes is still there: the clean-up did not run"},
    {"smbios-missing", Warning, After, "a structure the driver keeps is gone"},
    {"smbios-unexpected", Warning, After,
     "a structure of type 9 or 40 the system did not show before the flash"},
    {"acpi-decode-differs", Warning, After,
     "the ACPI base or decode enable is not what the driver was predicted to leave, or the "
     "function is gone"},
    {"lan-address-differs", Warning, After,
     "an interface's permanent address is not the address the driver reports"},
    {"lan-function-gone", Warning, After,
     "a LAN function the report before had is no longer there: the system lost it"},
    {"smbios-not-compared", Note, After,
     "the report before recorded no SMBIOS table: the structures are not compared"},
    {"acpi-not-recorded", Note, After,
     "the report before found no function holding the ACPI registers: nothing to compare"},
    {"lan-no-interface", Note, After,
     "no kernel network interface is bound to a LAN function: its address is not compared"},
    {"lan-address-not-predicted", Note, After,
     "the report before did not read the function's address"},
    {"smbios-table-irregular-now", Note, After,
     "as smbios-table-irregular, in the table the system shows after the flash"},
    {"lan-address-not-permanent", Note, After,
     "the interface's address was set by software (addr_assign_type not 0): not compared"},
};

} // namespace BoardCheck
