// The GUI's built-in skin as the content builder writes it from content/:
// the default skin is the stored object, and it looks as the skin made in
// code does, so a resource file without it draws the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "tests/Support/ChildProcess.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentFonts.h"
#include "tools/content/ContentTextures.h"
#include "tools/content/ShaderContent.h"

namespace GameSkinContentTestsFile
{
const char* const kResourceFile = "Library/velko default resources";

// One line per style: its name, offsets, text settings and, per state, the
// text colour and the background's size, sampling and texels.
std::vector<std::string> Describe(VelkoEngine::GUISkin* skin)
{
    using VelkoEngine::GUIStyle;
    GUIStyle* const styles[] = {skin->m_box,
                                skin->m_button,
                                skin->m_toggle,
                                skin->m_label,
                                skin->m_textField,
                                skin->m_textArea,
                                skin->m_window,
                                skin->m_horizontalSlider,
                                skin->m_horizontalSliderThumb,
                                skin->m_verticalSlider,
                                skin->m_verticalSliderThumb,
                                skin->m_horizontalScrollbar,
                                skin->m_horizontalScrollbarThumb,
                                skin->m_horizontalScrollbarLeftButton,
                                skin->m_horizontalScrollbarRightButton,
                                skin->m_verticalScrollbar,
                                skin->m_verticalScrollbarThumb,
                                skin->m_verticalScrollbarUpButton,
                                skin->m_verticalScrollbarDownButton,
                                skin->m_ScrollView};
    std::vector<std::string> lines;
    for (GUIStyle* wrapper : styles)
    {
        const ::GUIStyle& s = *VelkoEngine::NativeStylePtr(wrapper);
        std::ostringstream line;
        auto offset = [&](const char* name, const RectOffset& o)
        { line << ' ' << name << '(' << o.m_Left << ',' << o.m_Right << ',' << o.m_Top << ',' << o.m_Bottom << ')'; };
        line << s.m_Name;
        offset("border", s.m_Border);
        offset("margin", s.m_Margin);
        offset("padding", s.m_Padding);
        offset("overflow", s.m_Overflow);
        line << " font " << s.m_Font.m_InstanceID << " size " << s.m_FontSize << " style " << s.m_FontStyle << " align " << s.m_Alignment
             << " wrap " << s.m_WordWrap << " rich " << s.m_RichText << " clip " << s.m_TextClipping << " image " << s.m_ImagePosition
             << " offset " << s.m_ContentOffset.x << ',' << s.m_ContentOffset.y << " fixed " << s.m_FixedWidth << 'x' << s.m_FixedHeight
             << " stretch " << s.m_StretchWidth << s.m_StretchHeight;
        for (const ::GUIStyleState& state : s.m_States)
        {
            const ColorRGBAf& c = state.m_TextColor.m_Value;
            line << " | text " << c.r << ',' << c.g << ',' << c.b << ',' << c.a;
            const Texture2D* texture = dynamic_cast<Texture2D*>(InstanceIDToObject(state.m_Background.m_InstanceID));
            if (texture == nullptr || texture->GetSharedData() == nullptr)
            {
                line << (state.m_Background.m_InstanceID != 0 ? " missing" : " none");
                continue;
            }
            // FNV-1a over level 0.
            const uint8_t* texels = texture->GetSharedData()->GetData();
            uint32_t hash = 2166136261u;
            for (int i = 0; i < texture->GetWidth() * texture->GetHeight() * 4; ++i)
                hash = (hash ^ texels[i]) * 16777619u;
            line << ' ' << texture->GetWidth() << 'x' << texture->GetHeight() << " format " << texture->GetTextureFormat() << " mips "
                 << texture->CountMipmaps() << " filter " << texture->GetSettings().m_FilterMode << " wrap "
                 << texture->GetSettings().m_WrapMode << " texels " << hash;
        }
        lines.push_back(line.str());
    }
    return lines;
}

class GameSkinContentTest : public testing::Test
{
protected:
    // The script manager knows the engine's script classes, as the player's
    // does: a skin is a scriptable object only through it.
    void SetUp() override
    {
        ASSERT_EQ(nullptr, GetManagerFromContext(ManagerContext::kTrellisManager));
        m_Scripts = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
        m_Scripts->SetAssemblyNames({"VelkoEngine.dll", "GameScripts.dll"});
        m_Scripts->AwakeAfterLoad(kAwakeLoadedFromFile);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_Scripts);
    }
    void TearDown() override
    {
        VelkoEngine::ForgetDefaultGUISkin();
        // The resource table as it was, and nothing of the built file left
        // (the font's texture and material are not in the table).
        GetBuiltinResourceManager().DestroyAllResources();
        PathNamePersistentManager& manager = *GetPersistentManager();
        std::vector<PersistentFileObject> objects;
        manager.GetFileObjects(kResourceFile, objects);
        for (const PersistentFileObject& object : objects)
            if (Object* loaded = Object::IDToPointer(manager.GetInstanceIDFromPathAndFileID(kResourceFile, object.localIdentifier)))
                ObjectDestroyAndUnregister(loaded);
        manager.UnloadStream(kResourceFile, true);
        manager.SetPathRemap(kResourceFile, "");
        SetManagerPtrInContext(ManagerContext::kTrellisManager, nullptr);
        DestroyObjectWithChecks(m_Scripts, true);
    }

