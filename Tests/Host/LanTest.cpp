#include "LanTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

using namespace Fake::Board;

void LanTest::SetUp() {
  FirmwareTest::SetUp();
  Build(Fw);
  AttachDriver();
}

EFI_STATUS LanTest::Query() {
  First.assign(10, FirstFill);
  Second.assign(7, SecondFill);
  return GetOnboardLanAddresses(First.data(), Second.data());
}

std::vector<UINT8> LanTest::Record(bool Present, const UINT8 (&Mac)[6]) {
  std::vector<UINT8> Out = {static_cast<UINT8>(Present ? 1 : 0)};
  Out.insert(Out.end(), std::begin(Mac), std::end(Mac));
  return Out;
}

void LanTest::PlaceLanDevice(std::optional<UINT8> Bus) {
  for (UINT8 Function : {0, 1}) {
    Fw.Pci.Remove({LanBus, 0, Function});
    if (Bus) {
      AddLanFunction(Fw, {*Bus, 0, Function}, LanBar[Function], LanMac[Function]);
    }
  }
}

UINTN LanTest::ProbeReads(UINT8 Bus) const {
  return std::count_if(
      Fw.Pci.Accesses.begin(), Fw.Pci.Accesses.end(), [Bus](const Fake::ConfigAccess &A) {
        return A.At == Fake::PciLocation{Bus, 0, 0} &&
               A.Register == Facts::Lan::VendorDeviceRegister && A.Width == 1 && !A.Write;
      });
}
