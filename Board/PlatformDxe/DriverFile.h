// The firmware file the board services driver is packed into.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID BoardServicesFileGuid = {
    0x727E67C6, 0x0846, 0x4EBF, {0xBE, 0x56, 0xD4, 0x46, 0xE3, 0x05, 0xC9, 0x57}};
