// Small components of single screen elements: hints that fade in, stay and
// fade out, the saved-game notice, on-screen buttons the tutorial flashes,
// a delayed colour switch, proportions kept on any screen, the pointer
// hidden when idle, and the inventory's drop zone.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace GuiFaderScripts
{
using namespace MenuScripts;
using VelkoEngine::Input;

// The element's alpha, its text's or else its texture's.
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

// Whether the element the component works on is there; without it the
// component's step stops with an error.
bool HasElement(VelkoEngine::Component* self, bool isText, const char* component)
{
    if (isText ? Alive(OwnText(self)) : Alive(OwnTexture(self)))
        return true;
    PrintError(std::string(component) + ": no " + (isText ? "GUIText" : "GUITexture") + " on " + NameOf(self->get_gameObject()));
    return false;
}

void SetAlphaOf(VelkoEngine::Component* self, bool isText, float alpha)
{
    if (isText)
        SetAlpha(OwnText(self), alpha);
    else
        SetAlpha(OwnTexture(self), alpha);
}

struct guiFader : VelkoEngine::TrellisBehaviour
{
    bool isText = false;
    float timeOnScreen = 4.0f;
    float fadeSpeed = 1.0f;
    float startDelay = 0.0f;
    bool canFadeOut = true;
    bool fadeIn = false;
    bool fadeOut = false;

    ScriptEnumerator* Start()
    {
        if (!HasElement(this, isText, "guiFader"))
            co_return;
        SetAlphaOf(this, isText, 0.0f);
        co_yield VelkoEngine::WaitForSeconds::New(startDelay);
        fadeIn = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if ((fadeIn || fadeOut) && !HasElement(this, isText, "guiFader"))
            return;
        if (fadeIn)
        {
            bool full = false;
            SetAlphaOf(this, isText, HintFadeIn(AlphaOf(this, isText), dt, fadeSpeed, isText, full));
            if (full)
            {
                fadeIn = false;
                StartCoroutine(doFadeOut());
            }
        }
        if (fadeOut)
        {
            bool gone = false;
            SetAlphaOf(this, isText, HintFadeOut(AlphaOf(this, isText), dt, fadeSpeed, gone));
            if (gone)
            {
                fadeOut = false;
                Object::Destroy(get_gameObject());
            }
        }
    }

    ScriptEnumerator* doFadeOut()
    {
        if (!canFadeOut)
        {
            set_enabled(false);
            co_return;
        }
        co_yield VelkoEngine::WaitForSeconds::New(timeOnScreen);
        fadeOut = true;
    }
};

const GameScript<guiFader> s_GuiFader("guiFader", [](auto& c) {
    c.Field("isText", &guiFader::isText);
    c.Field("timeOnScreen", &guiFader::timeOnScreen);
    c.Field("fadeSpeed", &guiFader::fadeSpeed);
    c.Field("startDelay", &guiFader::startDelay);
    c.Field("canFadeOut", &guiFader::canFadeOut);
    c.template Method<&guiFader::doFadeOut>("doFadeOut");
});

struct savedGUIFader : VelkoEngine::TrellisBehaviour
{
    GUIText* blackText = nullptr;
    bool fadeIn = false;
    bool fadeOut = false;
    bool inProgress = false;

    void Start()
    {
        if (HasElement(this, true, "savedGUIFader"))
            Show(0.0f);
    }

    void savedGameFade()
    {
        if (inProgress)
            return;
        fadeIn = true;
        inProgress = true;
    }

    void Update()
    {
        if (!fadeIn && !fadeOut)
            return;
        if (!HasElement(this, true, "savedGUIFader"))
            return;
        bool done = false;
        Show(SavedNoticeStep(AlphaOf(this, true), VelkoEngine::Time::deltaTime(), fadeIn, done));
        if (!done)
            return;
        if (fadeIn)
        {
            fadeIn = false;
            StartCoroutine(waitForFadeOut());
        }
        else
        {
            fadeOut = false;
            inProgress = false;
        }
    }

    ScriptEnumerator* waitForFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        fadeOut = true;
    }

private:
    void Show(float alpha)
    {
        SetAlpha(OwnText(this), alpha);
        SetAlpha(blackText, 2.0f * alpha);
    }
};

const GameScript<savedGUIFader> s_SavedGuiFader("savedGUIFader", [](auto& c) {
    c.Field("blackText", &savedGUIFader::blackText);
    c.template Method<&savedGUIFader::savedGameFade>("savedGameFade");
    c.template Method<&savedGUIFader::waitForFadeOut>("waitForFadeOut");
});

