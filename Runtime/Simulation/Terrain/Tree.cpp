/*
 * Writes wind values into a tree renderer's property block when the will-render message arrives.
 * Without a wind asset, the summed force for the renderer's bounds is turned into local space and
 * stored as one vector. With an asset, the trees of a level-of-detail group agree on one owner,
 * which computes the wind once per time value; the other levels copy from its block. The last
 * update time and the block-built flag are therefore read from the owner, not from the tree that
 * got the message. Destroying the component clears the mesh's block and gives the local wind back
 * to the manager.
 */
#include "Runtime/Simulation/Terrain/Tree.h"

#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/WindParameters.h"
#include "Runtime/Simulation/Wind/WindZone.h"

namespace
{
// The unchecked cast relies on the registration in InitializeClass, which binds this handler to
// the Tree class.
void TreeWillRenderHandler(Component* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}

// Accepts null, since a level of a group can have an entry without a renderer, and passes null on
// for UsesAsset to reject.
Tree* TreeOf(const Renderer* renderer)
{
    GameObject* gameObject = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->QueryComponent<Tree>() : nullptr;
}

bool UsesAsset(const Tree* tree, const TreeWindAsset& asset)
{
    return tree != nullptr && tree->GetTreeWindAsset().GetInstanceID() == asset.GetInstanceID();
}

// A missing block or a missing value counts as wind off, and so does any value other than exactly
// 1.
bool BlockWindEnabled(const PropertyBlock* block)
{
    static const ShaderPropertyID kWindEnabled("_WindEnabled");
    const float* value = block != nullptr ? block->FindFloat(kWindEnabled) : nullptr;
    return value != nullptr && *value == 1.0f;
}
} // namespace

Tree::Tree(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Tree::~Tree() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Tree, &Tree::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_TreeWindAsset, "m_TreeWindAsset");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Tree)

void Tree::InitializeClass()
{
    RegisterMessageHandler(ClassID::Tree, kOnWillRenderObject, &TreeWillRenderHandler, kMessageParameterNone);
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = QueryComponent<Renderer>();
    if (renderer == nullptr)
        return;
    bool wind = false;
    // A reference that yields no asset falls through to the wind zone path.
    if (TreeWindAsset* asset = m_TreeWindAsset)
        wind = UpdateTreeWind(*renderer, *asset);
    else
    {
        static const ShaderPropertyID kWind("_Wind");
        const AABB bounds = renderer->GetWorldAABB();
        Vector4f force = ComputeTotalWind(bounds);
        PropertyBlock& block = renderer->GetCustomProperties();
        // The block is emptied first, so what it held before does not survive beside the new
        // vector.
        block.Clear();
        // A zero force needs no rotation, so the transform is looked up only when some component
        // is set.
        if (force.x != 0.0f || force.y != 0.0f || force.z != 0.0f || force.w != 0.0f)
            if (const Transform* transform = QueryComponent<Transform>())
            {
                // The force is in world space and the shader gets it relative to the tree. Only x,
                // y and z form a direction; w is carried over unchanged.
                const Vector3f local = transform->InverseTransformDirection(Vector3f(force.x, force.y, force.z));
                force = Vector4f(local.x, local.y, local.z, force.w);
            }
        const float value[4] = {force.x, force.y, force.z, force.w};
        block.AddVector(kWind, value);
        block.ComputeHash();
    }
    // On the wind zone path the flag is still false here, so a mesh is told true only when the
    // asset's wind is enabled in its block.
    if (MeshRenderer* mesh = dynamic_cast<MeshRenderer*>(renderer))
        mesh->SetTreeProperties(wind);
}

