// Puts the board's platform pieces in place before any unit runs, and takes
// them out again at the end.
#pragma once
#include <LanOracle.h>
#include <Uefi/UefiBaseType.h>

// Configuration tokens as the board ships them; units change some and call
// this again to go back.
void BoardDefaultTokens();

// The LAN tokens among them: the direct bridge's own location, no bus set.
Oracle::LanTokens BoardLanTokens();

// The value the board gives each setup-item locator, in the order of the
// setup-item rows (whose tokens and items are in the test-side facts).
inline constexpr UINTN SetupLocatorCount = 28;
extern const UINT32 BoardSetupLocators[SetupLocatorCount];

// SMBIOS structure handles of the board's store.
inline constexpr UINT16 SmbiosSystemHandle = 0x0100;
inline constexpr UINT16 SmbiosSlot1Handle = 0x0900;
inline constexpr UINT16 SmbiosSlot2Handle = 0x0901;
inline constexpr UINT16 SmbiosAdditionalHandle = 0x2800;
inline constexpr UINT16 SmbiosOnboardHandle = 0x2900;
void BoardFillSmbiosStore();

// Installs the token database, the register-access protocol and the SMBIOS
// store. Prints a check for each; returns false if any failed.
bool BoardSetupPlatform();
void BoardTeardownPlatform();
