/*
 * Checks the script bindings of GUI texts, fonts and the text generator against the engine objects
 * behind them. Calls go either through the registered internal call tables, found by class, method
 * name and function type, or through the script classes built on those calls. The base fixture
 * supplies a GUI text and a bitmap font, and the derived one adds a dynamic font and a script
 * generator. Generator tests populate first and read afterwards, because counts and arrays
 * describe the last generation and the lists are copied once per generation. Static listeners and
 * counters outlive a test, so the test that uses them resets them itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Interface/Canvas/CanvasDrawing.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/GUIText.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextInternalCalls.h"
#include "scripting-api/Text/TextGenerator.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace TextBindingTestsFile {

namespace
{
// The calls as the script side makes them: looked up in the class's table
// by name, with the type the script side expects.
template <class Function> Function Registered(const char* managedClass, const char* method)
{
    // GetTextInternalCallTables returns the first table and writes the number of tables into
    // count.
    int count = 0;
    const InternalCallTable* tables = GetTextInternalCallTables(count);
    for (int t = 0; t < count; ++t)
    {
        // Goes on to the next table after a mismatch, and also after a matching table that lacks
        // the method, so a class may have its calls spread over several tables.
        if (std::strcmp(tables[t].managedClassName, managedClass) != 0)
            continue;
        for (int i = 0; i < tables[t].count; ++i)
        {
            const InternalCallEntry& entry = tables[t].entries[i];
            // The type is compared along with the name because the stored pointer has lost it, and
            // calling through a different function type is undefined behaviour. An entry with the
            // right name and another signature therefore counts as not found.
            if (std::strcmp(entry.method, method) == 0 && entry.type == Trellis::InternalCallTypeOf<Function>())
                return reinterpret_cast<Function>(const_cast<void*>(entry.function));
        }
    }
    // The failure is recorded before null is returned. The wrappers call the result at once, so
    // the message with the class and method names has to be out by then.
    ADD_FAILURE() << "no internal call " << managedClass << "::" << method << " of the expected type";
    return nullptr;
}

using VelkoEngine::CharacterInfo;
using VelkoEngine::Color;
using VelkoEngine::FontStyle;
using VelkoEngine::TextAnchor;
// Defines a function Class_name that looks its call up on each use and passes the listed arguments
// on. With GUIText and get_text it yields GUIText_get_text, which searches the table of
// "VelkoEngine.GUIText". The params text serves twice, as the function's parameter list and as
// part of the pointer type for the lookup, so the two cannot drift apart. The arguments after it
// must repeat the parameter names in order.
#define TEXT_CALL(Class, Ret, name, method, params, ...)                                                                                   \
    Ret Class##_##name params                                                                                                              \
    {                                                                                                                                      \
        return Registered<Ret(*) params>("VelkoEngine." #Class, method)(__VA_ARGS__);                                                      \
    }
// Return and parameter types must equal the registered ones exactly, references, const and enums
// included. When a binding's signature changes, its line here has to change too, or Registered
// reports the call as missing.
TEXT_CALL(GUIText, ScriptingStringPtr, get_text, "get_text", (ScriptingObjectPtr s), s)
TEXT_CALL(GUIText, void, set_text, "set_text", (ScriptingObjectPtr s, ICallString v), s, v)
TEXT_CALL(GUIText, void, INTERNAL_get_color, "INTERNAL_get_color", (ScriptingObjectPtr s, Color& c), s, c)
TEXT_CALL(GUIText, void, INTERNAL_set_color, "INTERNAL_set_color", (ScriptingObjectPtr s, const Color& c), s, c)
TEXT_CALL(Font, ScriptingObjectPtr, get_material, "get_material", (ScriptingObjectPtr s), s)
TEXT_CALL(Font, ScriptingArrayPtr, get_fontNames, "get_fontNames", (ScriptingObjectPtr s), s)
TEXT_CALL(Font, void, RequestCharactersInTexture, "RequestCharactersInTexture",
          (ScriptingObjectPtr s, ICallString c, int32_t z, FontStyle f), s, c, z, f)
TEXT_CALL(Font, bool, GetCharacterInfo, "GetCharacterInfo", (ScriptingObjectPtr s, char16_t c, CharacterInfo& i, int32_t z, FontStyle f),
          s, c, i, z, f)
TEXT_CALL(Font, bool, get_dynamic, "get_dynamic", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, bool, INTERNAL_CALL_Populate_Internal_cpp, "INTERNAL_CALL_Populate_Internal_cpp",
          (ScriptingObjectPtr s, ICallString t, ScriptingObjectPtr f, Color& c, int32_t a, float b, float d, FontStyle e, bool g, bool h,
           int32_t i, int32_t j, int32_t k, int32_t l, bool m, TextAnchor n, float o, float p, float q, float r, bool u),
          s, t, f, c, a, b, d, e, g, h, i, j, k, l, m, n, o, p, q, r, u)
TEXT_CALL(TextGenerator, VelkoEngine::Rect, get_rectExtents, "get_rectExtents", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, int32_t, get_vertexCount, "get_vertexCount", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, void, GetVerticesInternal, "GetVerticesInternal", (ScriptingObjectPtr s, ScriptingObjectPtr l), s, l)
TEXT_CALL(TextGenerator, ScriptingArrayPtr, GetVerticesArray, "GetVerticesArray", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, int32_t, get_characterCount, "get_characterCount", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, void, GetCharactersInternal, "GetCharactersInternal", (ScriptingObjectPtr s, ScriptingObjectPtr l), s, l)
TEXT_CALL(TextGenerator, ScriptingArrayPtr, GetCharactersArray, "GetCharactersArray", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, int32_t, get_lineCount, "get_lineCount", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, void, GetLinesInternal, "GetLinesInternal", (ScriptingObjectPtr s, ScriptingObjectPtr l), s, l)
TEXT_CALL(TextGenerator, ScriptingArrayPtr, GetLinesArray, "GetLinesArray", (ScriptingObjectPtr s), s)
TEXT_CALL(TextGenerator, int32_t, get_fontSizeUsedForBestFit, "get_fontSizeUsedForBestFit", (ScriptingObjectPtr s), s)
#undef TEXT_CALL

#define G "VelkoEngine.GUIText::"
#define F "VelkoEngine.Font::"
#define T "VelkoEngine.TextGenerator::"
const ExpectedGeneratedCall kTextSignatures[] = {
    {G "get_text()", "get_text"},
    {G "set_text(System.String)", "set_text"},
    {G "INTERNAL_get_color(VelkoEngine.Color&)", "INTERNAL_get_color"},
    {G "INTERNAL_set_color(VelkoEngine.Color)", "INTERNAL_set_color"},
    {F "get_material()", "get_material"},
    {F "get_fontNames()", "get_fontNames"},
    {F "RequestCharactersInTexture(System.String,System.Int32,System.Int32)", "RequestCharactersInTexture"},
    {F "GetCharacterInfo(System.Char,VelkoEngine.CharacterInfo&,System.Int32,VelkoEngine.FontStyle)", "GetCharacterInfo"},
    {F "get_dynamic()", "get_dynamic"},
    {T "Init()", "Init"},
    {T "Dispose_cpp()", "Dispose_cpp"},
    {T "INTERNAL_CALL_Populate_Internal_cpp", "INTERNAL_CALL_Populate_Internal_cpp"},
    {T "get_rectExtents()", "get_rectExtents"},
    {T "get_vertexCount()", "get_vertexCount"},
    {T "GetVerticesInternal(System.Object)", "GetVerticesInternal"},
    {T "GetVerticesArray()", "GetVerticesArray"},
    {T "get_characterCount()", "get_characterCount"},
    {T "GetCharactersInternal(System.Object)", "GetCharactersInternal"},
    {T "GetCharactersArray()", "GetCharactersArray"},
    {T "get_lineCount()", "get_lineCount"},
    {T "GetLinesInternal(System.Object)", "GetLinesInternal"},
    {T "GetLinesArray()", "GetLinesArray"},
    {T "get_fontSizeUsedForBestFit()", "get_fontSizeUsedForBestFit"},
};
#undef G
#undef F
#undef T

// One GUI text on a game object and one bitmap font, with the script manager
// that binds engine classes to their script classes.
class TextBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The script manager comes first because the wrappers requested later in the tests depend
        // on the binding between engine and script classes. The returned pointer is kept for
        // TearDown, which hands it back.
        m_ScriptManager = MakeScriptManagerIfMissing();
        // The null at the end closes the list of component names.
        m_Object = CreateGameObjectWithComponents("Label", "Transform", "GUIText", nullptr);
        m_Text = m_Object->QueryComponent<GUIText>();
        m_Font = static_cast<Font*>(Object::Produce(ClassID::Font));
        // This font is produced directly and not as part of a game object, so its instance ID and
        // its default state are set by hand.
        Object::AllocateInstanceID(m_Font);
        m_Font->Reset();
        // Assigned after Reset, so the defaults cannot replace the names. The order matters as
        // well, since a test reads "Arial" at index 1.
        m_Font->m_FontNames = {"Liberation Sans", "Arial"};
    }
    void TearDown() override
    {
        // The engine objects go while the script manager still exists, the reverse of the order in
        // SetUp.
        DestroyGameObjectHierarchy(*m_Object);
        DestroyObjectWithChecks(m_Font, true);
        TakeAwayScriptManager(m_ScriptManager);
    }

    Object* m_ScriptManager = nullptr;
    // Plain pointers that the fixture has to release itself. m_Text is a component of m_Object and
    // goes with it, while m_Font is destroyed separately.
    GameObject* m_Object = nullptr;
    GUIText* m_Text = nullptr;
    Font* m_Font = nullptr;
};

// Globals, so that the listeners can count without capturing anything. The font test sets both to
// zero before it registers its listeners.
int gListenerCalls = 0;
int gCallbackCalls = 0;
} // namespace

TEST_F(TextBindingTest, EverySignatureResolvesToItsEngineFunction)
{
    int count = 0;
    const InternalCallTable* tables = GetTextInternalCallTables(count);
    // The two checks work in opposite directions. The first finds an engine function for each
    // listed signature, and the second compares the number of rows with the length of the list. A
    // new binding therefore needs a new line in kTextSignatures.
    ExpectEverySignatureResolvesToItsRow(tables, count, kTextSignatures);
    ExpectOneRowPerCall(tables, count, std::size(kTextSignatures));
}

TEST_F(TextBindingTest, ANullTextOrFontRaisesTheNullReferenceError)
{
    VelkoEngine::Color c;
    // Covers reading and writing on a null object. The null text passed to set_text is a valid
    // argument, so the error there comes from the missing GUI text.
    const std::vector<std::function<void()>> calls = {
        [] { GUIText_get_text(nullptr); },
        [] { GUIText_set_text(nullptr, ICallString{nullptr}); },
        [&] { GUIText_INTERNAL_get_color(nullptr, c); },
        [&] { GUIText_INTERNAL_set_color(nullptr, c); },
        [] { Font_get_material(nullptr); },
        [] { Font_get_fontNames(nullptr); },
        [] { Font_get_dynamic(nullptr); },
    };
    // Raised returns the exception's class and message. The message must be empty here, unlike the
    // "GetRef" that a disposed generator reports.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Raised(calls[i]), std::make_pair(std::string("System.NullReferenceException"), std::string())) << "call " << i;
}

TEST_F(TextBindingTest, TextAndColourOfAGUIText)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(m_Text);
    ASSERT_NE(wrapper, nullptr);
    // The last letter takes two bytes in UTF-8 and one unit in a script string, so the text
    // survives the round trip just if both conversions are right.
    GUIText_set_text(wrapper, ICallString{Trellis::NewString("Score: 12 \xc3\xa9")});
    EXPECT_EQ(m_Text->GetText(), "Score: 12 \xc3\xa9");
    EXPECT_EQ(Trellis::StringToUTF8(GUIText_get_text(wrapper)), "Score: 12 \xc3\xa9");
    // A null script string is stored as an empty text and raises nothing.
    GUIText_set_text(wrapper, ICallString{nullptr});
    EXPECT_EQ(m_Text->GetText(), "");

    // Clamped, scaled to bytes and rounded; read back as bytes over 255.
    GUIText_INTERNAL_set_color(wrapper, VelkoEngine::Color(2.0f, -1.0f, 0.5f, 0.2f));
    // 2.0 is clamped to 1 and gives 255, and -1.0 is clamped to 0. 0.5 * 255 = 127.5 rounds up to
    // 128, and 0.2 * 255 gives 51.
    const ColorRGBA32 stored = m_Text->GetColor();
    EXPECT_EQ(stored.r, 255);
    EXPECT_EQ(stored.g, 0);
    EXPECT_EQ(stored.b, 128);
    EXPECT_EQ(stored.a, 51);
    VelkoEngine::Color back;
    GUIText_INTERNAL_get_color(wrapper, back);
    // Reading back gives 128 / 255, about 0.502, and not the 0.5 that was set. Alpha returns as
    // 0.2 because 51 / 255 is that value again.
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
    // This font was never given a material, and the binding passes that on as null.
    EXPECT_EQ(Font_get_material(wrapper), nullptr);
    // A bitmap font takes requests and does nothing.
    Font_RequestCharactersInTexture(wrapper, ICallString{Trellis::NewString("abc")}, 0, VelkoEngine::FontStyle::Normal);
    EXPECT_TRUE(m_Font->m_CharacterRects.empty());

    gListenerCalls = gCallbackCalls = 0;
    auto* scriptFont = static_cast<VelkoEngine::Font*>(wrapper);
    // The static listener hears about any font and receives it as an argument, while the callback
    // is set on this one script font. One notice from the engine must reach both.
    VelkoEngine::Font::textureRebuilt = [](VelkoEngine::Font*) { ++gListenerCalls; };
    scriptFont->set_textureRebuildCallback([] { ++gCallbackCalls; });
    m_Font->NotifyTextureRebuilt();
    EXPECT_EQ(gListenerCalls, 1);
    EXPECT_EQ(gCallbackCalls, 1);
    // A null font hears the listener, then raises.
    EXPECT_EQ(Raised([] { VelkoEngine::Font::InvokeTextureRebuilt_Internal(nullptr); }).first, "System.NullReferenceException");
    // The count goes from 1 to 2, which shows that the static listener ran before the null font
    // raised.
    EXPECT_EQ(gListenerCalls, 2);
    // The listener is static and would otherwise stay registered for the tests that follow.
    VelkoEngine::Font::textureRebuilt = nullptr;

    // The canvases' hook calls its listener only when one is set.
    VelkoEngine::Canvas::SendWillRenderCanvases();
    VelkoEngine::Canvas::willRenderCanvases = [] { ++gCallbackCalls; };
    VelkoEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(gCallbackCalls, 2);
    // The engine's will-render step reaches it by name.
    UI::InvokeWillRenderCanvases();
    EXPECT_EQ(gCallbackCalls, 3);
    // Static like the font's listener, so it is removed before the test ends.
    VelkoEngine::Canvas::willRenderCanvases = nullptr;
}

// A script text generator over a dynamic Liberation Sans at 16 pixels.
class TextGeneratorTest : public TextBindingTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the script manager must exist before a wrapper is requested
        // for the dynamic font.
        TextBindingTest::SetUp();
        m_Dynamic = m_Fonts.MakeDynamic(kLiberationSansPath, 16);
        m_Generator = VelkoEngine::TextGenerator::New();
    }
    void TearDown() override
    {
        // Releases the generator's native object while the script manager is still in place. A
        // second Dispose does no harm, so a test may already have disposed it.
        m_Generator->Dispose();
        TextBindingTest::TearDown();
    }

    // Base settings that a test changes field by field: white text of size 16 in a box of 200 by
    // 100, unless other extents are given. The font is an engine font and is turned into its
    // script wrapper here.
    VelkoEngine::TextGenerationSettings Settings(::Font* font, float width = 200.0f, float height = 100.0f)
    {
        VelkoEngine::TextGenerationSettings s;
        // A null font stays null in the settings, which is how the tests ask for a populate that
        // fails.
        s.font = static_cast<VelkoEngine::Font*>(font != nullptr ? ScriptingWrapperFor(font) : nullptr);
        s.color = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        s.fontSize = 16;
        s.lineSpacing = 1.0f;
        s.scaleFactor = 1.0f;
        s.generationExtents = VelkoEngine::Vector2(width, height);
        s.pivot = VelkoEngine::Vector2(0.0f, 1.0f);
        return s;
    }

    // Lives until the fixture object is destroyed, which happens after TearDown. m_Dynamic comes
    // from it, so TearDown does not destroy that font.
    FontObjects m_Fonts;
    ::Font* m_Dynamic = nullptr;
    VelkoEngine::TextGenerator* m_Generator = nullptr;
};

TEST_F(TextGeneratorTest, AGeneratorWithoutItsNativeObjectRaisesGetRefAndANullListIsRefusedFirst)
{
    ScriptingObjectPtr self = m_Generator;
    // Taken before the generator is disposed. It is a list of vertices, yet it also serves for
    // GetLinesInternal below, because the call raises over the missing native object before it
    // fills anything.
    auto* list = static_cast<Trellis::ScriptListOf<VelkoEngine::UIVertex>*>(m_Generator->m_Verts);
    m_Generator->Dispose();
    m_Generator->Dispose(); // harmless a second time
    // Dispose leaves a null pointer behind, and the calls below recognise a disposed generator by
    // it.
    EXPECT_EQ(m_Generator->m_Ptr, nullptr);
    VelkoEngine::Color c;
    const std::vector<std::function<void()>> calls = {
        [&] { TextGenerator_get_rectExtents(self); },
        [&] { TextGenerator_get_vertexCount(self); },
        [&] { TextGenerator_GetVerticesArray(self); },
        [&] { TextGenerator_get_characterCount(self); },
        [&] { TextGenerator_GetCharactersArray(self); },
        [&] { TextGenerator_get_lineCount(self); },
        [&] { TextGenerator_GetLinesArray(self); },
        [&] { TextGenerator_get_fontSizeUsedForBestFit(self); },
        [&] { TextGenerator_GetVerticesInternal(self, list); },
        [&] { TextGenerator_GetLinesInternal(self, list); },
        [&] {
            // The text and font are null too, and the error still names GetRef, so the native
            // object is checked before them.
            TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(self, ICallString{nullptr}, nullptr, c, 0, 1.0f, 1.0f,
                                                              VelkoEngine::FontStyle::Normal, false, false, 0, 0, 0, 0, false,
                                                              VelkoEngine::TextAnchor::UpperLeft, 10.0f, 10.0f, 0.0f, 0.0f, false);
        },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Raised(calls[i]), std::make_pair(std::string("System.NullReferenceException"), std::string("GetRef"))) << "call " << i;
    // A null generator, as every generated call with a null self.
    EXPECT_EQ(Raised([&] { TextGenerator_GetLinesInternal(nullptr, list); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string()));
    // The list is checked before the generator.
    EXPECT_EQ(Raised([&] { TextGenerator_GetCharactersInternal(self, nullptr); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("The results list cannot be null")));
    // Constructs the generator again, so that TearDown disposes a complete one.
    m_Generator->Construct(VelkoEngine::TextGenerator::kDefaultCapacity);
}

TEST_F(TextGeneratorTest, ThreeCharactersGiveSixteenVerticesFourCaretsAndOneLineCopiedOncePerGeneration)
{
    ScriptingStringPtr abc = Trellis::NewString("abc");
    ASSERT_TRUE(m_Generator->Populate(abc, Settings(m_Dynamic)));
    // Sixteen is four vertices for each of the three letters and four more for the end of the
    // text. The four characters are the caret places, one before each letter and one at the end.
    // The visible count leaves the end out and gives 3.
    EXPECT_EQ(m_Generator->vertexCount(), 16);
    EXPECT_EQ(m_Generator->characterCount(), 4);
    EXPECT_EQ(m_Generator->lineCount(), 1);
    EXPECT_EQ(m_Generator->characterCountVisible(), 3);
    // The extents are a trace wider than the 200 asked for. EXPECT_FLOAT_EQ allows four float
    // steps, about 0.00006 at this size, so a plain 200 would not pass.
    EXPECT_FLOAT_EQ(m_Generator->rectExtents().m_Width, 200.0001f);

    // The lists made at construction are filled in place: large enough
    // already, they keep their arrays and only size and version change.
    Trellis::ScriptArray* items = m_Generator->m_Verts->_items;
    const int32_t version = m_Generator->m_Verts->_version;
    auto* verts = m_Generator->verts();
    EXPECT_EQ(verts->_items, items);
    EXPECT_EQ(verts->_size, 16);
    EXPECT_EQ(verts->_version, version + 1);
    EXPECT_EQ(m_Generator->characters()->_size, 4);
    EXPECT_EQ(m_Generator->lines()->_size, 1);
    // The array call returns a separate array, so its bytes can be compared with those the list
    // received.
    auto* array = m_Generator->GetVerticesArray();
    ASSERT_EQ(array->Length(), 16u);
    const auto* copied = static_cast<const VelkoEngine::UIVertex*>(Trellis::ScriptArrayData(verts->_items));
    EXPECT_EQ(std::memcmp(array->Data(), copied, 16 * sizeof(VelkoEngine::UIVertex)), 0);
    EXPECT_EQ(m_Generator->GetLinesArray()->Length(), 1u);
    EXPECT_EQ(m_Generator->GetCharactersArray()->Length(), 4u);
    // A second read copies nothing.
    m_Generator->verts();
    // The version is still one above the start, since a further copy would have raised it again.
    EXPECT_EQ(verts->_version, version + 1);

    // A short list gets a new array of exactly the needed length.
    auto* shortList = static_cast<Trellis::ScriptListOf<VelkoEngine::UIVertex>*>(static_cast<Trellis::ScriptList*>(
        Trellis::NewObject(Trellis::TypeOf<Trellis::ScriptListOf<VelkoEngine::UIVertex>>::Class())));
    // NewObject runs no constructor, so the list gets its array by hand, and its version counts
    // from 0. One fill makes that 1.
    shortList->_items = Trellis::NewArray(Trellis::ClassOf<VelkoEngine::UIVertex>(), 2);
    // GetVertices copies into the caller's list although verts() has already been served for this
    // generation, so the cached flag applies to the generator's own list.
    m_Generator->GetVertices(shortList);
    EXPECT_EQ(Trellis::ScriptArrayLength(shortList->_items), 16u);
    EXPECT_EQ(shortList->_size, 16);
    EXPECT_EQ(shortList->_version, 1);
}

TEST_F(TextGeneratorTest, EqualSettingsReuseTheLastResultAndOtherTextOrSettingsGenerateAgain)
{
    ScriptingStringPtr abc = Trellis::NewString("abc");
    VelkoEngine::TextGenerationSettings first = Settings(m_Dynamic);
    first.color = VelkoEngine::Color(0.5f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(m_Generator->Populate(abc, first));
    m_Generator->verts();
    // verts() sets this flag and a new generation clears it. The cases below use it to see whether
    // Populate did any work, as the returned value is true either way.
    ASSERT_TRUE(m_Generator->m_CachedVerts);

    struct Case
    {
        const char* name;
        // Changes a copy of the first settings, so that a case differs from them in just the field
        // it names.
        void (*change)(VelkoEngine::TextGenerationSettings&);
        const char* text;
        bool generatesAgain;
    };
    // The colour is compared after its conversion to bytes, which cuts off the fraction here: 0.5
    // gives 127.5 and 0.501 gives 127.755, both 127, while 0.51 gives 130.05 and so 130. The scale
    // 1.0000001 is one float step above 1 and counts as equal. The out-of-bounds flag takes no
    // part in the comparison.
    const Case cases[] = {
        {"the same", [](VelkoEngine::TextGenerationSettings&) {}, "abc", false},
        {"out-of-bounds flag only", [](VelkoEngine::TextGenerationSettings& s) { s.generateOutOfBounds = true; }, "abc", false},
        // 0.5 and 0.501 both become 127.
        {"same colour bytes", [](VelkoEngine::TextGenerationSettings& s) { s.color.r = 0.501f; }, "abc", false},
        {"nearly the same scale", [](VelkoEngine::TextGenerationSettings& s) { s.scaleFactor = 1.0000001f; }, "abc", false},
        {"other text", [](VelkoEngine::TextGenerationSettings&) {}, "abd", true},
        {"other colour bytes", [](VelkoEngine::TextGenerationSettings& s) { s.color.r = 0.51f; }, "abc", true},
        {"other size", [](VelkoEngine::TextGenerationSettings& s) { s.fontSize = 17; }, "abc", true},
        {"other anchor", [](VelkoEngine::TextGenerationSettings& s) { s.textAnchor = VelkoEngine::TextAnchor::LowerRight; }, "abc", true},
        {"other pivot", [](VelkoEngine::TextGenerationSettings& s) { s.pivot.x = 0.5f; }, "abc", true},
        {"no font", [](VelkoEngine::TextGenerationSettings& s) { s.font = nullptr; }, "abc", true},
    };
    for (const Case& c : cases)
    {
        // Start each case from a generation of the first settings.
        m_Generator->Populate(abc, first);
        // Without this read the flag could be false before the case begins, and a reused result
        // would look like a new generation.
        m_Generator->verts();
        VelkoEngine::TextGenerationSettings s = first;
        c.change(s);
        // Builds a new string object even for "abc", so reuse must depend on the content of the
        // text and not on its identity.
        m_Generator->Populate(Trellis::NewString(c.text), s);
        // A cleared flag means that Populate generated again, hence the negation.
        EXPECT_EQ(!m_Generator->m_CachedVerts, c.generatesAgain) << c.name;
    }
    // Invalidate forces the next populate to generate.
    m_Generator->Populate(abc, first);
    // Sets the flag again, so that finding it cleared at the end proves the effect of Invalidate.
    m_Generator->verts();
    m_Generator->Invalidate();
    m_Generator->Populate(abc, first);
    EXPECT_FALSE(m_Generator->m_CachedVerts);
}

TEST_F(TextGeneratorTest, WithoutADynamicFontOverridesAreWarnedAboutAndAFailedPopulateReportsNothing)
{
    // This successful generation leaves 16 vertices in the native object, which the last check of
    // the test reads after a populate has failed.
    ASSERT_TRUE(m_Generator->Populate(Trellis::NewString("abc"), Settings(m_Dynamic)));
    ReportedMessages messages;
    VelkoEngine::TextGenerationSettings bitmap = Settings(m_Font);
    // The size of 16 from Settings is an override as well. Together with the bold style it leads
    // to one warning and not two, and best fit adds a second one.
    bitmap.fontStyle = VelkoEngine::FontStyle::Bold;
    bitmap.resizeTextForBestFit = true;
    // The corrected settings come back as the return value: size 0, normal style and no best fit.
    const VelkoEngine::TextGenerationSettings validated = m_Generator->ValidatedSettings(bitmap);
    EXPECT_EQ(validated.fontSize, 0);
    EXPECT_EQ(validated.fontStyle, VelkoEngine::FontStyle::Normal);
    EXPECT_FALSE(validated.resizeTextForBestFit);
    EXPECT_EQ(messages.Count("Font size and style overrides are only supported for dynamic fonts."), 1);
    EXPECT_EQ(messages.Count("BestFit is only suppoerted for dynamic fonts."), 1);
    // A dynamic font keeps them, unwarned.
    VelkoEngine::TextGenerationSettings dynamic = Settings(m_Dynamic);
    dynamic.resizeTextForBestFit = true;
    EXPECT_TRUE(m_Generator->ValidatedSettings(dynamic).resizeTextForBestFit);
    // Still the two messages from the bitmap font, so validating the dynamic settings has added
    // none.
    EXPECT_EQ(messages.Get().size(), 2u);

    // No font: invalid, nothing counted, but the list call still copies what
    // the native vertices hold.
    EXPECT_FALSE(m_Generator->Populate(Trellis::NewString("abc"), Settings(nullptr)));
    // The counts and the two arrays report zero because the last populate failed, even though the
    // native vertices of the earlier text are still there.
    EXPECT_EQ(m_Generator->vertexCount(), 0);
    EXPECT_EQ(m_Generator->characterCount(), 0);
    EXPECT_EQ(m_Generator->lineCount(), 0);
    EXPECT_EQ(m_Generator->characterCountVisible(), 0);
    EXPECT_EQ(m_Generator->GetVerticesArray()->Length(), 0u);
    EXPECT_EQ(m_Generator->GetLinesArray()->Length(), 0u);
    EXPECT_EQ(m_Generator->verts()->_size, 16);
}

TEST_F(TextGeneratorTest, ThePreferredWidthIsTheUnwrappedWidthWhateverTheGenerationWidth)
{
    ScriptingStringPtr text = Trellis::NewString("a long line of words");
    const float wide = m_Generator->GetPreferredWidth(text, Settings(m_Dynamic, 1000.0f, 20.0f));
    const float narrow = m_Generator->GetPreferredWidth(text, Settings(m_Dynamic, 10.0f, 20.0f));
    // Rules out that the two widths are equal merely because both are zero. The boxes are 1000 and
    // 10 wide, and the text has to be wider than 100 in either case.
    EXPECT_GT(wide, 100.0f);
    EXPECT_FLOAT_EQ(narrow, wide);
    // Wrapped in a narrow box the text takes several lines; its preferred
    // height grows with them.
    const float oneLine = m_Generator->GetPreferredHeight(text, Settings(m_Dynamic, 1000.0f, 5.0f));
    const float wrapped = m_Generator->GetPreferredHeight(text, Settings(m_Dynamic, 60.0f, 5.0f));
    // lineCount describes the last generation, the one in the box 60 wide, so this check has to
    // follow that call directly.
    EXPECT_GT(m_Generator->lineCount(), 1);
    // More than twice the height of a single line, so the text must have wrapped more than once.
    EXPECT_GT(wrapped, oneLine * 2.0f);
}

TEST_F(TextGeneratorTest, CharacterInfoOfADynamicFontAndItsFlippedCorners)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(m_Dynamic);
    VelkoEngine::CharacterInfo info;
    // A marker value that shows whether a failed lookup has written to info.
    info.index = -7;
    // A character not yet in the texture is not available and leaves info alone.
    EXPECT_FALSE(Font_GetCharacterInfo(wrapper, u'A', info, 0, VelkoEngine::FontStyle::Normal));
    EXPECT_EQ(info.index, -7);
    // The request puts the letter into the font's texture. It uses the same size and style as the
    // lookup that follows, so both ask for the same glyph.
    Font_RequestCharactersInTexture(wrapper, ICallString{Trellis::NewString("A")}, 0, VelkoEngine::FontStyle::Normal);
    ASSERT_TRUE(Font_GetCharacterInfo(wrapper, u'A', info, 0, VelkoEngine::FontStyle::Normal));
    EXPECT_EQ(info.index, 'A');
    // advance() returns a whole number, so the engine's float is cut down in the same way before
    // the comparison.
    EXPECT_EQ(info.advance(), int32_t(m_Dynamic->GetCharacterAdvance('A')));
    // Loose lower bounds, because the exact size in pixels depends on how the glyph is rasterised.
    EXPECT_GT(info.glyphWidth(), 5);
    EXPECT_GT(info.glyphHeight(), 5);
    EXPECT_EQ(info.maxY() - info.minY(), info.glyphHeight());

    VelkoEngine::CharacterInfo quad;
    // These fractions are exact in binary, and so are the sums 0.25 + 0.125 = 0.375 and 0.5 +
    // 0.0625 = 0.5625. The corners can therefore be compared for equality.
    quad.uv = VelkoEngine::Rect(0.25f, 0.5f, 0.125f, 0.0625f);
    const VelkoEngine::Vector2 bl(0.25f, 0.5f), br(0.375f, 0.5f), tr(0.375f, 0.5625f), tl(0.25f, 0.5625f);
    for (bool flipped : {false, true})
    {
        quad.flipped = flipped;
        EXPECT_EQ(quad.uvBottomLeft(), bl) << flipped;
        EXPECT_EQ(quad.uvTopRight(), tr) << flipped;
        // A flipped glyph swaps the bottom right and top left corners, while bottom left and top
        // right stay where they are.
        EXPECT_EQ(quad.uvBottomRight(), flipped ? tl : br) << flipped;
        EXPECT_EQ(quad.uvTopLeft(), flipped ? br : tl) << flipped;
    }
    // Truncation towards zero, the height negative downwards.
    quad.vert = VelkoEngine::Rect(-1.5f, 9.7f, 7.9f, -11.6f);
    quad.width = 8.9f;
    quad.ascent = 12;
    EXPECT_EQ(quad.advance(), 8);
    EXPECT_EQ(quad.bearing(), -1);
    EXPECT_EQ(quad.maxX(), 6);
    EXPECT_EQ(quad.glyphHeight(), 11);
    // 9.7 - 11.6 is -1.9, which truncates to -1 and gives 11, where rounding down would give 10.
    // The values are truncated separately, so maxY - minY is 10 here although glyphHeight is 11.
    EXPECT_EQ(quad.minY(), 12 + int32_t(9.7f - 11.6f));
    EXPECT_EQ(quad.maxY(), 21);
}

} // namespace TextBindingTestsFile
