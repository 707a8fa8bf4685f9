/*
 * Makes random 16-byte identifiers and turns such blocks into hex text, either word by word or
 * byte by byte.
 */
#include "Core/Utilities/GUID.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/random.h>

#include "Core/Strings/StringUtilities.h"

void GenerateGUID(void* out)
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    size_t filled = 0;
    while (filled < 16)
    {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues after the bytes already filled; another error ends it.
        ssize_t got = getrandom(bytes + filled, 16 - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled < 16)
    {
        // No kernel random source: fall back to the library's.
        std::random_device device;
        // Bytes already delivered are kept; each remaining one takes the low 8 bits of a fresh
        // draw.
        for (; filled < 16; ++filled)
            bytes[filled] = static_cast<unsigned char>(device());
    }
}

std::string GUIDToString(const uint32_t words[4])
{
    // Room for 32 digits and the terminator; a word of 1 prints as 00000001.
    char buffer[33];
    std::snprintf(buffer, sizeof(buffer), "%08x%08x%08x%08x", static_cast<unsigned>(words[0]), static_cast<unsigned>(words[1]),
                  static_cast<unsigned>(words[2]), static_cast<unsigned>(words[3]));
    return std::string(buffer, 32);
}

void ClearHash128(void* bytes)
{
    std::memset(bytes, 0, 16);
}

std::string BytesToHexString(const void* bytes)
{
    return BytesToHex(bytes, 16);
}
