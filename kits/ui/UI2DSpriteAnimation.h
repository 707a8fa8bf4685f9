#pragma once

#include <cstdint>
#include <vector>

#include "kits/ui/UIBehaviour.h"

class Sprite;

namespace UI
{
class UI2DSprite;

// Flips through engine sprites at a frame rate on the object's engine
// sprite renderer, or else on its engine-sprite widget.
class UI2DSpriteAnimation : public UIBehaviour
{
public:
    int framerate = 20;
    bool ignoreTimeScale = true;
    std::vector<Sprite*> frames;

    void Start() override;
    void Update() override;
    int index() const { return mIndex; }

private:
    float Now() const;

    // The engine's sprite renderer on the object, by instance ID: the
    // engine may destroy it under the component.
    int32_t mVelkoSprite = 0;
    // The widget found at Start; read only while it is still on the object,
    // as it may be destroyed alone.
    UI2DSprite* WexelSprite() const;
    UI2DSprite* mWexelSprite = nullptr;
    int mIndex = 0;
    float mUpdate = 0.0f;
};
} // namespace UI
