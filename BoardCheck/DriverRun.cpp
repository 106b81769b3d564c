// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "DriverRun.h"

#include "BoardServicesDxe.h"

#include <PackageProtocols.h>
#include <Protocol/Pcd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

// Runs Body as Which; false when a missing token stopped it.
template <typename Work> bool RunPhase(BoardPlatform &Platform, Phase Which, Work Body) {
  Platform.Now = Which;
  try {
    Body();
    return true;
  } catch (const StopRun &) {
    // A notification left mid-way keeps its TPL; drop back to the caller's.
    Platform.Events.RestoreTpl(TPL_APPLICATION);
    return false;
  }
}

void IgnoreFault(const char *) {}

constexpr UINT8 Guard = 0xA5;
constexpr size_t GuardBytes = 16;

} // namespace

DriverRun RunDriver(BoardPlatform &Platform) {
  DriverRun Run;
  static UINT8 ImageHandle;
  static UINT8 CleanupTrigger; // no members: any distinct address will do
  Platform.Protocols.InstallNew(PcdProtocolGuid, Platform.Pcd.Protocol());
  Platform.Protocols.InstallNew(RegisterAccessProtocolGuid, Platform.RegisterAccessTable());

  RunPhase(Platform, Phase::Load, [&] {
    Run.EntryStatus = ModuleEntryPoint(&ImageHandle, Platform.SystemTable());
    Run.Loaded = true;
  });
  BOARD_SERVICES_PROTOCOL *Services = nullptr;
  Run.Published =
      Run.Loaded && !EFI_ERROR(Platform.Protocols.Locate(&BoardServicesProtocolGuid, nullptr,
                                                         reinterpret_cast<VOID **>(&Services)));
  if (!Run.Loaded || EFI_ERROR(Run.EntryStatus)) {
    return Run; // a failed entry leaves nothing armed to run
  }

  RunPhase(Platform, Phase::SetupItems, [&] {
    Platform.Protocols.InstallNew(SetupItemHideProtocolGuid, Platform.SetupItems.Instance(0));
  });
  RunPhase(Platform, Phase::Cleanup, [&] {
    Platform.Protocols.InstallNew(SmbiosEditProtocolGuid, Platform.Smbios.Protocol());
    Platform.Protocols.InstallNew(CleanupTriggerProtocolGuid, &CleanupTrigger);
  });
  if (!Run.Published) {
    return Run;
  }
  // Entry 4 with room around both records, which must stay as they were.
  UINT8 First[GuardBytes + sizeof(Run.First) + GuardBytes];
  UINT8 Second[GuardBytes + sizeof(Run.Second) + GuardBytes];
  std::memset(First, Guard, sizeof(First));
  std::memset(Second, Guard, sizeof(Second));
  RunPhase(Platform, Phase::Lan, [&] {
    (void)Services->GetOnboardLanAddresses(First + GuardBytes, Second + GuardBytes);
    Run.LanCalled = true;
  });
  std::memcpy(Run.First, First + GuardBytes, sizeof(Run.First));
  std::memcpy(Run.Second, Second + GuardBytes, sizeof(Run.Second));
  auto Intact = [](const UINT8 *Bytes, size_t From, size_t To) {
    for (size_t I = From; I < To; I++) {
      if (Bytes[I] != Guard) {
        return false;
      }
    }
    return true;
  };
  Run.GuardsIntact = Intact(First, 0, GuardBytes + BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET) &&
                     Intact(First, GuardBytes + sizeof(Run.First), sizeof(First)) &&
                     Intact(Second, 0, GuardBytes) &&
                     Intact(Second, GuardBytes + sizeof(Run.Second), sizeof(Second));
  return Run;
}

std::vector<MissingToken> EveryMissingToken(const ConfigSpace &Space, const TokenFile &Tokens,
                                            UINT64 WindowBase) {
  int Pipe[2];
  if (pipe(Pipe) != 0) {
    return {};
  }
  (void)std::fflush(nullptr); // nothing buffered is written twice; a failed write shows later
  const pid_t Child = fork();
  if (Child < 0) {
    close(Pipe[0]);
    close(Pipe[1]);
    return {};
  }
  if (Child == 0) {
    close(Pipe[0]);
    ConfigSpace Copy = Space;
    BoardPlatform Platform(Copy, Tokens, WindowBase, false);
    Platform.StandIn = true;
    Host::SetFaultHandler(IgnoreFault);
    try {
      (void)RunDriver(Platform);
    } catch (...) {
      // Bad input: the parent's own run refuses it.
    }
    for (const MissingToken &M : Platform.Missing) {
      if (write(Pipe[1], &M, sizeof(M)) != static_cast<ssize_t>(sizeof(M))) {
        _exit(1);
      }
    }
    _exit(0); // no exit handlers: they belong to the parent
  }
  close(Pipe[1]);
  std::vector<MissingToken> Missing;
  MissingToken M;
  ssize_t Got;
  while ((Got = read(Pipe[0], &M, sizeof(M))) == static_cast<ssize_t>(sizeof(M)) ||
         (Got < 0 && errno == EINTR)) {
    if (Got > 0) {
      Missing.push_back(M);
    }
  }
  close(Pipe[0]);
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
    return {};
  }
  return Missing;
}

} // namespace BoardCheck
