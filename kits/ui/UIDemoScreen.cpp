/*
 * Sets up a demo screen when its script wakes: it loads the localization table, picks the starting
 * language, gives the font a material and makes a button step through the languages. The assets
 * and the button arrive as script fields, bound by name in the registration at the end, and are
 * turned into native objects before use. A missing font, table or button is reported and ends
 * Awake at that point, so the steps before it remain in effect.
 */
#include "kits/ui/UIKitScripts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture.h"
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
#include "kits/ui/UIStoredComponents.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Time.h"

namespace UI
{
namespace
{
// Gives null for a null wrapper, for one with no native object behind it and for an object of
// another type, so callers need a single null test.
template <class T> T* UIKitNative(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

// A text asset's text, or false (reported) when it is missing.
bool UIKitText(VelkoEngine::TextAsset* asset, const char* what, std::string& text)
{
    // The native object is checked first, so text() is not called on a wrapper that has none.
    Trellis::ScriptString* s = UIKitNative<::Object>(asset) != nullptr ? asset->text() : nullptr;
    if (s == nullptr)
    {
        UIKitError(std::string("UIDemoScreen: no ") + what);
        return false;
    }
    text = Trellis::StringToUTF8(s);
    return true;
}
} // namespace

void UIDemoScreen::Awake()
{
    DynamicFont* dynamicFont = UIKitNative<DynamicFont>(font);
    std::string table;
    if (dynamicFont == nullptr)
    {
        UIKitError("UIDemoScreen: no font");
        return;
    }
    if (!UIKitText(localization, "localization", table))
        return;
    // The table goes in before the language is set, so the choice is made with the loaded
    // languages in place. A null language field falls back to English.
    Localization::LoadCSV(std::vector<uint8_t>(table.begin(), table.end()));
    Localization::set_language(language != nullptr ? Trellis::StringToUTF8(language) : std::string("English"));
    // The dynamic font draws with the kit's text shader, whose clipped forms
    // the panels find by its name.
    if (Shader* text = Shader::Find("Unlit/Text"))
    {
        // Without the shader this block is skipped: the font keeps the material it had and the
        // rest of the setup still runs.
        Velko::Material* textMaterial = Velko::Material::CreateMaterial(text, 0);
        textMaterial->SetTexture(ShaderPropertyID("_MainTex"), dynamicFont->m_Texture.Get());
        dynamicFont->m_DefaultMaterial = textMaterial;
    }
    // The button shows the next language in the table's order.
    UIButton* next = NativeOf<UIButton>(languageButton);
    if (next == nullptr)
    {
        UIKitError("UIDemoScreen: no language button");
        return;
    }
    // The handler captures nothing and reads the language list and the current language at each
    // click, so it follows changes made elsewhere.
    EventDelegate::Add(&next->onClick,
                       []
                       {
                           const std::vector<std::string>& languages = Localization::knownLanguages();
                           auto at = std::find(languages.begin(), languages.end(), Localization::language());
                           // With languages A, B and C, a click on B gives C and a click on C
                           // wraps to A. A current language that is not in the list also gives A,
                           // and an empty list changes nothing. The test for end() has to come
                           // before at + 1, which is not valid on the end iterator.
                           if (!languages.empty())
                               Localization::set_language(at == languages.end() || at + 1 == languages.end() ? languages.front()
                                                                                                             : *(at + 1));
                       });
}

namespace
{
// Constructing this static object performs the registration, so no call is needed, but the object
// file has to be linked in.
const ScriptBehaviourRegistration<UIDemoScreen> s_UIDemoScreenScript(kUIKitAssemblyName, "", "UIDemoScreen",
                                                                     [](auto& c)
                                                                     {
                                                                         // Each string is the name under which the script's
                                                                         // data is matched to the member, so renaming one
                                                                         // side alone breaks the binding.
                                                                         c.Field("font", &UIDemoScreen::font);
                                                                         c.Field("localization", &UIDemoScreen::localization);
                                                                         c.Field("language", &UIDemoScreen::language);
                                                                         c.Field("languageButton", &UIDemoScreen::languageButton);
                                                                     });
} // namespace

// Keeps this unit, and so its registration, in the program.
void RegisterUIDemoScreenScript() {}
} // namespace UI
