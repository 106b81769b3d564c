// The DXE core's services table (found in the configuration table) and the
// device-path node that names a file inside a firmware volume. Only the
// dispatcher services are typed; the memory and I/O space services stay slots.
#pragma once
#include <Uefi/UefiTables.h>

inline constexpr EFI_GUID DxeServicesTableGuid = {
    0x05AD34BA, 0x6F02, 0x4214, {0x95, 0x2E, 0x4D, 0xA0, 0x39, 0x8E, 0x2B, 0xB9}};
inline constexpr UINT64 DxeServicesSignature = 0x565245535F455844; // "DXE_SERV"

struct EFI_DXE_SERVICES {
  EFI_TABLE_HEADER Hdr;
  VOID *SpaceServices[13];
  EFI_STATUS(EFIAPI *Dispatch)();
  VOID *Schedule;
  VOID *Trust;
  EFI_STATUS(EFIAPI *ProcessFirmwareVolume)(const VOID *FirmwareVolumeHeader, UINTN Size,
                                            EFI_HANDLE *FirmwareVolumeHandle);
  VOID *SetMemorySpaceCapabilities;
};
static_assert(__builtin_offsetof(EFI_DXE_SERVICES, Dispatch) == 24 + 8 * 13);
static_assert(__builtin_offsetof(EFI_DXE_SERVICES, ProcessFirmwareVolume) == 24 + 8 * 16);

// Media device-path node naming a firmware file by its GUID, relative to the
// volume that is the image's device; a loaded image's FilePath starts with one.
inline constexpr UINT8 MediaDevicePathType = 4;
inline constexpr UINT8 MediaFirmwareFileSubType = 6;
struct FirmwareFileDevicePath {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Length[2];
  EFI_GUID File;
};
static_assert(sizeof(FirmwareFileDevicePath) == 20);

// Offsets in a volume as the packer writes it: the header length field of the
// volume header, and the name GUID opening each file header.
inline constexpr UINTN VolumeHeaderLengthOffset = 0x30;
