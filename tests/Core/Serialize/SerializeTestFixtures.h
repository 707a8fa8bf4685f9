/*
 * Gives the serialization tests objects to transfer and a way to catch the errors raised
 * meanwhile. EveryField contains both smaller structs, so one TransferRoot walks compound,
 * versioned, container and typeless fields in the order of the calls in Transfer.
 * GenerateEveryFieldTree turns that walk into a TypeTree, and ReportRecorder collects error text
 * for as long as it is in scope.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TypeTree.h"

namespace SerializeTests
{
// A compound value type: marks its own node.
struct Vector3Like
{
    float x = 0, y = 0, z = 0;
    DECLARE_SERIALIZE(Vector3f)
};

template <class TransferFunction> void Vector3Like::Transfer(TransferFunction& transfer)
{
    transfer.AddMetaFlag(kCompoundValueMetaFlag);
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
}

struct Nested
{
    int m_Count = 0;
    std::string m_Label;
    DECLARE_SERIALIZE(Nested)
};

template <class TransferFunction> void Nested::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_Count);
    TRANSFER(m_Label);
}

// One field of every kind.
struct EveryField
{
    bool m_Bool = false;
    signed char m_SInt8 = 0;
    unsigned char m_UInt8 = 0;
    char m_Char = 0;
    int16_t m_SInt16 = 0;
    uint16_t m_UInt16 = 0;
    int32_t m_Int = 0;
    uint32_t m_UInt = 0;
    int64_t m_SInt64 = 0;
    uint64_t m_UInt64 = 0;
    float m_Float = 0;
    double m_Double = 0;
    std::string m_Name;
    std::vector<uint16_t> m_Shorts;
    std::vector<uint8_t> m_Bytes;
    std::map<int, std::string> m_Map;
    Vector3Like m_Position;
    Nested m_Nested;
    uint32_t m_ImageSize = 0;
    std::vector<uint8_t> m_Image;
    int32_t m_Ignored = 0;
    int32_t m_Last = 0;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_Bool);
        TRANSFER(m_SInt8);
        TRANSFER(m_UInt8);
        TRANSFER(m_Char);
        // Four one-byte fields come before this, so a binary stream already stands on a multiple
        // of four.
        transfer.Align();
        TRANSFER(m_SInt16);
        TRANSFER(m_UInt16);
        TRANSFER(m_Int);
        TRANSFER(m_UInt);
        TRANSFER(m_SInt64);
        TRANSFER(m_UInt64);
        TRANSFER(m_Float);
        TRANSFER(m_Double);
        transfer.Transfer(m_Name, "m_Name", kMetaFlag0x1);
        TRANSFER(m_Shorts);
        // Two-byte elements can end off a four-byte boundary: three of them take 6 bytes and need
        // 2 more.
        transfer.Align();
        TRANSFER(m_Bytes);
        TRANSFER(m_Map);
        transfer.Transfer(m_Position, "m_Position", kMetaFlag0x1);
        TRANSFER(m_Nested);
        transfer.TransferTypelessSize(m_ImageSize, "m_ImageData");
        // The transfer gets only a pointer and m_ImageSize, so whoever sets that field must keep
        // it in step with m_Image.
        transfer.TransferTypelessData(m_ImageSize, m_Image.data());
        transfer.Transfer(m_Ignored, "m_Ignored", kIgnoreIndexMetaFlag);
        // Comes after the ignored field, so a test can see that the walk goes on past it.
        TRANSFER(m_Last);
    }
};

inline void GenerateEveryFieldTree(EveryField& object, TypeTree& tree, uint32_t flags)
{
    GenerateTypeTreeTransfer transfer(tree, flags, &object, int32_t(sizeof(object)));
    transfer.TransferRoot(object, "EveryField");
}

// Records the reports raised while it lives and keeps them off the console.
class ReportRecorder
{
public:
    // Starts with an empty list, because the messages outlive the recorder that gathered them.
    ReportRecorder()
    {
        Messages().clear();
        SetReportPreprocessHook(&Record);
        SetConsoleHook(&Swallow);
    }
    // Clears the hooks instead of restoring earlier ones, so recorders must not overlap: an inner
    // one would empty the outer one's list and then leave it without hooks.
    ~ReportRecorder()
    {
        SetReportPreprocessHook(nullptr);
        SetConsoleHook(nullptr);
    }
    const std::vector<std::string>& GetMessages() const { return Messages(); }

private:
    // The hooks are static functions with no object to reach, so the list is static too and shared
    // by all recorders.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Record(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
    {
        // Reports without the kError bit are dropped, so a message count is a count of errors.
        if (mode & kError)
            Messages().push_back(message);
    }
    static int Swallow(int, const char*, va_list) { return 0; }
};
} // namespace SerializeTests
