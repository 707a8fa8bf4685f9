// A fire that rain puts out (light karma) or that vanishes with its ground.
#include <optional>

#include "game/GameScripts.h"
#include "game/world/mechanisms/Hazards.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace fireFile
{
using namespace WorldScripts;

// Runs a fire through a Fire model made in Start: Update passes it the frame time and any dousing,
// then copies its time and scale back to the object. Rain or doDouse only sets isDousing, and the
// next Update acts on it. When the model reports the fire out, karma is broadcast to the GUI
// before the object is destroyed; the ground check destroys it without karma.
struct fire : VelkoEngine::TrellisBehaviour
{
    bool isDousing = false;
    Vector3 origScale;
    float goTime = 0.0f;
    float raycastCounter = 0.0f;
    VelkoEngine::RaycastHit hit{};
    std::optional<Fire> flame;

    void Start()
    {
        origScale = transform()->localScale();
        flame.emplace();
    }

    void doDouse() { isDousing = true; }

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (other && ToText(other->gameObject()->tag()) == "rain")
            isDousing = true;
    }

    void Update()
    {
        if (!flame)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        // Nothing in this struct clears the flag, so Douse is called again on each frame until the
        // fire is out.
        if (isDousing)
            flame->Douse();
        const bool out = flame->Update(dt);
        goTime = flame->GoTime();
        // Scales from the size saved in Start, not the current one, so the factors don't compound
        // from frame to frame.
        if (isDousing)
            transform()->set_localScale(origScale * flame->Scale());
        if (out)
        {
            Broadcast(Find("GUI"), "addLightKarma", Boxed<float>(Fire::kLightKarma));
            Object::Destroy(gameObject());
            // Leaves here so that the ground check can't ask for a second destroy.
            return;
        }
        // A fire whose ground went away goes with it.
        raycastCounter += dt;
        if (raycastCounter > 5.0f)
        {
            raycastCounter = 0.0f;
            Transform* transform = this->transform();
            if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f, hit))
                Object::Destroy(gameObject());
        }
    }
};

const GameScript<fire> s_Fire("fire", [](auto& c) {
    c.Field("isDousing", &fire::isDousing);
    c.Field("origScale", &fire::origScale);
    c.Field("goTime", &fire::goTime);
    c.Field("raycastCounter", &fire::raycastCounter);
    c.Field("hit", &fire::hit);
    c.template Method<&fire::doDouse>("doDouse");
});
} // namespace fireFile
