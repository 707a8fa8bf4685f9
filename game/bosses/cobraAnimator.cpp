// The cobra boss's animator: its frames (crawl, lunge, the daze's fall, lying
// and rise).
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/CobraBrain.h"
#include "scripting-api/Application/Time.h"

namespace cobraAnimatorFile {
using namespace BossScriptSupport;

// Plays one of three frame lists: the daze before anything else, the lunge while isAttacking,
// otherwise the crawl. All share i, the next frame to show, and counter, the time measured in
// frames, so whatever starts a sequence must set both. CobraScriptBody::Signal starts the lunge
// and the daze by name.
struct cobraAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* walkTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    ObjectArray* dazedTextures = nullptr;
    GameObject* headTrigger = nullptr;

    VelkoEngine::Renderer* picture = nullptr;
    bool isAttacking = false;
    int32_t i = 0;
    float counter = 0.0f;
    bool isDazed = false;
    bool didFall = false;
    bool doRise = false;

    void Start() {}

    void Update()
    {
        if (picture == nullptr)
            picture = AnimalRenderer(this);
        const float dt = VelkoEngine::Time::deltaTime();
        if (!isAttacking && !isDazed)
        {
            counter += 8.0f * dt;
            const int32_t length = static_cast<int32_t>(FrameCount(walkTextures));
            // At 8 frames a second, a dt of 0.1 gives 0.8 and shows frame 0, then 1.6 and shows
            // frame 1. At most one frame is shown per Update.
            if (counter > static_cast<float>(i) && i < length)
                ShowFrame(picture, FrameAt(walkTextures, static_cast<size_t>(i++)), false);
            if (i >= length)
                i = 0, counter = 0.0f;
        }
        if (isAttacking && !isDazed)
        {
            counter += 12.0f * dt;
            const int32_t length = static_cast<int32_t>(FrameCount(attackTextures));
            if (counter > static_cast<float>(i) && i < length)
            {
                // After a long frame counter may be past the list: with 6 frames and counter at 7
                // nothing is drawn, but i still climbs by one per Update until the lunge ends.
                if (counter <= static_cast<float>(length))
                    ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i)), false);
                ++i;
            }
            if (i >= length)
                isAttacking = false, i = 0, counter = 0.0f;
        }
        if (isDazed)
            Daze(dt);
    }

    // The fall (frames 0-1), lying (2-8 looping) and the rise (8 to the end).
    void Daze(float dt)
    {
        counter += 8.0f * dt;
        if (!didFall)
        {
            if (counter > static_cast<float>(i) && i <= 1)
                ShowFrame(picture, FrameAt(dazedTextures, static_cast<size_t>(i++)), false);
            // Frame 1 shows once counter passes 1, so the fall is over after a little more than
            // 1/8 s.
            if (i >= 2)
                didFall = true, i = 0, counter = 0.0f;
        }
        else if (!doRise)
        {
            // i runs 0 to 6 for frames 2 to 8; it then rests at 7 until counter reaches 7, which
            // makes one loop about 7/8 s.
            if (counter > static_cast<float>(i) && i <= 6)
                ShowFrame(picture, FrameAt(dazedTextures, static_cast<size_t>(i++ + 2)), false);
            if (counter >= 7.0f)
                i = 0, counter = 0.0f;
        }
        else
        {
            const int32_t length = static_cast<int32_t>(FrameCount(dazedTextures));
            if (counter > static_cast<float>(i) && i < length)
                ShowFrame(picture, FrameAt(dazedTextures, static_cast<size_t>(i++)), false);
            // All three flags fall together, so the next daze begins with its fall again.
            if (i >= length)
                isDazed = didFall = doRise = false, i = 0, counter = 0.0f;
        }
    }

    void doAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
    }

    ScriptEnumerator* gotDazed()
    {
        isDazed = true;
        i = 0;
        counter = 0.0f;
        // The 3.5 s include the fall, so the lying part lasts a little under 3.4 s.
        co_yield VelkoEngine::WaitForSeconds::New(3.5f);
        doRise = true;
        // Both start at 8 so the rise opens at frame 8 on the next Update; a list of 8 frames or
        // fewer ends the daze at once.
        i = 8;
        counter = 8.0f;
    }
};

const GameScript<cobraAnimator> s_CobraAnimator("cobraAnimator",
                                                [](auto& c)
                                                {
                                                    c.Field("walkTextures", &cobraAnimator::walkTextures);
                                                    c.Field("attackTextures", &cobraAnimator::attackTextures);
                                                    c.Field("dazedTextures", &cobraAnimator::dazedTextures);
                                                    c.Field("headTrigger", &cobraAnimator::headTrigger);
                                                    c.template Method<&cobraAnimator::doAttack>("doAttack").template Attribute<VelkoEngine::RPC>();
                                                    c.template Method<&cobraAnimator::gotDazed>("gotDazed").template Attribute<VelkoEngine::RPC>();
                                                });
} // namespace cobraAnimatorFile
