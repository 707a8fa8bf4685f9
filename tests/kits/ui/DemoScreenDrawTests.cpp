#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Interface/Text/GUIText.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/GUIStyle.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/WexelDebug.h"
#include "scripting-api/gui/GUI.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"
#include "tests/Support/MesaScene.h"
#include "tests/Support/PixelChecks.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace DemoScreenDrawTestsFile
{
using namespace UIKitTestSupport;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// The demonstration atlas, 64 x 64, regions of 16 x 16 from the top left:
// row 0: "frame" (light rim, dark inside), "bar" (green, darker rim), "dot"
// (a soft disc), "stripes"; row 1: "arrow" (points left), "leaf", "gem",
// "white".
ColorRGBA32 DemoAtlasTexel(int x, int y)
{
    const int cell = x / 16 + (y / 16) * 4;
    const int u = x % 16, v = y % 16;
    const float cx = float(u) - 7.5f, cy = float(v) - 7.5f;
    switch (cell)
    {
    case 0:
    {
        const int edge = std::min(std::min(u, 15 - u), std::min(v, 15 - v));
        if (edge == 0)
            return ColorRGBA32(40, 30, 20, 255);
        if (edge < 3)
            return ColorRGBA32(222, 196, 140, 255);
        return ColorRGBA32(52, 64, 58, 230);
    }
    case 1:
    {
        const int edge = std::min(std::min(u, 15 - u), std::min(v, 15 - v));
        return edge < 2 ? ColorRGBA32(30, 90, 40, 255) : ColorRGBA32(96, 200, 80, 255);
    }
    case 2:
    {
        const float d = std::sqrt(cx * cx + cy * cy);
        const float a = std::clamp(7.5f - d, 0.0f, 1.0f);
        return ColorRGBA32(250, 220, 90, uint8_t(255 * a));
    }
    case 3:
        return ((u + v) / 4) % 2 == 0 ? ColorRGBA32(200, 90, 60, 255) : ColorRGBA32(240, 170, 90, 255);
    case 4:
        return (u >= 2 && u <= 13 && std::abs(cy) <= float(u) * 0.55f) ? ColorRGBA32(240, 240, 255, 255) : ColorRGBA32(0, 0, 0, 0);
    case 5:
    {
        const float d1 = std::sqrt((cx - 3) * (cx - 3) + (cy + 3) * (cy + 3));
        const float d2 = std::sqrt((cx + 3) * (cx + 3) + (cy - 3) * (cy - 3));
        return (d1 < 8 && d2 < 8) ? ColorRGBA32(70, 170, 70, 255) : ColorRGBA32(0, 0, 0, 0);
    }
    case 6:
        return (std::abs(cx) + std::abs(cy) < 7.5f) ? ColorRGBA32(110, 160, 250, 255) : ColorRGBA32(0, 0, 0, 0);
    default:
        return ColorRGBA32(255, 255, 255, 255);
    }
}

struct DemoScreenDrawTest : UIScene
{
    GLESDeviceHarness harness;
    UIAtlas atlas{"demo"};
    FontObjects fonts;
    Font* liberation = nullptr;

    void StartShaders() override
    {
        std::string error;
        ASSERT_TRUE(StartMesaScene(harness, kWidth, kHeight, error)) << error;
    }
    void SetUp() override
    {
        UIScene::SetUp();
        SetScreenSizeOverride(kWidth, kHeight);
        atlas.set_spriteMaterial(MakeTextureMaterial("demo atlas", 64, 64, DemoAtlasTexel, true));
        const char* names[] = {"frame", "bar", "dot", "stripes", "arrow", "leaf", "gem", "white"};
        std::vector<UISpriteData> sprites;
        for (int i = 0; i < 8; ++i)
        {
            UISpriteData sd;
            sd.name = names[i];
            sd.SetRect((i % 4) * 16, (i / 4) * 16, 16, 16);
            if (i == 0)
                sd.SetBorder(4, 4, 4, 4);
            if (i == 1)
                sd.SetBorder(3, 3, 3, 3);
            sprites.push_back(sd);
        }
        atlas.set_spriteList(sprites);

        // Liberation Sans through the font backend, drawn with the kit's
        // text shader (its glyph texture's coverage times the vertex colour).
        Shader* text = LoadShader("UI-Text.shader");
        LoadShader("UI-Text-SoftClip.shader");
        liberation = fonts.MakeDynamic(kLiberationSansPath, 16, "Liberation Sans");
        Material* m = Material::CreateMaterial(text, 0);
        assets.push_back(m);
        m->SetTexture(ShaderPropertyID("_MainTex"), liberation->m_Texture.Get());
        liberation->m_DefaultMaterial = m;
    }

    // The text cache's meshes hold device buffers: they go before the device.
    void TearDown() override
    {
        TextRenderingPrivate::FlushTextMeshGenerators();
        UIScene::TearDown();
    }

    UILabel* Label(GameObject& parent, const char* text, int depth, float x, float y, int w, int h, int size)
    {
        GameObject& go = Make("label", &parent);
        UILabel* l = UIBehaviour::Add<UILabel>(go);
        l->set_trueTypeFont(liberation);
        l->set_fontSize(size);
        l->set_depth(depth);
        l->set_overflowMethod(UILabel::Overflow::ClampContent);
        l->SetDimensions(w, h);
        l->set_text(text);
        SetLocalPosition(T(go), Vector3(x, y, 0));
        return l;
    }

    UISprite* Sprite(GameObject& parent, const char* spriteName, UISprite::Type type, int depth, float x, float y, int w, int h)
    {
        GameObject& go = Make(spriteName, &parent);
        UISprite* s = UIBehaviour::Add<UISprite>(go);
        s->set_atlas(&atlas);
        s->set_spriteName(spriteName);
        s->set_type(type);
        s->set_depth(depth);
        s->SetDimensions(w, h);
        SetLocalPosition(T(go), Vector3(x, y, 0));
        return s;
    }
};

TEST_F(DemoScreenDrawTest, GoldenDemonstrationScreen)
{
    MakeRootCameraPanel(5);
    root->minimumHeight = 100;
    camera->SetBackgroundColor(ColorRGBAf(0.16f, 0.2f, 0.3f, 1));
    GameObject& rootObject = *root->gameObject();

    // A window: a sliced frame, a title strip of tiles, a progress bar, a
    // radial clock, a flipped arrow, and a scrolled list clipped softly.
    UISprite* window = Sprite(rootObject, "frame", UISprite::Type::Sliced, 0, 0, 0, 300, 180);
    window->set_color(Color(1, 1, 1, 0.95f));
    Sprite(rootObject, "stripes", UISprite::Type::Tiled, 1, 0, 74, 280, 16);
    UISprite* track = Sprite(rootObject, "frame", UISprite::Type::Sliced, 1, -60, 40, 160, 20);
    track->set_color(Color(0.6f, 0.6f, 0.6f, 1));
    UISprite* bar = Sprite(rootObject, "bar", UISprite::Type::Filled, 2, -60, 40, 156, 16);
    bar->set_fillDirection(UISprite::FillDirection::Horizontal);
    bar->set_fillAmount(0.65f);
    UISprite* clock = Sprite(rootObject, "dot", UISprite::Type::Filled, 2, 90, 30, 48, 48);
    clock->set_fillDirection(UISprite::FillDirection::Radial360);
    clock->set_fillAmount(0.7f);
    UISprite* right = Sprite(rootObject, "arrow", UISprite::Type::Simple, 2, 40, 40, 24, 24);
    UISprite* left = Sprite(rootObject, "arrow", UISprite::Type::Simple, 2, 12, 40, 24, 24);
    left->mFlip = UISprite::Flip::Horizontally;
    right->set_color(Color(1, 0.9f, 0.5f, 1));

    GameObject& listObject = Make("list", &rootObject);
    UIPanel* list = UIBehaviour::Add<UIPanel>(listObject);
    list->set_depth(1);
    list->set_clipping(UIDrawCall::Clipping::SoftClip);
    list->set_baseClipRegion(Vector4(0, -35, 260, 60));
    list->set_clipSoftness(Vector2(16, 4));
    const char* icons[] = {"leaf", "gem", "dot", "leaf", "gem", "dot", "leaf", "gem"};
    for (int i = 0; i < 8; ++i)
    {
        UISprite* tile = Sprite(listObject, "frame", UISprite::Type::Sliced, 0, -120.0f + 48.0f * float(i), -35, 44, 44);
        tile->set_color(Color(0.85f, 0.85f, 1, 1));
        Sprite(listObject, icons[i], UISprite::Type::Simple, 1, -120.0f + 48.0f * float(i), -30, 24, 24);
    }
    // Text: a shadowed title on the strip, the bar's percentage, an outlined
    // caption, a line of markup colour and a wrapped note, and a caption
    // under every list tile (clipped with the list).
    UILabel* title = Label(rootObject, "Meadow Journal", 3, 0, 74, 200, 18, 16);
    title->set_effectStyle(UILabel::Effect::Shadow);
    title->set_effectColor(Color(0.1f, 0.05f, 0, 0.8f));
    Label(rootObject, "[ffd040]65%[-] grazed", 3, -60, 40, 150, 18, 14)->set_color(Color(1, 1, 1, 1));
    UILabel* clockCaption = Label(rootObject, "Dusk", 3, 90, 30, 48, 18, 14);
    clockCaption->set_effectStyle(UILabel::Effect::Outline);
    clockCaption->set_effectColor(Color(0.1f, 0.1f, 0.2f, 1));
    UILabel* note =
        Label(rootObject, "The herd rests by the [80c0ff]river[-] tonight; wolves were heard to the north.", 3, -40, 6, 200, 32, 12);
    note->set_alignment(WexelText::Alignment::Left);
    note->set_color(Color(0.9f, 0.95f, 0.85f, 1));
    for (int i = 0; i < 8; ++i)
        Label(listObject, icons[i], 2, -120.0f + 48.0f * float(i), -49, 46, 14, 11)->set_color(Color(0.95f, 0.92f, 0.8f, 1));

    // Scrolled by 30 units: the panel moves left and its region right.
    SetLocalPosition(T(listObject), Vector3(-30, 0, 0));
    list->set_clipOffset(Vector2(30, 0));

    for (int i = 0; i < 4; ++i)
        UIBehaviour::RunFrame(0.25f);
    EXPECT_EQ(root->activeHeight(), kHeight);
    // The window's panel: every sprite on the one atlas material below every
    // label on the font's: two draw calls; the list: tiles and icons, then
    // captions: two more.
    EXPECT_EQ(panel->drawCalls.size, 2);
    EXPECT_EQ(list->drawCalls.size, 2);
    EXPECT_EQ(list->drawCalls.buffer[0]->renderQueue(), 3002);

    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> pixels = RenderCamerasFrame(*harness.device, kWidth, kHeight);
    // The window's dark inside at its centre-left, the background outside.
    EXPECT_TRUE(Near(PixelColorAt(pixels, kWidth, 5, 100), ColorRGBA32(41, 51, 77, 255), 3)) << "background";
    ExpectMatchesGolden(pixels, kWidth, kHeight, "ui_demo", 2, 8);
}

// The debug overlay over a screen: the logged lines laid out as labels of
// the immediate-mode GUI at the upper left, in the built-in skin, over what
// the cameras draw.
TEST_F(DemoScreenDrawTest, TheDebugOverlayLaysItsLinesOutAsGUILabelsOverTheScreen)
{
    MakeRootCameraPanel(5);
    camera->SetBackgroundColor(ColorRGBAf(0.16f, 0.2f, 0.3f, 1));
    Sprite(*root->gameObject(), "frame", UISprite::Type::Sliced, 0, 0, 0, 300, 180);
    UIBehaviour::SetPlaying(true);
    // The overlay is a script component: the script manager knows its base.
    Object* scriptManager = MakeScriptManagerIfMissing();
    WexelDebug::Log({"herd", "12"});
    WexelDebug::Log({"wolves near"});
    for (int i = 0; i < 2; ++i)
        UIBehaviour::RunFrame(0.25f);
    GameObject* overlay = WexelDebug::instanceObject();
    ASSERT_NE(overlay, nullptr);
    // A script component the GUI runs, and no screen text.
    const auto* component = overlay->QueryComponent<TrellisBehaviour>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetScriptClassName(), "WexelDebug");
    EXPECT_TRUE(component->IsInGUIList());
    EXPECT_EQ(overlay->QueryComponent<GUIText>(), nullptr);

    // The GUI's shaders, and the test world's font for the skin (it has no
    // built-in one).
    GetScreenManager().SetBackBufferSize(kWidth, kHeight);
    SetGUITextureShader(LoadShader("Internal-GUITexture.shader"));
    SetGUIClipShaders(LoadShader("Internal-GUITextureBlit.shader"), LoadShader("Internal-GUITextureClip.shader"),
                      LoadShader("Internal-GUITextureClipText.shader"));
    VelkoEngine::ForgetDefaultGUISkin();
    VelkoEngine::GUIUtility::GetDefaultSkin()->m_Font = reinterpret_cast<VelkoEngine::Font*>(ScriptingWrapperFor(liberation));

    ProcessPendingRendererUpdates();
    GfxDevice& device = *harness.device;
    device.BeginFrame();
    GetRenderManager().RenderCameras();
    GetGUIManager().Repaint();
    std::vector<uint8_t> pixels(size_t(kWidth) * size_t(kHeight) * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    device.EndFrame();

    VelkoEngine::GUIUtility::GetDefaultSkin()->m_Font = nullptr;
    VelkoEngine::ForgetDefaultGUISkin();
    SetGUIDefaultFont(nullptr);
    if (Velko::Material* material = GetGUITextureMaterial())
        DestroyObjectWithChecks(material, true);
    SetGUITextureShader(nullptr);
    SetGUIClipShaders(nullptr, nullptr, nullptr);

    // Light text in the top 40 rows' left third, none beside it.
    auto lit = [&](int x0, int x1)
    {
        int n = 0;
        for (int y = kHeight - 40; y < kHeight; ++y)
            for (int x = x0; x < x1; ++x)
                n += PixelColorAt(pixels, kWidth, x, y).r > 200 ? 1 : 0;
        return n;
    };
    EXPECT_GT(lit(0, 100), 100);
    EXPECT_EQ(lit(120, 320), 0);
    ExpectMatchesGolden(pixels, kWidth, kHeight, "ui_debug_overlay", 2, 8);
    WexelDebug::Reset();
    TakeAwayScriptManager(scriptManager);
    UIBehaviour::SetPlaying(false);
}
} // namespace DemoScreenDrawTestsFile
