#include <Library/FirmwareAccess.h>
#include <Library/PciAddress.h>

UINTN PciConfigAddress(UINT8 Segment, UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register) {
  (void)Segment; // single-segment platform: word 1 stays 0
  RegisterAddress Record = {{(Register & 0xFFFu) | ((Function & 0x7u) << 12) |
                                 ((Device & 0x1Fu) << 15) | (static_cast<UINT32>(Bus) << 20),
                             0, REGISTER_ADDRESS_PCI_CONFIG, 0}};
  return RegisterAccess->GetRegisterAddress(&Record);
}
