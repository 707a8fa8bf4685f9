/*
 * Turns a vertex channel name, in any letter case, into its position in a fixed list, or -1 when
 * null or unknown.
 */
#include <cctype>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

int GetVertexChannelFromName(const char* name)
{
    static const char* const kSources[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    if (name == nullptr)
        return -1;
    for (int i = 0; i < 8; ++i)
    {
        const char* a = name;
        const char* b = kSources[i];
        while (*a != 0 && std::toupper(static_cast<unsigned char>(*a)) == *b)
            ++a, ++b;
        // Both must end together, so TEXCOORD does not match TEXCOORD1.
        if (*a == 0 && *b == 0)
            return i;
    }
    return -1;
}
