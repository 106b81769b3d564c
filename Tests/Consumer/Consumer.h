// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
/* What the C consumer (Consumer.c, built as C11 against the package's headers) hands the host
   test that runs it: plain C types only, so that the C++ side reads it without the package's
   headers and the C side without the driver's. */
#ifndef CONSUMER_H_
#define CONSUMER_H_

#ifdef __cplusplus
extern "C" {
#endif

/* One member of a protocol's table, and its offset as the package's header lays it out. */
typedef struct {
  const char *Name;
  unsigned long long Offset;
} ConsumerMember;

/* One header of the package: its GUID macro, the GUID its C name gets from the DEC (both
   16 bytes in EFI_GUID's layout), and its table's size and members (none for a table-less
   protocol). */
typedef struct {
  const char *Header;
  const void *HeaderGuid;
  const void *DecGuid;
  unsigned long long Size;
  const ConsumerMember *Members;
  unsigned MemberCount;
} ConsumerLayout;

extern const ConsumerLayout ConsumerLayouts[];
extern const unsigned ConsumerLayoutCount;

/* The record and request sizes the headers give. */
typedef struct {
  unsigned long long LanFirstRecordOffset;
  unsigned long long LanRecordSize;
  unsigned long long LanFirstBufferSize;
  unsigned long long LanSecondBufferSize;
  unsigned long long RegisterAddressSize;
  unsigned long long RegisterAccessPciConfig;
} ConsumerSizes;

extern const ConsumerSizes ConsumerHeaderSizes;

/* What the consumer got: the statuses of the locate and of entry 4, each function's presence
   byte and address read at the header's offsets, and the first buffer's bytes ahead of its
   record (filled with ConsumerFill before the call). */
#define ConsumerFill 0xA5
typedef struct {
  unsigned long long LocateStatus;
  unsigned long long CallStatus;
  unsigned char Present[2];
  unsigned char Address[2][6];
  unsigned char FirstHead[3];
} ConsumerResult;

/* Locates the board services protocol through SystemTable's boot services by
   gBoardServicesProtocolGuid and calls entry 4. */
void ConsumerQueryLanAddresses(void *SystemTable, ConsumerResult *Result);

#ifdef __cplusplus
}
#endif

#endif
