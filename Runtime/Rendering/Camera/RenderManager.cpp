/*
 * Keeps the enabled cameras sorted by depth and renders them once a frame: texture cameras, then
 * reflection probes, then screen cameras. While a list is walked, additions and removals are only
 * queued, and ProcessPendingCameraChanges applies them once the walk is over. One global manager
 * is shared with the device and the temporary render textures through callbacks that ask it for
 * the current camera or window. It also keeps the objects queued for drawing and the linked list
 * of scripts called after a camera's scene.
 */
#include "Runtime/Rendering/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/RenderTexturePool.h"

namespace
{
RenderManager* s_RenderManager = nullptr;

void Erase(std::vector<Camera*>& list, Camera* camera)
{
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}

// What a bound back buffer is viewed through: the camera being rendered, else the window.
bool BackBufferViewport(RectInt& viewport)
{
    if (s_RenderManager == nullptr)
        return false;
    const Camera* camera = s_RenderManager->GetCurrentCamera();
    // A camera can be current without being rendered, so both are tested before its rect is used.
    viewport = camera != nullptr && camera->GetIsRendering() ? camera->GetPixelRectInt() : RectfToRectInt(s_RenderManager->GetWindowRect());
    return true;
}

// The device's window at its new size.
void SetWindowFromDevice(int width, int height)
{
    if (s_RenderManager != nullptr)
        s_RenderManager->SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
}

// A camera-sized temporary render texture takes the size of the camera being
// rendered; there is none outside a render.
bool RenderingCameraPixelSize(int& width, int& height)
{
    const Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr || !camera->GetIsRendering())
        return false;
    const RectInt rect = camera->GetPixelRectInt();
    width = rect.width;
    height = rect.height;
    return true;
}
} // namespace

RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

void CreateRenderManager()
{
    // A second call keeps the existing manager and its lists, and just sets the callbacks again.
    if (s_RenderManager == nullptr)
        s_RenderManager = new RenderManager();
    SetBackBufferViewportSource(&BackBufferViewport);
    SetDeviceWindowSizeHandler(&SetWindowFromDevice);
    g_TemporaryCameraSize.Fill(&RenderingCameraPixelSize);
}

void DestroyRenderManager()
{
    // The callbacks are taken away before the manager they read is deleted.
    SetBackBufferViewportSource(nullptr);
    SetDeviceWindowSizeHandler(nullptr);
    g_TemporaryCameraSize.Fill(nullptr);
    delete s_RenderManager;
    s_RenderManager = nullptr;
}

void RenderManager::AddCamera(Camera* camera)
{
    if (m_InsideRendering)
    {
        // The newer request wins: a removal queued earlier in this walk is dropped. Queuing a
        // camera twice does no harm, since the later AddCamera calls take it out of the lists
        // before inserting it.
        Erase(m_PendingRemovals, camera);
        m_PendingAdditions.push_back(camera);
        return;
    }
    Erase(m_PendingAdditions, camera);
    Erase(m_PendingRemovals, camera);
    Erase(m_ScreenCameras, camera);
    Erase(m_TextureCameras, camera);
    std::vector<Camera*>& list = camera->HasTargetTexture() ? m_TextureCameras : m_ScreenCameras;
    // Inserting before the first greater depth keeps cameras of equal depth in the order they were
    // added: with depths 0, 1, 2, another 1 goes just before the 2. Depth and target are read only
    // here, so a change to either reorders the lists only when the camera is added again.
    auto at = std::find_if(list.begin(), list.end(), [&](Camera* other) { return other->GetDepth() > camera->GetDepth(); });
    list.insert(at, camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    Erase(m_PendingAdditions, camera);
    Erase(m_PendingRemovals, camera);
    // The lists stay untouched during a walk because RenderCameraList goes through them by index;
    // erasing an entry would make it skip a camera.
    if (m_InsideRendering)
        m_PendingRemovals.push_back(camera);
    else
    {
        Erase(m_ScreenCameras, camera);
        Erase(m_TextureCameras, camera);
    }
    // During a walk the removed camera is still listed, so skip it.
    if (m_CurrentCamera == camera)
    {
        auto next = std::find_if(m_ScreenCameras.begin(), m_ScreenCameras.end(), [&](Camera* other) { return other != camera; });
        m_CurrentCamera = next != m_ScreenCameras.end() ? *next : nullptr;
    }
}

void RenderManager::ProcessPendingCameraChanges()
{
    // Cleared first, or the calls below would queue the same changes again.
    m_InsideRendering = false;
    std::vector<Camera*> removals;
    // Each queue is swapped into a local vector because RemoveCamera and AddCamera erase from the
    // member queues, which would invalidate the loop's iterators.
    removals.swap(m_PendingRemovals);
    for (Camera* camera : removals)
        RemoveCamera(camera);
    std::vector<Camera*> additions;
    additions.swap(m_PendingAdditions);
    for (Camera* camera : additions)
        AddCamera(camera);
}

void RenderManager::RenderCameraList(std::vector<Camera*>& cameras, bool screen)
{
    // This stays set on return, so changes asked for after the walk are still queued until the
    // caller runs ProcessPendingCameraChanges.
    m_InsideRendering = true;
    // A walk started from inside another (a camera's script) takes a record
    // of its own.
    std::unique_ptr<CullResults> kept = std::move(m_CullResults);
    // The member is empty on the first walk and also inside a nested one, since the outer walk has
    // moved the record out.
    if (kept == nullptr)
        kept = std::make_unique<CullResults>();
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        Camera* camera = cameras[i];
        // Removed during this walk (disabled or destroyed by an earlier camera's scripts).
        if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), camera) != m_PendingRemovals.end())
            continue;
        // Only cameras of display 0 are drawn in the screen walk.
        if (screen && camera->GetTargetDisplay() != 0)
            continue;
        m_CurrentCamera = camera;
        CullResults& results = *kept;
        results.Reset();
        if (camera->GetEnabled() && camera->ShouldRenderStereo())
            camera->RenderStereo(kRenderFlagSetRenderTarget);
        else if (camera->GetEnabled())
        {
            camera->Cull(results);
            // Asked again because the camera may have been disabled during its own culling.
            if (camera->GetEnabled())
                camera->Render(results);
        }
        if (screen)
            GetRendererScene().ApplyPendingRemovals();
    }
    // What the last camera culled points at renderers that may go away.
    kept->Reset();
    // If a nested walk left its record in the member, this assignment frees it and puts the outer
    // one back.
    m_CullResults = std::move(kept);
}

