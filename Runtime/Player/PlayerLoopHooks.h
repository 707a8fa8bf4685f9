#pragma once

// The points of the frame at which optional modules have work. Each module's
// initialise function writes its fields once while the engine starts; the
// player loop calls a field only when it is set, so an absent module costs a
// load and a branch. Main thread only, no locks.
typedef void (*PlayerLoopHook)();

struct PlayerLoopHooks
{
    PlayerLoopHook NavMeshUpdate;                // navigation
    PlayerLoopHook NavMeshLateUpdate;            // navigation
    PlayerLoopHook AnimatorFixedPostUpdate;      // animator
    PlayerLoopHook AnimatorPostUpdate;           // animator
    PlayerLoopHook AnimatorUpdate;               // animator
    PlayerLoopHook AnimatorFixedUpdate;          // animator
    PlayerLoopHook PhysicsFixedUpdate;           // 3D physics
    PlayerLoopHook PhysicsInterpolate;           // 3D physics
    PlayerLoopHook PhysicsPausedUpdate;          // 3D physics
    PlayerLoopHook PhysicsLateUpdate;            // 3D physics
    PlayerLoopHook PhysicsFirstFixedStep;        // 3D physics
    PlayerLoopHook Physics2DInterpolate;         // 2D physics
    PlayerLoopHook Physics2DFixedUpdate;         // 2D physics
    PlayerLoopHook AnimationUpdate;              // legacy animation; set, never called
    PlayerLoopHook AnimationFixedUpdate;         // legacy animation
    PlayerLoopHook CanvasPrepareWorldCanvases;   // UI canvas
    PlayerLoopHook CanvasPrepareCameraCanvases;  // UI canvas
    PlayerLoopHook CanvasRenderOverlays;         // UI canvas
    PlayerLoopHook CanvasUpdate;                 // UI canvas
    PlayerLoopHook CanvasUpdateBatches;          // UI canvas
    PlayerLoopHook CanvasSendWillRenderCanvases; // UI canvas
    PlayerLoopHook FrameStartHookA;              // no module sets it
    PlayerLoopHook FrameStartHookB;              // no module sets it
    PlayerLoopHook TextRenderingUpdate;          // text rendering
    PlayerLoopHook ParticleSystemUpdate;         // particles
    PlayerLoopHook ParticleSystemEndUpdate;      // particles
    PlayerLoopHook LegacyParticlesUpdate;        // legacy particles
    PlayerLoopHook TreeWindUpdate;               // tree wind
    PlayerLoopHook GIUpdate;                     // realtime global illumination
    PlayerLoopHook CloudServicesUpdate;          // cloud services
    PlayerLoopHook SpareHook;                    // never set, never called
    PlayerLoopHook VRLateUpdateBegin;            // VR
    PlayerLoopHook VRFrameBegin;                 // VR
    PlayerLoopHook VRLateUpdateEnd;              // VR
    PlayerLoopHook VRPostPresent;                // VR
};

static_assert(sizeof(PlayerLoopHooks) == 35 * sizeof(PlayerLoopHook), "one pointer per hook, no padding");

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
