#pragma once

// The points of the frame at which areas not built yet have work. Each such
// area's module writes its fields once while the engine starts; the player
// loop calls a field only when it is set, and the start-up names the areas
// that are absent. The built areas' frame steps are called by the loop
// directly. Main thread only, no locks.
typedef void (*PlayerLoopHook)();

struct PlayerLoopHooks
{
    PlayerLoopHook NavMeshUpdate;                // navigation
    PlayerLoopHook NavMeshLateUpdate;            // navigation
    PlayerLoopHook AnimatorFixedPostUpdate;      // animator
    PlayerLoopHook AnimatorPostUpdate;           // animator
    PlayerLoopHook AnimatorUpdate;               // animator
    PlayerLoopHook AnimatorFixedUpdate;          // animator
    PlayerLoopHook UpdateAllSkinnedMeshes;       // animation (skinning)
    PlayerLoopHook AnimationFixedUpdate;         // legacy animation
    PlayerLoopHook AnimationUpdate;              // legacy animation
    PlayerLoopHook CanvasPrepareWorldCanvases;   // UI canvas
    PlayerLoopHook CanvasPrepareCameraCanvases;  // UI canvas
    PlayerLoopHook CanvasRenderOverlays;         // UI canvas
    PlayerLoopHook CanvasUpdate;                 // UI canvas
    PlayerLoopHook CanvasUpdateBatches;          // UI canvas
    PlayerLoopHook CanvasSendWillRenderCanvases; // UI canvas
    PlayerLoopHook ProcessGUIEvents;             // immediate-mode GUI: the queued input events
    PlayerLoopHook RepaintImmediateGUI;          // immediate-mode GUI: the repaint pass
    PlayerLoopHook ClearGUIEventQueue;           // immediate-mode GUI
    PlayerLoopHook LegacyParticlesUpdate;        // legacy particles
    PlayerLoopHook TreeWindUpdate;               // tree wind
    PlayerLoopHook GIUpdate;                     // realtime global illumination
    PlayerLoopHook UpdateProceduralMaterials;    // procedural materials
    PlayerLoopHook UpdateWebStreams;             // web streams
    PlayerLoopHook NetworkStaticUpdate;          // networking: the scripts' static update
    PlayerLoopHook DeliverPluginSendMessages;    // native plug-ins
    PlayerLoopHook CloudServicesUpdate;          // cloud services
    PlayerLoopHook DeliverGameCenterCallback;    // game services: callbacks queued by other threads
    PlayerLoopHook VRLateUpdateBegin;            // VR
    PlayerLoopHook VRFrameBegin;                 // VR
    PlayerLoopHook VRLateUpdateEnd;              // VR
    PlayerLoopHook VRPostPresent;                // VR
};

static_assert(sizeof(PlayerLoopHooks) == 31 * sizeof(PlayerLoopHook), "one pointer per hook, no padding");

// Zero at load.
extern PlayerLoopHooks g_PlayerLoopHooks;

inline PlayerLoopHooks& GetPlayerLoopHooks()
{
    return g_PlayerLoopHooks;
}

// Calls the hook when it is set.
inline void CallPlayerLoopHook(PlayerLoopHook hook)
{
    if (hook != nullptr)
        hook();
}
