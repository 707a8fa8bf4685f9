#pragma once

#include <string>

#include "kits/ui/BetterList.h"
#include "kits/ui/UIBehaviour.h"

namespace Trellis
{
struct ScriptObject;
}

namespace UI
{
// Scales the hierarchy below it so that one UI unit is a chosen number of
// screen pixels: its scale is 2 / active height, so a UI camera of
// orthographic size 1 shows exactly the active height.
class UIRoot : public UIBehaviour
{
public:
    enum class Scaling : int32_t
    {
        PixelPerfect = 0,
        FixedSize = 1,
        FixedSizeOnMobiles = 2,
    };

    Scaling scalingStyle = Scaling::PixelPerfect;
    int manualHeight = 720;
    int minimumHeight = 320;
    int maximumHeight = 1536;
    bool adjustByDPI = false;
    bool shrinkPortraitUI = false;

    static BetterList<UIRoot*>& list();
    int activeHeight() const;
    float pixelSizeAdjustment() const { return GetPixelSizeAdjustment(Mathf::RoundToInt(ScreenSize().y)); }
    float GetPixelSizeAdjustment(int height) const;
    static float GetPixelSizeAdjustment(GameObject* go);
    // Sends the message to every root's object and its descendants: the kit
    // components that have a receiver of that name and the script
    // components that have a method of it.
    static void Broadcast(const std::string& functionName);
    // The same with a parameter for the script components; a null one is
    // refused (it would arrive as no parameter at all).
    static void Broadcast(const std::string& functionName, Trellis::ScriptObject* parameter);

    void Awake() override {}
    void OnEnable() override { list().Add(this); }
    void OnDisable() override { list().Remove(this); }
    void Start() override;
    void Update() override;

private:
    static void BroadcastToRoots(const std::string& functionName, Trellis::ScriptObject* parameter);
};

// Kit components that answer named messages (the root's broadcasts).
class UIMessageReceiver
{
public:
    virtual ~UIMessageReceiver() = default;
    virtual bool ReceiveMessage(const std::string& name) = 0;
};
} // namespace UI
