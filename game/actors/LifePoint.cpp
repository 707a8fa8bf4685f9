// The place that fills a heart while the player stays in it.
#include <cmath>
#include <optional>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/actors/ActorKitRegistry.h"
#include "game/actors/ActorKitSupport.h"
#include "game/actors/AgentStates.h"
#include "game/actors/Facing.h"
#include "game/actors/LevelRun.h"
#include "game/actors/PlatformPlayer.h"
#include "game/controls/VirtualControlRegistry.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace LifePointFile {
using namespace ActorKitSupport;

struct LifePoint : VelkoEngine::TrellisBehaviour
{
    float Delay = 1.0f;
    GameObject* Heart = nullptr;
    bool heartFilled = false;
    bool filling = false;

    void OnTriggerEnter(Collider* other)
    {
        if (Object::op_Implicit(other) && ToText(other->get_tag()) == "Player" && !heartFilled)
            Invoke(Text("FillHeart"), Delay);
    }
    void OnTriggerExit(Collider* other)
    {
        if (!Object::op_Implicit(other) || ToText(other->get_tag()) != "Player" || heartFilled)
            return;
        CancelInvoke(Text("FillHeart"));
        filling = false;
        SpriteClips::Of(Heart).StopAndResetFrame();
        if (Object::op_Implicit(Heart))
            Heart->SetActive(false);
    }
    void FillHeart()
    {
        if (!Object::op_Implicit(Heart))
            return;
        Heart->SetActive(true);
        SpriteClips::Of(Heart).Play("Hearts");
        filling = true;
    }
    // The heart's clip has played through.
    void Update()
    {
        if (filling && !SpriteClips::Of(Heart).IsPlaying("Hearts"))
            OnHeartFilled();
    }
    void OnHeartFilled()
    {
        heartFilled = true;
        filling = false;
        if (VelkoEngine::Debug::isDebugBuild())
            Print("Heart filled, should add 1 life.");
    }
};

const GameScript<LifePoint> s_LifePoint("LifePoint", [](auto& c) {
    c.Field("Delay", &LifePoint::Delay);
    c.Field("Heart", &LifePoint::Heart);
    c.template Method<&LifePoint::FillHeart>("FillHeart");
});
} // namespace LifePointFile
