#pragma once

#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/ui/UITypes.h"

class GameObject;

namespace UI
{
// The kit's on-screen debug log: a script component on a helper object of
// its own that lays out the newest logged lines as labels in the
// immediate-mode GUI, or, with ray debugging on and nothing logged, the path
// of the object under the pointer.
struct WexelDebug : VelkoEngine::TrellisBehaviour
{
    static constexpr int kMaxLines = 20;

    static bool debugRaycast() { return mRayDebug; }
    static void set_debugRaycast(bool value);
    static void CreateInstance();
    static void Log(const std::vector<std::string>& parts);
    static void DrawBounds(const Bounds& b);
    static const std::vector<std::string>& lines() { return mLines; }
    // What the overlay shows this frame, one entry a line; `hovered` is the
    // object under the pointer (none without one).
    static std::vector<std::string> OverlayText(const GameObject* hovered);
    // The helper object that carries the component; null before the first.
    static GameObject* instanceObject();
    // Forgets the lines and the helper object (tests leave no state behind).
    static void Reset();

    void OnGUI();
    void OnDestroy();

private:
    static void AddLine(const std::string& text);

    static bool mRayDebug;
    static std::vector<std::string> mLines;
    // The component's engine object, by instance ID (the script heap holds
    // the component itself).
    static int32_t mInstance;
};
} // namespace UI
