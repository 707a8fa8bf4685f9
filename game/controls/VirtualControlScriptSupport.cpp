// What the on-screen controls' scripts share: the tracker's records, the
// screen, the GUI textures they draw with, the camera that sees a control,
// and the refusal that destroys a control's object.
#include "game/controls/VirtualControlScriptSupport.h"
#include "game/controls/VCTouchController.h"

namespace VirtualControlScripts
{
VCTouchPool& CurrentTouchPool()
{
    if (VCTouchController* tracker = VCTouchController::Instance())
        return tracker->Pool();
    static VCTouchPool s_NoTracker;
    return s_NoTracker;
}

VCVec2 ScreenSize()
{
    return {float(VelkoEngine::Screen::width()), float(VelkoEngine::Screen::height())};
}

GUITexture* TextureOf(GameObject* object)
{
    return ComponentOf<GUITexture>(object, "GUITexture");
}

// A GUI texture's rectangle on the screen, in pixels from the lower left:
// its position is the centre and its scale the size, as parts of the screen.
bool TextureContains(GameObject* object, VCVec2 point)
{
    if (!Ref(TextureOf(object)))
        return false;
    const VCVec2 screen = ScreenSize();
    const Vector3 centre = object->transform()->position();
    const Vector3 size = object->transform()->localScale();
    const float minX = (centre.x - size.x * 0.5f) * screen.x, maxX = (centre.x + size.x * 0.5f) * screen.x;
    const float minY = (centre.y - size.y * 0.5f) * screen.y, maxY = (centre.y + size.y * 0.5f) * screen.y;
    return point.x >= minX && point.y >= minY && point.x <= maxX && point.y <= maxY;
}

void ShowTexture(GameObject* object, bool shown)
{
    if (Ref<GUITexture> texture = TextureOf(object))
        texture->set_enabled(shown);
}

// The first camera whose culling mask holds the object's layer, or null.
VelkoEngine::Camera* VCUtils::GetCamera(GameObject* object)
{
    if (!Ref(object))
        return nullptr;
    const int32_t layerBit = 1 << object->layer();
    const int32_t count = VelkoEngine::Camera::allCamerasCount();
    auto* cameras =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::Camera*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Camera>(), count));
    VelkoEngine::Camera::GetAllCameras(cameras);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VelkoEngine::Camera> camera = cameras->Data()[i];
        if (camera && (camera->cullingMask() & layerBit) != 0)
            return camera;
    }
    return nullptr;
}

void VCUtils::DestroyWithError(GameObject* object, const std::string& message)
{
    VelkoEngine::Debug::LogError(Text(message));
    if (VCTouchController* tracker = VCTouchController::Instance(); tracker != nullptr && tracker->gameObject() == object)
        VCTouchController::ResetInstance();
    Object::Destroy(object);
}

void EnsureTouchController(VelkoEngine::TrellisBehaviour* control)
{
    control->set_useGUILayout(false);
    if (VCTouchController::Instance() != nullptr)
        return;
    VelkoEngine::Debug::LogWarning(Text("Cannot find VCTouchController!\nVirtualControls requires a gameObject which has VCTouchController "
                                        "component attached in scene. Adding one for you..."));
    VCUtils::AddTouchController(control->gameObject());
}

void DrawLabels(const std::vector<VCLabel>& labels)
{
    for (const VCLabel& label : labels)
        VelkoEngine::GUI::Label(label.rect, Text(label.text));
}
} // namespace VirtualControlScripts
