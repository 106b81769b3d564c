// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The application's configuration accesses, bound to the configuration space
// it found at entry.
#pragma once
#include "Firmware.h"
#include "Kit/EcamConfig.h"

inline UINT8 PciRead8(UINT8 B, UINT8 D, UINT8 F, UINT32 R) {
  return ConfigRead8(TestEcamBase, {B, D, F}, R);
}
inline UINT16 PciRead16(UINT8 B, UINT8 D, UINT8 F, UINT32 R) {
  return ConfigRead16(TestEcamBase, {B, D, F}, R);
}
inline UINT32 PciRead32(UINT8 B, UINT8 D, UINT8 F, UINT32 R) {
  return ConfigRead32(TestEcamBase, {B, D, F}, R);
}
inline void PciWrite8(UINT8 B, UINT8 D, UINT8 F, UINT32 R, UINT8 V) {
  ConfigWrite8(TestEcamBase, {B, D, F}, R, V);
}
inline void PciWrite16(UINT8 B, UINT8 D, UINT8 F, UINT32 R, UINT16 V) {
  ConfigWrite16(TestEcamBase, {B, D, F}, R, V);
}
