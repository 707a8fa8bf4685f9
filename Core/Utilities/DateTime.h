#pragma once

#include <cstdint>

// The 8-byte time stamp of file-system entries: seconds since 1970 in the
// upper 32 bits, the lower 32 bits 0. The default value is all zero and
// means "unknown".
struct DateTime
{
    DateTime() : m_Value(0) {}

    static DateTime FromSeconds(uint32_t seconds)
    {
        DateTime result;
        result.m_Value = static_cast<uint64_t>(seconds) << 32;
        return result;
    }

    uint32_t GetSeconds() const { return static_cast<uint32_t>(m_Value >> 32); }
    uint64_t GetValue() const { return m_Value; }

    bool operator==(const DateTime& other) const { return m_Value == other.m_Value; }
    bool operator!=(const DateTime& other) const { return m_Value != other.m_Value; }

private:
    uint64_t m_Value;
};

static_assert(sizeof(DateTime) == 8, "DateTime is an 8-byte value");
