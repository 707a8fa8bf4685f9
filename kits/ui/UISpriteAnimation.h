#pragma once

#include <string>
#include <vector>

#include "kits/ui/UIBehaviour.h"

namespace UI
{
class UISprite;

// A flip-book on the sprite of its own object: every atlas sprite whose
// name begins with the prefix, in name order, at a fixed rate of real time.
class UISpriteAnimation : public UIBehaviour
{
public:
    int frames() const { return int(mSpriteNames.size()); }
    int framesPerSecond() const { return mFPS; }
    void set_framesPerSecond(int value) { mFPS = value; }
    const std::string& namePrefix() const { return mPrefix; }
    void set_namePrefix(const std::string& value);
    bool loop() const { return mLoop; }
    void set_loop(bool value) { mLoop = value; }
    bool isPlaying() const { return mActive; }
    void Reset();

    void Start() override { RebuildSpriteList(); }
    void Update() override;

    // Stored fields.
    int mFPS = 30;
    std::string mPrefix;
    bool mLoop = true;

private:
    void RebuildSpriteList();
    UISprite* LiveSprite();
    void Show();

    UISprite* mSprite = nullptr;
    float mDelta = 0.0f;
    int mIndex = 0;
    bool mActive = true;
    std::vector<std::string> mSpriteNames;
};
} // namespace UI
