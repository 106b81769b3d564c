// Hides the setup items of board resources that the configuration database
// marks absent, plus one item chosen by the board variant.
#include "BoardServicesDxe.h"

#include <BoardTokens.h>
#include <Library/FirmwareAccess.h>

namespace {
constexpr CHAR8 SetupForm[] = "Setup";
constexpr CHAR8 PlatformForm[] = "Platform Configuration";
constexpr UINT16 VariantSetItem = 1445;
constexpr UINT16 VariantClearItem = 1516;
} // namespace

constinit const SetupItemRow SetupItemTable[SetupItemCount] = {
    {51, 1445},  {91, 1447},  {112, 1449}, {77, 1451},  {29, 1453},  {94, 1455},  {81, 1457},
    {14, 1459},  {122, 1461}, {132, 1463}, {82, 1465},  {96, 1475},  {187, 1478}, {267, 1480},
    {266, 1482}, {194, 1497}, {241, 1499}, {225, 1501}, {249, 1503}, {197, 1505}, {218, 1507},
    {189, 1509}, {211, 1511}, {271, 1513}, {177, 1515}, {168, 1517}, {214, 1519}, {264, 1495},
};

VOID HideAbsentSetupItems(SetupItemHideProtocol *Protocol) {
  for (const SetupItemRow &Row : SetupItemTable) {
    const UINT32 Locator = GetPcdInterface()->Get32(Row.Token());
    if (Locator == 0 || Locator == ResourceAbsentMarker) {
      Protocol->HideItem(SetupForm, Row.ItemId());
    }
  }
}

VOID EFIAPI OnSetupItemProtocol(EFI_EVENT Event, VOID *Context) {
  (void)Event;
  (void)Context;
  // Located afresh each pass: a later installation may bring another instance.
  SetupItemHideProtocol *Protocol = nullptr;
  if (EFI_ERROR(DriverBootServices->LocateProtocol(&SetupItemHideProtocolGuid, nullptr,
                                                   reinterpret_cast<VOID **>(&Protocol)))) {
    return;
  }
  HideAbsentSetupItems(Protocol);
  if (GetPcdInterface()->Get8(PcdBoardVariantFlag) != 0) {
    Protocol->HideItem(SetupForm, VariantSetItem);
  } else {
    Protocol->HideItem(PlatformForm, VariantClearItem);
  }
}
