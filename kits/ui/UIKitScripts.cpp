#include "kits/ui/UIKitScripts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "kits/ui/EventDelegate.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIButton.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UILocalize.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRecipes.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Time.h"

namespace UI
{
namespace
{
// The assembly of the kits' script classes, as stored scripts name it.
constexpr const char* kUIKitAssemblyName = "KitScripts.dll";
// The layer the demonstration draws on ("UI").
constexpr int kUIDemoLayer = 5;

template <class T> T* UIKitNative(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

// A text asset's text, or false (reported) when it is missing.
bool UIKitText(VelkoEngine::TextAsset* asset, const char* what, std::string& text)
{
    Trellis::ScriptString* s = UIKitNative<::Object>(asset) != nullptr ? asset->text() : nullptr;
    if (s == nullptr)
    {
        UIKitError(std::string("UIDemoScreen: no ") + what);
        return false;
    }
    text = Trellis::StringToUTF8(s);
    return true;
}

int s_UIKitFrameDone = -1;
// The fixed step last run: its frame and its time (a frame may hold several).
int s_UIKitFixedFrame = -1;
float s_UIKitFixedTime = -1.0f;

struct UIDemoBuilder
{
    UIAtlas* atlas = nullptr;
    UIFont* glyphs = nullptr;
    DynamicFont* font = nullptr;

    GameObject& Child(GameObject& parent, const char* name, float x, float y)
    {
        GameObject& go = *WexelTools::AddChild(&parent, name);
        SetLocalPosition(*static_cast<Transform*>(go.GetTransform()), Vector3(x, y, 0));
        return go;
    }
    UISprite* Sprite(GameObject& parent, const char* spriteName, UISprite::Type type, int depth, float x, float y, int w, int h)
    {
        UISprite* s = UIBehaviour::Add<UISprite>(Child(parent, spriteName, x, y));
        s->set_atlas(atlas);
        s->set_spriteName(spriteName);
        s->set_type(type);
        s->set_depth(depth);
        s->SetDimensions(w, h);
        return s;
    }
    UILabel* Label(GameObject& parent, const std::string& text, int depth, float x, float y, int w, int h, int size)
    {
        UILabel* l = UIBehaviour::Add<UILabel>(Child(parent, "label", x, y));
        l->set_trueTypeFont(font);
        l->set_fontSize(size);
        l->set_depth(depth);
        l->set_overflowMethod(UILabel::Overflow::ClampContent);
        l->SetDimensions(w, h);
        l->set_text(text);
        return l;
    }
    // A label whose text is the localization key's in the current language.
    UILabel* Localized(GameObject& parent, const char* key, int depth, float x, float y, int w, int h, int size)
    {
        UILabel* l = Label(parent, key, depth, x, y, w, h, size);
        UIBehaviour::Add<UILocalize>(*l->gameObject())->key = key;
        return l;
    }
};
} // namespace

void RegisterUIKitScripts() {}

void UIKitFrame::Awake()
{
    UIBehaviour::SetPlaying(true);
    RealTime::SetClock(&RealTime::EngineClock);
}

void UIKitFrame::FixedUpdate()
{
    const int frame = VelkoEngine::Time::frameCount();
    const float fixedTime = VelkoEngine::Time::time();
    if (frame == s_UIKitFixedFrame && fixedTime == s_UIKitFixedTime)
        return;
    s_UIKitFixedFrame = frame;
    s_UIKitFixedTime = fixedTime;
    UIBehaviour::RunFixedStep();
}

void UIKitFrame::LateUpdate()
{
    const int frame = VelkoEngine::Time::frameCount();
    if (frame == s_UIKitFrameDone)
        return;
    s_UIKitFrameDone = frame;
    UIBehaviour::RunFrame(VelkoEngine::Time::unscaledDeltaTime());
}

void UIKitFrame::OnApplicationPause(bool paused)
{
    // The engine tells every active object: the kit hears it once however
    // many frames the scene holds.
    static int s_Frame = -1;
    static bool s_Paused = false;
    const int frame = VelkoEngine::Time::frameCount();
    if (frame == s_Frame && paused == s_Paused)
        return;
    s_Frame = frame;
    s_Paused = paused;
    UIBehaviour::ApplicationPause(paused);
}

void UIDemoScreen::Awake()
{
    Velko::Material* material = UIKitNative<Velko::Material>(atlasMaterial);
    DynamicFont* dynamicFont = UIKitNative<DynamicFont>(font);
    std::string spritesText, fontText, table;
    std::vector<UISpriteData> sprites;
    BMFont glyphTable;
    std::string error;
    if (material == nullptr || dynamicFont == nullptr)
    {
        UIKitError("UIDemoScreen: no atlas material or font");
        return;
    }
    if (!UIKitText(atlasSprites, "atlas sprites", spritesText) || !UIKitText(bitmapFont, "bitmap font", fontText) ||
        !UIKitText(localization, "localization", table))
        return;
    if (!ParseAtlasRecipe(spritesText, "atlas sprites", sprites, error) ||
        !ParseBitmapFontRecipe(fontText, "bitmap font", glyphTable, error))
    {
        UIKitError("UIDemoScreen: " + error);
        return;
    }
    Localization::LoadCSV(std::vector<uint8_t>(table.begin(), table.end()));
    Localization::set_language(language != nullptr ? Trellis::StringToUTF8(language) : std::string("English"));

    m_Atlas = std::make_unique<UIAtlas>("UI Demo Atlas");
    m_Atlas->set_spriteMaterial(material);
    m_Atlas->set_spriteList(sprites);
    m_Glyphs = std::make_unique<UIFont>("UI Demo Glyphs");
    m_Glyphs->set_bmFont(glyphTable);
    m_Glyphs->set_atlas(m_Atlas.get());
    m_Glyphs->set_spriteName(glyphTable.spriteName());
    // The dynamic font draws with the kit's text shader, whose clipped forms
    // the panels find by its name.
    if (Shader* text = Shader::Find("Unlit/Text"))
    {
        Velko::Material* textMaterial = Velko::Material::CreateMaterial(text, 0);
        textMaterial->SetTexture(ShaderPropertyID("_MainTex"), dynamicFont->m_Texture.Get());
        dynamicFont->m_DefaultMaterial = textMaterial;
    }

    UIPanel* panel = WexelTools::CreateUI(nullptr, false, kUIDemoLayer);
    UIRoot* root = UIRoot::list().size > 0 ? UIRoot::list().buffer[0] : nullptr;
    if (panel == nullptr || root == nullptr)
        return;
    root->minimumHeight = 100;
    m_Root = root->gameObject();
    m_RootID = m_Root->GetInstanceID();
    if (Camera* camera = WexelTools::FindCameraForLayer(kUIDemoLayer))
    {
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.16f, 0.2f, 0.3f, 1));
        // The screen answers touches and the mouse through this camera, by
        // the UI camera the new UI put on it.
        if (UIBehaviour::Get<UICamera>(&camera->GetGameObject()) == nullptr)
            UIBehaviour::Add<UICamera>(camera->GetGameObject());
    }
    UIDemoBuilder b{m_Atlas.get(), m_Glyphs.get(), dynamicFont};
    GameObject& top = *m_Root;

