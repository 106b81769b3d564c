// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
/* Each member of the package's tables as a C11 build of the package's headers has it, against
   the type the facts give (MemberTypes.c, made by membertypes.py from the facts): plain C types,
   for the host test. */
#ifndef CONSUMER_MEMBER_TYPES_H_
#define CONSUMER_MEMBER_TYPES_H_

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  const char *Table;
  const char *Name;
  unsigned long long Size; /* sizeof the member in the header */
  int SameType;            /* the header's type is the facts' (__builtin_types_compatible_p) */
} ConsumerMemberType;

extern const ConsumerMemberType ConsumerMemberTypes[];
extern const unsigned ConsumerMemberTypeCount;

#ifdef __cplusplus
}
#endif

#endif
