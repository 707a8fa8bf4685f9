#pragma once

// The one instance of a script class that a class-wide property answers
// (the kit's input, the touch tracker, the console's object), and adding a
// game script by its class name.
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "game/world/WorldScriptSupport.h"

// Held where the collector sees it; a destroyed instance reads as none.
// `Tag` keeps apart two slots of one type.
template <class T, class Tag = T> struct ScriptInstanceSlot
{
    static T* Get()
    {
        Ref<T> held = Slot()[0];
        return held ? held.get() : nullptr;
    }
    static void Set(T* instance) { Slot()[0] = instance; }

private:
    static Trellis::gc_vector<T*>& Slot()
    {
        static Trellis::gc_vector<T*> s_Slot(1, nullptr);
        return s_Slot;
    }
};

// Adds the game's script component `className` to `object`: null when there
// is no such class.
template <class T> T* AddGameScript(VelkoEngine::GameObject* object, const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", className);
    return klass != nullptr ? static_cast<T*>(object->AddComponent(Trellis::GetSystemType(klass))) : nullptr;
}
