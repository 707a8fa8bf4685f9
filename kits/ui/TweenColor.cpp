#include "kits/ui/TweenColor.h"

#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/TweenTargets.h"
#include "kits/ui/UIWidget.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
void TweenColor::Cache()
{
    mCached = true;
    mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    // The renderer's own material (the script API makes the per-renderer
    // copy), kept by the engine object: its script wrapper is taken anew
    // at each use.
    mMat = 0;
    // Without script classes bound (a tool or test world) there is no
    // wrapper to make the copy through, and nothing of the renderer's to tint.
    if (Renderer* renderer = gameObject()->QueryComponent<Renderer>())
        if (auto* wrapper = static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(renderer)))
            if (VelkoEngine::Material* mat = wrapper->material())
                mMat = ScriptingObjectGetInstanceID(mat);
    mLight = gameObject()->QueryComponent<Light>();
    if (mWidget == nullptr && mMat == 0 && mLight.GetInstanceID() == 0)
    {
        std::vector<UIWidget*> widgets;
        UIBehaviour::GetInChildren<UIWidget>(transform(), false, widgets);
        mWidget = widgets.empty() ? nullptr : widgets.front();
    }
}

VelkoEngine::Material* TweenColor::MaterialWrapper() const
{
    Object* mat = mMat != 0 ? dynamic_cast<Velko::Material*>(Object::IDToPointer(mMat)) : nullptr;
    return mat != nullptr ? static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(mat)) : nullptr;
}

Color TweenColor::value()
{
    if (!mCached)
        Cache();
    if (UIWidget* widget = TweenLive(mWidget))
        return widget->color();
    if (Light* light = mLight)
    {
        const ColorRGBAf& c = light->GetColor();
        return Color(c.r, c.g, c.b, c.a);
    }
    if (VelkoEngine::Material* mat = MaterialWrapper())
        return mat->color();
    return Color::black();
}

void TweenColor::set_value(const Color& v)
{
    if (!mCached)
        Cache();
    if (UIWidget* widget = TweenLive(mWidget))
        widget->set_color(v);
    if (VelkoEngine::Material* mat = MaterialWrapper())
        mat->set_color(v);
    if (Light* light = mLight)
    {
        light->SetColor(ColorRGBAf(v.r, v.g, v.b, v.a));
        light->SetEnabled(v.r + v.g + v.b > 0.01f);
    }
}

void TweenColor::OnUpdate(float factor, bool)
{
    set_value(Color::Lerp(from, to, factor));
}

TweenColor* TweenColor::Begin(GameObject& go, float duration, const Color& color)
{
    return BeginFromTo<TweenColor>(go, duration, color);
}
} // namespace UI
