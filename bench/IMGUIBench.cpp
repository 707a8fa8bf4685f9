// The immediate-mode GUI: one frame of 1,000 GUILayout controls (labels,
// buttons and toggles in 100 rows of 10), a layout event and a repaint event
// through the GUI manager, as a script's OnGUI runs them; against the flat
// loop a hand-written HUD would be: each of the 1,000 texts fetched from the
// text mesh cache and given a rectangle. Without a device (the GUI's own
// work) and on the 1920 x 1080 headless device (with the draw calls). Goal:
// under 2 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/GUIStyle.h"
#include "bench/BenchFont.h"
#include "bench/SpriteBenchDevice.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayout.h"
#include "tests/Support/ContentShaderText.h"
#include "tests/Support/ScriptManagerSlot.h"

namespace IMGUIBenchFile
{
constexpr int kControls = 1000, kPerRow = 10;

// The controls' texts, made once (a script keeps its strings).
Trellis::gc_vector<Trellis::ScriptString*>& Texts()
{
    static auto* texts = new Trellis::gc_vector<Trellis::ScriptString*>();
    if (texts->empty())
        for (int i = 0; i < kControls; ++i)
            texts->push_back(Trellis::NewString(("Deer " + std::to_string(1000 + i)).c_str()));
    return *texts;
}

struct imguiBenchMenu : VelkoEngine::TrellisBehaviour
{
    void OnGUI()
    {
        using namespace VelkoEngine;
        const Trellis::gc_vector<Trellis::ScriptString*>& texts = Texts();
        for (int row = 0; row < kControls / kPerRow; ++row)
        {
            GUILayout::BeginHorizontal();
            for (int i = row * kPerRow; i < (row + 1) * kPerRow; ++i)
            {
                switch (i % 3)
                {
                case 0:
                    GUILayout::Label(texts[size_t(i)]);
                    break;
                case 1:
                    GUILayout::Button(texts[size_t(i)]);
                    break;
                default:
                    toggles[i % kPerRow] = GUILayout::Toggle(toggles[i % kPerRow], texts[size_t(i)]);
                    break;
                }
            }
            GUILayout::EndHorizontal();
        }
    }
    bool toggles[kPerRow] = {};
};

const Trellis::ClassRegistrationOf<imguiBenchMenu> s_IMGUIBenchMenu("GameScripts.dll", "", "imguiBenchMenu",
                                                                    [](auto& c)
                                                                    {
                                                                        c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                        c.template Method<&imguiBenchMenu::OnGUI>("OnGUI");
                                                                    });

// The menu's object, the font of the built-in skin and the screen size for
// one benchmark.
struct IMGUIBenchScene
{
    IMGUIBenchScene()
    {
        scriptManager = MakeScriptManagerIfMissing();
        // A skin whose textures belong to the device of this run.
        VelkoEngine::ForgetDefaultGUISkin();
        font = MakeBenchFont();
        VelkoEngine::GUIUtility::GetDefaultSkin()->m_Font = reinterpret_cast<VelkoEngine::Font*>(ScriptingWrapperFor(font));
        savedWidth = GetScreenManager().GetWidth();
        savedHeight = GetScreenManager().GetHeight();
        GetScreenManager().SetBackBufferSize(1920, 1080);
        menu = CreateGameObjectWithComponents("imgui bench", "Transform", nullptr);
        std::string error;
        AddComponent(*menu, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("GameScripts.dll"), "", "imguiBenchMenu"),
                     &error);
        ready = error.empty() && !GetGUIManager().GetGUIScripts().empty();
    }
    ~IMGUIBenchScene()
    {
        DestroyGameObjectHierarchy(*menu);
        VelkoEngine::GUIUtility::GetDefaultSkin()->m_Font = nullptr;
        SetGUIDefaultFont(nullptr);
        TextRenderingPrivate::FlushTextMeshGenerators();
        DestroyBenchFont(font);
        GetScreenManager().SetBackBufferSize(savedWidth, savedHeight);
        VelkoEngine::ForgetDefaultGUISkin();
        TakeAwayScriptManager(scriptManager);
    }
    Object* scriptManager = nullptr;
    TextRenderingPrivate::Font* font = nullptr;
    GameObject* menu = nullptr;
    int savedWidth = 0, savedHeight = 0;
    bool ready = false;
};

