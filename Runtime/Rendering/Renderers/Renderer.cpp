/*
 * Moves a renderer in and out of the renderer scene and keeps its scene node current.
 * SetVisibleInScene weighs ShouldBeInScene against m_SceneHandle, where -1 means outside the
 * scene. Leaving happens at once, while entering goes through a static pending list that
 * ProcessPendingRendererUpdates walks before drawing; UpdateRenderer then adds the node and fills
 * it. Bounds and layer changes reach the node directly when there is one and otherwise wait for
 * that fill. Material slots, subset indices, sorting keys and the renderer's own property block
 * are managed here too.
 */
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Hooks/IParticleSystem.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"

namespace
{
// The sentinel of the pending list: renderers linked at the front.
PendingRendererNode& PendingListHead()
{
    static PendingRendererNode s_Head;
    // An empty list is a sentinel linked to itself, which is what the loops below test for, so the
    // head has to be set up before its first use.
    if (s_Head.next == nullptr)
        s_Head.MakeSentinel();
    return s_Head;
}

// Bit of the supported-messages mask: "OnWillRenderObject".
constexpr uint32_t kWillRenderMessageBit = 1u << 4;

Transform* s_IdentityTransform = nullptr;

// Static batches without a root draw in world space, through a hidden game
// object made on first need (so a world without static batches holds none).
Transform* GetIdentityTransform()
{
    if (s_IdentityTransform != nullptr)
        return s_IdentityTransform;
    GameObject* holder = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    Transform* transform = static_cast<Transform*>(Object::Produce(ClassID::Transform));
    // Nothing is cached when either object could not be made, so the next call tries again and the
    // caller gets null for now.
    if (holder == nullptr || transform == nullptr)
        return nullptr;
    holder->Reset();
    transform->Reset();
    holder->AddComponentInternal(transform);
    holder->SetHideFlags(61);
    s_IdentityTransform = transform;
    return s_IdentityTransform;
}

void HandleRendererTransformChanged(Component* receiver, int, MessageData&)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(receiver))
        renderer->TransformChanged();
}

void HandleRendererLayersChanged(Component* receiver, int, MessageData&)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(receiver))
        renderer->LayerChanged();
}
} // namespace

Renderer::Renderer(uint8_t rendererType, MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(rendererType)
{
    // The pending walk gets from a list node back to its renderer through this pointer.
    m_PendingNode.owner = this;
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
    m_Materials.resize(0);
}

uint32_t Renderer::GetCustomPropertiesHash() const
{
    return m_CustomProperties != nullptr ? m_CustomProperties->GetHash() : 0u;
}

PropertyBlock& Renderer::GetCustomProperties()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = std::make_unique<PropertyBlock>();
    return *m_CustomProperties;
}

void Renderer::SetCustomProperties(const PropertyBlock& source)
{
    PropertyBlock& block = GetCustomProperties();
    // A caller may pass the very block that GetCustomProperties returned, after editing it in
    // place. The copy is then skipped and just the hash is renewed.
    if (&block != &source)
        block = source;
    block.ComputeHash();
}

void Renderer::ClearCustomProperties()
{
    m_CustomProperties.reset();
}

Renderer::~Renderer()
{
    // The material's event list and the pending list hold raw pointers to this renderer, so both
    // links are cut before its memory goes away.
    ForgetOwnMaterial();
    m_PendingNode.Unlink();
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRendererFromList(this);
    // Deleted without deactivation (a failed load): leave the scene quietly.
    if (m_SceneHandle != -1)
        GetRendererScene().RemoveRenderer(m_SceneHandle);
}

VELKO_IMPLEMENT_CLASS_FULL(Renderer, nullptr, true, &Renderer::InitializeClass, nullptr, &Renderer::CleanupClass)

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Align();
    TRANSFER(m_CastShadows);
    TRANSFER(m_ReceiveShadows);
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", TransferMetaFlags(0xA00001));
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", TransferMetaFlags(0xA00001));
    TRANSFER(m_Materials);
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", TransferMetaFlags(1));
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", TransferMetaFlags(1));
    // The stored form is a bool, true for usage 1 alone. The member is written back when reading
    // or remapping, so saving a renderer leaves its usage value as it was.
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    transfer.Align();
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_LightProbeUsage = useLightProbes ? 1 : 0;
    TRANSFER(m_ReflectionProbeUsage);
    TRANSFER(m_ProbeAnchor);
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", TransferMetaFlags(1));
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", TransferMetaFlags(1));
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::InitializeClass()
{
    RegisterMessageHandler(ClassID::Renderer, kOnTransformChanged, &HandleRendererTransformChanged, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Renderer, kOnLayersChanged, &HandleRendererLayersChanged, kMessageParameterNone);
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    // Drops the cached pointer without deleting the object, so a later GetIdentityTransform makes
    // a new holder.
    s_IdentityTransform = nullptr;
}

void Renderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
}

void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Passing the current flag back in changes no setting; it makes SetVisibleInScene compare the
    // loaded enabled state with the actual scene membership.
    if ((mode & 1) == 0)
        SetVisibleInScene(m_VisibleInScene != 0);
    if ((mode & 13) != 0)
    {
        TagManager* tags = GetTagManagerPtr();
        // The layer index is not serialized. It is derived from the stored layer ID through the
        // tag manager, and falls back to 0 without one.
        m_SortingLayer = tags != nullptr ? uint16_t(tags->SortingLayerIDToIndex(uint32_t(m_SortingLayerID))) : 0;
    }
    // An active renderer is queued even if it is disabled or already in the scene: UpdateRenderer
    // decides on membership, and for one that stays it refreshes the node with the loaded values.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        LinkPending();
    else
        m_PendingNode.Unlink();
    RebuildGlobalLayeringData();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may hold a subset list whose length differs from the material list, and
    // GetSubsetIndex indexes it by material slot.
    SyncSubsetIndicesToMaterials();
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    // Unlinking comes after the removal, because the invisible notifications sent from there can
    // run code that queues this renderer again.
    m_PendingNode.Unlink();
}

void Renderer::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    RemoveFromScene();
    m_PendingNode.Unlink();
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    Super::SupportedMessagesDidChange(mask);
    // The node caches this bit while the renderer is in the scene. Outside it nothing is lost, as
    // RefreshSceneNode reads the mask again on entry.
    if (m_SceneHandle != -1)
        GetRendererScene().GetNode(m_SceneHandle).needsWillRenderCallback = (mask & kWillRenderMessageBit) != 0 ? 1 : 0;
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kObjectBecameVisible);
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(kOnBecameVisible);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(kOnBecameInvisible);
    InvokeEvent(kObjectBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

int Renderer::GetSubsetIndex(int slot) const
{
    // Without a subset list, slot n draws subset n. With the list {4, 5}, slot 1 draws subset 5.
    return m_SubsetIndices.empty() ? slot : int(m_SubsetIndices[size_t(slot)]);
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    // The matrix is recomputed only when flagged and when there is a transform; otherwise the
    // previous matrix stays in use. The world box is derived last since it needs both the matrix
    // and the local box.
    if (m_TransformDirty && transform != nullptr)
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (m_BoundsDirty)
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = TransformedAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

void Renderer::SetLocalAABB(const AABB& bounds)
{
    m_TransformInfo.localAABB = bounds;
    // The dirty flag makes UpdateTransformInfo call UpdateLocalAABB. The base version does
    // nothing, so the box set here stands, while a subclass that overrides it may replace the box.
    BoundsChanged();
}

void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        // The node must exist before it is filled: RefreshSceneNode returns at once while the
        // handle is -1.
        AddToScene();
        RefreshSceneNode();
    }
    else
        RemoveFromScene();
}

void Renderer::AddToScene()
{
    if (m_SceneHandle == -1)
        m_SceneHandle = GetRendererScene().AddRenderer(this);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    // The handle is cleared before the notification, so code that runs in response sees the
    // renderer outside the scene, and a nested call to this method returns early.
    m_SceneHandle = -1;
    if (IsVisible())
        RendererBecameInvisible();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    // The visibility flag is unchanged; the call just re-evaluates membership, so disabling
    // removes the node now and enabling queues the renderer.
    SetVisibleInScene(m_VisibleInScene != 0);
}

bool Renderer::ShouldBeInScene() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && m_VisibleInScene && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Renderer::SetVisibleInScene(bool visible)
{
    m_VisibleInScene = visible ? 1 : 0;
    const bool want = ShouldBeInScene();
    const bool have = m_SceneHandle != -1;
    // A renderer that was queued and then switched off before the walk also returns here, still
    // linked. UpdateRenderer asks ShouldBeInScene again and leaves it out.
    if (want == have)
        return;
    if (have)
    {
        RemoveFromScene();
        m_PendingNode.Unlink();
        InvokeEvent(kObjectBecameInvisible);
    }
    else
        LinkPending();
}

void Renderer::LinkPending()
{
    // A renderer already queued keeps its place instead of moving to the front.
    if (m_PendingNode.IsLinked())
        return;
    m_PendingNode.InsertAfter(PendingListHead());
}

void Renderer::SetPendingUpdate(bool pending)
{
    if (pending)
        LinkPending();
    else
        m_PendingNode.Unlink();
}

