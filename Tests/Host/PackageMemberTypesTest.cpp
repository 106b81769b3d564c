// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The package's headers member by member: a C11 build of them (Tests/Consumer, MemberTypes.c)
// gives each member the type and width the facts give. Offsets and sizes alone would miss a
// pointer-sized cell turned into a narrower integer with padding after it, or a parameter
// widened at the same position.
#include <ConsumerMemberTypes.h>

#include <BoardFacts.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

TEST(PackageMemberTypeTest, EveryMemberHasTheTypeAndWidthOfTheFacts) {
  const auto &Rows = Facts::Member::Rows;
  ASSERT_EQ(ConsumerMemberTypeCount, std::size(Rows));
  for (unsigned I = 0; I < ConsumerMemberTypeCount; I++) {
    const ConsumerMemberType &Got = ConsumerMemberTypes[I];
    const std::string Member = std::string(Rows[I].Table) + "." + Rows[I].Name;
    SCOPED_TRACE(std::string(Rows[I].Header) + ": " + Member);
    ASSERT_EQ(std::string(Got.Table) + "." + Got.Name, Member);
    EXPECT_TRUE(Got.SameType) << Member << " is not " << Rows[I].Type;
    EXPECT_EQ(Got.Size, Rows[I].Width) << Member << "'s width";
  }
}

} // namespace
