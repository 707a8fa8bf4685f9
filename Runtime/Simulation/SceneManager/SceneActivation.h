#pragma once

#include <cstdint>
#include <string>

class ObjectLoadQueue;

// Scene activation on the main thread, once asset loading has read a scene
// and integrated its objects through the load queue.

// What a finished scene load does by its mode: a replacing load goes
// through the player's level change (PlayerFinishLevelLoad), an additive one
// joins the running scene, the main data file's scene takes the global
// managers' place; the no-activation modes do nothing. Installed into asset
// loading by the scene layer's module.
void ActivateLoadedScene(const std::string& scenePath, int32_t levelIndex, int32_t mode, ObjectLoadQueue& loadQueue);

void RunSceneLoadCallbacks(const std::string& path, ObjectLoadQueue& loadQueue, int32_t mode);
void IntegrateAdditiveScene(const std::string& path, ObjectLoadQueue& loadQueue, int32_t mode);
void IntegrateLoadedScene(const std::string& path, ObjectLoadQueue& loadQueue);
void IntegrateMainDataScene(ObjectLoadQueue& loadQueue);
void FinishSceneLoad();
