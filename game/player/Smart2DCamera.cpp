// The gameplay camera: follows the deer with a spring per axis, zooms in
// while it stands still (the numbers in SmartCamera), and shakes its rig.
#include "game/GameScripts.h"
#include "game/player/SmartCamera.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/tween/Swoosh.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Vector2;

struct Smart2DCamera : VelkoEngine::TrellisBehaviour
{
    Transform* Target = nullptr;
    Vector2 Springness = Vector2(3.0f, 2.0f);
    Vector2 Offset = Vector2(0.0f, 0.0f);
    VelkoEngine::CharacterController* controller = nullptr;
    VelkoEngine::Camera* camera = nullptr;
    SmartCameraState state;
    bool started = false;

    void Start()
    {
        camera = VelkoEngine::Camera::main();
        state.originalFieldOfView = Object::op_Implicit(camera) ? camera->fieldOfView() : 60.0f;
        state.fieldOfView = state.originalFieldOfView;
        started = true;
        if (Object::op_Implicit(Target))
            findController();
    }

    void getTarget(Transform* other)
    {
        Target = other;
        findController();
        Broadcast(get_gameObject(), "newTarget", Object::op_Implicit(Target) ? Target->get_gameObject() : nullptr);
    }

    void zoomOut(Vector3 amount)
    {
        SmartCameraSettings settings = Settings();
        ZoomOut(state, settings, amount.x, amount.y, amount.z);
        Offset = Vector2(settings.offsetX, settings.offsetY);
    }

    void cancelZoom()
    {
        SmartCameraSettings settings = Settings();
        CancelZoom(state, settings);
        Offset = Vector2(0.0f, 0.0f);
    }

    void instantZoom() { InstantZoom(state); }

    // The parent (the camera's rig) shakes in world space every frame, by
    // `power` on each axis, for `duration` seconds, and comes to rest where
    // it started.
    void Shake(Vector3 power, float duration)
    {
        if (Transform* rig = get_transform()->parent())
            SwooshKit::SwoosherTweenExtensions::shake(rig, duration, power, SwooshKit::SwooshShakeType::Position, 1, false);
    }

    void findController()
    {
        controller = Object::op_Implicit(Target) ? EngineComponent<VelkoEngine::CharacterController>(Target, ControllerType()) : nullptr;
    }

    void LateUpdate()
    {
        if (Object::op_Implicit(Target))
        {
            Transform* own = get_transform();
            const Vector3 position = own->position();
            const Vector3 target = Target->position();
            state.x = position.x;
            state.y = position.y;
            if (Object::op_Implicit(camera))
                state.fieldOfView = camera->fieldOfView();
            SmartCameraSettings settings = Settings();
            const bool hasController = Object::op_Implicit(controller);
            const float velocityX = hasController ? controller->velocity().x : 0.0f;
            // The same test as the deer's fall-through recovery: nothing at all under the target.
            const bool overGround = VelkoEngine::Physics::Raycast(target, Target->up() * -1.0f);
            StepSmartCamera(state, settings, target.x, target.y, hasController, velocityX, VelkoEngine::Time::deltaTime(), overGround);
            own->set_position(Vector3(state.x, state.y, position.z));
            if (hasController && Object::op_Implicit(camera))
                camera->set_fieldOfView(state.fieldOfView);
        }
        else if (GameObject* player = GameObject::FindGameObjectWithTag(Text("Player")))
        {
            Target = player->get_transform();
            Broadcast(get_gameObject(), "newTarget", player);
        }
        if (Object::op_Implicit(Target) && !Object::op_Implicit(controller))
            findController();
    }

    SmartCameraSettings Settings() const
    {
        SmartCameraSettings settings;
        settings.springX = Springness.x;
        settings.springY = Springness.y;
        settings.offsetX = Offset.x;
        settings.offsetY = Offset.y;
        return settings;
    }
};

const GameScript<Smart2DCamera> s_Smart2DCamera("Smart2DCamera", [](auto& c) {
    c.Field("Target", &Smart2DCamera::Target);
    c.Field("Springness", &Smart2DCamera::Springness);
    c.Field("Offset", &Smart2DCamera::Offset);
    c.template Method<&Smart2DCamera::getTarget>("getTarget");
    c.template Method<&Smart2DCamera::zoomOut>("zoomOut");
    c.template Method<&Smart2DCamera::cancelZoom>("cancelZoom");
    c.template Method<&Smart2DCamera::instantZoom>("instantZoom");
    c.template Method<&Smart2DCamera::Shake>("Shake");
    c.template Method<&Smart2DCamera::findController>("findController");
});
} // namespace
