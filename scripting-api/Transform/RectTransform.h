#pragma once

#include "scripting-api/Transform/Transform.h"

// The script face of the engine's rect transforms. Scripts that drive a rect
// transform's values store a callback here; the engine calls it back by name
// when the native rect transform changed what they drive.
namespace VelkoEngine
{
struct RectTransform : Transform
{
    // The callback type: the driven transform. Combined callbacks run in
    // the order they were combined.
    struct ReapplyDrivenProperties : Trellis::ScriptObject
    {
        typedef void (*Method)(Trellis::ScriptObject* target, RectTransform* driven);

        Trellis::ScriptObject* m_Target;
        Method m_Method;
        ReapplyDrivenProperties* m_Next;

        static ReapplyDrivenProperties* New(Method method, Trellis::ScriptObject* target);
        static ReapplyDrivenProperties* Combine(ReapplyDrivenProperties* a, ReapplyDrivenProperties* b);
        void Invoke(RectTransform* driven);
    };

    // Invokes the stored callback with `driven`; nothing when none is stored.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    // The script API offers no way to store one, so it stays null for the
    // scripts of this program.
    static ReapplyDrivenProperties* reapplyDrivenProperties;
};

// The native rect transform's call of SendReapplyDrivenProperties by name,
// installed while the script API runs.
void InstallRectTransformReapplyHook(bool install);
} // namespace VelkoEngine
