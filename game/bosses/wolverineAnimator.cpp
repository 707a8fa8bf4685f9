// The wolverine boss's animator: its frames (run, idle, dash, jump, stomp).
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/WolverineBrain.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"

namespace wolverineAnimatorFile {
using namespace BossScriptSupport;

// Picks the wolverine's picture on each Update from its motion and two flags. Velocity and
// grounding come from the network copy or the local controller; on the ground with no flag raised
// the run or idle frames cycle, while a raised flag selects the dash, stomp or jump pictures.
// doDash and doStomp raise the flags, and Update lowers them once the wolverine is grounded. Both
// flags can be up together, and then the stomp block runs last, so its picture replaces the
// dash's.
struct wolverineAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* runTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    Object* dashTexture = nullptr;
    Object* stompTexture = nullptr;
    GameObject* stompParticle = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    bool isDashing = false;
    bool isStomping = false;
    int32_t i = 0;
    // Progress of the ground cycles. Running and idling share it, so a change between them goes on
    // from the value reached.
    float counter = 0.0f;
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // A peer that does not own the wolverine moves it by what the owner
        // sends: its copy's motion, not its own resting controller.
        Vector3 vel;
        bool grounded = false;
        if (!NetworkCopyMotion(this, vel, grounded))
        {
            vel = ControllerVelocity(controller);
            grounded = ControllerGrounded(controller);
        }
        const float speed = std::abs(vel.x);
        // In the air with no flag raised nothing is drawn, so the last picture stays.
        if (!isDashing && !isStomping && grounded)
        {
            counter += speed * 1.5f * dt;
            ObjectArray* frames = runTextures;
            // The test is for exactly zero, so the slightest sideways speed counts as running. At
            // zero the line above added nothing, and the idle cycle advances by 8 a second;
            // running at speed 6 advances it by 9.
            if (speed == 0.0f)
            {
                counter += 8.0f * dt;
                frames = idleTextures;
            }
            StepCycle(picture, frames, counter, i, false);
        }
        if (isDashing)
        {
            ShowFrame(picture, dashTexture, true);
            // The picture is set before this check, so a dash raised on the ground still shows for
            // one Update.
            if (grounded)
                isDashing = false;
        }
        if (isStomping)
        {
            if (grounded)
            {
                // Lowering the flag here makes the landing particle appear once for each stomp.
                isStomping = false;
                InstantiateAt(stompParticle, transform()->position() - Vector3(0.0f, 1.0f, 0.0f));
            }
            else
            {
                // The first half of the jump frames is the rise, the second half the fall. With 8
                // frames, rising shows 0 to 3 and falling 4 to 7.
                const size_t half = FrameCount(jumpTextures) / 2;
                // This has to be tested before the fall branch below, whose condition is also true
                // under -10 and would hide the stomp picture.
                if (vel.y < -10.0f)
                {
                    ShowFrame(picture, stompTexture, true);
                }
                else if (vel.y > 2.0f)
                {
                    jumpCounter += 12.0f * dt;
                    // Past the last frame of its half no new picture is set, so that frame is held
                    // until the motion changes.
                    if (jumpCounter < static_cast<float>(half))
                        ShowFrame(picture, FrameAt(jumpTextures, static_cast<size_t>(jumpCounter)), true);
                }
                else if (vel.y < 2.0f)
                {
                    fallCounter += 12.0f * dt;
                    if (fallCounter < static_cast<float>(half))
                        ShowFrame(picture, FrameAt(jumpTextures, static_cast<size_t>(fallCounter) + half), true);
                }
            }
        }
        // Runs after the stomp block, so the next leap begins both halves from their first frame.
        if (grounded)
            jumpCounter = fallCounter = 0.0f;
    }

    void doDash() { isDashing = true; }
    void doStomp() { isStomping = true; }
};

// The names doDash and doStomp are the strings the behaviour script sends through TellAnimator, so
// a rename has to be made on both sides.
const GameScript<wolverineAnimator> s_WolverineAnimator("wolverineAnimator",
                                                        [](auto& c)
                                                        {
                                                            c.Field("idleTextures", &wolverineAnimator::idleTextures);
                                                            c.Field("runTextures", &wolverineAnimator::runTextures);
                                                            c.Field("jumpTextures", &wolverineAnimator::jumpTextures);
                                                            c.Field("dashTexture", &wolverineAnimator::dashTexture);
                                                            c.Field("stompTexture", &wolverineAnimator::stompTexture);
                                                            c.Field("stompParticle", &wolverineAnimator::stompParticle);
                                                            c.template Method<&wolverineAnimator::doDash>("doDash").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&wolverineAnimator::doStomp>("doStomp").template Attribute<VelkoEngine::RPC>();
                                                        });
} // namespace wolverineAnimatorFile
