#pragma once

#include <cstdint>

// The 8-byte time stamp of file-system entries: seconds since 1970 in the
// upper 32 bits, the lower 32 bits zero. The zero value means "unknown".
class DateTime
{
public:
    DateTime() = default;

    static DateTime FromSeconds(int64_t seconds)
    {
        DateTime result;
        result.m_Value = static_cast<uint64_t>(static_cast<uint32_t>(seconds)) << 32;
        return result;
    }

    bool operator==(const DateTime& other) const { return m_Value == other.m_Value; }
    bool operator!=(const DateTime& other) const { return m_Value != other.m_Value; }

private:
    uint64_t m_Value = 0;
};

static_assert(sizeof(DateTime) == 8, "DateTime is an 8-byte value");
