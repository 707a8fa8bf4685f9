#pragma once

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/platform-services/Pavrel.h"
#include "scripting-api/Object/GameObject.h"

// What `instance` answers: the component, or none. A call through none
// raises the null-reference error, as a call on null does in the script
// runtime, instead of ending the process; compared or passed on, it is the
// pointer.
template <class T> class PAV_InstanceRef
{
public:
    PAV_InstanceRef(T* instance) : m_Instance(instance) {}
    operator T*() const { return m_Instance; }
    T* operator->() const { return &**this; }
    T& operator*() const
    {
        if (m_Instance == nullptr)
            throw Trellis::NullReferenceException();
        return *m_Instance;
    }

private:
    T* m_Instance;
};

// The one component of class T, on a game object named like T, made on first
// use. The instance is kept by instance identifier, so a destroyed component
// counts as none; once it is destroyed, or the application quits, `instance`
// answers none for the rest of the run.
template <class T> struct PAV_Singleton : VelkoEngine::TrellisBehaviour
{
    static PAV_InstanceRef<T> instance()
    {
        if (applicationIsQuitting)
        {
            Pavrel::PluginLog(std::string(Trellis::ClassOf<T>()->GetName()) +
                              " [Zib.Singleton] is already destroyed. Returning null. Please check HasInstance first before accessing "
                              "instance in destructor.");
            return nullptr;
        }
        if (Alive() == nullptr)
        {
            Trellis::ScriptSystemType* type = Trellis::GetSystemType(Trellis::ClassOf<T>());
            if (VelkoEngine::Object* found = VelkoEngine::Object::FindObjectOfType(type))
                Keep(found);
            else
            {
                VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New();
                VelkoEngine::Object* made = holder->AddComponent(type);
                holder->set_name(Trellis::NewString(std::string(Trellis::ClassOf<T>()->GetName()).c_str()));
                Keep(made);
            }
        }
        return Alive();
    }
    static PAV_InstanceRef<T> Instance() { return instance(); }
    static bool IsDestroyed() { return Alive() == nullptr; }
    static bool HasInstance() { return !IsDestroyed(); }

    void OnDestroy() { Quit(); }
    void OnApplicationQuit() { Quit(); }

    // A fresh run for tests.
    static void ResetSingletonForTests()
    {
        if (T* alive = Alive())
            VelkoEngine::Object::DestroyImmediate(alive->gameObject());
        _instance = 0;
        applicationIsQuitting = false;
    }

    static inline bool applicationIsQuitting = false;

private:
    static void Quit()
    {
        _instance = 0;
        applicationIsQuitting = true;
    }
    static void Keep(VelkoEngine::Object* component)
    {
        auto* native = component != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(component)) : nullptr;
        _instance = native != nullptr ? native->GetInstanceID() : 0;
    }
    static T* Alive()
    {
        auto* component = _instance != 0 ? dynamic_cast<::TrellisBehaviour*>(::Object::IDToPointer(_instance)) : nullptr;
        return component != nullptr ? static_cast<T*>(component->GetInstance()) : nullptr;
    }

public:
    // The base's messages, for the derived class's registration.
    template <class Builder> static void AddSingletonMessages(Builder& c)
    {
        c.template Method<&T::OnDestroy>("OnDestroy");
        c.template Method<&T::OnApplicationQuit>("OnApplicationQuit");
    }

private:
    // The instance's identifier: the engine's object it names may be gone.
    static inline int32_t _instance = 0;
};
