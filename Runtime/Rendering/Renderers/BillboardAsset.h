#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector4.h"

namespace Velko
{
class Material;
}

// A tall object seen from far away as a flat card that turns to the
// camera: the card's outline, size and ground offset, its material, and up to
// 32 images of the object from different horizontal angles placed in one
// texture. Data only; the billboard batching service draws it.
class BillboardAsset : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(BillboardAsset, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(BillboardAsset)

public:
    BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BillboardAsset() override;

    int GetImageCount() const { return int(imageTexCoords.size()); }

    float width = 0.0f;
    float bottom = 0.0f;
    float height = 0.0f;
    // Per image: its texture coordinates; z and w change sign for an image
    // stored rotated.
    std::vector<Vector4f> imageTexCoords;
    std::vector<uint8_t> rotated;
    // The card's outline in card coordinates, and its triangles.
    std::vector<Vector2f> vertices;
    std::vector<uint16_t> indices;
    PPtr<Velko::Material> material;
};

VELKO_DECLARE_CLASS_CALLBACKS(BillboardAsset)
