/*
 * Opens the link under a click: the label on the same object is asked for the URL at the camera's
 * last hit point, and an empty answer opens nothing.
 */
#include "kits/ui/OpenURLOnClick.h"

#include "kits/ui/UILabel.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
void OpenURLOnClick::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name != "OnClick")
        return;
    if (UILabel* label = UIBehaviour::Get<UILabel>(gameObject()))
    {
        const std::string url = label->GetUrlAtPosition(UICamera::lastHit.point);
        if (!url.empty())
            VelkoEngine::Application::OpenURL(Trellis::NewString(url.c_str()));
    }
}

} // namespace UI
