#pragma once

#include <cstdint>

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Serialize/TransferFlags.h"

// State and queries every transfer kind shares. Kinds derive from it and
// hide the static queries they answer differently, so templates can branch
// with `if constexpr (TransferFunction::IsReading())`.
class TransferBase
{
public:
    explicit TransferBase(uint32_t flags = kNoTransferInstructionFlags, MemLabelIdentifier label = kMemDefault)
        : m_Flags(flags), m_MemLabel(label)
    {
    }

    uint32_t GetFlags() const { return m_Flags; }
    bool HasAnyFlag(uint32_t flags) const { return (m_Flags & flags) != 0; }
    // Label under which a reading kind allocates the object's arrays and strings.
    MemLabelIdentifier GetMemLabel() const { return m_MemLabel; }

    // References are stored as (file ID, path ID).
    bool NeedsInstanceIDRemapping() const { return HasAnyFlag(kReadWriteFromSerializedFile); }
    // The stored data has the other byte order.
    bool ConvertEndianess() const { return HasAnyFlag(kSwapEndianess); }
    // Owner references are left out (cloning, copying serialized state).
    bool IsLeavingOutOwnerReferences() const { return HasAnyFlag(kLeaveOutOwnerReferences); }
    // Object-pointer references resolve through the loading thread's lookup.
    bool IsThreadedReferenceRead() const
    {
        const uint32_t both = kReadWriteFromSerializedFile | kThreadedReferenceRead;
        return (m_Flags & both) == both;
    }
    bool IsUnusedAssetWalk() const { return HasAnyFlag(kUnusedAssetWalk); }

    // What a kind does with the fields.
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsGeneratingTypeTree() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }

    // Adds meta flags to the open field's own node (compound value types mark
    // themselves this way); only kinds that build nodes record them.
    void AddMetaFlag(TransferMetaFlags) {}

    // Only safe reading has stored versions; the other kinds read and write
    // the current layout.
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }

protected:
    uint32_t m_Flags;
    MemLabelIdentifier m_MemLabel;
};
