#pragma once

#include <string>
#include <vector>

#include "kits/ui/UIBehaviour.h"

namespace UI
{
// The kit's on-screen debug log: the newest logged lines, or, with ray
// debugging on and nothing logged, the path of the object under the pointer.
class WexelDebug : public UIBehaviour
{
public:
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
    static WexelDebug* instance() { return mInstance; }
    // Forgets the lines and the helper object (tests leave no state behind).
    static void Reset();

    void OnDestroy() override
    {
        if (mInstance == this)
            mInstance = nullptr;
    }
    // Draws the overlay's lines at the screen's upper left, over every
    // camera's picture: a screen text on the helper object, shown by the
    // deepest-drawn camera's GUI layer (one is added when it has none).
    void LateUpdate() override;

private:
    static void AddLine(const std::string& text);

    static bool mRayDebug;
    static std::vector<std::string> mLines;
    static WexelDebug* mInstance;
};
} // namespace UI
