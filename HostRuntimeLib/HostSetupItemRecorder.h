// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Instances of the setup component's item-hiding protocol that only record
// what they are asked. HideItem gets no pointer to its table, so each
// instance has an entry function of its own to tell the callers apart.
// Its firmware twin, on the emulated board: Board/Kit/BoardSetupItemRecorder.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

#include <string>
#include <vector>

namespace Host {

struct HideRequest {
  UINTN Instance;
  std::string Form;
  UINT16 Item;
  EFI_TPL Tpl; // the caller's TPL, to show notifications run at TPL_CALLBACK
};

class HostSetupItemRecorder {
public:
  static constexpr UINTN InstanceCount = 2;

  HostSetupItemRecorder();
  HostSetupItemRecorder(const HostSetupItemRecorder &) = delete;
  HostSetupItemRecorder &operator=(const HostSetupItemRecorder &) = delete;

  BOARD_SETUP_ITEM_HIDE_PROTOCOL *Instance(UINTN Index) { return &Instances[Index]; }
  VOID Record(UINTN Instance, const CHAR8 *Form, UINT16 Item);

  std::vector<HideRequest> Requests;

private:
  BOARD_SETUP_ITEM_HIDE_PROTOCOL Instances[InstanceCount];
};

} // namespace Host
