/*
 * Puts a chosen texture on the object's own renderer, so the flip-book components need not handle
 * missing parts themselves.
 */
#include "game/world/animated/FlipBookFrames.h"

namespace FlipBookFrames
{
using namespace WorldScripts;

VelkoEngine::Renderer* FlipBookRenderer(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return EngineComponent<VelkoEngine::Renderer>(self, type);
}

void ShowFlipBookFrame(VelkoEngine::Component* self, FrameTextures* frames, int32_t index)
{
    // The clocks give -1 when no new frame is due. It ends here, so callers can pass the clock's
    // result on unchecked.
    if (frames == nullptr || index < 0 || size_t(index) >= frames->Length())
        return;
    Ref<VelkoEngine::Renderer> renderer = FlipBookRenderer(self);
    if (!renderer)
        return;
    if (Ref<VelkoEngine::Material> material = renderer->material())
        material->set_mainTexture(frames->Data()[index]);
}

size_t FlipBookFrameCount(FrameTextures* frames)
{
    return frames != nullptr ? frames->Length() : 0;
}
} // namespace FlipBookFrames
