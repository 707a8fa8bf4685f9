#pragma once

#include "Runtime/Scripting/ScriptBehaviourRegistration.h"

// The game's scripts: C++ script classes of the game assembly, each with its
// registration beside it. The library is linked whole, so every registration
// is in the program without a call that references it.

// The assembly the game's script classes belong to, as the stored scripts
// name it.
inline constexpr const char* kGameAssemblyName = "Assembly-CSharp.dll";

// The registration of a game script component (see CONTRIBUTING.md): the
// class name, then its fields and its own methods; the engine's message
// methods it declares are found by the compiler.
template <class T, class Parent = VelkoEngine::TrellisBehaviour> class GameScript : public ScriptBehaviourRegistration<T, Parent>
{
public:
    explicit GameScript(const char* name, typename ScriptBehaviourRegistration<T, Parent>::DescribeFunction describe = nullptr)
        : ScriptBehaviourRegistration<T, Parent>(kGameAssemblyName, "", name, describe)
    {
    }
};