    UISprite* window = b.Sprite(top, "frame", UISprite::Type::Sliced, 0, 0, 0, 300, 180);
    window->set_color(Color(1, 1, 1, 0.95f));
    b.Sprite(top, "stripes", UISprite::Type::Tiled, 1, 0, 74, 280, 16);
    UISprite* track = b.Sprite(top, "frame", UISprite::Type::Sliced, 1, -60, 40, 160, 20);
    track->set_color(Color(0.6f, 0.6f, 0.6f, 1));
    UISprite* bar = b.Sprite(top, "bar", UISprite::Type::Filled, 2, -60, 40, 156, 16);
    bar->set_fillDirection(UISprite::FillDirection::Horizontal);
    bar->set_fillAmount(0.65f);
    UISprite* clock = b.Sprite(top, "dot", UISprite::Type::Filled, 2, 90, 30, 48, 48);
    clock->set_fillDirection(UISprite::FillDirection::Radial360);
    clock->set_fillAmount(0.7f);
    b.Sprite(top, "arrow", UISprite::Type::Simple, 2, 40, 40, 24, 24)->set_color(Color(1, 0.9f, 0.5f, 1));

    // The list: tiles with their icons and captions, scrolled by 30 inside
    // a panel that fades its edges.
    GameObject& listObject = b.Child(top, "list", -30, 0);
    UIPanel* list = UIBehaviour::Add<UIPanel>(listObject);
    list->set_depth(1);
    list->set_clipping(UIDrawCall::Clipping::SoftClip);
    list->set_baseClipRegion(Vector4(0, -35, 260, 60));
    list->set_clipSoftness(Vector2(16, 4));
    list->set_clipOffset(Vector2(30, 0));
    const char* icons[] = {"leaf", "gem", "dot", "leaf", "gem", "dot", "leaf", "gem"};
    for (int i = 0; i < 8; ++i)
    {
        const float x = -120.0f + 48.0f * float(i);
        b.Sprite(listObject, "frame", UISprite::Type::Sliced, 0, x, -35, 44, 44)->set_color(Color(0.85f, 0.85f, 1, 1));
        // The icon sits high so that its caption reads below it, light on
        // the tile's dark inside.
        b.Sprite(listObject, icons[i], UISprite::Type::Simple, 1, x, -30, 24, 24);
        b.Label(listObject, icons[i], 2, x, -49, 46, 14, 11)->set_color(Color(0.95f, 0.92f, 0.8f, 1));
    }

