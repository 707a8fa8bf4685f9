// A panel of 1,000 sprite widgets over two atlases (500 on each, in two runs
// of depth) under a root scaled to 1920 x 1080: the frame after every widget
// changed (all geometry refilled, every draw call rebuilt and uploaded)
// against the frame where nothing changed, in the same run. The unchanged
// frame should cost under 5% of the rebuild, and the panel keeps one draw
// call per change of atlas material (2).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/SpriteBenchDevice.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "tests/Support/ContentShaderText.h"

namespace
{
using namespace UI;

const int kUIWidgetCount = 1000;

struct UIBenchScreen
{
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* materials[2] = {nullptr, nullptr};
    UIAtlas atlases[2] = {UIAtlas("left"), UIAtlas("right")};
    GameObject* rootObject = nullptr;
    UIPanel* panel = nullptr;
    std::vector<UISprite*> sprites;

    UIBenchScreen()
    {
        SetScreenSizeOverride(SpriteBenchDevice::kWidth, SpriteBenchDevice::kHeight);
        for (int a = 0; a < 2; ++a)
        {
            materials[a] = d.MakeMaterial(ReadContentShaderText("UI-Transparent-Colored.shader").c_str(), "the kit's shader");
            if (materials[a] == nullptr)
                return;
            Texture2D* texture = d.MakeAtlas(64, 64, [a](int x, int y, uint8_t* t) {
                t[0] = uint8_t(x * 4);
                t[1] = uint8_t(y * 4);
                t[2] = uint8_t(a * 255);
                t[3] = 255;
            });
            materials[a]->SetTexture(ShaderPropertyID("_MainTex"), texture);
            atlases[a].set_spriteMaterial(materials[a]);
            UISpriteData icon, frame;
            icon.name = "icon";
            icon.SetRect(0, 0, 32, 32);
            frame.name = "frame";
            frame.SetRect(32, 0, 32, 32);
            frame.SetBorder(8, 8, 8, 8);
            atlases[a].set_spriteList({icon, frame});
        }
        rootObject = CreateGameObjectWithComponents("UI Root", "Transform", nullptr);
        UIBehaviour::Add<UIRoot>(*rootObject);
        panel = UIBehaviour::Add<UIPanel>(*rootObject);
        for (int i = 0; i < kUIWidgetCount; ++i)
        {
            GameObject* go = CreateGameObjectWithComponents("sprite", "Transform", nullptr);
            Transform& t = *static_cast<Transform*>(go->GetTransform());
            t.SetParent(static_cast<Transform*>(rootObject->GetTransform()), kWorldPositionStays);
            t.SetLocalPosition(Vector3f(float(i % 40) * 46.0f - 900.0f, float(i / 40) * 40.0f - 500.0f, 0.0f));
            UISprite* s = UIBehaviour::Add<UISprite>(*go);
            const int a = i < kUIWidgetCount / 2 ? 0 : 1;
            s->set_atlas(&atlases[a]);
            s->set_spriteName(i % 2 == 0 ? "icon" : "frame");
            s->set_type(i % 2 == 0 ? UISprite::Type::Simple : UISprite::Type::Sliced);
            s->set_depth(a * 10 + (i % 3));
            s->SetDimensions(40, 36);
            sprites.push_back(s);
        }
        UIBehaviour::RunFrame();
        UIBehaviour::RunFrame();
    }
    ~UIBenchScreen()
    {
        if (rootObject != nullptr)
            UIBehaviour::DestroyHierarchy(*rootObject);
        UIDrawCall::ReleaseAll();
        UIPanel::ResetSharedUpdate();
        SetScreenSizeOverride(0, 0);
    }
};

UIBenchScreen& GetUIBenchScreen()
{
    static UIBenchScreen screen;
    return screen;
}

void ReportUIDrawCalls(benchmark::State& state, UIBenchScreen& s)
{
    state.counters["draw_calls"] = double(s.panel->drawCalls.size);
    state.counters["widgets"] = double(s.panel->widgets.size);
}

// Every widget's colour changes: each refills its geometry, and the panel
// rebuilds and uploads every draw call.
void BM_UIPanelFullRebuild(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    int flip = 0;
    for (auto _ : state)
    {
        flip ^= 1;
        const Color c = flip != 0 ? Color(1, 0.9f, 0.9f, 1) : Color(1, 1, 1, 1);
        for (UISprite* sprite : s.sprites)
            sprite->set_color(c);
        s.panel->RebuildAllDrawCalls();
        UIBehaviour::RunFrame();
    }
    ReportUIDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelFullRebuild)->Unit(benchmark::kMillisecond);

// Nothing changes: the frame walks the widgets and leaves the draw calls.
void BM_UIPanelUnchangedFrame(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    for (auto _ : state)
        UIBehaviour::RunFrame();
    ReportUIDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelUnchangedFrame)->Unit(benchmark::kMillisecond);
} // namespace
