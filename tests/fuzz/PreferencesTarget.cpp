// The preferences file (the user defaults' stored form). Each input is
// decoded as it is and again with its checksum made right, so that the
// fuzzer gets past the checksum into the entries. What decodes must encode
// and decode again to the same values.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Shell/UserDefaults.h"
#include "Core/Utilities/Checksum.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
PlayerPrefsValue Number(int64_t value)
{
    PlayerPrefsValue result;
    result.typeCode = "q";
    result.integer = value;
    return result;
}

PlayerPrefsValue Real(double value)
{
    PlayerPrefsValue result;
    result.typeCode = "d";
    result.real = value;
    return result;
}

PlayerPrefsValue Text(const std::string& value)
{
    PlayerPrefsValue result;
    result.kind = PlayerPrefsValue::kText;
    result.text = value;
    return result;
}

bool SameValues(const UserDefaults::Values& a, const UserDefaults::Values& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    {
        if (i->first != j->first || i->second.kind != j->second.kind || i->second.integer != j->second.integer ||
            i->second.text != j->second.text || i->second.typeCode != j->second.typeCode)
            return false;
        // NaN is stored as it is; compare the bits.
        if (std::memcmp(&i->second.real, &j->second.real, sizeof(double)) != 0)
            return false;
    }
    return true;
}

void Decode(const std::string& bytes)
{
    UserDefaults::Values values;
    std::string reason;
    if (!DecodeUserDefaults(bytes, values, reason))
        return;
    UserDefaults::Values again;
    if (!DecodeUserDefaults(EncodeUserDefaults(values), again, reason) || !SameValues(values, again))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    const UserDefaults::Values sets[] = {
        {},
        {{"volume", Real(0.75)}},
        {{"level", Number(3)}, {"name", Text("Fawn")}, {"best time", Real(61.5)}, {"", Text("")}},
        {{"unicode \xc3\xa9", Text(std::string("with\0nul", 8))}, {"big", Number(INT64_MIN)}},
    };
    FuzzSeeds seeds;
    for (const UserDefaults::Values& values : sets)
        seeds.push_back(FuzzBytesOf(EncodeUserDefaults(values)));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Decode(bytes);
    if (bytes.size() >= 4)
    {
        const size_t end = bytes.size() - 4;
        const uint32_t checksum = CRCDone(CRCFeed(CRCBegin(), bytes.data(), end));
        for (int i = 0; i < 4; ++i)
            bytes[end + size_t(i)] = char((checksum >> (8 * i)) & 0xFF);
        Decode(bytes);
    }
    return 0;
}
