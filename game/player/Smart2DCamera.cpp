// The gameplay camera: follows the deer with a spring per axis, zooms in
// while it stands still (the numbers in SmartCamera), and shakes its rig.
#include <cmath>

#include "game/GameScripts.h"
#include "game/player/SmartCamera.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/tween/Swoosh.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Vector2;

// The tablets among the device generations.
bool IsIPad(VelkoEngine::iOS::DeviceGeneration generation)
{
    using G = VelkoEngine::iOS::DeviceGeneration;
    for (G tablet : {G::iPad1Gen, G::iPad2Gen, G::iPad3Gen, G::iPadMini1Gen, G::iPad4Gen, G::iPadAir1, G::iPadMini2Gen, G::iPadMini3Gen,
                     G::iPadAir2, G::iPadUnknown})
        if (generation == tablet)
            return true;
    return false;
}

bool Networked()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}

// The camera's zoom settings, a record stored with it.
struct CameraZoomRecord : Trellis::ScriptObject
{
    int32_t WaitFrames = 30;
    float FieldOfView = 25.0f;
    float ZoomInSpeed = 0.5f;
    float ZoomOutSpeed = 0.25f;
};

const Trellis::ClassRegistrationOf<CameraZoomRecord> s_CameraZoomRecord(kGameAssemblyName, "", "Zoom",
                                                                        [](auto& c)
                                                                        {
                                                                            c.Serializable();
                                                                            c.Field("WaitFrames", &CameraZoomRecord::WaitFrames);
                                                                            c.Field("FieldOfView", &CameraZoomRecord::FieldOfView);
                                                                            c.Field("ZoomInSpeed", &CameraZoomRecord::ZoomInSpeed);
                                                                            c.Field("ZoomOutSpeed", &CameraZoomRecord::ZoomOutSpeed);
                                                                        });

struct Smart2DCamera : VelkoEngine::TrellisBehaviour
{
    Ref<Transform> Target = nullptr;
    Vector2 Springness = Vector2(3.0f, 2.0f);
    Vector2 Offset = Vector2(0.0f, 0.0f);
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    Ref<VelkoEngine::Camera> camera = nullptr;
    SmartCameraState state;
    CameraZoomRecord* Zoom = nullptr;
    bool started = false;

    // A camera made in code has no stored record: it takes the defaults.
    CameraZoomRecord& ZoomSettings()
    {
        if (Zoom == nullptr)
            Zoom = Trellis::New<CameraZoomRecord>();
        return *Zoom;
    }

    void Start()
    {
        ZoomSettings();
        camera = VelkoEngine::Camera::main();
        // On a tablet the wider screen wants its own fields of view.
        if (IsIPad(VelkoEngine::iOS::Device::generation()))
        {
            state.originalFieldOfView = 44.0f;
            ZoomSettings().FieldOfView = 27.0f;
        }
        else
        {
            Ref own = OwnComponent<VelkoEngine::Camera>(this, "Camera");
            state.originalFieldOfView = own      ? own->fieldOfView()
                                        : camera ? camera->fieldOfView()
                                                                      : 60.0f;
        }
        state.fieldOfView = state.originalFieldOfView;
        started = true;
        if (Target)
            findController();
    }

    // In a network game only this peer's own deer is taken.
    void getTarget(Ref<Transform> other)
    {
        if (!Networked() || (other && ViewIsMine(other->gameObject())))
            Target = other;
        findController();
        Broadcast(gameObject(), "newTarget", Target ? Target->gameObject() : nullptr);
    }

    void Take(GameObject* player)
    {
        Target = player->transform();
        Broadcast(gameObject(), "newTarget", player);
    }

    // Without a target in a network game: the other player's deer while it
    // is the only one, and this peer's own as soon as there is one.
    void FindNetworkTarget()
    {
        GameObjectArray* players = GameObject::FindGameObjectsWithTag(Text("Player"));
        const uint32_t count = players != nullptr ? players->Length() : 0;
        if (count == 1 && !ViewIsMine(players->At(0)))
            Take(players->At(0));
        for (uint32_t i = 0; i < count; ++i)
            if (ViewIsMine(players->At(i)))
                Take(players->At(i));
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
        if (Transform* rig = transform()->parent())
            SwooshKit::SwoosherTweenExtensions::shake(rig, duration, power, SwooshKit::SwooshShakeType::Position, 1, false);
    }

    void findController()
    {
        controller = Target ? EngineComponent<VelkoEngine::CharacterController>(Target, ControllerType()) : nullptr;
    }

    void LateUpdate()
    {
        if (Target)
        {
            Transform* own = transform();
            const Vector3 position = own->position();
            const Vector3 target = Target->position();
            state.x = position.x;
            state.y = position.y;
            if (camera)
                state.fieldOfView = camera->fieldOfView();
            SmartCameraSettings settings = Settings();
            const bool hasController = static_cast<bool>(controller);
            const float velocityX = hasController ? controller->velocity().x : 0.0f;
            // The same test as the deer's fall-through recovery: nothing at all under the target.
            const bool overGround = VelkoEngine::Physics::Raycast(target, Target->up() * -1.0f);
            StepSmartCamera(state, settings, target.x, target.y, hasController, velocityX, VelkoEngine::Time::deltaTime(), overGround,
                            KeepWithinY(position, target));
            own->set_position(Vector3(state.x, state.y, position.z));
            if (hasController && camera)
                camera->set_fieldOfView(state.fieldOfView);
        }
        else if (Networked())
            FindNetworkTarget();
        else if (GameObject* player = GameObject::FindGameObjectWithTag(Text("Player")))
            Take(player);
        if (Target && !controller)
            findController();
    }

    // How far the target may stand above or below the view's centre: half
    // of the view's half height at the target's depth, so that it stays
    // below the HUD along the top.
    float KeepWithinY(const Vector3& position, const Vector3& target)
    {
        if (!camera)
            return 0.0f;
        const float distance = std::abs(target.z - position.z);
        return 0.5f * distance * std::tan(camera->fieldOfView() * 0.5f * 3.14159265f / 180.0f);
    }

    SmartCameraSettings Settings()
    {
        SmartCameraSettings settings;
        settings.springX = Springness.x;
        settings.springY = Springness.y;
        settings.offsetX = Offset.x;
        settings.offsetY = Offset.y;
        const CameraZoomRecord& zoom = ZoomSettings();
        settings.zoom = SmartCameraZoom{zoom.WaitFrames, zoom.FieldOfView, zoom.ZoomInSpeed, zoom.ZoomOutSpeed};
        return settings;
    }
};

const GameScript<Smart2DCamera> s_Smart2DCamera("Smart2DCamera", [](auto& c) {
    c.Field("Target", &Smart2DCamera::Target);
    c.Field("Springness", &Smart2DCamera::Springness);
    c.Field("Offset", &Smart2DCamera::Offset);
    c.Field("Zoom", &Smart2DCamera::Zoom);
    c.template Method<&Smart2DCamera::getTarget>("getTarget");
    c.template Method<&Smart2DCamera::zoomOut>("zoomOut");
    c.template Method<&Smart2DCamera::cancelZoom>("cancelZoom");
    c.template Method<&Smart2DCamera::instantZoom>("instantZoom");
    c.template Method<&Smart2DCamera::Shake>("Shake");
    c.template Method<&Smart2DCamera::findController>("findController");
});
} // namespace
