// Canvases in the frame: overlay canvases drawn straight on the device after
// the cameras, camera and world canvases handed to the cameras as one-frame
// mesh renderers.
#include <limits>
#include <memory>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Interface/Canvas/Canvas.h"
#include "Runtime/Interface/Canvas/CanvasDrawing.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

namespace UI
{
namespace
{
// One sub-mesh of a canvas batch for one frame.
class CanvasMeshRenderer final : public IntermediateRenderer
{
public:
    // Keeps the mesh by instance ID and copies the property block, so the node does not depend on
    // the batch, whose blocks and mesh go away when the canvas is rebuilt.
    CanvasMeshRenderer(Mesh& mesh, int subMesh, uint16_t sequence, uint32_t sortingKey, const PropertyBlock* block)
        : m_MeshID(mesh.GetInstanceID()), m_SubMesh(subMesh), m_Sequence(sequence)
    {
        m_GlobalLayeringData = sortingKey;
        if (block != nullptr)
        {
            m_Properties = std::make_unique<PropertyBlock>(*block);
            m_Properties->ComputeHash();
        }
    }

    // The node stands for a single sub-mesh, whichever index the caller passes.
    int GetSubsetIndex(int) const override { return m_SubMesh; }
    // Gives the emission number in place of a distance, so that sub-meshes emitted later carry a
    // higher order.
    uint16_t GetDistanceSortingOrder() const override { return m_Sequence; }
    uint32_t GetCustomPropertiesHash() const override { return m_Properties != nullptr ? m_Properties->GetHash() : 0u; }
    const PropertyBlock* GetProperties() const { return m_Properties.get(); }

    // Looks the mesh up again at draw time: if it was destroyed after the node was emitted,
    // nothing is drawn. The block goes to the device before the draw that uses it.
    void Render(int subsetIndex, const ChannelAssigns& channels) override
    {
        GfxDevice* device = GetGfxDevicePtr();
        Mesh* mesh = dynamic_cast<Mesh*>(InstanceIDToObject(m_MeshID));
        if (device == nullptr || mesh == nullptr)
            return;
        if (m_Properties != nullptr)
            device->ApplyPropertyBlock(*m_Properties);
        mesh->DrawSubMesh(*device, uint32_t(subsetIndex), channels);
    }

private:
    int32_t m_MeshID;
    int m_SubMesh;
    uint16_t m_Sequence;
    std::unique_ptr<PropertyBlock> m_Properties;
};

// The value is a global shader property and stays in force until the next frame hook sets another.
void SetCanvasZTestMode(float mode)
{
    static const ShaderPropertyID kGUIZTestMode("velko_GUIZTestMode");
    GetGlobalProperties().SetFloat(kGUIZTestMode.Get(), mode);
}

// Walks the sub-meshes of a canvas with a cursor on its children: a nested
// slot draws the next child, anything else goes to `subMesh`.
template <class Child, class SubMesh> void WalkCanvasSubMeshes(const CanvasBatchMap& batches, const std::vector<Canvas*>& children, Child child, SubMesh subMesh)
{
    // Declared outside the batch loop because the children are counted across all batches. With
    // slots 0, 1, 0 in the first batch, 1 in the second and two children, the order is sub-mesh 0,
    // first child, sub-mesh 2, second child. The children must therefore be in the order of their
    // slots.
    size_t cursor = 0;
    for (const auto& entry : batches)
    {
        const CanvasBatch& batch = entry.second;
        for (int i = 0; i < batch.GetSubMeshCount(); ++i)
        {
            if (batch.nestedSlots[size_t(i)] != 0)
            {
                // A slot without a child left is passed over.
                if (cursor < children.size())
                    child(*children[cursor++]);
                continue;
            }
            subMesh(batch, i);
        }
    }
}

bool CanvasHasNoSubMesh(const CanvasBatchMap& batches)
{
    for (const auto& entry : batches)
        if (entry.second.GetSubMeshCount() > 0)
            return false;
    return true;
}
} // namespace

// Reads back what SetCanvasZTestMode stored, or 0 when nothing has been stored yet.
float GetCanvasZTestMode()
{
    static const ShaderPropertyID kGUIZTestMode("velko_GUIZTestMode");
    const auto& floats = GetGlobalProperties().GetFloats();
    auto found = floats.find(kGUIZTestMode.Get());
    return found != floats.end() ? found->second : 0.0f;
}

// Brings the batches up to date before they are read. True means that the caller must walk the
// sub-meshes and draw the children at their slots. False means that there is nothing left to do,
// and a caller that walked on would risk drawing the children twice.
template <class Child> bool Canvas::UpdateForDrawing(std::vector<Canvas*>& children, Child child)
{
    const bool any = UpdateCanvas();
    if (!any && m_Children.empty())
        return false;
    // Copied: drawing a child may not change the list being walked.
    children = m_Children;
    // Without a sub-mesh there are no slots to place the children, so they are handed over
    // directly, in list order.
    if (!CanvasHasNoSubMesh(m_Batches))
        return true;
    for (Canvas* c : children)
        child(*c);
    return false;
}

// Draws the canvas and, through the nested slots, its children by recursion, so that a child lands
// between the parent's sub-meshes that come before and after it.
void Canvas::DrawImmediate()
{
    std::vector<Canvas*> children;
    auto child = [](Canvas& c) { c.DrawImmediate(); };
    if (!UpdateForDrawing(children, child))
        return;
    WalkCanvasSubMeshes(
        m_Batches, children, child,
        [this](const CanvasBatch& batch, int i)
        {
            // Set again for each sub-mesh, so that matrices changed in between, as by a child's
            // drawing, do not carry over.
            SetOverlayMatrices();
            DrawSubMesh(batch, i);
        });
}

// Batch vertices are in the root canvas's space. The root matrix takes them to screen pixels and
// the orthographic one to clip space: on a screen 800 wide, x = 0, 400 and 800 become -1, 0 and 1.
// Both are folded into the projection, so view and world add nothing.
void Canvas::SetOverlayMatrices()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    Matrix4x4f ortho;
    ortho.SetOrtho(0, float(GetScreenManager().GetWidth()), 0, float(GetScreenManager().GetHeight()), -1000, 1000);
    MultiplyMatrices4x4(ortho, GetRootMatrix(), m_ScreenMatrix);
    device->SetProjectionMatrix(m_ScreenMatrix);
    device->SetViewMatrix(Matrix4x4f());
    device->SetWorldMatrix(Matrix4x4f());
}

