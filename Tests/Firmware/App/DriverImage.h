// The driver image, embedded at build time.
#pragma once
#include <Uefi/UefiBaseType.h>

extern const UINT8 BoardDriverImage[];
extern const UINTN BoardDriverImageSize;