void RenderManager::RenderTextureCameras()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
        m_CurrentViewport = device->GetViewport();
    // The walk's flag stays set through the probe update below, so camera changes made there wait
    // as well.
    RenderCameraList(m_TextureCameras, false);
    // Realtime probes see what the texture cameras drew; the screen sees them.
    if (ReflectionProbeManager* probes = GetReflectionProbeManagerPtr())
        probes->Update();
    // Each texture camera (and probe face) left its own target's viewport.
    if (device != nullptr)
        device->SetViewport(m_CurrentViewport);
    ProcessPendingCameraChanges();
}

void RenderManager::RenderScreenCameras()
{
    RenderCameraList(m_ScreenCameras, true);
    ProcessPendingCameraChanges();
}

void RenderManager::RenderCameras()
{
    // Renderer updates are taken in before the first camera culls. Camera changes queued by the
    // texture half are applied at its end, so a screen camera added there is already drawn in this
    // frame's second half.
    ProcessPendingRendererUpdates();
    RenderTextureCameras();
    RenderScreenCameras();
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (Camera* camera : m_ScreenCameras)
        camera->ResetAspectIfImplicit();
}

void RenderManager::AddQueuedRenderObject(RenderQueueCallback* object, int queue)
{
    // The map holds a plain pointer and does not own the object, which must be removed before it
    // is destroyed.
    m_QueuedRenderObjects.emplace(queue, object);
}

void RenderManager::RemoveQueuedRenderObject(RenderQueueCallback* object)
{
    // The whole map is searched, so an object queued at several positions loses all of them.
    for (auto it = m_QueuedRenderObjects.begin(); it != m_QueuedRenderObjects.end();)
        it = it->second == object ? m_QueuedRenderObjects.erase(it) : std::next(it);
}

namespace
{
Hook<void(Behaviour& script)> s_RenderObjectCall("RenderManager.renderObjectCall");
} // namespace

RenderManager::RenderManager()
{
    m_RenderObjectScripts.previous = m_RenderObjectScripts.next = &m_RenderObjectScripts;
}

RenderManager::~RenderManager()
{
    // The nodes belong to the scripts and can outlive the manager, so each is unlinked rather than
    // left pointing at a destroyed head.
    while (m_RenderObjectScripts.next != &m_RenderObjectScripts)
        m_RenderObjectScripts.next->RemoveFromList();
    m_RenderObjectScripts.previous = m_RenderObjectScripts.next = nullptr;
}

namespace
{
void LinkRenderObjectNodeAtEnd(BehaviourListNode& head, BehaviourListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    // The old last node must be linked before head.previous is overwritten, as that is the only
    // way to reach it here.
    head.previous->next = &node;
    head.previous = &node;
}
} // namespace

void RenderManager::AddRenderObjectCallback(BehaviourListNode& node)
{
    // Unlinking first means that a node already in the list moves to the end instead of being
    // linked twice.
    node.RemoveFromList();
    LinkRenderObjectNodeAtEnd(m_RenderObjectScripts, node);
}

void RenderManager::RemoveRenderObjectCallback(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void RenderManager::InvokeRenderObjectCallbacks()
{
    // The empty test is needed by the splice below: with an empty list, pending.next would be the
    // head itself, and the walk would take it for a script's node.
    if (!s_RenderObjectCall || m_RenderObjectScripts.next == &m_RenderObjectScripts)
        return;
    // The walk takes the list aside and puts each node back before its call,
    // so scripts joining or leaving from a call do not disturb it.
    BehaviourListNode pending;
    pending.next = m_RenderObjectScripts.next;
    pending.previous = m_RenderObjectScripts.previous;
    pending.next->previous = &pending;
    pending.previous->next = &pending;
    m_RenderObjectScripts.next = m_RenderObjectScripts.previous = &m_RenderObjectScripts;
    while (pending.next != &pending)
    {
        BehaviourListNode& node = *pending.next;
        // With scripts A, B and C, if A's call removes C and adds D, C leaves the pending list
        // uncalled and D joins the real one. B is called next, the list ends as A, D, B, and D
        // gets its first call in the next round.
        node.RemoveFromList();
        LinkRenderObjectNodeAtEnd(m_RenderObjectScripts, node);
        s_RenderObjectCall(*node.owner);
    }
    pending.previous = pending.next = nullptr;
}

void RenderManager::SetRenderObjectCall(void (*call)(Behaviour& script))
{
    s_RenderObjectCall.Fill(call);
}