// Returns whether the renderer's block ends up with wind enabled. The material in slot 0 decides
// for the whole renderer.
bool Tree::UpdateTreeWind(Renderer& renderer, TreeWindAsset& asset)
{
    static const ShaderPropertyID kWindQuality("_WindQuality");
    Velko::Material* material =
        renderer.GetMaterialCount() > 0 ? dynamic_cast<Velko::Material*>(InstanceIDToObject(renderer.GetMaterialInstanceID(0))) : nullptr;
    if (material == nullptr || !material->HasProperty(kWindQuality) || material->GetFloat(kWindQuality) == 0.0f)
    {
        // With the block cleared, the time goes back to -1 and the built flag to false, so once
        // wind quality is on again the next call refills the block from the start.
        m_LastWindTime = -1.0f;
        renderer.ClearCustomProperties();
        m_BlockBuilt = false;
        return false;
    }
    // One tree of a level-of-detail group owns the wind of all its levels.
    Tree* owner = this;
    Renderer* ownerRenderer = &renderer;
    LODGroup* group = renderer.GetLODGroup();
    std::vector<Renderer*> windRenderers;
    if (group != nullptr)
    {
        // The first mesh renderer in level order that uses the asset supplies the owner, so each
        // level of the group arrives at the same one whichever draws first. Later matches, and
        // billboards, still join the list for the bounds.
        bool found = false;
        for (const LOD& lod : group->GetLODs())
            for (const LODRenderer& entry : lod.renderers)
            {
                Renderer* other = entry.renderer;
                Tree* tree = TreeOf(other);
                if (!UsesAsset(tree, asset))
                    continue;
                windRenderers.push_back(other);
                if (!found && other->GetClassID() == ClassID::MeshRenderer)
                {
                    owner = tree;
                    ownerRenderer = other;
                    found = true;
                }
            }
    }
    const TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    const bool isBillboard = renderer.GetClassID() == ClassID::BillboardRenderer;
    // The first level to draw at a given time does the work for all. If two levels draw at 12.5,
    // the first finds -1, computes and stores 12.5; the second finds 12.5 and goes straight to the
    // copy below.
    if (now != owner->m_LastWindTime)
    {
        AABB bounds;
        // The list is empty without a group or when no entry matches. Otherwise the boxes of all
        // matching levels are joined, so the wind does not depend on which level asked.
        if (windRenderers.empty())
            bounds = renderer.GetWorldAABB();
        else
        {
            MinMaxAABB box;
            for (Renderer* other : windRenderers)
            {
                const AABB world = other->GetWorldAABB();
                box.Encapsulate(world.GetMin());
                box.Encapsulate(world.GetMax());
            }
            bounds = box.ToAABB();
        }
        TreeWindManager* manager = GetTreeWindManager();
        owner->m_Wind = manager != nullptr ? manager->GetWindForRenderer(owner->m_WindState, owner->m_WindHandle, bounds, &asset) : nullptr;
        // Without a wind the phase record is cleared before it is used to fill the block.
        if (owner->m_Wind == nullptr)
            ClearWindPhaseRecord(owner->m_WindState);
        // A billboard gets the reduced block only when it is its own owner. An owner with a mesh
        // needs the full block, because other mesh levels copy it whole.
        const bool reduced = isBillboard && owner == this;
        FillWindParameterBlock(ownerRenderer->GetCustomProperties(), owner->m_BlockBuilt, reduced, owner->m_Wind, owner->m_WindState);
        owner->m_BlockBuilt = true;
        owner->m_LastWindTime = now;
    }
    if (owner != this)
    {
        if (const PropertyBlock* source = ownerRenderer->GetCustomPropertiesIfAny())
        {
            // A billboard takes just the simple part of the owner's block, while a mesh takes all
            // of it.
            if (isBillboard)
            {
                PropertyBlock& block = renderer.GetCustomProperties();
                CopyWindParameterBlockToSimple(block, *source);
                block.ComputeHash();
            }
            else if (renderer.GetClassID() == ClassID::MeshRenderer)
                renderer.SetCustomProperties(*source);
        }
    }
    // Read back from this renderer's own block, so a renderer that received no values reports no
    // wind.
    return BlockWindEnabled(renderer.GetCustomPropertiesIfAny());
}

void Tree::WillDestroyComponent()
{
    if (MeshRenderer* mesh = QueryComponent<MeshRenderer>())
    {
        mesh->ClearCustomProperties();
        mesh->SetTreeProperties(false);
    }
    // The handle is released only while a manager exists. Both pointers are then nulled, so a
    // second call would not release the handle again.
    if (m_WindHandle != nullptr)
        if (TreeWindManager* manager = GetTreeWindManager())
            manager->ReleaseLocalWind(m_WindHandle);
    m_WindHandle = nullptr;
    m_Wind = nullptr;
    Super::WillDestroyComponent();
}