// Draws one sub-mesh on the device, once for each pass whose light mode is Always. A material that
// is gone or has no usable shader skips the draw. The index must be below the batch's sub-mesh
// count.
void Canvas::DrawSubMesh(const CanvasBatch& batch, int index)
{
    GfxDevice* device = GetGfxDevicePtr();
    Velko::Material* material = dynamic_cast<Velko::Material*>(InstanceIDToObject(batch.materials[size_t(index)]));
    if (device == nullptr || material == nullptr || batch.mesh == nullptr)
        return;
    Shader* shader = material->GetShader();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    const auto& passes = runtime->GetActiveSubShader().m_Passes;
    for (int pass = 0; pass < int(passes.size()); ++pass)
    {
        if (passes[size_t(pass)]->m_LightMode != Tintwork::Pass::kLightModeAlways)
            continue;
        const Tintwork::ChannelBindings* bindings = material->SetPass(pass, GetGlobalShaderState());
        if (bindings == nullptr)
            continue;
        // Applied after SetPass, on top of the state that the pass has just set, and again for
        // each pass.
        if (const PropertyBlock* block = batch.parameterBlocks[size_t(index)].get())
            device->ApplyPropertyBlock(*block);
        ChannelAssigns channels;
        // The channels depend on the pass's own bindings, so they are worked out anew each time.
        ChannelAssignsFromBindings(*bindings, channels);
        batch.mesh->DrawSubMesh(*device, uint32_t(index), channels);
    }
}

// Joins the bounds of the batch meshes, in the root canvas's space. Entries emptied by a rebuild
// have no mesh and are passed over.
MinMaxAABB Canvas::GetOwnBounds() const
{
    MinMaxAABB bounds;
    for (const auto& entry : m_Batches)
    {
        const Mesh* mesh = entry.second.mesh;
        if (mesh == nullptr)
            continue;
        const AABB& box = mesh->GetBounds();
        bounds.Encapsulate(box.GetMin());
        bounds.Encapsulate(box.GetMax());
    }
    return bounds;
}

// Caches the union of its own bounds and those of the canvases below. The recursion also clears
// the flags of the children it refreshes. A change in a child must mark its ancestors too, as this
// function looks no further down while its own flag is clear.
const MinMaxAABB& Canvas::GetTreeBounds()
{
    if (m_BoundsDirty)
    {
        m_TreeBounds = GetOwnBounds();
        for (Canvas* child : m_Children)
        {
            const MinMaxAABB& childBounds = child->GetTreeBounds();
            // An empty child has inverted corners, which would spoil the union.
            if (childBounds.m_Min.x <= childBounds.m_Max.x)
            {
                m_TreeBounds.Encapsulate(childBounds.m_Min);
                m_TreeBounds.Encapsulate(childBounds.m_Max);
            }
        }
        m_BoundsDirty = false;
    }
    return m_TreeBounds;
}

// Emits the sub-meshes as one-frame renderers, for one camera or, when it is null, for the scene.
// `sequence` is passed by reference through children and roots, so the numbers follow the draw
// order across nested canvases.
void Canvas::EmitForCamera(Camera* camera, uint16_t& sequence)
{
    // A camera that is not active in the manager gets nothing, and the canvas is not even updated.
    if (camera != nullptr && !camera->IsAddedToManager())
        return;
    std::vector<Canvas*> children;
    auto child = [&](Canvas& c) { c.EmitForCamera(camera, sequence); };
    if (!UpdateForDrawing(children, child))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    const Matrix4x4f rootMatrix = GetRootMatrix();
    WalkCanvasSubMeshes(
        m_Batches, children, child,
        [&](const CanvasBatch& batch, int i)
        {
            ++sequence;
            EmitSubMesh(batch, rootMatrix, i, layer, camera, sequence);
        });
}

