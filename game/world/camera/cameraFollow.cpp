// An object kept at the gameplay camera's place, at its own depth.
#include "game/GameScripts.h"
#include "game/world/camera/CameraEffects.h"
#include "game/world/WorldScriptSupport.h"

namespace cameraFollowFile
{
using namespace WorldScripts;

struct cameraFollow : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> cam = nullptr;

    void Start() { cam = Find(kGameplayCamera); }

    void Update()
    {
        if (!cam)
            return;
        const Vector3 at = cam->transform()->position();
        Transform* transform = this->transform();
        transform->set_position(Vector3(at.x, at.y, transform->position().z));
    }
};

const GameScript<cameraFollow> s_CameraFollow("cameraFollow", [](auto& c) { c.Field("cam", &cameraFollow::cam); });
} // namespace cameraFollowFile
