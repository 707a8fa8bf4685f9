/*
 * Keeps two process-wide maps keyed by pairs of names: one leads from a stored and a requested
 * type to a converter, the other from a type and its current field name to the field's old names.
 * The register functions fill them and the lookups only read them. The numeric converters are
 * instances of one template that reads through SafeBinaryRead and writes the result into the
 * member's memory. Functions that touch a map first test that it exists, so without it
 * registrations are dropped and lookups find nothing.
 */
#include "Core/Serialize/TypeTreeConversion.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Serialize/SafeBinaryRead.h"

namespace
{
// Orders by text. The default order of const char* compares addresses, so the same name held in
// two places would count as two names.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The second name only breaks ties, so ("int", "bool") sorts before ("int", "float"), and both
// sort before any pair starting with "unsigned int".
struct CStringPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        if (first != 0)
            return first < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

// The keys are bare pointers, so registered strings must outlive their entries.
typedef std::pair<const char*, const char*> NamePair;
typedef std::map<NamePair, ConversionFunction, CStringPairLess,
                 stl_allocator<std::pair<const NamePair, ConversionFunction>, kMemSerialization>>
    ConversionMap;
typedef std::set<const char*, CStringLess, stl_allocator<const char*, kMemSerialization>> OldNameSet;
typedef std::map<NamePair, OldNameSet, CStringPairLess, stl_allocator<std::pair<const NamePair, OldNameSet>, kMemSerialization>>
    RenamedFieldMap;

constinit StaticGlobal<ConversionMap> s_Conversions("TypeConversions", kMemSerialization);
// The variable exists for its initialiser, which runs Register during static initialisation;
// constinit ensures the object itself is already set up by then.
int s_ConversionsRegistered = s_Conversions.Register(kStaticGlobalCreateOnInitialize);
constinit StaticGlobal<RenamedFieldMap> s_RenamedFields("AllowNameConversions", kMemSerialization);
int s_RenamedFieldsRegistered = s_RenamedFields.Register(kStaticGlobalCreateOnInitialize);

// The nearest float, as rounding to nearest gives it: from halfway past the
// largest float on, the infinity of the sign (a plain cast of a value beyond
// the float range is undefined).
float NarrowToFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    // The largest float is 2^128 - 2^104 and the next step would be 2^128, so halfway is 2^128 -
    // 2^103. A tie there rounds to infinity, hence the inclusive comparisons below.
    constexpr double kOverflow = kLargest + 0x1p103;
    if (value >= kOverflow)
        return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow)
        return -std::numeric_limits<float>::infinity();
    // Values between the largest float and the halfway point are pulled back to the largest float,
    // the nearest one.
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// Reads the stored value as Stored and stores it as Requested by ordinary
// numeric conversion; a requested bool is true for any nonzero value.
template <class Stored, class Requested> bool StandardTypeConverter(void* member, SafeBinaryRead& transfer)
{
    Stored stored{};
    transfer.ReadStoredValue(stored);
    // After a failed read the member keeps the value it had.
    if (transfer.HasReadError())
        return true;
    Requested converted;
    if constexpr (std::is_same_v<Requested, bool>)
        converted = stored != 0;
    else if constexpr (std::is_same_v<Stored, double> && std::is_same_v<Requested, float>)
        converted = NarrowToFloat(stored);
    else
        converted = static_cast<Requested>(stored);
    // The member comes untyped, so it must really be a Requested: exactly that many bytes are
    // overwritten. Narrowing between integers keeps the low bits, so a stored 300 requested as
    // UInt8 arrives as 44.
    std::memcpy(member, &converted, sizeof(converted));
    return true;
}

// Left undefined on purpose of the specialisations below: using a type without a registered name
// fails to compile.
template <class T> struct TypeName;
#define VELKO_TYPE_NAME(Type, Name)                                                                                                        \
    template <> struct TypeName<Type>                                                                                                      \
    {                                                                                                                                      \
        static const char* Get() { return Name; }                                                                                          \
    };
// These texts are the registry keys and are matched exactly. A 32-bit signed integer is found as
// "int", not as "SInt32".
VELKO_TYPE_NAME(uint64_t, "UInt64")
VELKO_TYPE_NAME(int64_t, "SInt64")
VELKO_TYPE_NAME(int32_t, "int")
VELKO_TYPE_NAME(uint32_t, "unsigned int")
VELKO_TYPE_NAME(uint16_t, "UInt16")
VELKO_TYPE_NAME(int16_t, "SInt16")
VELKO_TYPE_NAME(uint8_t, "UInt8")
VELKO_TYPE_NAME(int8_t, "SInt8")
VELKO_TYPE_NAME(bool, "bool")
VELKO_TYPE_NAME(float, "float")
VELKO_TYPE_NAME(double, "double")
#undef VELKO_TYPE_NAME