    // The built-in resource file as content/builtin.content describes it,
    // registered as the player's.
    void BuildResourceFile()
    {
        std::ifstream stream(VELKO_CONTENT_FOLDER "/builtin.content");
        std::stringstream text;
        text << stream.rdbuf();
        ContentDescription description;
        std::string error;
        ASSERT_TRUE(ParseContentDescription(text.str(), "content/builtin.content", description, error)) << error;
        ASSERT_TRUE(AddBuiltinShaderContent(VELKO_CONTENT_FOLDER, description, error)) << error;
        ASSERT_TRUE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error)) << error;
        ASSERT_TRUE(ExpandFontFiles(description, error)) << error;
        ContentBuildSummary summary;
        ASSERT_TRUE(BuildContent(description, m_Folder.Path().string(), summary, error)) << error;
        GetPersistentManager()->SetPathRemap(kResourceFile, (m_Folder.Path() / "velko default resources").string());
        GetBuiltinResourceManager().RegisterBuiltinResources();
    }

    ScratchFolder m_Folder;
    TrellisManager* m_Scripts = nullptr;
};

// Spot lights without a cookie of their own take this one from the render
// settings: a square texture, so no scene load reports it missing.
TEST_F(GameSkinContentTest, TheDefaultSpotCookieIsInTheResourceFile)
{
    ASSERT_NO_FATAL_FAILURE(BuildResourceFile());
    Texture2D* cookie = dynamic_cast<Texture2D*>(GetBuiltinResourceManager().GetResource(ClassID::Texture2D, "Soft.psd"));
    ASSERT_NE(nullptr, cookie);
    EXPECT_GT(cookie->GetWidth(), 0);
    EXPECT_EQ(cookie->GetWidth(), cookie->GetHeight());
}

TEST_F(GameSkinContentTest, TheDefaultSkinIsTheStoredObjectAndLooksAsTheSkinMadeInCode)
{
    // The skin made in code, while no resource file is registered.
    ASSERT_EQ(0, GetBuiltinResourceManager().GetResourceInstanceID(ClassID::TrellisBehaviour, "GameSkin/GameSkin.guiskin"));
    VelkoEngine::ForgetDefaultGUISkin();
    VelkoEngine::GUISkin* madeInCode = VelkoEngine::DefaultGUISkin();
    ASSERT_NE(nullptr, madeInCode);
    const std::vector<std::string> expected = Describe(madeInCode);
    VelkoEngine::ForgetDefaultGUISkin();

    ASSERT_NO_FATAL_FAILURE(BuildResourceFile());
    PathNamePersistentManager& manager = *GetPersistentManager();
    VelkoEngine::GUISkin* stored = VelkoEngine::DefaultGUISkin();
    ASSERT_NE(nullptr, stored);
    ASSERT_NE(madeInCode, stored);
    const TrellisBehaviour& behaviour = NativeObjectFor<TrellisBehaviour>(stored);
    EXPECT_EQ(manager.GetInstanceIDFromPathAndFileID(kResourceFile, 11000), behaviour.GetInstanceID());
    EXPECT_STREQ("GameSkin", behaviour.GetName());
    EXPECT_EQ(stored, VelkoEngine::DefaultGUISkin());

    // Its pictures load when first used, as references do: the box's
    // background was not read with the skin.
    const int32_t boxPicture = manager.GetInstanceIDFromPathAndFileID(kResourceFile, 11001);
    EXPECT_EQ(nullptr, Object::IDToPointer(boxPicture));
    VelkoEngine::Texture2D* background = stored->m_box->normal()->background();
    ASSERT_NE(nullptr, background);
    EXPECT_EQ(boxPicture, NativeObjectFor<Texture2D>(reinterpret_cast<ScriptingObjectPtr>(background)).GetInstanceID());

    // Its font is the built-in one, which the GUI falls back to when a skin
    // has none; everything else is as the code makes it.
    const auto& font = NativeObjectFor<TextRenderingPrivate::Font>(reinterpret_cast<ScriptingObjectPtr>(stored->m_Font));
    EXPECT_EQ(manager.GetInstanceIDFromPathAndFileID(kResourceFile, 10102), font.GetInstanceID());
    const std::vector<std::string> actual = Describe(stored);
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], actual[i]);
    // Each of the 26 pictures sits at its own place in the file.
    for (int64_t pathID = 11001; pathID <= 11026; ++pathID)
        EXPECT_NE(nullptr, dynamic_cast<Texture2D*>(InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(kResourceFile, pathID))))
            << pathID;

    // A scene change's unloading keeps the skin the GUI holds and every
    // picture its styles name (the GUI draws only loaded ones).
    UnloadUnusedAssets(true);
    EXPECT_EQ(stored, VelkoEngine::DefaultGUISkin());
    for (int64_t pathID = 11001; pathID <= 11026; ++pathID)
        EXPECT_NE(nullptr, Object::IDToPointer(manager.GetInstanceIDFromPathAndFileID(kResourceFile, pathID))) << pathID;
}
} // namespace GameSkinContentTestsFile
