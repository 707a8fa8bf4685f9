/*
 * Draws one GI system's debug texture over a finished camera together with the selected renderer's
 * bounds, and keeps the selection and the texture between frames. Each draw settles the selection
 * first, then compares the manager's version of the texture with the one held, fetches again only
 * when they differ, and draws last. A step rebuilds the candidate list from the scene mapping and
 * moves an index through it, while the renderer and system it lands on are kept by ID and key. The
 * command line only sets fields of the view; the selecting waits for a draw.
 */
#include "Runtime/Rendering/GI/GIDebugView.h"

#include <cstdlib>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Rendering/GI/GIDebugDrawing.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
constinit StaticGlobal<GIDebugView> s_GIDebugView("GIDebugView", kMemGI);
const int s_GIDebugViewRegistered = s_GIDebugView.Register(kStaticGlobalCreateOnInitialize);

struct GIDebugCandidate
{
    // Null when the record's reference does not resolve; such an entry still takes up a step.
    Object* renderer = nullptr;
    GIKey systemGuid;
};

// Every renderer record of the mapping, a terrain split into chunks once
// (its first chunk system's first record).
void CollectCandidates(const GISceneMapping& mapping, std::vector<GIDebugCandidate>& out)
{
    for (size_t r = 0; r < mapping.m_Renderers.size(); ++r)
    {
        const GIRendererInformation& record = mapping.m_Renderers[r];
        // Without a valid system there is no hash to select by, and the lookup below would index
        // out of range.
        if (record.systemId < 0 || size_t(record.systemId) >= mapping.m_Systems.size())
            continue;
        Object* renderer = record.renderer.Get();
        int firstSystem = 0, nx = 0, ny = 0;
        // The last test compares addresses, so `record` has to stay a reference into the mapping;
        // a copy would drop the chunked terrains altogether.
        if (renderer != nullptr && renderer->GetClassID() == ClassID::Terrain &&
            mapping.FindTerrainChunks(renderer->GetInstanceID(), firstSystem, nx, ny) &&
            mapping.GetRendererOfSystem(firstSystem) != &record)
            continue;
        out.push_back({renderer, ToGIKey(mapping.m_Systems[size_t(record.systemId)].inputSystemHash)});
    }
}
} // namespace

bool IsGIDebugViewPresent()
{
    return s_GIDebugView.Get() != nullptr;
}

GIDebugView& GetGIDebugView()
{
    return *s_GIDebugView;
}

Texture2D* GIDebugView::GetTexture() const
{
    // `m_Texture` is compared here and not dereferenced, so it may dangle.
    return m_TextureID != 0 && Object::IDToPointer(m_TextureID) == m_Texture ? m_Texture : nullptr;
}

void GIDebugView::ReleaseTexture()
{
    if (Texture2D* texture = GetTexture())
        DestroyObjectWithChecks(texture, true);
    m_Texture = nullptr;
    m_TextureID = 0;
    // The next draw then fetches again as soon as the manager reports anything but a default key.
    m_TextureHash = GIKey();
}

void GIDebugView::SelectNext(int32_t step)
{
    const GISceneMapping* mapping = GetSceneGIMapping();
    std::vector<GIDebugCandidate> candidates;
    if (mapping != nullptr)
        CollectCandidates(*mapping, candidates);
    const int32_t n = int32_t(candidates.size());
    if (n == 0)
        return;
    // Reducing `step` first keeps the sum small for large steps. The remainder keeps the sign of
    // its left side, hence the correction below: with five candidates, index 1 and step -3, this
    // gives -2, which becomes 3.
    int32_t index = (m_SelectionIndex + step % n) % n;
    if (index < 0)
        index += n;
    index = index > n - 1 ? n - 1 : index;
    m_SelectionIndex = index;
    const GIDebugCandidate& chosen = candidates[size_t(index)];
    // For an unresolved renderer the index has moved but the old renderer and key stay, so the
    // next step gets past the entry.
    if (chosen.renderer != nullptr)
    {
        m_SelectedRenderer = chosen.renderer->GetInstanceID();
        m_SystemGuid = chosen.systemGuid;
    }
}

void GIDebugView::Draw(Camera& camera)
{
    GIRuntimeManager* manager = GetGIRuntimeManager();
    GfxDevice* device = GetGfxDevicePtr();
    if (!IsWorldPlaying() || manager == nullptr || device == nullptr)
        return;
    if (m_SelectPending)
    {
        m_SelectPending = false;
        SelectNext(0);
    }
    if (m_Cycling && !m_Paused)
    {
        const double now = GetMonotonicTimeSeconds();
        // The next time counts from now and not from the missed one, so a long gap costs one step
        // and no burst of them.
        if (now > m_NextCycleTime)
        {
            m_NextCycleTime = now + double(m_CycleInterval);
            SelectNext(1);
        }
    }
    Object* renderer = m_SelectedRenderer != 0 ? Object::IDToPointer(m_SelectedRenderer) : nullptr;
    if (renderer == nullptr)
        return;
    // Asking on each draw catches a new system or kind as well as a changed texture.
    const GIKey version = manager->GetGIDebugTextureVersion(m_SystemGuid, m_TextureKind);
    if (version != m_TextureHash)
    {
        ReleaseTexture();
        m_Texture = manager->GetGIDebugTexture(m_SystemGuid, m_TextureKind);
        m_TextureID = m_Texture != nullptr ? m_Texture->GetInstanceID() : 0;
        // Kept even when no texture came back, so the fetch is not repeated until the version
        // changes.
        m_TextureHash = version;
    }
    Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return;
    // Remembered so that the view's filter applies to this overlay alone.
    const int32_t filterMode = texture->GetSettings().m_FilterMode;
    texture->SetFilterMode(m_FilterMode);
    {
        // The bounds in the camera's view of the scene.
        DeviceMVPMatricesState saved(*device);
        device->SetViewMatrix(camera.GetWorldToCameraMatrix());
        device->SetProjectionMatrix(camera.GetProjectionMatrix());
        if (MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
            DrawGIDebugBounds(meshRenderer->GetWorldAABB());
        else if (renderer->GetClassID() == ClassID::Terrain)
            if (ITerrainManager* terrains = GetITerrainManager())
                DrawGIDebugBounds(terrains->GetTerrainBoundsForGI(reinterpret_cast<Terrain*>(renderer)));
    }
    DrawGIDebugView(texture, 1, renderer, m_TextureKind, 1.0f);
    texture->SetFilterMode(filterMode);
}

void DrawGIDebugViewAfterCamera(Camera& camera)
{
    if (IsGIDebugViewPresent())
        GetGIDebugView().Draw(camera);
}

void ApplyGIDebugViewCommandLine()
{
    if (!IsGIDebugViewPresent())
        return;
    const std::string kind = GetFirstCommandLineValue("gi-debug-view");
    // Without a kind the cycle option is not read either.
    if (kind.empty())
        return;
    GIDebugView& view = GetGIDebugView();
    view.SetTextureKind(std::atoi(kind.c_str()));
    view.SelectFirstWhenDrawn();
    const std::string cycle = GetFirstCommandLineValue("gi-debug-cycle");
    if (!cycle.empty())
        view.SetCycling(true, float(std::atof(cycle.c_str())));
}
