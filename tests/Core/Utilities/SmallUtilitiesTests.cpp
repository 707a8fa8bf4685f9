/*
 * Pins down how a time in whole seconds is packed into 64 bits, and that text read from the system
 * clipboard is a copy which a later write leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Core/Utilities/DateTime.h"
#include "Core/Utilities/SystemCopyBuffer.h"

namespace
{
TEST(DateTime, ZeroAndSeconds)
{
    const DateTime zero;
    const unsigned char zeroBytes[8] = {};
    EXPECT_EQ(0, std::memcmp(&zero, zeroBytes, sizeof(zero)));

    const DateTime stamp = DateTime::FromSeconds(0x5F5E1000u);
    EXPECT_EQ(0x5F5E100000000000ull, stamp.GetValue());
    EXPECT_EQ(0x5F5E1000u, stamp.GetSeconds());
    EXPECT_NE(zero, stamp);
    EXPECT_EQ(zero, DateTime::FromSeconds(0));
    // The largest seconds value still fits: its 32 bits move to the upper half and the low half
    // stays zero.
    EXPECT_EQ(0xFFFFFFFF00000000ull, DateTime::FromSeconds(0xFFFFFFFFu).GetValue());
}

TEST(SystemCopyBuffer, ReplacesAndCopies)
{
    const std::string saved = GetSystemCopyBuffer();
    SetSystemCopyBuffer("first");
    std::string copy = GetSystemCopyBuffer();
    SetSystemCopyBuffer("second");
    EXPECT_EQ("first", copy);
    EXPECT_EQ("second", GetSystemCopyBuffer());
    SetSystemCopyBuffer("");
    EXPECT_EQ("", GetSystemCopyBuffer());
    SetSystemCopyBuffer(saved);
}
} // namespace
