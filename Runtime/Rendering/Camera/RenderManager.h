#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Rect.h"

class Behaviour;
class Camera;
struct CullResults;

// A scene object drawn by the render loops at its queue position.
class RenderQueueCallback
{
public:
    virtual ~RenderQueueCallback() = default;
    virtual void RenderQueueReached(const CullResults& results, int queue) = 0;
};

// The enabled cameras in two depth-ordered lists (render-texture cameras and
// screen cameras), rendered in that order once a frame. Changes asked for
// while a list is walked wait until the walk ends, removals first.
class RenderManager
{
public:
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void ProcessPendingCameraChanges();

    // The texture cameras, then the realtime reflection probes (they see what
    // those cameras drew), with the device's viewport kept around them.
    void RenderTextureCameras();
    void RenderScreenCameras();
    // Both halves, the one render step of the frame.
    void RenderCameras();

    const std::vector<Camera*>& GetScreenCameras() const { return m_ScreenCameras; }
    const std::vector<Camera*>& GetTextureCameras() const { return m_TextureCameras; }
    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    bool IsInsideRendering() const { return m_InsideRendering; }

    const Rectf& GetWindowRect() const { return m_WindowRect; }
    // Every screen camera with an automatic aspect follows the new size.
    void SetWindowRect(const Rectf& rect);

    // Inserted after the entries of the same queue.
    void AddQueuedRenderObject(RenderQueueCallback* object, int queue);
    void RemoveQueuedRenderObject(RenderQueueCallback* object);
    const std::multimap<int, RenderQueueCallback*>& GetQueuedRenderObjects() const { return m_QueuedRenderObjects; }

    // Scripts with "OnRenderObject" join with their node and leave by
    // unlinking it; the call itself is the scripting side's.
    void AddRenderObjectCallback(BehaviourListNode& node);
    void RemoveRenderObjectCallback(BehaviourListNode& node);
    // Each script once, in list order; called after a camera's scene. The
    // script API fills the hook "RenderManager.renderObjectCall" through the
    // setter.
    void InvokeRenderObjectCallbacks();
    static void SetRenderObjectCall(void (*call)(Behaviour& script));

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

private:
    void RenderCameraList(std::vector<Camera*>& cameras, bool screen);

    Camera* m_CurrentCamera = nullptr;
    std::vector<Camera*> m_ScreenCameras;
    std::vector<Camera*> m_TextureCameras;
    std::vector<Camera*> m_PendingAdditions;
    std::vector<Camera*> m_PendingRemovals;
    bool m_InsideRendering = false;
    // The cull record of the camera list's walk, kept between frames with
    // its arrays' room.
    std::unique_ptr<CullResults> m_CullResults;
    Rectf m_WindowRect{0, 0, 128, 128};
    RectInt m_CurrentViewport{0, 0, 128, 128};
    std::multimap<int, RenderQueueCallback*> m_QueuedRenderObjects;
    // A circular list: empty when the head links to itself.
    BehaviourListNode m_RenderObjectScripts;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
void CreateRenderManager();
void DestroyRenderManager();
