#pragma once

#include "game/world/WorldScriptSupport.h"

namespace VelkoEngine
{
struct Rigidbody;
} // namespace VelkoEngine

// What the blocks' mechanisms share: the rigid body an arrow or a pushed
// block moves by.
namespace TrapScripts
{
VelkoEngine::Rigidbody* BodyOf(VelkoEngine::GameObject* object);
} // namespace TrapScripts
