#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

// The game's scripts: C++ script classes of the game assembly, each with its
// registration beside it. The library is linked whole, so every registration
// is in the program without a call that references it.

// Scripts hold engine objects that may be destroyed as Ref<T>, which tests
// false once its object is gone.
using VelkoEngine::Ref;

// The assembly the game's script classes belong to, as the stored scripts
// name it.
inline constexpr const char* kGameAssemblyName = "GameScripts.dll";

// The pointer's messages, which the engine sends by name to the element
// under the pointer: a game script that declares one answers it.
template <class T> void AddGameMouseMethods(Trellis::ClassBuilder<T>& c)
{
#define VELKO_ADD_GAME_MOUSE_METHOD(name)                                                                                                  \
    if constexpr (requires { &T::name; })                                                                                                  \
    {                                                                                                                                      \
        if constexpr (ScriptMessageMethodsDetail::DeclaredBy<T, &T::name>())                                                               \
            c.template Method<&T::name>(#name);                                                                                            \
    }
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseEnter)
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseExit)
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseOver)
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseDown)
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseDrag)
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseUp)
    VELKO_ADD_GAME_MOUSE_METHOD(OnMouseUpAsButton)
#undef VELKO_ADD_GAME_MOUSE_METHOD
}

// The registration of a game script component (see CONTRIBUTING.md): the
// class name, then its fields and its own methods; the engine's message
// methods and the pointer's messages it declares are found by the compiler.
template <class T, class Parent = VelkoEngine::TrellisBehaviour> class GameScript : public ScriptBehaviourRegistration<T, Parent>
{
public:
    explicit GameScript(const char* name, typename ScriptBehaviourRegistration<T, Parent>::DescribeFunction describe = nullptr)
        : ScriptBehaviourRegistration<T, Parent>(kGameAssemblyName, "", name, describe)
    {
    }

protected:
    void Describe(Trellis::ScriptClass* klass) override
    {
        ScriptBehaviourRegistration<T, Parent>::Describe(klass);
        Trellis::ClassBuilder<T> builder(klass);
        AddGameMouseMethods<T>(builder);
    }
};
