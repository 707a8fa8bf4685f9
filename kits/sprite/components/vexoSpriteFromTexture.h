#pragma once

#include <cstdint>

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
// A whole texture shown as one sprite, through a collection built for it
// on a hidden game object of its own (never saved, rebuilt on demand).
struct vexoSpriteFromTexture : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Texture* texture = nullptr;
    vexoSpriteCollectionSize* spriteCollectionSize = nullptr;
    int32_t anchor = static_cast<int32_t>(VexoKit::Anchor::MiddleCenter);
    vexoSpriteCollectionData* spriteCollection = nullptr;
    vexoBaseSprite* _sprite = nullptr;

    // The object's sprite, added (and said so) when it has none.
    vexoBaseSprite* Sprite();
    bool HasSpriteCollection() { return spriteCollection != nullptr; }
    vexoSpriteFromTexture() { spriteCollectionSize = Trellis::New<vexoSpriteCollectionSize>(); }
    void Create(vexoSpriteCollectionSize* size, VelkoEngine::Texture* newTexture, int32_t newAnchor);
    void Clear();
    void ForceBuild();
    void Awake();
    void OnDestroy();
    // Destroys the collection's material and game object and forgets it.
    void DestroyInternal();
};
} // namespace VexoScripts