void Canvas::EmitSubMesh(const CanvasBatch& batch, const Matrix4x4f& rootMatrix, int index, int layer, Camera* camera, uint16_t sequence)
{
    if (batch.mesh == nullptr)
        return;
    // Taken from the root, so all draws of one canvas tree carry the same box. An empty tree gets
    // a box of no size at the origin.
    const MinMaxAABB& tree = GetRootCanvas()->GetTreeBounds();
    AABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (tree.m_Min.x <= tree.m_Max.x)
        box = AABB((tree.m_Min + tree.m_Max) * 0.5f, (tree.m_Max - tree.m_Min) * 0.5f);
    // The sorting comes from the nearest canvas upwards that overrides it, or else from the root.
    // If a child overrides with order 5, a grandchild without an override sorts with 5 as well,
    // whatever its own order says.
    const Canvas* sorting = this;
    while (!sorting->m_OverrideSorting && sorting->m_Parent != nullptr)
        sorting = sorting->m_Parent;
    auto node = std::make_unique<CanvasMeshRenderer>(*batch.mesh, index, sequence, CanvasSortingKey(sorting->m_SortingLayerIndex, sorting->m_SortingOrder),
                                                     batch.parameterBlocks[size_t(index)].get());
    node->Initialize(rootMatrix, box, batch.materials[size_t(index)], layer, kShadowCastingOff, false);
    // The list takes over ownership of the node.
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(std::move(node));
    else
        GetSceneFrameRenderers().Add(std::move(node));
}

// --- The manager's frame hooks ---

void CanvasManager::DrawOverlayCanvases()
{
    // The cameras have drawn before this and may have left a viewport of their own, while overlays
    // cover the whole window.
    if (GfxDevice* device = GetGfxDevicePtr())
        SetViewportFromRect(*device, GetRenderManager().GetWindowRect());
    SetCanvasZTestMode(8.0f);
    // A copy, because drawing updates the canvases and the loop must not depend on the live list.
    const std::vector<Canvas*> roots = m_Roots;
    for (Canvas* root : roots)
        if (root->GetEffectiveRenderMode() == kCanvasScreenSpaceOverlay)
            root->DrawImmediate();
}

// Hands world canvases to the scene's list through a null camera. The sequence starts at 0 and
// runs on over the roots, which are in draw order.
void CanvasManager::EmitWorldCanvases()
{
    SetCanvasZTestMode(4.0f);
    uint16_t sequence = 0;
    const std::vector<Canvas*> roots = m_Roots;
    for (Canvas* root : roots)
        if (root->GetEffectiveRenderMode() == kCanvasWorldSpace)
            root->EmitForCamera(nullptr, sequence);
}

void CanvasManager::EmitCameraCanvases()
{
    SetCanvasZTestMode(4.0f);
    uint16_t sequence = 0;
    const std::vector<Canvas*> roots = m_Roots;
    // A camera mode without a camera counts as overlay, so GetCamera gives a camera here. A null
    // one would send the canvas to the scene's list.
    for (Canvas* root : roots)
        if (root->GetEffectiveRenderMode() == kCanvasScreenSpaceCamera)
            root->EmitForCamera(root->GetCamera(), sequence);
}

// Collects for one camera the world canvases and those bound to it. Both kinds share one sequence
// in root order, and the nodes go to this camera's own list.
void CanvasManager::EmitCanvasesForCamera(Camera& camera)
{
    SetCanvasZTestMode(4.0f);
    uint16_t sequence = 0;
    const std::vector<Canvas*> roots = m_Roots;
    for (Canvas* root : roots)
    {
        const int mode = root->GetEffectiveRenderMode();
        if (mode == kCanvasWorldSpace || (mode == kCanvasScreenSpaceCamera && root->GetCamera() == &camera))
            root->EmitForCamera(&camera, sequence);
    }
}

// Calls the static script method, giving scripts the chance to act before canvases render. A
// failed lookup leaves the pointer null, so the next call searches again, and until then the call
// does nothing.
void InvokeWillRenderCanvases()
{
    // Script classes do not change once they are loaded: found once.
    static ScriptingMethodPtr s_SendWillRenderCanvases = nullptr;
    if (s_SendWillRenderCanvases == nullptr)
        s_SendWillRenderCanvases = FindScriptingMethodByNames(kEngineImageName, "VelkoEngine", "Canvas", "SendWillRenderCanvases");
    if (s_SendWillRenderCanvases == nullptr)
        return;
    ScriptingInvocation invocation(s_SendWillRenderCanvases);
    // A script exception is logged by the invocation; the frame goes on.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}
} // namespace UI
