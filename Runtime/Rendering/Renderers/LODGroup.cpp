/*
 * Keeps a level-of-detail component in step with the global set and with the scene nodes of its
 * renderers. Registering turns the component's settings into a record of the set, then writes the
 * record's index and a level mask into each claimed renderer's node; unregistering undoes both.
 * The manager index carries the state: -1 is unregistered, 0 is registered but disabled, and a
 * positive value is the group's record. Changes to the levels or the enabled flag go through
 * unregistering and registering again, while transform changes update the record in place.
 */
#include "Runtime/Rendering/Renderers/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/RendererBounds.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
constexpr int32_t kBillboardRendererClassID = 227;

void HandleLODGroupTransformChanged(Component* receiver, int, MessageData& data)
{
    if (LODGroup* group = dynamic_cast<LODGroup*>(receiver))
        group->TransformChanged(data.GetInt());
}

void SetNodeLOD(Renderer& renderer, uint16_t groupIndex, uint32_t mask)
{
    // A handle of -1 means the renderer has no scene node to write to.
    if (renderer.GetSceneHandle() == -1)
        return;
    RendererNode& node = GetRendererScene().GetNode(renderer.GetSceneHandle());
    node.lodManagerIndex = 0;
    node.lodGroupIndex = groupIndex;
    node.lodMask = mask;
}
} // namespace

LODGroupSet& GetLODGroupManager()
{
    static LODGroupSet s_Set(0);
    return s_Set;
}

void CollectLODGroupManagers(const void* camera, std::vector<LODGroupSet*>& out, int flags)
{
    // Replaces whatever the caller's list held, so the global set is at position 0, matching the
    // lodManagerIndex of 0 that SetNodeLOD writes.
    out.assign(1, &GetLODGroupManager());
    if ((flags & 1) == 0)
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->CollectTreeLODData(static_cast<const Camera*>(camera), out);
}

LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

LODGroup::~LODGroup()
{
    // Only the renderers' back pointers are cleared here; the record in the set is given up by
    // WillDestroyComponent, after which this list is already empty.
    for (Renderer* renderer : m_Renderers)
        renderer->SetLODGroup(nullptr);
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(LODGroup, &LODGroup::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", TransferMetaFlags(0x200000));
    TRANSFER(m_Size);
    TRANSFER(m_FadeMode);
    TRANSFER(m_AnimateCrossFading);
    transfer.Align();
    // Version 1 data has a fade mode in each level. The group's own mode is read before this
    // point, so the conversion can overwrite it.
    if (transfer.IsOldVersion(1))
    {
        std::vector<LODStruct50> stored;
        transfer.Transfer(stored, "m_LODs");
        ConvertStoredLODs(stored, m_LODs, m_FadeMode);
    }
    else
        TRANSFER(m_LODs);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void ConvertStoredLODs(std::vector<LODStruct50>& stored, std::vector<LOD>& levels, int32_t& fadeMode)
{
    levels.clear();
    for (LODStruct50& old : stored)
    {
        LOD level;
        level.screenRelativeHeight = old.screenRelativeHeight;
        level.fadeTransitionWidth = old.fadeTransitionWidth;
        // Moving empties the stored renderer lists but leaves the stored fade modes intact for the
        // test after the loop.
        level.renderers = std::move(old.renderers);
        levels.push_back(std::move(level));
    }
    if (!stored.empty() && stored[0].fadeMode == 1)
        fadeMode = kLODFadePercentage;
    else if (!stored.empty() && stored[0].fadeMode == 2)
        fadeMode = kLODFadeCrossFade;
}

void LODGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID::LODGroup, kOnTransformChanged, &HandleLODGroupTransformChanged, kMessageParameterInt);
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f::zero;
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::ResetDefaults()
{
    // The levels are appended, so they are the group's only ones just when the list is empty
    // beforehand, as Reset leaves it.
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD level;
        level.screenRelativeHeight = height;
        m_LODs.push_back(level);
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Surplus levels are dropped from the end of the list.
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
}

void LODGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UnregisterFromManager();
    if (IsActive())
        RegisterWithManager();
    if (m_ManagerIndex != -1)
    {
        UnregisterFromManager();
        RegisterWithManager();
    }
}

