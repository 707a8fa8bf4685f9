#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

#include "Core/Serialize/TransferFlags.h"

// A class's stored fields written once, as an X-list of rows in stored order:
//     #define MY_FIELDS(X) X(float, m_Spring, 10.0f, "m_Spring", FieldClamp(0.0f, 1.0f)) ...
// The expansions below declare the members with their defaults, set them
// back to those defaults, clamp them and transfer them, so a field cannot be
// stored under one name and reset or clamped under another. A default holds
// no bare comma: write Vector2f(0.0f, 1.0f), or VELKO_FIELD_BRACED(1, 2) for
// an array's {1, 2}.
//
// The options after the stored name, in any order:
//   FieldFlags(flags)         meta flags of the field's transfer
//   FieldAlign()              the stream is padded to 4 bytes after the field
//   FieldClamp(low, high)     CheckConsistency clamps into [low, high]; NaN stays
//   FieldClampToLow(low, high) likewise, but what is not at or above low
//                             (NaN too) becomes low
//   FieldNested()             CheckConsistency calls the field's own
//   FieldElements(sep, sep2)  an array stored element by element, each under
//                             the name, a separator and its index (sep2 for
//                             the inner level of a two-level array)
//   FieldNames(table)         each element i stored under table[i]
// A family may add its own option types and read them through
// VELKO_FIELD_VISIT; the other expansions pass over what they do not know.
// A family's own clamp is an overload ClampBy(T&, const Option&) beside its
// option type.
//
// A row whose field has a setter names its property first:
//     VELKO_FIELD_PROPERTY(X, Spring, float, m_Spring, 10.0f, "m_Spring", ...)
// LIST(VELKO_FIELD_SETTER) in the class then declares SetSpring(value): it
// assigns, applies the row's clamp and calls PropertyChanged(), the one step
// the class gives its listed setters. Plain rows make no setter; a setter
// that does other work is written by hand beside the list.
struct FieldFlags
{
    explicit constexpr FieldFlags(TransferMetaFlags value) : flags(value) {}
    TransferMetaFlags flags;
};

struct FieldAlign
{
};

template <class T> struct FieldClamp
{
    constexpr FieldClamp(T lowValue, T highValue) : low(lowValue), high(highValue) {}
    T low, high;
};

template <class T> struct FieldClampToLow
{
    constexpr FieldClampToLow(T lowValue, T highValue) : low(lowValue), high(highValue) {}
    T low, high;
};

struct FieldNested
{
};

struct FieldElements
{
    explicit constexpr FieldElements(const char* outer, const char* inner = "") : separators{outer, inner} {}
    const char* separators[2];
};

struct FieldNames
{
    template <size_t N> explicit constexpr FieldNames(const char* const (&table)[N]) : names(table), count(N) {}
    const char* const* names;
    size_t count;
};

