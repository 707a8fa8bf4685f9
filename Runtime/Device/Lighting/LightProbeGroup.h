#pragma once

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Device/Lighting/OwnedListNode.h"

// Places light probes in a scene. The baked data live in the scene's light
// probes asset, so at run time the group only belongs, while enabled, to the
// list of enabled groups.
class LightProbeGroup : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(LightProbeGroup, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(LightProbeGroup)

public:
    LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightProbeGroup() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    bool IsInEnabledList() const { return m_ListNode.IsLinked(); }

    static void InitializeClass();
    static void CleanupClass();

private:
    OwnedListNode<LightProbeGroup> m_ListNode;
};

VELKO_DECLARE_CLASS_CALLBACKS(LightProbeGroup)

// The enabled groups, the latest enabled first.
typedef OwnedListNode<LightProbeGroup> LightProbeGroupList;
LightProbeGroupList& GetLightProbeGroupList();
