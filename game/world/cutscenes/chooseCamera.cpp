// The choice scene's camera: moves in, then toward the block chosen.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace chooseCameraFile
{
using namespace WorldScripts;

// Creeps from startZ toward endZ until zoomDeer or zoomHuman arrives, then glides to a point in
// front of that block.
struct chooseCamera : VelkoEngine::TrellisBehaviour
{
    float startZ = -55.0f;
    float endZ = -26.0f;
    // A divisor, so a larger value makes the approach slower.
    float speed = 15.0f;
    GameObject* deerBlock = nullptr;
    GameObject* humanBlock = nullptr;
    float goTime = 0.0f;
    bool choseDeer = false;
    bool choseHuman = false;
    Vector3 choicePos;

    void Start()
    {
        Transform* transform = this->transform();
        const Vector3 at = transform->position();
        transform->set_position(Vector3(at.x, at.y, startZ));
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        const Vector3 at = transform->position();
        if (!choseDeer && !choseHuman)
        {
            // Only the fraction grows steadily, reaching 1 after 1500 seconds at speed 15. It is
            // applied to the remaining distance on each frame, so the camera gains on endZ much
            // sooner.
            goTime += dt / (speed * 100.0f);
            const float t = std::clamp(goTime, 0.0f, 1.0f);
            transform->set_position(Vector3(at.x, at.y, at.z + (endZ - at.z) * t));
            return;
        }
        // Assigned, not added up: each frame covers a fixed share of what is left, so the camera
        // eases in. A frame of 0.015 s gives 0.01, or 0.12 of a remaining 12 units.
        goTime = dt / 1.5f;
        const float t = std::clamp(goTime, 0.0f, 1.0f);
        transform->set_position(at + (choicePos - at) * t);
    }

    void ZoomTo(Ref<GameObject> block)
    {
        goTime = 0.0f;
        // Stops 6 units short of the block along z. Without a block, choicePos keeps its previous
        // value.
        if (block)
            choicePos = block->transform()->position() - Vector3(0.0f, 0.0f, 6.0f);
    }
    void zoomDeer()
    {
        // The flag ends the opening approach and is not cleared again here. If both zooms are
        // called, the later target wins.
        choseDeer = true;
        ZoomTo(deerBlock);
    }
    void zoomHuman()
    {
        choseHuman = true;
        ZoomTo(humanBlock);
    }
};

const GameScript<chooseCamera> s_ChooseCamera("chooseCamera", [](auto& c) {
    c.Field("startZ", &chooseCamera::startZ);
    c.Field("endZ", &chooseCamera::endZ);
    c.Field("speed", &chooseCamera::speed);
    c.Field("deerBlock", &chooseCamera::deerBlock);
    c.Field("humanBlock", &chooseCamera::humanBlock);
    c.Field("goTime", &chooseCamera::goTime);
    c.Field("choseDeer", &chooseCamera::choseDeer);
    c.Field("choseHuman", &chooseCamera::choseHuman);
    c.Field("choicePos", &chooseCamera::choicePos);
    c.template Method<&chooseCamera::zoomDeer>("zoomDeer");
    c.template Method<&chooseCamera::zoomHuman>("zoomHuman");
});
} // namespace chooseCameraFile
