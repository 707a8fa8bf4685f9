// Moves and spins a cube with the pad "dpad", the stick "stick" and the
// button "A", and shows their state in the immediate-mode GUI.
#include "game/GameScripts.h"
#include "game/controls/VCButtonBase.h"
#include "game/controls/VCDPadBase.h"

namespace VirtualControlScripts
{
// Exercises the pad, a stick and a button together on one test scene. Update looks the three up by
// name each frame, adds pad and stick movement to the container, spins the cube and lets the
// button drive the particles. OnGUI makes its own lookups and hands the logics to SuiteTestLabels.
// A control that is not found becomes null and its part of the work is skipped.
struct VCSuiteTest : VelkoEngine::TrellisBehaviour
{
    // The spin is applied to the cube and the movement to its container, so with two objects the
    // container's own axes are not turned by the spin.
    Ref<GameObject> cube = nullptr;
    Ref<GameObject> cubeContainer = nullptr;
    float moveSpeed = 5.0f;

    void Start() {}

    void Update()
    {
        const float t = VelkoEngine::Time::deltaTime();
        Ref<VCDPadBase> pad = VCDPadBase::GetInstance("dpad");
        Ref<VCAnalogJoystickBase> stickComponent = VCAnalogJoystickBase::GetInstance("stick");
        VCAnalogJoystickLogic* stick = stickComponent ? stickComponent->Logic() : nullptr;
        Ref<VCButtonBase> buttonComponent = VCButtonBase::GetInstance("A");
        VCButtonLogic* button = buttonComponent ? buttonComponent->Logic() : nullptr;
        if (cubeContainer)
        {
            Transform* container = cubeContainer->transform();
            if (pad)
            {
                // Scaled by frame time to keep the speed independent of frame rate: 5 units per
                // second over a 0.02 s frame is a step of 0.1.
                const float step = moveSpeed * t;
                // The four tests are independent, so Left with Right cancels out, while Right with
                // Up moves by (0.1, 0.1) at that step.
                if (pad->logic.Left())
                    container->Translate(-step, 0.0f, 0.0f);
                if (pad->logic.Right())
                    container->Translate(step, 0.0f, 0.0f);
                if (pad->logic.Up())
                    container->Translate(0.0f, step, 0.0f);
                if (pad->logic.Down())
                    container->Translate(0.0f, -step, 0.0f);
            }
            // Comes on top of the pad's movement in the same frame; an AxisX of 0.5 adds half a
            // step.
            if (stick != nullptr)
                container->Translate(moveSpeed * t * stick->AxisX(), moveSpeed * t * stick->AxisY(), 0.0f);
        }
        if (cube)
            cube->transform()->RotateAroundLocal(Vector3(1.0f, 1.0f, 0.0f), t);
        if (button != nullptr && cubeContainer)
        {
            // Looked up the first time this line is reached and kept for later frames, a null
            // result included.
            static Trellis::ScriptSystemType* particlesType = EngineType("ParticleSystem");
            Ref particles = particlesType != nullptr
                                ? static_cast<VelkoEngine::ParticleSystem*>(cubeContainer->GetComponentInChildren(particlesType))
                                : nullptr;
            if (particles)
            {
                // The rate grows with the hold: 2 seconds give 100, and a hold time of 0 gives 0.
                particles->set_emissionRate(button->HoldTime() * 50.0f);
                // Written after the hold rate, so it replaces it: with two or more taps a hold of
                // 4 seconds emits 150, not 200.
                if (stick != nullptr && stick->TapCount >= 2)
                    particles->set_emissionRate(150.0f);
            }
        }
        if (button != nullptr)
        {
            // Stands outside the particle block, so presses are reported without a container too.
            if (button->PressBeganThisFrame())
                Print("Press began on frame " + std::to_string(VelkoEngine::Time::frameCount()));
            if (button->PressEndedThisFrame())
                Print("Press ended on frame " + std::to_string(VelkoEngine::Time::frameCount()));
        }
    }

    void OnGUI()
    {
        Ref<VCDPadBase> pad = VCDPadBase::GetInstance("dpad");
        Ref<VCAnalogJoystickBase> stick = VCAnalogJoystickBase::GetInstance("stick");
        Ref<VCButtonBase> button = VCButtonBase::GetInstance("A");
        // The pad's logic is a member, so its address is taken after the pad itself has been
        // tested.
        DrawLabels(SuiteTestLabels(pad ? &pad->logic : nullptr, stick ? stick->Logic() : nullptr, button ? button->Logic() : nullptr));
    }
};

const GameScript<VCSuiteTest> s_VCSuiteTest("VCSuiteTest",
                                            [](auto& c)
                                            {
                                                c.Field("cube", &VCSuiteTest::cube);
                                                c.Field("cubeContainer", &VCSuiteTest::cubeContainer);
                                                c.Field("moveSpeed", &VCSuiteTest::moveSpeed);
                                            });
} // namespace VirtualControlScripts
