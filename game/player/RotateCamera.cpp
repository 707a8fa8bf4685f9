// Turning an object (a camera) by the pointer's axes.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/MouseLook.h"
#include "scripting-api/Input/Input.h"

namespace RotateCameraFile {
using namespace EnemyScripts;
using VelkoEngine::Input;

struct RotateCamera : VelkoEngine::TrellisBehaviour
{
    int32_t axes = int32_t(MouseLook::RotationAxes::MouseXAndY);
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    // Starts at 0 whatever the object's own pitch is, so in the modes that set angles the first
    // frame replaces that pitch.
    float rotationY = 0.0f;

    void Start()
    {
        // A body free to rotate would be turned by the physics as well, against the angles Update
        // writes. Objects without one are fine.
        if (auto* body = EngineComponent<VelkoEngine::Rigidbody>(this, "Rigidbody"); Exists(body))
            body->set_freezeRotation(true);
    }

    void Update()
    {
        // Any axes value other than 0 or 1 counts as MouseY.
        Transform* self = transform();
        const MouseLook::RotationAxes mode =
            axes == 0 ? MouseLook::RotationAxes::MouseXAndY : (axes == 1 ? MouseLook::RotationAxes::MouseX : MouseLook::RotationAxes::MouseY);
        // Step keeps the clamped vertical angle in rotationY between frames and returns it
        // negated: 20 becomes a pitch of -20. The yaw is read back from the object each frame, so
        // turns made elsewhere are kept.
        const MouseLook::Turn turn = MouseLook::Step(mode, Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"), sensitivityX, sensitivityY,
                                                     minimumY, maximumY, self->localEulerAngles().y, rotationY);
        // Setting the angles also resets the roll to 0, whereas Rotate adds to the present
        // rotation.
        if (turn.setAngles)
            self->set_localEulerAngles(Vector3(turn.pitch, turn.yaw, 0.0f));
        else
            self->Rotate(0.0f, turn.rotateYaw, 0.0f);
    }
};

const GameScript<RotateCamera> s_RotateCamera("RotateCamera", [](auto& c) {
    c.Field("axes", &RotateCamera::axes);
    c.Field("sensitivityX", &RotateCamera::sensitivityX);
    c.Field("sensitivityY", &RotateCamera::sensitivityY);
    c.Field("minimumX", &RotateCamera::minimumX);
    c.Field("maximumX", &RotateCamera::maximumX);
    c.Field("minimumY", &RotateCamera::minimumY);
    c.Field("maximumY", &RotateCamera::maximumY);
});
} // namespace RotateCameraFile
