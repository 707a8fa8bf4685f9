#pragma once

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Simulation/Wind/TreeWind.h"

// The wind of one tree model, shared by every tree of it; registered with
// the tree-wind manager while it is loaded.
class TreeWindAsset : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(TreeWindAsset, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(TreeWindAsset)

public:
    TreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TreeWindAsset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    TreeWind m_Wind;
};

VELKO_DECLARE_CLASS_CALLBACKS(TreeWindAsset)