    // Texts: the localized title, caption and note in the dynamic font; the
    // bar's percentage in markup; the day counter in the bitmap font.
    UILabel* title = b.Localized(top, "Title", 3, -20, 74, 200, 18, 16);
    title->set_effectStyle(UILabel::Effect::Shadow);
    title->set_effectColor(Color(0.1f, 0.05f, 0, 0.8f));
    b.Label(top, "[ffd040]65%[-]", 3, -105, 40, 50, 18, 14)->set_color(Color(1, 1, 1, 1));
    b.Localized(top, "Grazed", 3, -50, 40, 90, 18, 14)->set_color(Color(1, 1, 1, 1));
    UILabel* dusk = b.Localized(top, "Dusk", 3, 90, 30, 60, 18, 14);
    dusk->set_effectStyle(UILabel::Effect::Outline);
    dusk->set_effectColor(Color(0.1f, 0.1f, 0.2f, 1));
    UILabel* note = b.Localized(top, "Note", 3, -40, 6, 200, 32, 12);
    note->set_alignment(WexelText::Alignment::Left);
    note->set_color(Color(0.9f, 0.95f, 0.85f, 1));
    // A button that shows the next language in the table's order.
    UISprite* face = b.Sprite(top, "white", UISprite::Type::Simple, 2, 104, -2, 76, 18);
    face->set_color(Color(0.75f, 0.85f, 1, 1));
    WexelTools::AddWidgetCollider(face->gameObject());
    UIButton* next = UIBehaviour::Add<UIButton>(*face->gameObject());
    EventDelegate::Add(&next->onClick,
                       []
                       {
                           const std::vector<std::string>& languages = Localization::knownLanguages();
                           auto at = std::find(languages.begin(), languages.end(), Localization::language());
                           if (!languages.empty())
                               Localization::set_language(at == languages.end() || at + 1 == languages.end() ? languages.front()
                                                                                                             : *(at + 1));
                       });
    UILabel* caption = b.Localized(*face->gameObject(), "Language", 3, 0, 0, 72, 16, 12);
    caption->set_color(Color(0.1f, 0.12f, 0.2f, 1));
    UILabel* day = UIBehaviour::Add<UILabel>(b.Child(top, "day", 110, 74));
    day->set_bitmapFont(m_Glyphs.get());
    day->set_fontSize(12);
    day->set_depth(3);
    day->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    day->set_text("DAY 12");
    day->set_color(Color(1, 0.95f, 0.7f, 1));
}

void UIDemoScreen::OnDestroy()
{
    // The root is an object of its own, which a scene change or the
    // engine's stop may have destroyed first.
    if (GameObject* root = m_Root != nullptr ? dynamic_cast<GameObject*>(::Object::IDToPointer(m_RootID)) : nullptr)
        UIBehaviour::DestroyHierarchy(*root);
    m_Root = nullptr;
}

namespace
{
const ScriptBehaviourRegistration<UIKitFrame> s_UIKitFrameScript(kUIKitAssemblyName, "", "UIKitFrame", [](auto&) {});
const ScriptBehaviourRegistration<UIDemoScreen> s_UIDemoScreenScript(kUIKitAssemblyName, "", "UIDemoScreen",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("atlasMaterial", &UIDemoScreen::atlasMaterial);
                                                                         c.Field("atlasSprites", &UIDemoScreen::atlasSprites);
                                                                         c.Field("bitmapFont", &UIDemoScreen::bitmapFont);
                                                                         c.Field("font", &UIDemoScreen::font);
                                                                         c.Field("localization", &UIDemoScreen::localization);
                                                                         c.Field("language", &UIDemoScreen::language);
                                                                     });
} // namespace
} // namespace UI
