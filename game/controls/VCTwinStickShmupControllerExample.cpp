// A twin-stick shooter's controller: one stick moves an object on x and z,
// the other turns an object to its aim and fires a ball every half second
// while pushed past a tenth of its throw.
#include "game/GameScripts.h"
#include "game/controls/VCAnalogJoystickBase.h"

namespace VirtualControlScripts
{
// Turns two sticks into movement, aim and shots. Start checks the four references that Update
// depends on and disables the component when one is missing. Update moves one object, turns the
// other, and goes on to build and push a ball when the aim stick is pushed far enough and the
// interval has passed. The container and the spawn point are optional and are tested where they
// are used.
struct VCTwinStickShmupControllerExample : VelkoEngine::TrellisBehaviour
{
    Ref<VCAnalogJoystickBase> moveJoystick = nullptr;
    Ref<VCAnalogJoystickBase> rotateJoystick = nullptr;
    Ref<GameObject> movingGo = nullptr;
    Ref<GameObject> rotatingGo = nullptr;
    Ref<Transform> bulletContainer = nullptr;
    Ref<Transform> bulletSpawnPoint = nullptr;
    float moveSpeed = 10.0f;
    // Measured on the timeSinceLevelLoad clock. Starting from 0, it holds the first shot back
    // until shotInterval seconds after the level has loaded.
    float _lastShotTime = 0.0f;
    float shotInterval = 0.5f;
    // Used as the size of a force, so the ball's resulting speed also depends on its body.
    float shotSpeed = 200.0f;

    // Null once the stick is gone.
    static VCAnalogJoystickLogic* StickOf(const Ref<VCAnalogJoystickBase>& stick) { return stick ? stick->Logic() : nullptr; }

    void Start()
    {
        // Returns after disabling, so a component lacking sticks and objects logs the first error
        // alone.
        if (!moveJoystick || !rotateJoystick)
        {
            VelkoEngine::Debug::LogError(
                Text("Please assign both moveJoystick and rotateJoystick via the inspector before using.  Disabling for now."));
            set_enabled(false);
            return;
        }
        // Update uses both objects without testing them and relies on this check.
        if (!movingGo || !rotatingGo)
        {
            VelkoEngine::Debug::LogError(
                Text("Please assign both movingGo and rotatingGo via the inspector before using.  Disabling for now."));
            set_enabled(false);
        }
    }

    void Update()
    {
        VCAnalogJoystickLogic* move = StickOf(moveJoystick);
        VCAnalogJoystickLogic* aim = StickOf(rotateJoystick);
        // Losing either stick stops movement, aiming and firing alike.
        if (move == nullptr || aim == nullptr)
            return;
        const float t = VelkoEngine::Time::deltaTime();
        // The stick's vertical axis drives z and y gets 0, so the step has no y part. An axis of
        // 0.5 at speed 10 over 0.02 s moves 0.1.
        movingGo->transform()->Translate(move->AxisX() * moveSpeed * t, 0.0f, move->AxisY() * moveSpeed * t);
        // X is the first argument of atan2, so the angle is counted from the stick's up direction:
        // up (0, 1) gives 0 degrees, right (1, 0) gives 90. The factor converts radians to
        // degrees. A centred stick gives 0, which turns the object back to its zero heading.
        rotatingGo->transform()->set_localEulerAngles(Vector3(0.0f, std::atan2(aim->AxisX(), aim->AxisY()) * 57.29578f, 0.0f));
        const float now = VelkoEngine::Time::timeSinceLevelLoad();
        // Compares squares to avoid a root: 0.01 is 0.1 squared, so a push of exactly a tenth does
        // not fire. After a shot at 3.0 s the next can come at 3.5 s.
        if (aim->MagnitudeSqr() <= 0.01f || now < _lastShotTime + shotInterval)
            return;
        _lastShotTime = now;
        GameObject* bullet = GameObject::CreatePrimitive(VelkoEngine::PrimitiveType::Sphere);
        Ref body = static_cast<VelkoEngine::Rigidbody*>(bullet->AddComponent(EngineType("Rigidbody")));
        Transform* transform = bullet->transform();
        transform->set_localScale(Vector3(0.25f, 0.25f, 0.25f));
        // The parent is set before the position, so that the spawn point's position is the last
        // one written. Without a spawn point the ball stays where it was created.
        if (bulletContainer)
            transform->set_parent(bulletContainer);
        if (bulletSpawnPoint)
            transform->set_position(bulletSpawnPoint->position());
        // Normalised so that the push sets direction, not strength: (0.3, 0.4) becomes (0.6, 0.8)
        // and a force of (120, 0, 160), whose length is 200. The threshold above has already
        // turned away a zero vector.
        const Vector2 d = Vector2(aim->AxisX(), aim->AxisY()).normalized();
        if (body)
            body->AddForce(Vector3(d.x * shotSpeed, 0.0f, d.y * shotSpeed));
    }

    void OnGUI() { DrawLabels(TwinStickLabels()); }
};

const GameScript<VCTwinStickShmupControllerExample> s_VCTwinStick("VCTwinStickShmupControllerExample",
                                                                  [](auto& c)
                                                                  {
                                                                      using T = VCTwinStickShmupControllerExample;
                                                                      // _lastShotTime is left out of this table, as it is
                                                                      // running state and not a setting.
                                                                      c.Field("moveJoystick", &T::moveJoystick);
                                                                      c.Field("rotateJoystick", &T::rotateJoystick);
                                                                      c.Field("movingGo", &T::movingGo);
                                                                      c.Field("rotatingGo", &T::rotatingGo);
                                                                      c.Field("bulletContainer", &T::bulletContainer);
                                                                      c.Field("bulletSpawnPoint", &T::bulletSpawnPoint);
                                                                      c.Field("moveSpeed", &T::moveSpeed);
                                                                      c.Field("shotInterval", &T::shotInterval);
                                                                      c.Field("shotSpeed", &T::shotSpeed);
                                                                  });
} // namespace VirtualControlScripts
