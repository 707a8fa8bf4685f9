#pragma once

#include <string>

#include "Runtime/Device/Hooks/CallbackArray.h"

class Camera;
class ObjectLoadQueue;
struct SceneCullingParameters;
struct CullingOutput;

// The engine events that modules subscribe to: 21 lists of 24 slots, list k
// holding slots 24k to 24k+23. Each list's signature is the one its runner
// calls it with. Zero at load.
struct GlobalCallbackLists
{
    typedef CallbackArray<const std::string& /*scenePath*/, ObjectLoadQueue& /*loadQueue*/, int /*loadMode*/> SceneLoadList;

    // 0: a level load has finished (PlayerFinishLevelLoad).
    CallbackArray<> levelLoadFinished;
    // 1: filled, never run.
    CallbackArray<> neverRun1;
    // 2: unused assets are being unloaded.
    CallbackArray<> unloadUnusedAssets;
    // 3: the objects of a newly loaded scene are being awoken.
    SceneLoadList sceneAwake;
    // 4: after list 3 and the completion of the loaded objects.
    SceneLoadList sceneAwakeCompleted;
    // 5: end of a level load, before the temporary render textures go.
    CallbackArray<> levelLoadEnd;
    CallbackArray<> unused6;
    // 7: end of the engine's initialisation without graphics.
    CallbackArray<> initEngineNoGraphicsDone;
    // 8: the graphics device is being initialised (and re-created).
    CallbackArray<> gfxDeviceInitialized;
    // 9: the engine's graphics initialisation.
    CallbackArray<> engineGraphicsInitialized;
    CallbackArray<> unused10;
    CallbackArray<> unused11;
    CallbackArray<> unused12;
    CallbackArray<> unused13;
    // 14: player cleanup.
    CallbackArray<> playerCleanup;
    CallbackArray<> unused15;
    // 16: the world starts playing (the player's first scene is in).
    CallbackArray<> enterPlayMode;
    // 17: the world stops playing (the player is quitting, before list 14).
    CallbackArray<> exitPlayMode;
    // 18: a camera is rendering.
    CallbackArray<Camera&> cameraWillRender;
    // 19: a camera is asked to render.
    CallbackArray<Camera&> beforeCameraRender;
    // 20: shadow and renderer-scene passes, after culling.
    CallbackArray<const SceneCullingParameters*, const CullingOutput*> afterCulling;
};

constexpr int kGlobalCallbackListCount = 21;

static_assert(sizeof(GlobalCallbackLists) == kGlobalCallbackListCount * kCallbackArraySlotCount * sizeof(void (*)()),
              "the lists lie back to back");

GlobalCallbackLists& GetGlobalCallbackLists();
