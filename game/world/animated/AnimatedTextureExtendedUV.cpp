// A flip-book played over a grid of frames in one texture.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Switches.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace AnimatedTextureExtendedUVFile
{
using namespace WorldScripts;

// Keeps no frame counter: the frame is worked out from the game time, so copies with equal
// settings show the same frame.
struct AnimatedTextureExtendedUV : VelkoEngine::TrellisBehaviour
{
    int32_t colCount = 4;
    int32_t rowCount = 4;
    int32_t rowNumber = 0;
    int32_t colNumber = 0;
    int32_t totalCells = 4;
    int32_t fps = 10;
    VelkoEngine::Vector2 offset;

    // The fields are read again each frame, so a changed setting takes effect at the next update.
    void Update() { SetSpriteAnimation(colCount, rowCount, rowNumber, colNumber, totalCells, fps); }

    void SetSpriteAnimation(int32_t columns, int32_t rows, int32_t row, int32_t column, int32_t cells, int32_t framesPerSecond)
    {
        FlipbookWindow window;
        // When no window can be given, the material and the offset field keep their last values.
        if (!FlipbookWindowAt(VelkoEngine::Time::time(), columns, rows, row, column, cells, framesPerSecond, window))
            return;
        // Stored before the renderer is looked up, so the field follows the animation even on an
        // object without a renderer.
        offset = VelkoEngine::Vector2(window.offsetX, window.offsetY);
        // The type is looked up once and shared by the copies; the component itself is fetched on
        // each call.
        static Trellis::ScriptSystemType* type = EngineType("Renderer");
        Ref renderer = EngineComponent<VelkoEngine::Renderer>(this, type);
        if (!renderer)
            return;
        Ref<VelkoEngine::Material> material = renderer->material();
        if (!material)
            return;
        // Offset and scale belong together: the scale cuts the texture down to one cell and the
        // offset chooses which. Setting one alone would show the wrong part of the grid.
        material->SetTextureOffset(Text("_MainTex"), offset);
        material->SetTextureScale(Text("_MainTex"), VelkoEngine::Vector2(window.scaleX, window.scaleY));
    }
};

const GameScript<AnimatedTextureExtendedUV> s_AnimatedTexture("AnimatedTextureExtendedUV", [](auto& c) {
    c.Field("colCount", &AnimatedTextureExtendedUV::colCount);
    c.Field("rowCount", &AnimatedTextureExtendedUV::rowCount);
    c.Field("rowNumber", &AnimatedTextureExtendedUV::rowNumber);
    c.Field("colNumber", &AnimatedTextureExtendedUV::colNumber);
    c.Field("totalCells", &AnimatedTextureExtendedUV::totalCells);
    c.Field("fps", &AnimatedTextureExtendedUV::fps);
    c.Field("offset", &AnimatedTextureExtendedUV::offset);
    c.template Method<&AnimatedTextureExtendedUV::SetSpriteAnimation>("SetSpriteAnimation");
});
} // namespace AnimatedTextureExtendedUVFile
