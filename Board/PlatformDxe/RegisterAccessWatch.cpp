// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's register access is the shipped module's (Platform/RegisterAccess),
// over the configuration base the board hands it. The board stands in front of
// it only to count the driver's requests and to answer the uplink's link
// status from memory in the configuration that needs it.
#include "Kit/RegisterAccessPlatform.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>

namespace {

volatile UINT8 UplinkLinkStatusCell;

void OnWrapped(EFI_STATUS Status) {
  Log("platform: register-access protocol installed by BoardRegisterAccessDxe, the board in "
      "front: 0x%lx",
      Status);
}

} // namespace

EFI_STATUS WatchRegisterAccess() {
  if (PlatformConfig->UplinkLinkStatus != 0) {
    // The emulated root port always reports speed code 1; the board answers
    // this one register from memory instead.
    UplinkLinkStatusCell = PlatformConfig->UplinkLinkStatus;
    (void)RegisterAccessOverride(RegisterWord0(Facts::Uplink::Bus, Facts::Uplink::Device,
                                               Facts::Uplink::Function,
                                               Facts::Uplink::LinkStatusRegister),
                                 &UplinkLinkStatusCell);
    Log("platform: uplink 17:00.0 link status answered as 0x%02x by the board",
        PlatformConfig->UplinkLinkStatus);
  }
  return RegisterAccessWrap(PlatformBootServices, PlatformEcamBase, OnWrapped);
}
