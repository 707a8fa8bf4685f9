// Keeps a GUI element in its proportions on any screen: a text or a
// texture is rescaled whenever the screen or the picture changes.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuScriptSupport.h"

namespace GUIrescalerFile {
using namespace MenuScripts;

// Keeps the x scale as it is and derives the y scale from it. `origResX` and `origResY` hold the
// screen size of the last rescale, and `origTxtr` the picture it was made for.
struct GUIrescaler : VelkoEngine::TrellisBehaviour
{
    GUIText* getTxt = nullptr;
    GUITexture* getTxtr = nullptr;
    float resX = 0.0f;
    float resY = 0.0f;
    float origResX = 0.0f;
    float origResY = 0.0f;
    float txtrX = 0.0f;
    float txtrY = 0.0f;
    float txtX = 0.0f;
    float txtY = 0.0f;
    VelkoEngine::Texture* origTxtr = nullptr;

    void Start()
    {
        getTxt = OwnText(this);
        getTxtr = OwnTexture(this);
        // Remembered at the start, so that the first Update does not take the initial picture for
        // a new one.
        if (Alive(getTxtr))
            origTxtr = getTxtr->texture();
        if (!Alive(getTxt) && !Alive(getTxtr))
            Print("No GUIText or GUITexture exists on: " + NameOf(gameObject()));
        checkRescale();
    }

    void Update()
    {
        checkRescale();
        // A new picture has other proportions: the next frame rescales.
        if (Alive(getTxtr) && !Object::op_Equality(getTxtr->texture(), origTxtr))
        {
            origTxtr = getTxtr->texture();
            // No real screen has height 0, so this makes the size test in checkRescale fail on the
            // next frame and the scale is worked out again.
            origResY = 0.0f;
        }
    }

    void checkRescale()
    {
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        // Update calls this every frame; the early return leaves the transform alone until the
        // size differs.
        if (width == origResX && height == origResY)
            return;
        origResX = width;
        origResY = height;
        Transform* transform = this->transform();
        Vector3 scale = transform->localScale();
        // An element with both a text and a texture is scaled as a text. With x scale 0.09 on 1600
        // x 900 the y scale becomes 0.16, which is 144 pixels either way.
        if (Alive(getTxt))
        {
            resX = width;
            resY = height;
            txtX = scale.x;
            txtY = scale.y;
            scale.y = RescaledTextY(scale.x, resX, resY);
            transform->set_localScale(scale);
        }
        else if (Alive(getTxtr))
        {
            resX = width;
            resY = height;
            VelkoEngine::Texture* picture = getTxtr->texture();
            // Without a picture there are no proportions to keep, so the scale stays. The size is
            // already recorded, but a picture set later differs from `origTxtr` and makes Update
            // ask for a rescale.
            if (Alive(picture))
            {
                txtrX = float(picture->width());
                txtrY = float(picture->height());
                scale.y = RescaledTextureY(scale.x, resX, resY, txtrX, txtrY);
                transform->set_localScale(scale);
            }
        }
    }
};

const GameScript<GUIrescaler> s_GuiRescaler("GUIrescaler", [](auto& c) {
    c.template Method<&GUIrescaler::checkRescale>("checkRescale");
});
} // namespace GUIrescalerFile
