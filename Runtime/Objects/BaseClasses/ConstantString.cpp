/*
 * Keeps one pointer per string and finds out from the pointer alone whether the text is a common
 * string or a counted heap block. Assign builds the new buffer and gives up the old one through
 * Release, while copies go through Share, which raises the count in the block's header. Whoever
 * drops the last count frees the block under the label stored beside it.
 */
#include "Runtime/Objects/BaseClasses/ConstantString.h"

#include <atomic>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Serialize/CommonStrings.h"

namespace
{
enum : uint32_t
{
    kHeaderSize = 4,
    kCountMask = 0xFFFFu,
    kLabelShift = 16,
};

const char* CommonEmptyString()
{
    // The table ends with the empty string.
    return GetCommonStringBlock() + kCommonStringTableSize - 1;
}

// Valid only for a heap buffer: a common string has no header in front, so callers test for that
// first.
uint32_t* HeaderOf(const char* buffer)
{
    return reinterpret_cast<uint32_t*>(const_cast<char*>(buffer) - kHeaderSize);
}

const char* MakeHeapCopy(const char* text, MemLabelIdentifier label)
{
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(VELKO_MALLOC(label, kHeaderSize + length + 1));
    *reinterpret_cast<uint32_t*>(block) = (uint32_t(label) << kLabelShift) | 1u;
    std::memcpy(block + kHeaderSize, text, length + 1);
    return block + kHeaderSize;
}
} // namespace

ConstantString::ConstantString() : m_Buffer(CommonEmptyString()) {}

// The buffer must be valid before Assign runs, since Assign releases whatever it holds.
ConstantString::ConstantString(const char* text, MemLabelIdentifier label) : m_Buffer(CommonEmptyString())
{
    Assign(text, label);
}

ConstantString::ConstantString(const ConstantString& other) : m_Buffer(CommonEmptyString())
{
    Share(other);
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    // Equal pointers include self-assignment, where Release would reset the buffer to the empty
    // string before Share could read it.
    if (m_Buffer != other.m_Buffer)
    {
        Release();
        Share(other);
    }
    return *this;
}

ConstantString::~ConstantString()
{
    Release();
}

bool ConstantString::IsCommonString() const
{
    return IsCommonStringPointer(m_Buffer);
}

int ConstantString::GetReferenceCount() const
{
    if (IsCommonString())
        return 0;
    return int(std::atomic_ref<uint32_t>(*HeaderOf(m_Buffer)).load() & kCountMask);
}

void ConstantString::Assign(const char* text, MemLabelIdentifier label)
{
    if (text == nullptr)
        text = "";
    // The text may be this string's own characters: copy before releasing.
    const char* common = FindCommonString(GetCommonStringTable(), text);
    const char* buffer = common != nullptr ? common : MakeHeapCopy(text, label);
    Release();
    m_Buffer = buffer;
}

void ConstantString::Clear()
{
    Release();
}

void ConstantString::Share(const ConstantString& other)
{
    if (other.IsCommonString())
    {
        m_Buffer = other.m_Buffer;
        return;
    }
    std::atomic_ref<uint32_t> header(*HeaderOf(other.m_Buffer));
    uint32_t value = header.load();
    while ((value & kCountMask) < kCountMask)
    {
        // A failed exchange reloads value, so the loop tests the limit again before each retry.
        if (header.compare_exchange_weak(value, value + 1))
        {
            m_Buffer = other.m_Buffer;
            return;
        }
    }
    // A full count would spill into the label: this copy gets its own block.
    m_Buffer = MakeHeapCopy(other.m_Buffer, MemLabelIdentifier(value >> kLabelShift));
}

void ConstantString::Release()
{
    const char* buffer = m_Buffer;
    m_Buffer = CommonEmptyString();
    if (IsCommonStringPointer(buffer))
        return;
    uint32_t* header = HeaderOf(buffer);
    // Subtracting from the whole header leaves the label intact while the count is at least 1.
    // With label 5 and one owner, 0x00050001 becomes 0x00050000, and the previous value still
    // supplies the label for the free.
    const uint32_t previous = std::atomic_ref<uint32_t>(*header).fetch_sub(1);
    if ((previous & kCountMask) == 1)
        VELKO_FREE(MemLabelIdentifier(previous >> kLabelShift), header);
}
