// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The register-access protocol in front of the PCI model: checks each request
// record and answers with the named register's address in the protocol's own
// window, apart from the configuration base.
#include "FakeFirmware.h"
#include "HostNames.h"
#include "PciModel.h"

#include <BoardFacts.h>

namespace Fake {
namespace {

UINTN EFIAPI GetRegisterAddressThunk(BOARD_REGISTER_ADDRESS *Address) {
  return FakeFirmware::Current().Pci.GetRegisterAddress(Address);
}

} // namespace

PciModel::PciModel() { Table.GetRegisterAddress = GetRegisterAddressThunk; }

UINTN PciModel::GetRegisterAddress(const BOARD_REGISTER_ADDRESS *Request) {
  if (Request == nullptr) {
    Fault("GetRegisterAddress with a null record");
    return 0;
  }
  Requests.push_back(*Request);
  const UINT32 *W = Request->Word;
  if (W[1] != 0 || W[2] != Facts::RegisterRequest::PciConfigClass || W[3] != 0 ||
      (W[0] >> 28) != 0) {
    Fault("GetRegisterAddress record {0x%08x, 0x%08x, 0x%08x, 0x%08x} is not a PCI configuration "
          "request",
          W[0], W[1], W[2], W[3]);
  }
  // Word 0 is already bus/device/function/register in ECAM order.
  return FakeRegisterWindow + (W[0] & 0x0FFFFFFF);
}

} // namespace Fake
