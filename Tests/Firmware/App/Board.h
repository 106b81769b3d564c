// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The emulated board as Board/Boot/launcher.py describes it:
//   00:03.0  root port (bridge "direct") with a two-function device below it
//   17:00.0  uplink root port on an expander bus (link status at
//            Facts::Uplink::LinkStatusRegister), nothing below
//   17:02.0  root port (bridge "expander") with extra buses reserved, and a
//            two-function device below it
// The bus numbers below the bridges and the BARs are whatever the firmware
// assigned; they are read from configuration space.
#pragma once
#include <BoardFacts.h>
#include <Uefi/UefiBaseType.h>

struct LanFunction {
  UINT8 Function;
  UINT64 Base;  // BAR0 as assigned, flags cleared
  UINT8 Mac[6]; // what the application plants
};

struct LanBridge {
  const char *Name;
  UINT8 Bus;
  UINT8 Device;
  UINT8 Secondary; // read from the bridge
  UINT8 Subordinate;
  LanFunction Functions[2];

  UINT16 Bdf() const { return static_cast<UINT16>(Bus << 8 | Device << 3); }
};

enum : UINTN { BridgeDirect = 0, BridgeExpander = 1, BridgeCount = 2 };

// Reads the bridges and BARs, stops the firmware's video driver from drawing
// into the devices and plants each function's address. Runs once; the result
// says whether every address reads back as planted.
bool BoardPrepareLan();
const LanBridge &BoardBridge(UINTN Index);

// Command register of a function below a bridge.
UINT16 BoardLanCommand(const LanBridge &Bridge, UINTN Function);
void BoardSetLanCommand(const LanBridge &Bridge, UINTN Function, UINT16 Command);
