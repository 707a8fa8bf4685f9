/*
 * Stores one wind as an asset and keeps it registered with the tree-wind manager from
 * AwakeAfterLoad until CleanupBeforeDestroy.
 */
#include "Runtime/Wind/SpeedTreeWindAsset.h"

#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Wind/SpeedTreeWindManager.h"

SpeedTreeWindAsset::SpeedTreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SpeedTreeWindAsset::~SpeedTreeWindAsset() = default;

VELKO_IMPLEMENT_CLASS(SpeedTreeWindAsset)

template <class TransferFunction> void SpeedTreeWindAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The string names the field in stored data, so changing it would break the loading of
    // existing assets.
    transfer.Transfer(m_Wind, "m_Wind");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SpeedTreeWindAsset)

void SpeedTreeWindAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Without a manager the asset still loads, but its wind goes unregistered.
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->RegisterWind(m_Wind);
}

void SpeedTreeWindAsset::CleanupBeforeDestroy()
{
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->UnregisterWind(m_Wind);
    Super::CleanupBeforeDestroy();
}
