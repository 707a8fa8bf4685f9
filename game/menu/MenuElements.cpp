/*
 * Small steps shared by GUI scripts: reading and writing elements, and carrying a notice between
 * the scene and its frame. FrameOf takes the position and alpha into a NoticeFrame, a notice's
 * Step moves it on, and Apply writes it back and destroys the object when asked.
 */
#include "game/menu/MenuElements.h"

namespace MenuElements
{
void SetBarShape(GUITexture* bar, float width, float positionX)
{
    if (!Alive(bar))
        return;
    Transform* transform = bar->transform();
    Vector3 scale = transform->localScale();
    scale.x = width;
    transform->set_localScale(scale);
    Vector3 position = transform->localPosition();
    position.x = positionX;
    transform->set_localPosition(position);
}

std::string TextOf(GUIText* text)
{
    return Alive(text) ? ToText(text->text()) : std::string();
}

float AlphaOf(VelkoEngine::Component* self, bool isText)
{
    if (isText)
    {
        GUIText* text = OwnText(self);
        return Alive(text) ? text->color().a : 0.0f;
    }
    GUITexture* texture = OwnTexture(self);
    return Alive(texture) ? texture->color().a : 0.0f;
}

// Only reports; the caller has to stop its own step on false.
bool HasElement(VelkoEngine::Component* self, bool isText, const char* component)
{
    if (isText ? Alive(OwnText(self)) : Alive(OwnTexture(self)))
        return true;
    PrintError(std::string(component) + ": no " + (isText ? "GUIText" : "GUITexture") + " on " + NameOf(self->gameObject()));
    return false;
}

NoticeFrame FrameOf(VelkoEngine::Component* self, GUITexture* picture)
{
    const Vector3 position = self->transform()->position();
    NoticeFrame frame;
    frame.x = position.x;
    frame.y = position.y;
    // A missing picture reads as 0, which makes NoticeGlide::Step ask for destruction on its next
    // step.
    frame.alpha = Alive(picture) ? picture->color().a : 0.0f;
    return frame;
}

bool Apply(VelkoEngine::Component* self, GUITexture* picture, const NoticeFrame& frame)
{
    Transform* transform = self->transform();
    const Vector3 position = transform->position();
    transform->set_position(Vector3(frame.x, frame.y, position.z));
    SetAlpha(picture, frame.alpha);
    if (!frame.destroy)
        return true;
    // The last position and alpha are already written by now; false tells the caller not to go on
    // with the notice.
    Object::Destroy(self->gameObject());
    return false;
}

void SaveTheWorld()
{
    GameObject* generators = Find("Generators");
    if (Alive(generators))
        generators->BroadcastMessage(Text("saveTerrainData"), Boxed(true), VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

const char* const kSlotPanelNames[] = {"Save 1", "Save 2", "Save 3"};

// Matches the whole name, case included: "Save 2" gives 2, "save 2" gives 0.
int32_t SlotOfPanel(const std::string& name)
{
    for (int32_t i = 0; i < 3; ++i)
        if (name == kSlotPanelNames[i])
            return i + 1;
    return 0;
}
} // namespace MenuElements
