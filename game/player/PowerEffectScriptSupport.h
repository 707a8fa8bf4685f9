#pragma once

// What the objects of the deer's powers share: the power key, their own
// collider, their size, and what a trigger met. Single play: the networked
// branches take their offline form.
#include "game/GameScripts.h"
#include "game/RendererSwitch.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/PowerEffects.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Rendering/Camera.h"

namespace PowerEffectScripts
{
using namespace EnemyScripts;
using MenuScripts::GUIText;
using MenuScripts::GUITexture;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;
using VelkoEngine::Time;
using VelkoEngine::WaitForSeconds;

// The keyboard's power key let go this frame: left shift, and the key the
// game's input names "key1power".
inline bool PowerKeyReleased()
{
    return Input::GetKeyUp(KeyCode::LeftShift) || Input::GetButtonUp("key1power");
}

inline VelkoEngine::Collider* OwnCollider(VelkoEngine::Component* self)
{
    return EngineComponent<VelkoEngine::Collider>(self, "Collider");
}

inline void EnableCollider(VelkoEngine::Component* self, bool enabled)
{
    if (VelkoEngine::Collider* collider = OwnCollider(self); Exists(collider))
        collider->set_enabled(enabled);
}

inline void SetUniformScale(Transform* transform, float scale)
{
    transform->set_localScale(Vector3(scale, scale, scale));
}

// What a trigger met: its object, or null.
inline GameObject* ObjectOf(VelkoEngine::Collider* other)
{
    return Exists(other) ? other->gameObject() : nullptr;
}

// The divine healing and taming fields: whatever is in them in their first
// half second is healed or tamed.
inline ScriptEnumerator* CloseFieldAfterHalfASecond(VelkoEngine::Component* self)
{
    co_yield WaitForSeconds::New(0.5f);
    EnableCollider(self, false);
}
} // namespace PowerEffectScripts