namespace FieldList
{
template <class Option> constexpr TransferMetaFlags FlagsOf(const Option&)
{
    return kNoTransferMetaFlags;
}
constexpr TransferMetaFlags FlagsOf(const FieldFlags& option)
{
    return option.flags;
}

template <class Option> inline constexpr bool kIsFlags = false;
template <> inline constexpr bool kIsFlags<FieldFlags> = true;
template <class Option> inline constexpr bool kIsAlign = false;
template <> inline constexpr bool kIsAlign<FieldAlign> = true;

template <class Want> const Want& FindOption()
{
    static_assert(sizeof(Want) == 0, "the row has no such option");
}
template <class Want, class First, class... Rest> const Want& FindOption(const First& first, const Rest&... rest)
{
    if constexpr (std::is_same_v<Want, First>)
        return first;
    else
        return FindOption<Want>(rest...);
}

template <class TransferFunction, class T, size_t N>
void TransferElements(TransferFunction& transfer, T (&value)[N], const std::string& name, const FieldElements& elements, int level)
{
    for (size_t i = 0; i < N; ++i)
    {
        const std::string element = name + elements.separators[level] + std::to_string(i);
        if constexpr (std::is_array_v<T>)
            TransferElements(transfer, value[i], element, elements, level + 1);
        else
            transfer.Transfer(value[i], element.c_str());
    }
}

template <class TransferFunction, class T, class... Options>
void TransferField(TransferFunction& transfer, T& value, const char* name, const Options&... options)
{
    if constexpr ((std::is_same_v<Options, FieldElements> || ...))
        TransferElements(transfer, value, name, FindOption<FieldElements>(options...), 0);
    else if constexpr ((std::is_same_v<Options, FieldNames> || ...))
    {
        const FieldNames& names = FindOption<FieldNames>(options...);
        for (size_t i = 0; i < names.count; ++i)
            transfer.Transfer(value[i], names.names[i]);
    }
    else if constexpr ((kIsFlags<Options> || ...))
        transfer.Transfer(value, name, TransferMetaFlags((uint32_t(FlagsOf(options)) | ...)));
    else
        transfer.Transfer(value, name);
    if constexpr ((kIsAlign<Options> || ...))
        transfer.Align();
}

template <class T, class Option> void ClampBy(T&, const Option&) {}
template <class T, class U> void ClampBy(T& value, const FieldClamp<U>& option)
{
    value = std::clamp<T>(value, option.low, option.high);
}
template <class T, class U> void ClampBy(T& value, const FieldClampToLow<U>& option)
{
    value = value >= option.low ? std::min<T>(value, option.high) : T(option.low);
}

template <class T> void ClampBy(T& value, const FieldNested&)
{
    value.CheckConsistency();
}

template <class T, class... Options> void ClampField(T& value, const Options&... options)
{
    (ClampBy(value, options), ...);
}

// Small values are passed by value, the rest by reference.
template <class T> using SetterParameter = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
} // namespace FieldList

// The shared expansions: LIST(VELKO_FIELD_DECLARE) in the class, and the
// others in Reset, CheckConsistency and Transfer (whose argument is named
// `transfer`). VELKO_FIELD_VISIT calls `visit(member, options...)`.
#define VELKO_FIELD_BRACED(...) {__VA_ARGS__}
#define VELKO_FIELD_DECLARE(type, member, value, name, ...) type member = value;
#define VELKO_FIELD_RESET(type, member, value, name, ...) member = value;
#define VELKO_FIELD_CLAMP(type, member, value, name, ...) ::FieldList::ClampField(member __VA_OPT__(, ) __VA_ARGS__);
#define VELKO_FIELD_TRANSFER(type, member, value, name, ...)                                                                               \
    ::FieldList::TransferField(transfer, member, name __VA_OPT__(, ) __VA_ARGS__);
#define VELKO_FIELD_VISIT(type, member, value, name, ...) visit(member __VA_OPT__(, ) __VA_ARGS__);
#define VELKO_FIELD_SETTER(type, member, value, name, ...)

// A property row: each expansion has a twin that reads the property first.
#define VELKO_FIELD_PROPERTY(X, property, ...) X##_PROPERTY(property, __VA_ARGS__)
#define VELKO_FIELD_DECLARE_PROPERTY(property, ...) VELKO_FIELD_DECLARE(__VA_ARGS__)
#define VELKO_FIELD_RESET_PROPERTY(property, ...) VELKO_FIELD_RESET(__VA_ARGS__)
#define VELKO_FIELD_CLAMP_PROPERTY(property, ...) VELKO_FIELD_CLAMP(__VA_ARGS__)
#define VELKO_FIELD_TRANSFER_PROPERTY(property, ...) VELKO_FIELD_TRANSFER(__VA_ARGS__)
#define VELKO_FIELD_VISIT_PROPERTY(property, ...) VELKO_FIELD_VISIT(__VA_ARGS__)
#define VELKO_FIELD_SETTER_PROPERTY(property, type, member, value, name, ...)                                                              \
    void Set##property(::FieldList::SetterParameter<type> newValue)                                                                        \
    {                                                                                                                                      \
        member = newValue;                                                                                                                 \
        ::FieldList::ClampField(member __VA_OPT__(, ) __VA_ARGS__);                                                                        \
        PropertyChanged();                                                                                                                 \
    }
