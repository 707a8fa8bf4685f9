#pragma once

#include <cstdint>

// Transfer flags: set when a transfer is constructed, constant during a run.
// A bit is only tested where its comment says so.
enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // References are stored as (file ID, path ID) and converted through the
    // persistent manager; without it a reference is its raw instance ID.
    kReadWriteFromSerializedFile = 0x1,
    // Type-tree generation gives nodes carrying kIgnoreIndexMetaFlag index -1.
    kNoIndexForIgnoredFields = 0x20,
    // The stored data has the other byte order.
    kSwapEndianess = 0x200,
    // Set when a tree is generated to be compared with a stored one, and by
    // the unused-asset collection. Nothing tests it; it travels with the transfer.
    kTypeTreeComparison = 0x2000,
    // Owner references (m_GameObject, m_Component, m_Children, m_Father) are
    // left out: cloning and copying serialized state.
    kLeaveOutOwnerReferences = 0x4000,
    // Together with kReadWriteFromSerializedFile: object-pointer references
    // resolve through the lookup that loads under the persistent manager's locks.
    kThreadedReferenceRead = 0x800000,
    // The reference walk of the unused-asset collection.
    kUnusedAssetWalk = 0x2000000,
    // The read pass of cloning. Nothing tests it.
    kCloneReadPass = 0x10000000,
};

// Meta flags: attached to each field by its template and stored in the
// field's type-tree node. A node carries its own flags combined with its
// parent's, except kAnyChildUsesAlignBytesMetaFlag, which never travels down.
enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,

    // Bits with an effect at run time.
    // The reference collector follows only references carrying it.
    kStrongReferenceMetaFlag = 0x40,
    // Under kNoIndexForIgnoredFields the node gets index -1.
    kIgnoreIndexMetaFlag = 0x1000,
    // The stored data is padded to a multiple of 4 bytes after this field.
    kAlignBytesMetaFlag = 0x4000,
    // Some field below this node is followed by padding, so the node has no
    // fixed byte size for readers walking stored data.
    kAnyChildUsesAlignBytesMetaFlag = 0x8000,

    // Bits that only travel into type trees.
    kMetaFlag0x1 = 0x1,
    kMetaFlag0x10 = 0x10,
    kMetaFlag0x100 = 0x100,
    kMetaFlag0x800 = 0x800,
    kMetaFlag0x10000 = 0x10000,
    // Put by the compound value types (vectors, quaternions, colours,
    // rectangles, bounding boxes) on their own node.
    kCompoundValueMetaFlag = 0x200000,
    kMetaFlag0x400000 = 0x400000,
    kMetaFlag0x800000 = 0x800000,
    kMetaFlag0x4000000 = 0x4000000,
};

// Flags combine with | and stay of their enum type.
constexpr TransferInstructionFlags operator|(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return TransferInstructionFlags(uint32_t(a) | uint32_t(b));
}
constexpr TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return TransferMetaFlags(uint32_t(a) | uint32_t(b));
}
