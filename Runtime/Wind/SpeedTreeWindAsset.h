#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Wind/SpeedTreeWind.h"

// The wind of one tree model, shared by every tree of it; registered with
// the tree-wind manager while it is loaded.
class SpeedTreeWindAsset : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(SpeedTreeWindAsset)

public:
    SpeedTreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpeedTreeWindAsset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    SpeedTreeWind m_Wind;
};

VELKO_DECLARE_CLASS_CALLBACKS(SpeedTreeWindAsset)