void LODGroup::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    UnregisterFromManager();
}

void LODGroup::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    UnregisterFromManager();
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    // Has to be read before unregistering, which sets the index to -1. The levels are trimmed
    // before registering again, so the record and the node masks are built from the same shortened
    // list.
    const bool registered = m_ManagerIndex != -1;
    UnregisterFromManager();
    m_LODs = lods;
    CheckConsistency();
    if (registered)
        RegisterWithManager();
}

void LODGroup::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    // The flag decides between index 0 and a record of its own, so a registered group must
    // register anew. An unregistered group just keeps the flag for its next registration.
    if (m_ManagerIndex != -1)
    {
        UnregisterFromManager();
        RegisterWithManager();
    }
}

LODGroupDesc LODGroup::MakeDesc() const
{
    LODGroupDesc desc;
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = static_cast<Transform*>(gameObject->GetTransform()))
        {
            desc.worldReferencePoint = transform->GetLocalToWorldMatrix().MultiplyPoint3(m_LocalReferencePoint);
            const Vector3f scale = transform->GetWorldScaleLossy();
            // The largest absolute axis scale counts: size 2 under scale (1, -3, 2) gives a world
            // size of 6.
            desc.worldSize = m_Size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        }
    desc.fadeMode = m_FadeMode;
    desc.animateCrossFading = m_AnimateCrossFading;
    for (const LOD& level : m_LODs)
        desc.levels.push_back({level.screenRelativeHeight, level.fadeTransitionWidth});
    // The last level counts as a billboard only if its single renderer is one; two billboards in
    // that level do not qualify. The set uses this to choose where cross-fading begins.
    if (!m_LODs.empty() && m_LODs.back().renderers.size() == 1)
    {
        Renderer* last = m_LODs.back().renderers[0].renderer.Get();
        desc.lastIsBillboard = last != nullptr && last->GetClassID() == kBillboardRendererClassID;
    }
    return desc;
}

void LODGroup::RegisterWithManager()
{
    // The index has to be stored before RegisterRenderers runs, since that writes it into the
    // scene nodes.
    m_ManagerIndex = m_Enabled ? GetLODGroupManager().AddLODGroup(MakeDesc()) : 0;
    GetLODGroupManager().SetOwner(m_ManagerIndex, this);
    RegisterRenderers();
}

void LODGroup::UnregisterFromManager()
{
    // Makes repeated calls harmless, for example deactivation followed by destruction.
    if (m_ManagerIndex == -1)
        return;
    ClearRenderers();
    if (m_ManagerIndex != 0)
    {
        LODGroupSet& set = GetLODGroupManager();
        // The last group moves into the freed index: its renderers follow.
        const int last = set.GetGroupCount() - 1;
        // The owner of the last record is looked up before the removal, which drops that record.
        // With records 1 to 4, removing 2 moves record 4 to index 2, so its owner's index and
        // nodes must change from 4 to 2. Removing the last record itself moves nothing.
        LODGroup* moved = last != m_ManagerIndex ? static_cast<LODGroup*>(set.GetOwner(last)) : nullptr;
        set.RemoveLODGroup(m_ManagerIndex);
        if (moved != nullptr)
        {
            // Must precede the loop, because GetLODInfoForRenderer reports this member as the
            // group index.
            moved->m_ManagerIndex = m_ManagerIndex;
            for (Renderer* renderer : moved->m_Renderers)
            {
                uint16_t index = 0;
                uint32_t mask = 0;
                moved->GetLODInfoForRenderer(*renderer, index, mask);
                SetNodeLOD(*renderer, index, mask);
            }
        }
    }
    m_ManagerIndex = -1;
}

