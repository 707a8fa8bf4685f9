/*
 * Declares the script-side form of the static sprite batcher: one plain record per batched sprite,
 * and the behaviour that keeps the array of those records. The behaviour also owns a native model
 * and a host object, which stay empty pointers until they are created. ForceBuild runs the same
 * Build and adds no work of its own.
 */
#pragma once

#include <memory>

#include "kits/sprite/batching/vexoStaticSpriteBatcher.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "scripting-api/Math/Quaternion.h"

// The static sprite batcher as a script component, with its stored records
// (see vexoSpriteComponents.h).
namespace VexoScripts
{
// A new record is neutral, with identity rotation and matrix, unit scales and a white colour, so a
// field left unset neither moves nor tints the sprite.
struct vexoBatchedSprite : Trellis::ScriptObject
{
    int32_t type = 1;
    Trellis::ScriptString* name = nullptr;
    int32_t parentId = -1;
    int32_t spriteId = 0;
    int32_t xRefId = -1;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    VelkoEngine::Quaternion rotation = VelkoEngine::Quaternion::identity();
    VelkoEngine::Vector3 position;
    VelkoEngine::Vector3 localScale = VelkoEngine::Vector3(1, 1, 1);
    VelkoEngine::Color color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Vector3 baseScale = VelkoEngine::Vector3(1, 1, 1);
    int32_t renderLayer = 0;
    VelkoEngine::Vector2 internalData0, internalData1, internalData2;
    VelkoEngine::Vector2 colliderData = VelkoEngine::Vector2(0, 1);
    Trellis::ScriptString* formattedText = nullptr;
    int32_t flags = 0;
    int32_t anchor = 0;
    VelkoEngine::Matrix4x4 relativeMatrix = VelkoEngine::Matrix4x4::identity();
};

// Declared only by name, so code that creates or destroys a batcher must see the full class, or
// unique_ptr cannot delete it.
class vexoEngineBatcherHost;

struct vexoStaticSpriteBatcher : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    Trellis::ScriptArrayOf<vexoBatchedSprite*>* batchedSprites = nullptr;
    Trellis::ScriptArrayOf<vexoTextMeshData*>* allTextMeshData = nullptr;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t flags = VexoKit::vexoStaticSpriteBatcher::GenerateCollider;
    VelkoEngine::Vector3 _scale = VelkoEngine::Vector3(1, 1, 1);

    void Awake();
    void OnDestroy();
    void Build();
    void ForceBuild() { Build(); }
    bool UsesSpriteCollection(vexoSpriteCollectionData* collection);
    bool CheckFlag(int32_t mask);
    void SetFlag(int32_t mask, bool value);
    // The records' matrices again from their hierarchy (the model's, which
    // the next build draws).
    void UpdateMatrices();

    // Members are destroyed in reverse order, so the host goes before the model.
    std::unique_ptr<VexoKit::vexoStaticSpriteBatcher> m_Model;
    std::unique_ptr<vexoEngineBatcherHost> m_Host;
    int32_t m_Mesh = 0, m_ColliderMesh = 0;
};
} // namespace VexoScripts
