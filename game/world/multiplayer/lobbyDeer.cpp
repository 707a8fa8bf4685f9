// One of the lobby's two decorative deer: walks in from its side when told,
// idles and runs through its frames.
#include <algorithm>
#include <cmath>

#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace lobbyDeerFile
{
using namespace WorldScripts;
using MultiplayerScripts::LobbyFall;
using MultiplayerScripts::SetScaleX;
using FrameTextures = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;

// The messages doRight and doLeft only set a flag; Update does the work each frame. It runs the
// fall, turns the deer, lets Walk set the speeds, picks a texture in Animate and then moves the
// controller. The order matters, since Walk also resets the blend that the move reads.
struct lobbyDeer : VelkoEngine::TrellisBehaviour
{
    bool leftDeer = false;
    bool rightDeer = false;
    FrameTextures* runTextures = nullptr;
    FrameTextures* idleTextures = nullptr;
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    // The starting x scale with its sign; facing left uses its negative, so the deer keeps its
    // size when it turns.
    float origX = 0.0f;
    Vector3 vel;
    // The speed a blend starts from, with vel as the speed it ends at and goTime as its progress
    // from 0 to 1.
    Vector3 oldVel;
    float transSpeed = 3.0f;
    float goTime = 0.0f;
    bool goingLeft = false;
    bool goingRight = false;
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        origX = transform()->localScale().x;
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
    }

    // The right deer walks in to the left, the left one to the right.
    void doRight()
    {
        // The flag check lets both deer receive the same message while only the matching one
        // walks.
        if (rightDeer)
            goingLeft = true;
    }
    void doLeft()
    {
        if (leftDeer)
            goingRight = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        vel.y = LobbyFall(controller, vel.y, dt);
        // Read before this frame's Move, so facing, animation and the slowdown all follow earlier
        // movement. At zero speed the deer keeps the way it last faced.
        const float speed = controller ? controller->velocity().x : 0.0f;
        if (speed < 0.0f)
            SetScaleX(transform, -origX);
        else if (speed > 0.0f)
            SetScaleX(transform, origX);
        // The left walk ends below x 7.75 and the right walk above -11.75. A deer already past its
        // limit when told to walk stops in its first frame.
        Walk(goingLeft, -8.0f, transform->position().x < 7.75f, speed);
        Walk(goingRight, 8.0f, transform->position().x > -11.75f, speed);
        Animate(std::fabs(speed), dt);
        // At the default transSpeed of 3 a blend lasts a third of a second. Progress may grow past
        // 1 and is clamped where it is used.
        goTime += dt * transSpeed;
        if (controller)
        {
            const float t = std::clamp(goTime, 0.0f, 1.0f);
            // Halfway through the stop of a left walk, from -8 to 0 with a frame of 0.02 seconds,
            // x is -0.16 + 0.16 * 0.5 = -0.08.
            const float x = oldVel.x * dt + (vel.x * dt - oldVel.x * dt) * t;
            controller->Move(Vector3(x, vel.y, 0.0f));
        }
    }

private:
    // The flag is taken by reference, so arriving clears the caller's goingLeft or goingRight and
    // the walk isn't repeated.
    void Walk(bool& going, float speed, bool arrived, float currentSpeed)
    {
        if (!going)
            return;
        // Both speeds are equal and the blend is complete, so a walking deer moves at full speed
        // at once.
        oldVel.x = vel.x = speed;
        goTime = 1.0f;
        if (!arrived)
            return;
        going = false;
        vel.x = 0.0f;
        // The slowdown starts from the speed the controller really had, not from the walking
        // speed.
        oldVel.x = currentSpeed;
        goTime = 0.0f;
    }

    // Running advances the counter by distance, 1.5 frames a unit, so a speed of 8 shows 12 frames
    // a second; standing still uses a fixed 8. The speed must come in as an absolute value, or a
    // walk to the left would count as idle.
    void Animate(float speed, float dt)
    {
        FrameTextures* frames = speed > 0.0f ? runTextures : idleTextures;
        counter += speed > 0.0f ? speed * dt * 1.5f : dt * 8.0f;
        const float count = frames != nullptr ? float(frames->Length()) : 0.0f;
        // i is the next frame to show. The two tests together keep it below the frame count, also
        // after a change to the shorter set. With no textures the count is 0, so this branch,
        // which reads the array, is not entered.
        if (counter < count && counter > float(i))
        {
            Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
            Ref<VelkoEngine::Material> material = renderer ? renderer->material() : nullptr;
            if (material && material->mainTexture() != frames->Data()[i])
            {
                material->set_mainTexture(frames->Data()[i]);
                ++i;
            }
        }
        else if (counter > count)
        {
            counter = 0.0f;
            i = 0;
        }
    }
};

const GameScript<lobbyDeer> s_LobbyDeer("lobbyDeer",
                                        [](auto& c)
                                        {
                                            c.Field("leftDeer", &lobbyDeer::leftDeer);
                                            c.Field("rightDeer", &lobbyDeer::rightDeer);
                                            c.Field("runTextures", &lobbyDeer::runTextures);
                                            c.Field("idleTextures", &lobbyDeer::idleTextures);
                                            c.Field("controller", &lobbyDeer::controller);
                                            c.Field("origX", &lobbyDeer::origX);
                                            c.Field("vel", &lobbyDeer::vel);
                                            c.Field("oldVel", &lobbyDeer::oldVel);
                                            c.Field("transSpeed", &lobbyDeer::transSpeed);
                                            c.Field("goTime", &lobbyDeer::goTime);
                                            c.Field("goingLeft", &lobbyDeer::goingLeft);
                                            c.Field("goingRight", &lobbyDeer::goingRight);
                                            c.Field("counter", &lobbyDeer::counter);
                                            c.Field("i", &lobbyDeer::i);
                                            c.template Method<&lobbyDeer::doRight>("doRight");
                                            c.template Method<&lobbyDeer::doLeft>("doLeft");
                                        });
} // namespace lobbyDeerFile