namespace
{
// Moves every node of `from`, in order, to the front of `to`.
void SplicePending(PendingRendererNode& from, PendingRendererNode& to)
{
    while (from.next != &from)
    {
        // Taking from the back and inserting at the front keeps the order: moving A, B onto C
        // gives B, C and then A, B, C. The loop ends because InsertAfter takes the node out of its
        // old list.
        PendingRendererNode* node = from.prev;
        node->InsertAfter(to);
    }
}
} // namespace

void Renderer::UnlinkPendingRendererList()
{
    // Renderers queued while the list is walked run in the same walk, once
    // each: one that queues itself again (a trail keeping its history) waits
    // for the next walk.
    static uint32_t s_Walk = 0;
    // The first walk is number 1 and m_PendingWalk starts at 0, so a new renderer does not look as
    // if it had been updated.
    const uint32_t walk = ++s_Walk;
    PendingRendererNode& head = PendingListHead();
    // Both sentinels live on the stack, so their lists must be empty on return. The loops drain
    // the first and the final splice drains the second.
    PendingRendererNode walking, again;
    walking.MakeSentinel();
    again.MakeSentinel();
    while (head.next != &head)
    {
        SplicePending(head, walking);
        while (walking.next != &walking)
        {
            PendingRendererNode* node = walking.next;
            Renderer* renderer = node->owner;
            if (renderer->m_PendingWalk == walk)
            {
                // Appending at the tail keeps the repeated renderers in the order they came up.
                node->InsertAfter(*again.prev);
                continue;
            }
            // The node is unlinked and stamped before the update. Were it still linked, a
            // LinkPending from inside UpdateRenderer would return early and the request would be
            // lost. Example: B and A are queued and B queues itself while updating. A runs next,
            // then B is met again with the current walk number, goes to the second list and ends
            // up back in the pending list.
            node->Unlink();
            renderer->m_PendingWalk = walk;
            renderer->UpdateRenderer();
        }
    }
    SplicePending(again, head);
}

void Renderer::BoundsChanged()
{
    m_BoundsDirty = 1;
    // Outside the scene the flag is enough, as entry sends the world bounds to the new node.
    if (m_SceneHandle != -1)
        GetRendererScene().MarkBoundsDirty(m_SceneHandle);
}

void Renderer::TransformChanged()
{
    m_TransformDirty = 1;
    // A new matrix moves the world box even if the local box is the same.
    BoundsChanged();
}

void Renderer::LayerChanged()
{
    if (m_SceneHandle != -1)
        GetRendererScene().GetNode(m_SceneHandle).layer = GetLayer();
}

void Renderer::SetMaterialCount(int count)
{
    if (count == GetMaterialCount())
        return;
    // Expects a count of zero or more. Added slots start empty, and a static batch's subset list
    // must follow the new length before anything reads it by slot.
    m_Materials.resize(size_t(count));
    SyncSubsetIndicesToMaterials();
    BoundsChanged();
}

Velko::Material* Renderer::FindMaterialInstance(int index, bool allowedOutsidePlay)
{
    if (index < 0)
        return nullptr;
    // An index past the end counts as an empty slot here, so the list is not grown unless a new
    // instance has to be stored.
    Velko::Material* material = index < GetMaterialCount() ? m_Materials[size_t(index)] : nullptr;
    // Once the renderer has its own copy, that copy is the answer.
    if (material != nullptr && material->GetOwnerRendererID() == GetInstanceID())
    {
        if (index == 0)
            KeepOwnMaterial(material);
        return material;
    }
    Velko::Material* instance = Velko::Material::GetInstanceForRenderer(material, this, allowedOutsidePlay ? 1 : 0);
    if (instance != nullptr && instance != material)
    {
        // Asking for index 2 with one material grows the list to three and leaves slot 1 empty.
        if (index >= GetMaterialCount())
            SetMaterialCount(index + 1);
        m_Materials[size_t(index)].SetInstanceID(instance->GetInstanceID());
    }
    // Only a copy that names this renderer as its owner is kept at hand; any other result is
    // returned without being cached.
    if (index == 0 && instance != nullptr && instance->GetOwnerRendererID() == GetInstanceID())
        KeepOwnMaterial(instance);
    return instance;
}

void Renderer::KeepOwnMaterial(Velko::Material* material)
{
    if (material == m_OwnMaterial)
        return;
    // The previous material's event is removed first, so at most one material holds a callback to
    // this renderer.
    ForgetOwnMaterial();
    material->AddEvent(&Renderer::OwnMaterialEvent, this);
    m_OwnMaterial = material;
    // GetMaterialInstance compares this ID with slot 0. Once another material is assigned there,
    // the IDs differ and the kept pointer is no longer used.
    m_OwnMaterialID = material->GetInstanceID();
}