void LODGroup::RegisterRenderers()
{
    for (size_t level = 0; level < m_LODs.size(); ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            Renderer* renderer = entry.renderer.Get();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            // The first group to claim a renderer keeps it, and the renderer enters the list once
            // however many levels name it.
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                SetNodeLOD(*renderer, uint16_t(m_ManagerIndex), 1u << level);
                m_Renderers.push_back(renderer);
            }
            else if (owner != this)
            {
                // The renderer stays with its earlier owner; this group neither marks its node nor
                // lists it.
                WarningStringObject(FormatString("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').", renderer->GetName(),
                                                 GetName(), owner->GetName())
                                        .c_str(),
                                    renderer->GetInstanceID());
            }
            else if (renderer->GetSceneHandle() != -1)
                GetRendererScene().GetNode(renderer->GetSceneHandle()).lodMask |= 1u << level;
        }
}

void LODGroup::ClearRenderers()
{
    for (Renderer* renderer : m_Renderers)
    {
        renderer->SetLODGroup(nullptr);
        SetNodeLOD(*renderer, 0, 0);
    }
    m_Renderers.clear();
}

void LODGroup::RemoveRendererFromList(Renderer* renderer)
{
    // The last entry fills the gap, so the order of the list is not kept. The renderer's own
    // pointer to the group is left as it is.
    auto it = std::find(m_Renderers.begin(), m_Renderers.end(), renderer);
    if (it == m_Renderers.end())
        return;
    *it = m_Renderers.back();
    m_Renderers.pop_back();
}

void LODGroup::GetLODInfoForRenderer(const Renderer& renderer, uint16_t& groupIndex, uint32_t& mask) const
{
    groupIndex = uint16_t(m_ManagerIndex < 0 ? 0 : m_ManagerIndex);
    mask = 0;
    for (size_t level = 0; level < m_LODs.size(); ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (entry.renderer.GetInstanceID() == renderer.GetInstanceID())
                mask |= 1u << level;
}

MinMaxAABB LODGroup::GetLocalBounds() const
{
    MinMaxAABB bounds;
    const GameObject* own = GetGameObjectPtr();
    const Transform* ownTransform = own != nullptr ? static_cast<const Transform*>(own->GetTransform()) : nullptr;
    Matrix4x4f worldToGroup;
    if (ownTransform != nullptr)
        worldToGroup = ownTransform->GetWorldToLocalMatrixWithInverseScale();
    for (const LOD& level : m_LODs)
        for (const LODRenderer& entry : level.renderers)
        {
            const Renderer* renderer = entry.renderer.Get();
            const GameObject* gameObject = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
            AABB box;
            if (gameObject == nullptr || !GetRendererAABBOfGameObject(*gameObject, box))
                continue;
            const Transform* rendering = renderer->GetTransformForRendering();
            // Without a rendering transform the box is taken to be in world space already;
            // otherwise it goes from the renderer's space through world space into the group's.
            Matrix4x4f toGroup = worldToGroup;
            if (rendering != nullptr)
                MultiplyMatrices4x4(worldToGroup, rendering->GetLocalToWorldMatrix(), toGroup);
            AABB inGroup;
            TransformAABBCorners(box, toGroup, inGroup);
            bounds.Encapsulate(inGroup.m_Center - inGroup.m_Extent);
            bounds.Encapsulate(inGroup.m_Center + inGroup.m_Extent);
        }
    return bounds;
}

void LODGroup::TransformChanged(int flags)
{
    // Neither an unregistered group nor a disabled one has a record to update.
    if (m_ManagerIndex <= 0)
        return;
    LODGroupSet& set = GetLODGroupManager();
    // With this bit set the whole record is rebuilt, including the switch distances that depend on
    // world size. Otherwise only the reference point is replaced and the derived distances stay.
    if ((flags & (1 << 3)) != 0)
        set.UpdateLODGroup(m_ManagerIndex, MakeDesc());
    else
        set.GetRecord(m_ManagerIndex).worldReferencePoint = MakeDesc().worldReferencePoint;
}
