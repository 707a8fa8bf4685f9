#include "Core/Serialize/RemapPPtrTransfer.h"

namespace
{
ReferencedObjectAccess s_ReferencedObjectAccess;
}

RemapPPtrTransfer::RemapPPtrTransfer(uint32_t flags, bool readPPtrs)
    : TransferBase(flags, kMemDefault), m_MetaFlags(kMemTempAlloc), m_ReadPPtrs(readPPtrs)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}

void RemapPPtrTransfer::PushMetaFlag(TransferMetaFlags flags)
{
    m_MetaFlags.push_back(int32_t(uint32_t(flags) | uint32_t(m_CachedMetaFlags)));
    m_CachedMetaFlags = m_MetaFlags.back();
}

void RemapPPtrTransfer::PopMetaFlag()
{
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
    m_CachedMetaFlags = m_MetaFlags.back();
}

void SetReferencedObjectAccess(const ReferencedObjectAccess& access)
{
    s_ReferencedObjectAccess = access;
}

const ReferencedObjectAccess& GetReferencedObjectAccess()
{
    return s_ReferencedObjectAccess;
}

int32_t IDCollectorFunctor::GenerateID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    if ((uint32_t(metaFlags) & kStrongReferenceMetaFlag) == 0)
        return instanceID;
    const ReferencedObjectAccess& access = s_ReferencedObjectAccess;
    if (access.findOrLoadObject == nullptr || access.remapObjectReferences == nullptr)
        return instanceID;
    Object* object = access.findOrLoadObject(instanceID);
    if (object == nullptr)
        return instanceID;
    if (!m_IDs->insert(instanceID).second)
        return instanceID;
    RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
    transfer.SetGenerateIDFunctor(this);
    access.remapObjectReferences(*object, transfer);
    return instanceID;
}

void CollectReferencedIDs(int32_t instanceID, InstanceIDSet& ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateID(instanceID, kStrongReferenceMetaFlag);
}
