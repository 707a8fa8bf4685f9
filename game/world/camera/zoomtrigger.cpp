// A zone where the gameplay camera zooms out while the visible deer is in it.
#include "game/GameScripts.h"
#include "game/world/camera/CameraEffects.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace zoomtriggerFile
{
using namespace WorldScripts;

struct zoomtrigger : VelkoEngine::TrellisBehaviour
{
    float zoomAmount = 2.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    GameObject* cam = nullptr;

    void Start() { cam = Find(kGameplayCamera); }

    // Only the visible deer: the invisible one does not move the camera.
    static bool Visible(Ref<Collider> other) { return other && ObjectTag(other) == "Player"; }

    void OnTriggerEnter(Collider* other)
    {
        if (Visible(other))
            Send(cam, "zoomOut", Boxed(Vector3(xOffset, yOffset, zoomAmount)));
    }
    void OnTriggerExit(Collider* other)
    {
        if (Visible(other))
            Send(cam, "cancelZoom");
    }
};

const GameScript<zoomtrigger> s_ZoomTrigger("zoomtrigger", [](auto& c) {
    c.Field("zoomAmount", &zoomtrigger::zoomAmount);
    c.Field("xOffset", &zoomtrigger::xOffset);
    c.Field("yOffset", &zoomtrigger::yOffset);
    c.Field("cam", &zoomtrigger::cam);
});
} // namespace zoomtriggerFile