void Renderer::ForgetOwnMaterial()
{
    if (m_OwnMaterial == nullptr)
        return;
    m_OwnMaterial->RemoveEvent(&Renderer::OwnMaterialEvent, this);
    m_OwnMaterial = nullptr;
    m_OwnMaterialID = 0;
}

void Renderer::OwnMaterialEvent(void* userData, Object* sender, int eventCode)
{
    Renderer* renderer = static_cast<Renderer*>(userData);
    if (eventCode != kObjectWillBeDestroyed || sender != renderer->m_OwnMaterial)
        return;
    // The material frees its event list itself.
    renderer->m_OwnMaterial = nullptr;
    renderer->m_OwnMaterialID = 0;
}

void Renderer::SetSubsetIndex(int index, int value)
{
    // The first call writes out the implied mapping before changing it: with three materials,
    // index 1 and value 7 give {0, 7, 2}. A filled list also makes IsStaticBatched true, which
    // switches the transform used for rendering.
    if (m_SubsetIndices.empty())
        for (int i = 0; i < GetMaterialCount(); ++i)
            m_SubsetIndices.push_back(uint32_t(i));
    if (index >= 0 && index < int(m_SubsetIndices.size()))
        m_SubsetIndices[size_t(index)] = uint32_t(value);
    BoundsChanged();
}

void Renderer::SyncSubsetIndicesToMaterials()
{
    // An empty list means the renderer is not batched and must stay empty.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    // Added entries map to their own slot: {4, 5} grown to four materials becomes {4, 5, 2, 3},
    // and shrunk to one it becomes {4}.
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // Swapping with a temporary releases the storage, which clear() would keep. From here on the
    // game object's own transform is used again.
    std::vector<uint32_t>().swap(m_SubsetIndices);
    BoundsChanged();
}

Transform* Renderer::GetTransformForRendering() const
{
    if (IsStaticBatched())
    {
        if (Transform* root = m_StaticBatchRoot.Get())
            return root;
        return GetIdentityTransform();
    }
    GameObject* gameObject = GetGameObjectPtr();
    // The result can be null, for a renderer without a game object or a batch whose identity
    // transform could not be made, so callers have to check it.
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransform()) : nullptr;
}

void Renderer::SetSortingLayerID(int32_t id)
{
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayer = tags != nullptr ? uint16_t(tags->SortingLayerIDToIndex(uint32_t(id))) : 0;
    RebuildGlobalLayeringData();
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    const TagManager* tags = GetTagManagerPtr();
    SetSortingLayerID(tags != nullptr && !name.empty() ? int32_t(tags->SortingLayerNameToID(name)) : 0);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RebuildGlobalLayeringData();
}

void Renderer::RebuildGlobalLayeringData()
{
    // Packs both sorting values into one key that sorts by plain unsigned comparison, layer first
    // and order second. Flipping or adding 0x8000 moves signed 16-bit values into unsigned order,
    // so -1 lands just below 0. Layer 0 with order 0 gives 0x80008000, order -1 gives 0x80007FFF,
    // and layer 1 with order -5 gives 0x80017FFB.
    const uint32_t layer = uint32_t(uint16_t(m_SortingLayer) ^ 0x8000u);
    const uint32_t order = uint32_t(int32_t(m_SortingOrder) + 0x8000) & 0xFFFFu;
    m_GlobalLayeringData = (layer << 16) | order;
}

void Renderer::RefreshSceneNode()
{
    if (m_SceneHandle == -1)
        return;
    RendererScene& scene = GetRendererScene();
    scene.SetBounds(m_SceneHandle, GetWorldAABB());
    RendererNode& node = scene.GetNode(m_SceneHandle);
    // The bounds were written just above, so a mark left by an earlier BoundsChanged no longer
    // applies.
    node.boundsDirty = 0;
    GameObject* gameObject = GetGameObjectPtr();
    node.needsWillRenderCallback = gameObject != nullptr && (gameObject->GetSupportedMessages() & kWillRenderMessageBit) != 0 ? 1 : 0;
    node.layer = GetLayer();
    // The LOD fields are zeroed first, so a renderer that has left its group does not keep the old
    // group's index and mask.
    node.lodManagerIndex = 0;
    node.lodGroupIndex = 0;
    node.lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODInfoForRenderer(*this, node.lodGroupIndex, node.lodMask);
}

void ProcessPendingRendererUpdates()
{
    // The frame's particles are finished before anything is drawn.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncAndFinish();
    Renderer::UnlinkPendingRendererList();
}
