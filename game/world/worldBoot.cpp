// The first scene's script: tells that the world started and counts the
// frames it lived through.
#include "game/GameScripts.h"

#include <string>

#include "scripting-api/Application/Debug.h"
#include "scripting-api/Object/GameObject.h"

namespace
{
using VelkoEngine::Debug;

struct worldBoot : VelkoEngine::TrellisBehaviour
{
    int32_t frames = 0;

    // It outlives the boot scene, so that it counts every frame of the run.
    void Awake() { VelkoEngine::Object::DontDestroyOnLoad(get_gameObject()); }
    void Start() { Debug::Log(Trellis::NewString("worldBoot: the world started")); }
    void Update() { ++frames; }
    void OnApplicationQuit() { Debug::Log(Trellis::NewString(("worldBoot: " + std::to_string(frames) + " frames ran").c_str())); }
};

const GameScript<worldBoot> s_WorldBoot("worldBoot");
} // namespace
