/*
 * Stores a tree's wind and keeps it listed with the manager from load until destruction, because
 * the manager holds a plain pointer to it.
 */
#include "Runtime/Simulation/Wind/TreeWindAsset.h"

#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"

TreeWindAsset::TreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

TreeWindAsset::~TreeWindAsset() = default;

VELKO_IMPLEMENT_CLASS(TreeWindAsset)

template <class TransferFunction> void TreeWindAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Wind, "m_Wind");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TreeWindAsset)

void TreeWindAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Waking again after a reload is harmless, since the manager ignores a wind it already lists.
    if (TreeWindManager* manager = GetTreeWindManager())
        manager->RegisterWind(m_Wind);
}

void TreeWindAsset::CleanupBeforeDestroy()
{
    if (TreeWindManager* manager = GetTreeWindManager())
        manager->UnregisterWind(m_Wind);
    Super::CleanupBeforeDestroy();
}