// The GUI's own work: no device, whatever an earlier benchmark left
// installed (with one the repaint draws through it, ten times the cost).
void BM_IMGUI1000ControlsLayoutAndRepaint(benchmark::State& state)
{
    const BenchGfxDeviceScope noDevice(nullptr);
    IMGUIBenchScene scene;
    if (!scene.ready)
    {
        state.SkipWithError("the menu script did not join the GUI");
        return;
    }
    GetGUIManager().Repaint();
    for (auto _ : state)
        GetGUIManager().Repaint();
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_IMGUI1000ControlsLayoutAndRepaint)->Unit(benchmark::kMillisecond);

void BM_IMGUI1000ControlsOnDevice(benchmark::State& state)
{
    SpriteBenchDevice& bench = GetSpriteBenchDevice();
    if (bench.device == nullptr)
    {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    const BenchGfxDeviceScope onDevice(bench.device);
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    shader->SetScriptAndParse(ReadContentShaderText("Internal-GUITexture.shader"));
    SetGUITextureShader(shader);
    // Argument 1: the GUI's own shaders, which clip by the clip texture;
    // 0: without them, the GUI texture shader and the font's material, with
    // the device's scissor (the same drawing, the baseline).
    const char* clipFiles[3] = {"Internal-GUITextureBlit.shader", "Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader"};
    Shader* clipShaders[3] = {};
    if (state.range(0) != 0)
        for (int i = 0; i < 3; ++i)
        {
            clipShaders[i] = static_cast<Shader*>(Object::Produce(ClassID::Shader));
            clipShaders[i]->SetScriptAndParse(ReadContentShaderText(clipFiles[i]));
        }
    SetGUIClipShaders(clipShaders[0], clipShaders[1], clipShaders[2]);
    // Without the clip-text shader text draws with its font's material.
    Shader* fontShader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    fontShader->SetScriptAndParse(ReadContentShaderText("Font.shader"));
    Velko::Material* fontMaterial = Velko::Material::CreateMaterial(fontShader, 0);
    {
        IMGUIBenchScene scene;
        scene.font->m_DefaultMaterial = fontMaterial;
        for (auto _ : state)
        {
            bench.device->BeginFrame();
            GetGUIManager().Repaint();
            bench.device->FinishRendering();
            bench.device->EndFrame();
        }
        state.SetItemsProcessed(state.iterations() * kControls);
    }
    if (Velko::Material* material = GetGUITextureMaterial())
        DestroyObjectWithChecks(material, true);
    SetGUITextureShader(nullptr);
    SetGUIClipShaders(nullptr, nullptr, nullptr);
    for (Shader* clipShader : clipShaders)
        if (clipShader != nullptr)
            DestroyObjectWithChecks(clipShader, true);
    DestroyObjectWithChecks(fontMaterial, true);
    DestroyObjectWithChecks(fontShader, true);
    DestroyObjectWithChecks(shader, true);
}
BENCHMARK(BM_IMGUI1000ControlsOnDevice)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor: the same texts fetched from the text cache and placed in rows.
void BM_IMGUIFlatTextAndRectLoop1000(benchmark::State& state)
{
    TextRenderingPrivate::Font* font = MakeBenchFont();
    std::vector<std::u16string> texts;
    for (int i = 0; i < kControls; ++i)
        texts.push_back(Trellis::UTF8ToUTF16(("Deer " + std::to_string(1000 + i)).c_str(), 9));
    const ColorRGBA32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        float x = 0.0f, y = 0.0f;
        for (int i = 0; i < kControls; ++i)
        {
            TextRenderingPrivate::TextMeshGenerator* g =
                TextRenderingPrivate::GetTextMeshGenerator(texts[size_t(i)], font, 4, 0, true, true, white, 14, 0.0f, 16.0f, 1.0f, 0);
            const float w = g != nullptr ? g->GetRect().width + 12.0f : 0.0f;
            benchmark::DoNotOptimize(Rectf(x, y, w, 24.0f));
            x += w + 4.0f;
            if ((i + 1) % kPerRow == 0)
            {
                x = 0.0f;
                y += 28.0f;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kControls);
    TextRenderingPrivate::FlushTextMeshGenerators();
    DestroyBenchFont(font);
}
BENCHMARK(BM_IMGUIFlatTextAndRectLoop1000)->Unit(benchmark::kMillisecond);
} // namespace IMGUIBenchFile
