#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextBindings.h"
#include "tests/scripting-api/ApplicationTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/ScriptMathTestSupport.h"

namespace TextBindingTestsFile {

using namespace TextBindings;

namespace
{
#define G "VelkoEngine.GUIText::"
#define F "VelkoEngine.Font::"
const ExpectedInternalCall kTextSignatures[] = {
    {G "get_text()", InternalCallFunctionAddress(&GUIText_get_text)},
    {G "set_text(System.String)", InternalCallFunctionAddress(&GUIText_set_text)},
    {G "INTERNAL_get_color(VelkoEngine.Color&)", InternalCallFunctionAddress(&GUIText_INTERNAL_get_color)},
    {G "INTERNAL_set_color(VelkoEngine.Color)", InternalCallFunctionAddress(&GUIText_INTERNAL_set_color)},
    {F "get_material()", InternalCallFunctionAddress(&Font_get_material)},
    {F "get_fontNames()", InternalCallFunctionAddress(&Font_get_fontNames)},
    {F "RequestCharactersInTexture(System.String,System.Int32,System.Int32)",
     InternalCallFunctionAddress(&Font_RequestCharactersInTexture)},
    {F "get_dynamic()", InternalCallFunctionAddress(&Font_get_dynamic)},
};
#undef G
#undef F

// One GUI text on a game object and one bitmap font, with the script manager
// that binds engine classes to their script classes.
class TextBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
        {
            m_ScriptManager = Object::Produce(ClassID::TrellisManager);
            m_ScriptManager->AwakeAfterLoad(kAwakeLoadedFromFile);
            SetManagerPtrInContext(ManagerContext::kTrellisManager, m_ScriptManager);
        }
        m_Object = CreateGameObjectWithComponents("Label", "Transform", "GUIText", nullptr);
        m_Text = m_Object->QueryComponent<GUIText>();
        m_Font = static_cast<Font*>(Object::Produce(ClassID::Font));
        Object::AllocateInstanceID(m_Font);
        m_Font->Reset();
        m_Font->m_FontNames = {"Liberation Sans", "Arial"};
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Object);
        DestroyObjectWithChecks(m_Font, true);
        if (m_ScriptManager != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kTrellisManager, nullptr);
            DestroyObjectWithChecks(m_ScriptManager, true);
        }
    }

    Object* m_ScriptManager = nullptr;
    GameObject* m_Object = nullptr;
    GUIText* m_Text = nullptr;
    Font* m_Font = nullptr;
};

int gListenerCalls = 0;
int gCallbackCalls = 0;
} // namespace

TEST_F(TextBindingTest, EverySignatureResolvesToItsEngineFunction)
{
    ExpectEverySignatureResolves(kTextSignatures);
    int count = 0;
    const InternalCallTable* tables = GetTextInternalCallTables(count);
    ExpectOneRowPerCall(tables, count, std::size(kTextSignatures));
}

TEST_F(TextBindingTest, ANullTextOrFontRaisesTheNullReferenceError)
{
    VelkoEngine::Color c;
    const std::vector<std::function<void()>> calls = {
        [] { GUIText_get_text(nullptr); },
        [] { GUIText_set_text(nullptr, ICallString{nullptr}); },
        [&] { GUIText_INTERNAL_get_color(nullptr, c); },
        [&] { GUIText_INTERNAL_set_color(nullptr, c); },
        [] { Font_get_material(nullptr); },
        [] { Font_get_fontNames(nullptr); },
        [] { Font_get_dynamic(nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Raised(calls[i]), std::make_pair(std::string("System.NullReferenceException"), std::string())) << "call " << i;
}

TEST_F(TextBindingTest, TextAndColourOfAGUIText)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(m_Text);
    ASSERT_NE(wrapper, nullptr);
    GUIText_set_text(wrapper, ICallString{Trellis::NewString("Score: 12 \xc3\xa9")});
    EXPECT_EQ(m_Text->GetText(), "Score: 12 \xc3\xa9");
    EXPECT_EQ(Trellis::StringToUTF8(GUIText_get_text(wrapper)), "Score: 12 \xc3\xa9");
    GUIText_set_text(wrapper, ICallString{nullptr});
    EXPECT_EQ(m_Text->GetText(), "");

    // Clamped, scaled to bytes and rounded; read back as bytes over 255.
    GUIText_INTERNAL_set_color(wrapper, VelkoEngine::Color(2.0f, -1.0f, 0.5f, 0.2f));
    const ColorRGBA32 stored = m_Text->GetColor();
    EXPECT_EQ(stored.r, 255);
    EXPECT_EQ(stored.g, 0);
    EXPECT_EQ(stored.b, 128);
    EXPECT_EQ(stored.a, 51);
    VelkoEngine::Color back;
    GUIText_INTERNAL_get_color(wrapper, back);
    EXPECT_FLOAT_EQ(back.b, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.a, 0.2f);
}

TEST_F(TextBindingTest, FontNamesDynamicAndTheRebuildNotice)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(m_Font);
    ASSERT_NE(wrapper, nullptr);
    ScriptingArrayPtr names = Font_get_fontNames(wrapper);
    ASSERT_EQ(ScriptingArraySize(names), 2);
    EXPECT_EQ(Trellis::StringToUTF8(ScriptingArrayGetString(names, 1)), "Arial");
    EXPECT_FALSE(Font_get_dynamic(wrapper));
    EXPECT_EQ(Font_get_material(wrapper), nullptr);
    // A bitmap font takes requests and does nothing.
    Font_RequestCharactersInTexture(wrapper, ICallString{Trellis::NewString("abc")}, 0, 0);
    EXPECT_TRUE(m_Font->m_CharacterRects.empty());

    gListenerCalls = gCallbackCalls = 0;
    auto* scriptFont = static_cast<VelkoEngine::Font*>(wrapper);
    VelkoEngine::Font::textureRebuilt = [](VelkoEngine::Font*) { ++gListenerCalls; };
    scriptFont->set_textureRebuildCallback([] { ++gCallbackCalls; });
    m_Font->NotifyTextureRebuilt();
    EXPECT_EQ(gListenerCalls, 1);
    EXPECT_EQ(gCallbackCalls, 1);
    // A null font hears the listener, then raises.
    EXPECT_EQ(Raised([] { VelkoEngine::Font::InvokeTextureRebuilt_Internal(nullptr); }).first, "System.NullReferenceException");
    EXPECT_EQ(gListenerCalls, 2);
    VelkoEngine::Font::textureRebuilt = nullptr;
}

} // namespace TextBindingTestsFile