struct buttonFader : VelkoEngine::TrellisBehaviour
{
    float minimum = 0.075f;
    float maximum = 0.25f;
    bool skillButton = false;
    VelkoEngine::Texture* tutTexture = nullptr;

    void Start()
    {
        // Swipe controls have no skill button.
        if (skillButton && PlayerPrefs::GetInt(Text("buttonSet")) == 0)
            get_gameObject()->SetActive(false);
    }

    void Update()
    {
        if (!HasElement(this, false, "buttonFader"))
            return;
        GUITexture* button = OwnTexture(this);
        SetAlpha(button, DimButton(button->color().a, VelkoEngine::Time::deltaTime(), minimum));
    }

    ScriptEnumerator* doFlash()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        for (int flash = 0; flash < 8; ++flash)
        {
            SetAlpha(OwnTexture(this), 0.75f);
            co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        }
    }

    ScriptEnumerator* doTextureFlash()
    {
        SetPicture(tutTexture);
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        for (int flash = 0; flash < 8; ++flash)
        {
            SetAlpha(OwnTexture(this), 0.75f);
            co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        }
        SetPicture(nullptr);
    }

private:
    void SetPicture(VelkoEngine::Texture* picture)
    {
        GUITexture* button = OwnTexture(this);
        if (Alive(button))
            button->set_texture(picture);
    }
};

const GameScript<buttonFader> s_ButtonFader("buttonFader", [](auto& c) {
    c.Field("minimum", &buttonFader::minimum);
    c.Field("maximum", &buttonFader::maximum);
    c.Field("skillButton", &buttonFader::skillButton);
    c.Field("tutTexture", &buttonFader::tutTexture);
    c.template Method<&buttonFader::doFlash>("doFlash");
    c.template Method<&buttonFader::doTextureFlash>("doTextureFlash");
});

struct fadeColorSwitch : VelkoEngine::TrellisBehaviour
{
    Color startColor;
    Color endColor;
    float delay = 2.0f;

    ScriptEnumerator* Start()
    {
        Paint(startColor);
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        Paint(endColor);
    }

private:
    void Paint(const Color& color)
    {
        if (GUIText* text = OwnText(this); Alive(text))
            text->set_color(color);
        else if (HasElement(this, false, "fadeColorSwitch"))
            Tint(OwnTexture(this), color);
    }
};

const GameScript<fadeColorSwitch> s_FadeColorSwitch("fadeColorSwitch", [](auto& c) {
    c.Field("startColor", &fadeColorSwitch::startColor);
    c.Field("endColor", &fadeColorSwitch::endColor);
    c.Field("delay", &fadeColorSwitch::delay);
});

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
        if (Alive(getTxtr))
            origTxtr = getTxtr->texture();
        if (!Alive(getTxt) && !Alive(getTxtr))
            Print("No GUIText or GUITexture exists on: " + NameOf(get_gameObject()));
        checkRescale();
    }

    void Update()
    {
        checkRescale();
        // A new picture has other proportions: the next frame rescales.
        if (Alive(getTxtr) && !Object::op_Equality(getTxtr->texture(), origTxtr))
        {
            origTxtr = getTxtr->texture();
            origResY = 0.0f;
        }
    }

    void checkRescale()
    {
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        if (width == origResX && height == origResY)
            return;
        origResX = width;
        origResY = height;
        Transform* transform = get_transform();
        Vector3 scale = transform->localScale();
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

struct mouseManager : VelkoEngine::TrellisBehaviour
{
    bool mouseOn = true;
    float mouseCounter = 0.0f;

    void Awake() { Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        PointerIdle idle{mouseOn, mouseCounter};
        bool hide = false, show = false;
        idle.Step(VelkoEngine::Time::deltaTime(), Input::GetAxis("mousex") != 0.0f, hide, show);
        mouseOn = idle.mouseOn;
        mouseCounter = idle.mouseCounter;
        if (hide || show)
            VelkoEngine::Cursor::set_visible(show);
    }
};

const GameScript<mouseManager> s_MouseManager("mouseManager", [](auto& c) {
    c.Field("mouseOn", &mouseManager::mouseOn);
    c.Field("mouseCounter", &mouseManager::mouseCounter);
});

struct multiplayerDrop : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (over && Input::GetMouseButtonUp(0))
            SendMessageUpwards(Text("mouseDrop"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<multiplayerDrop> s_MultiplayerDrop("multiplayerDrop", [](auto& c) { c.Field("over", &multiplayerDrop::over); });
} // namespace GuiFaderScripts
