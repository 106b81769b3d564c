// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The host runtime standing on a real board: configuration space from the
// board (through ConfigSpace), the configuration tokens from the token file,
// and a log of everything the driver's code did, in order. Nothing reaches
// hardware: configuration writes land in the overlay, the port write and the
// reset are only logged, and device memory is read only when asked for, from
// the function's sysfs resource file, read-only.
#pragma once
#include "ConfigSpace.h"
#include "Runtime.h"
#include "TokenFile.h"

#include <PackageProtocols.h>

#include <vector>

namespace BoardCheck {

enum class Phase : UINT8 { Load, SetupItems, Cleanup, Lan };

struct Step {
  enum class Kind : UINT8 { Token, ConfigRead, ConfigWrite, Port, Copy } What;
  Phase When;
  UINT64 Address = 0;   // memory address; the token number; the port
  bool InSpace = false; // the address is configuration space the board describes
  PciLocation At{};
  UINT16 Register = 0;
  UINT8 Width = 0; // bytes for configuration accesses, bits for tokens
  UINT64 Value = 0;
  UINTN Length = 0;  // bytes copied
  bool Read = false; // device memory: the bytes were read from the device
};

// A token the driver read that the token file does not give: the run of the
// phase stops at that read.
struct MissingToken {
  UINTN Token;
  UINT8 Width;
  Phase When;
};

class BoardPlatform : public Host::Runtime {
public:
  BoardPlatform(ConfigSpace &Space, const TokenFile &Tokens, UINT64 WindowBase,
                bool ReadDeviceMemory);

  static BoardPlatform &Current() { return static_cast<BoardPlatform &>(Runtime::Current()); }

  VOID CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) override;
  UINTN RegisterAddress(const BOARD_REGISTER_ADDRESS *Request);
  UINT32 ReadConfig(UINTN Address, UINT8 Width);
  VOID WriteConfig(UINTN Address, UINT8 Width, UINT32 Value);
  VOID WritePort(UINT16 Port, UINT8 Value);

  BOARD_REGISTER_ACCESS_PROTOCOL *RegisterAccessTable() { return &Access; }
  // Splits an address in the board's configuration window.
  bool Decode(UINTN Address, PciLocation *At, UINT16 *Register) const;

  ConfigSpace &Space;
  const TokenFile &Tokens;
  const UINT64 WindowBase; // where the register-access protocol places configuration space
  const bool ReadDeviceMemory;
  // A missing token is answered with 0 and the run goes on, only to learn
  // which other tokens it reads; nothing else of such a run is reported.
  bool StandIn = false;
  Phase Now = Phase::Load;
  std::vector<Step> Steps;
  std::vector<MissingToken> Missing;
  std::vector<std::string> Faults; // the host runtime's complaints about the driver's calls
  std::vector<std::string> DeviceNotes;

private:
  UINT64 AnswerToken(UINTN Token, UINT8 Width);
  BOARD_REGISTER_ACCESS_PROTOCOL Access{};
};

// Thrown out of a token read that the file cannot answer, to stop the phase.
struct StopRun {};

} // namespace BoardCheck
