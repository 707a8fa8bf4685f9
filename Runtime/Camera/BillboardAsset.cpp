/*
 * Stores and loads a billboard's size, texture coordinates, geometry and material through one
 * field list shared by the transfer kinds.
 */
#include "Runtime/Camera/BillboardAsset.h"

#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Lighting/RenderTypesSerialize.h"
#include "Runtime/Shaders/Material.h"

BillboardAsset::BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

BillboardAsset::~BillboardAsset() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(BillboardAsset, nullptr, nullptr, nullptr)

template <class TransferFunction> void BillboardAsset::Transfer(TransferFunction& transfer)
{
    // The order of fields and Align calls is the stored layout; moving one shifts what is read for
    // those after it.
    Super::Transfer(transfer);
    TRANSFER(width);
    TRANSFER(bottom);
    TRANSFER(height);
    TRANSFER(imageTexCoords);
    TRANSFER(rotated);
    transfer.Align();
    TRANSFER(vertices);
    transfer.Align();
    TRANSFER(indices);
    transfer.Align();
    TRANSFER(material);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)