template <class Stored, class Requested> void RegisterStandard()
{
    // RegisterValueConverters supplies the pair left out here with a converter of its own.
    if constexpr (!(std::is_same_v<Stored, bool> && std::is_same_v<Requested, bool>))
        RegisterTypeConversion(TypeName<Stored>::Get(), TypeName<Requested>::Get(), &StandardTypeConverter<Stored, Requested>);
}

template <class Stored> void RegisterStoredToAllIntegers()
{
    RegisterStandard<Stored, uint64_t>();
    RegisterStandard<Stored, int64_t>();
    RegisterStandard<Stored, int32_t>();
    RegisterStandard<Stored, uint32_t>();
    RegisterStandard<Stored, uint16_t>();
    RegisterStandard<Stored, int16_t>();
    RegisterStandard<Stored, uint8_t>();
    RegisterStandard<Stored, int8_t>();
    RegisterStandard<Stored, bool>();
}
} // namespace

// Registering a pair again replaces its converter, while the key keeps the pointers from the first
// registration.
void RegisterTypeConversion(const char* storedType, const char* requestedType, ConversionFunction converter)
{
    if (s_Conversions.Get() == nullptr || storedType == nullptr || requestedType == nullptr)
        return;
    (*s_Conversions)[NamePair(storedType, requestedType)] = converter;
}

// The order of the names matters, and null means no such pair. The standard set has "double" to
// "float" but not "double" to "int".
ConversionFunction FindTypeConversion(const char* storedType, const char* requestedType)
{
    if (s_Conversions.Get() == nullptr || storedType == nullptr || requestedType == nullptr)
        return nullptr;
    // Uses find because operator[] would insert a missing pair, and lookups from several threads
    // must not change the map.
    const auto found = s_Conversions->find(NamePair(storedType, requestedType));
    return found != s_Conversions->end() ? found->second : nullptr;
}

// Empties the converters only; the renamed fields stay registered.
void ClearTypeConversions()
{
    if (s_Conversions.Get() != nullptr)
        s_Conversions->clear();
}

size_t GetTypeConversionCount()
{
    return s_Conversions.Get() != nullptr ? s_Conversions->size() : 0;
}

// Three floating-point pairs plus eight stored types times nine requested ones, less "bool" to
// "bool", make 3 + 72 - 1 = 74.
void RegisterStandardTypeConversions()
{
    RegisterStandard<float, double>();
    RegisterStandard<double, float>();
    RegisterStandard<int32_t, float>();
    RegisterStoredToAllIntegers<uint64_t>();
    RegisterStoredToAllIntegers<int32_t>();
    RegisterStoredToAllIntegers<uint32_t>();
    RegisterStoredToAllIntegers<uint16_t>();
    RegisterStoredToAllIntegers<int16_t>();
    RegisterStoredToAllIntegers<uint8_t>();
    RegisterStoredToAllIntegers<int8_t>();
    RegisterStoredToAllIntegers<bool>();
}

void RegisterValueConverters()
{
    RegisterStandardTypeConversions();
    RegisterTypeConversion("bool", "bool",
                           [](void* member, SafeBinaryRead& transfer)
                           {
                               // Taken as a raw byte, without the nonzero test of the numeric
                               // converters.
                               uint8_t stored = 0;
                               transfer.ReadStoredValue(stored);
                               if (!transfer.HasReadError())
                                   std::memcpy(member, &stored, 1);
                               return true;
                           });
}

// The old name comes before the new one here, but the key is built from the type and the new name.
// Several old names can gather under one key, and repeating one changes nothing.
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    if (s_RenamedFields.Get() == nullptr || typeName == nullptr || oldName == nullptr || newName == nullptr)
        return;
    (*s_RenamedFields)[NamePair(typeName, newName)].insert(oldName);
}

// Here the new name comes first. After registering ("T", "a", "b"), the query ("T", "b", "a") is
// true and ("T", "a", "b") is not. Renames don't chain: with "a" to "b" and "b" to "c" registered,
// a stored "a" is still refused for "c" unless that pair is registered too.
bool IsAllowedNameConversion(const char* typeName, const char* newName, const char* storedName)
{
    if (s_RenamedFields.Get() == nullptr || typeName == nullptr || newName == nullptr || storedName == nullptr)
        return false;
    const auto found = s_RenamedFields->find(NamePair(typeName, newName));
    return found != s_RenamedFields->end() && found->second.count(storedName) != 0;
}
