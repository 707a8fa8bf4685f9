#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Serialize/SerializeTraits.h"

// A shared immutable text held as one pointer: either into the common-strings
// table (never freed, no count) or to a heap block of a 32-bit header (low 16
// bits reference count, high 16 bits memory label) followed by the characters
// and a terminating zero. Copies share the block; the count changes
// atomically, so copies may be released on any thread.
class ConstantString
{
public:
    // The common empty string.
    ConstantString();
    ConstantString(const char* text, MemLabelIdentifier label);
    ConstantString(const ConstantString& other);
    ConstantString& operator=(const ConstantString& other);
    ~ConstantString();

    // Releases the old text, then points into the common strings when the
    // text is one of them, else makes a heap copy with count 1 under the label.
    void Assign(const char* text, MemLabelIdentifier label);
    // Releases the text and points at the common empty string.
    void Clear();

    const char* c_str() const { return m_Buffer; }
    bool empty() const { return m_Buffer[0] == '\0'; }
    // True when the text lives in the common-strings table.
    bool IsCommonString() const;
    // The heap block's reference count; 0 for a common string.
    int GetReferenceCount() const;

    bool operator==(const char* text) const { return std::strcmp(m_Buffer, text ? text : "") == 0; }
    bool operator==(const ConstantString& other) const { return m_Buffer == other.m_Buffer || *this == other.m_Buffer; }

private:
    void Release();
    // Shares the other's text; makes a private copy when its count is full.
    void Share(const ConstantString& other);

    const char* m_Buffer;
};

// Stored as a "string"; reading assigns under the transfer's memory label.
template <> struct SerializeTraits<ConstantString> : SerializeTraitsBase<ConstantString>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "string"; }

    template <class TransferFunction> static void Transfer(ConstantString& data, TransferFunction& transfer)
    {
        std::string text;
        if constexpr (!TransferFunction::IsReading())
            text = data.c_str();
        SerializeTraits<std::string>::Transfer(text, transfer);
        if constexpr (TransferFunction::IsReading())
            data.Assign(text.c_str(), transfer.GetMemLabel());
    }
};
