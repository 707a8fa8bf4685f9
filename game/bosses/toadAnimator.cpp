// The toad boss's frames (idle, the mouth opening and closing).
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/ToadBrain.h"
#include "scripting-api/Application/Time.h"

namespace toadAnimatorFile {
using namespace BossScriptSupport;

// Plays the toad's pictures by time, eight a second, from one shared pair: counter is the time in
// frames and i the next frame to show. Update runs the idle loop until isAttacking stops it, then
// the mouth's frames while open or close is set. Mouth is the coroutine that sets these flags, and
// Update clears them as each half ends.
struct toadAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    ObjectArray* hurtTextures = nullptr;

    VelkoEngine::Renderer* picture = nullptr;
    bool isAttacking = false;
    bool open = false;
    bool close = false;
    float counter = 0.0f;
    int32_t i = 0;

    void Start() { picture = AnimalRenderer(this); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (!isAttacking)
        {
            // At most one frame is shown per update, so a long update delays frames and skips
            // none. With no idle pictures, i >= length holds at once and nothing is shown.
            counter += dt * 8.0f;
            const int32_t length = static_cast<int32_t>(FrameCount(idleTextures));
            if (counter > static_cast<float>(i) && i < length)
                ShowFrame(picture, FrameAt(idleTextures, static_cast<size_t>(i++)), false);
            if (i >= length)
                counter = 0.0f, i = 0;
        }
        // The mouth opens over frames 0-3 and closes over 4-7.
        if (open || close)
        {
            counter += dt * 8.0f;
            // i runs 0 to 3 in both halves; closing adds 4, so i = 2 shows frame 6.
            if (counter > static_cast<float>(i) && i <= 3)
                ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i++ + (close ? 4 : 0))), false);
            if (i >= 4)
            {
                // Only the end of the closing half frees the idle loop. After the opening half
                // isAttacking stays set, which holds the mouth on frame 3 until close comes.
                if (close)
                    isAttacking = open = close = false;
                open = false;
                counter = 0.0f;
                i = 0;
            }
        }
    }

    ScriptEnumerator* Mouth(float openFor)
    {
        isAttacking = true;
        counter = 0.0f;
        i = 0;
        open = true;
        // The wait must outlast the opening: frame 3 comes once counter passes 3, after about
        // 0.375 s, and the shorter attack waits 0.75 s.
        co_yield VelkoEngine::WaitForSeconds::New(openFor);
        counter = 0.0f;
        i = 0;
        close = true;
    }
    void tongueAttack() { StartCoroutine(Mouth(0.75f)); }
    void babyAttack() { StartCoroutine(Mouth(3.4f)); }
};

const GameScript<toadAnimator> s_ToadAnimator("toadAnimator",
                                              [](auto& c)
                                              {
                                                  c.Field("idleTextures", &toadAnimator::idleTextures);
                                                  c.Field("attackTextures", &toadAnimator::attackTextures);
                                                  c.Field("hurtTextures", &toadAnimator::hurtTextures);
                                                  c.template Method<&toadAnimator::tongueAttack>("tongueAttack");
                                                  c.template Method<&toadAnimator::babyAttack>("babyAttack");
                                              });
} // namespace toadAnimatorFile
