/*
 * Keeps the enabled groups in one circular intrusive list: AddToManager links a group's node right
 * after the sentinel, and RemoveFromManager or the destructor takes it out, so the list never owns
 * a group.
 */
#include "Runtime/Device/Lighting/LightProbeGroup.h"

#include "Core/Serialize/TransferKinds.h"

namespace
{
LightProbeGroupList s_LightProbeGroupList;
} // namespace

LightProbeGroupList& GetLightProbeGroupList()
{
    if (s_LightProbeGroupList.prev == nullptr)
        s_LightProbeGroupList.MakeSentinel();
    return s_LightProbeGroupList;
}

LightProbeGroup::LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_ListNode.owner = this;
}

LightProbeGroup::~LightProbeGroup()
{
    m_ListNode.Unlink();
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(LightProbeGroup, &LightProbeGroup::InitializeClass, nullptr, &LightProbeGroup::CleanupClass)

template <class TransferFunction> void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

void LightProbeGroup::InitializeClass()
{
    GetLightProbeGroupList().MakeSentinel();
}

void LightProbeGroup::CleanupClass()
{
    LightProbeGroupList& list = GetLightProbeGroupList();
    // Groups may outlive this list. Unlinking clears their nodes, so a later Unlink from a
    // destructor returns at once instead of writing to former neighbours.
    while (list.next != &list)
        list.next->Unlink();
    list.prev = list.next = nullptr;
}

void LightProbeGroup::AddToManager()
{
    m_ListNode.InsertAfter(GetLightProbeGroupList());
}

void LightProbeGroup::RemoveFromManager()
{
    m_ListNode.Unlink();
}
