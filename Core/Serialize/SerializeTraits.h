#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Serialize/SerializeFwd.h"
#include "Core/Serialize/TransferFlags.h"

// How each C++ type is transferred and what type name it has in type trees.
// Classes and structures used as fields declare both themselves (see
// DECLARE_SERIALIZE); basic values, strings and standard containers are below.
template <class T> struct SerializeTraitsBase
{
    typedef T value_type;
    // A basic value: stored as its own bytes, so arrays of it may be copied whole.
    static constexpr bool IsBasicType() { return false; }
    // False when no reference can hide inside, so the reference walk may skip it.
    static constexpr bool MightContainPPtr() { return true; }
};

template <class T> struct SerializeTraits : SerializeTraitsBase<T>
{
    static const char* GetTypeString() { return T::GetTypeString(); }

    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// Basic values: the type names and byte sizes stored in type trees.
template <class T> struct SerializeTraitsForBasicType : SerializeTraitsBase<T>
{
    static constexpr bool IsBasicType() { return true; }
    static constexpr bool MightContainPPtr() { return false; }

    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }
};

#define VELKO_BASIC_SERIALIZE_TRAITS(CppType, TypeName, ByteSize)                                                                          \
    static_assert(sizeof(CppType) == (ByteSize), "stored size of " TypeName);                                                              \
    template <> struct SerializeTraits<CppType> : SerializeTraitsForBasicType<CppType>                                                     \
    {                                                                                                                                      \
        static const char* GetTypeString() { return TypeName; }                                                                            \
    };

VELKO_BASIC_SERIALIZE_TRAITS(bool, "bool", 1)
VELKO_BASIC_SERIALIZE_TRAITS(char, "char", 1)
VELKO_BASIC_SERIALIZE_TRAITS(signed char, "SInt8", 1)
VELKO_BASIC_SERIALIZE_TRAITS(unsigned char, "UInt8", 1)
VELKO_BASIC_SERIALIZE_TRAITS(short, "SInt16", 2)
VELKO_BASIC_SERIALIZE_TRAITS(unsigned short, "UInt16", 2)
VELKO_BASIC_SERIALIZE_TRAITS(int, "int", 4)
VELKO_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int", 4)
VELKO_BASIC_SERIALIZE_TRAITS(float, "float", 4)
VELKO_BASIC_SERIALIZE_TRAITS(double, "double", 8)
VELKO_BASIC_SERIALIZE_TRAITS(long, "SInt64", 8)
VELKO_BASIC_SERIALIZE_TRAITS(unsigned long, "UInt64", 8)
VELKO_BASIC_SERIALIZE_TRAITS(long long, "SInt64", 8)
VELKO_BASIC_SERIALIZE_TRAITS(unsigned long long, "UInt64", 8)

#undef VELKO_BASIC_SERIALIZE_TRAITS

// Strings: (name, "string") > ("Array", "Array") > {"size", "data" of "char"},
// padded to 4 bytes after the characters.
template <class Traits, class Alloc>
struct SerializeTraits<std::basic_string<char, Traits, Alloc>> : SerializeTraitsBase<std::basic_string<char, Traits, Alloc>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "string"; }

    template <class TransferFunction> static void Transfer(std::basic_string<char, Traits, Alloc>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
};

// Vectors: (name, "vector") > "Array". Byte vectors pad after their bytes like
// strings; for other elements the template decides where to align.
template <class T, class Alloc> struct SerializeTraits<std::vector<T, Alloc>> : SerializeTraitsBase<std::vector<T, Alloc>>
{
    static constexpr bool MightContainPPtr() { return SerializeTraits<T>::MightContainPPtr(); }
    static const char* GetTypeString() { return "vector"; }

    template <class TransferFunction> static void Transfer(std::vector<T, Alloc>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        if constexpr (std::is_same_v<T, unsigned char>)
            transfer.Align();
    }
};

// The engine's own array is a vector too; the definition is in
// Core/Containers/dynamic_array.h, needed only where it is transferred.
template <class T> class dynamic_array;

template <class T> struct SerializeTraits<dynamic_array<T>> : SerializeTraitsBase<dynamic_array<T>>
{
    static constexpr bool MightContainPPtr() { return SerializeTraits<T>::MightContainPPtr(); }
    static const char* GetTypeString() { return "vector"; }

    template <class TransferFunction> static void Transfer(dynamic_array<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        if constexpr (std::is_same_v<T, unsigned char>)
            transfer.Align();
    }
};

// Sets: (name, "set") > "Array"; elements in the set's order.
template <class T, class Compare, class Alloc>
struct SerializeTraits<std::set<T, Compare, Alloc>> : SerializeTraitsBase<std::set<T, Compare, Alloc>>
{
    static constexpr bool MightContainPPtr() { return SerializeTraits<T>::MightContainPPtr(); }
    static const char* GetTypeString() { return "set"; }

    template <class TransferFunction> static void Transfer(std::set<T, Compare, Alloc>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleSet(data);
    }
};

// Maps: (name, "map") > "Array" > "data" of "pair" {"first", "second"}.
template <class Key, class Value, class Compare, class Alloc>
struct SerializeTraits<std::map<Key, Value, Compare, Alloc>> : SerializeTraitsBase<std::map<Key, Value, Compare, Alloc>>
{
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<Key>::MightContainPPtr() || SerializeTraits<Value>::MightContainPPtr();
    }
    static const char* GetTypeString() { return "map"; }

    template <class TransferFunction> static void Transfer(std::map<Key, Value, Compare, Alloc>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

// Pairs: (name, "pair") > {"first", "second"}.
template <class First, class Second> struct SerializeTraits<std::pair<First, Second>> : SerializeTraitsBase<std::pair<First, Second>>
{
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<std::remove_const_t<First>>::MightContainPPtr() || SerializeTraits<Second>::MightContainPPtr();
    }
    static const char* GetTypeString() { return "pair"; }

    template <class TransferFunction> static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// A field whose stored type name may differ from the requested one and still
// be read by its own template under SafeBinaryRead (a reference stored with
// another class in its type name, for example). Specialised where that holds.
template <class T> struct SafeBinaryReadAcceptsAnyType : std::false_type
{
};

// Declares the type name and the transfer template of a class or structure
// used as a field; the template is defined next to the class.
#define DECLARE_SERIALIZE(TypeName)                                                                                                        \
    static const char* GetTypeString()                                                                                                     \
    {                                                                                                                                      \
        return #TypeName;                                                                                                                  \
    }                                                                                                                                      \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

// Transfers a member under its own name.
#define TRANSFER(member) transfer.Transfer(member, #member)
