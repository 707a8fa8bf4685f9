/*
 * Serializes a billboard's card data through one templated member, so the order of its statements
 * is the order of the stored fields.
 */
#include "Runtime/Rendering/Renderers/BillboardAsset.h"

#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Runtime/Device/Shaders/Material.h"

BillboardAsset::BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

BillboardAsset::~BillboardAsset() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(BillboardAsset, nullptr, nullptr, nullptr)

template <class TransferFunction> void BillboardAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(width);
    TRANSFER(bottom);
    TRANSFER(height);
    TRANSFER(imageTexCoords);
    TRANSFER(rotated);
    // One byte per element: five entries would leave the vertices starting unaligned.
    transfer.Align();
    TRANSFER(vertices);
    transfer.Align();
    TRANSFER(indices);
    // Two-byte elements: a single triangle takes 6 bytes, hence realigning before the material.
    transfer.Align();
    TRANSFER(material);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)
