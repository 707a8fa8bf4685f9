// A panel of 1,000 sprite widgets over two atlases (500 on each, in two runs
// of depth) under a root scaled to 1920 x 1080: the frame after every widget
// changed (all geometry refilled, every draw call rebuilt and uploaded)
// against the frame where nothing changed, in the same run; each also as a
// whole frame that the root's camera draws through the headless device
// (names ending in "Drawn"; they report the device's fill of the pixels, the
// same in both frames, apart from the rest). The unchanged frame should cost under 5% of the
// rebuild, and the panel keeps one draw call per change of atlas material (2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "bench/BenchEngine.h"
#include "bench/SpriteBenchDevice.h"
#include "kits/ui/BMFont.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "tests/Support/ContentShaderText.h"

namespace
{
using namespace UI;

const int kUIWidgetCount = 1000;
// The screens' layer: their camera draws nothing else the binary holds.
const int kUIBenchLayer = 5;

// Both screens stay built for the binary's run; only the one being measured
// is active, so a frame walks that panel alone.
std::vector<GameObject*>& BenchRoots()
{
    static std::vector<GameObject*> roots;
    return roots;
}

void ShowOnly(GameObject* keep)
{
    bool changed = false;
    for (GameObject* go : BenchRoots())
    {
        const bool want = go == keep;
        if (go->IsSelfActive() != want)
        {
            UIBehaviour::SetActive(*go, want);
            changed = true;
        }
    }
    if (changed)
    {
        UIBehaviour::RunFrame();
        UIBehaviour::RunFrame();
    }
}

// An icon and a nine-sliced frame side by side on a 64 x 64 atlas.
void AddIconAndFrame(UIAtlas& atlas, Velko::Material* material)
{
    atlas.set_spriteMaterial(material);
    UISpriteData icon, frame;
    icon.name = "icon";
    icon.SetRect(0, 0, 32, 32);
    frame.name = "frame";
    frame.SetRect(32, 0, 32, 32);
    frame.SetBorder(8, 8, 8, 8);
    atlas.set_spriteList({icon, frame});
}

// The root scaled to the screen, its orthographic camera and its panel;
// gone with the screen.
struct UIBenchRoot
{
    GameObject* rootObject = nullptr;
    UIPanel* panel = nullptr;
    Camera* camera = nullptr;

    void Make()
    {
        rootObject = CreateGameObjectWithComponents("UI Root", "Transform", nullptr);
        rootObject->SetLayer(kUIBenchLayer);
        BenchRoots().push_back(rootObject);
        UIBehaviour::Add<UIRoot>(*rootObject);
        GameObject* cameraObject = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        cameraObject->SetLayer(kUIBenchLayer);
        Transform& cameraTransform = *static_cast<Transform*>(cameraObject->GetTransform());
        cameraTransform.SetParent(static_cast<Transform*>(rootObject->GetTransform()), kWorldPositionStays);
        cameraTransform.SetLocalPosition(Vector3f(0, 0, 0));
        cameraTransform.SetLocalScale(Vector3f(1, 1, 1));
        camera = cameraObject->QueryComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        camera->SetNearClipPlane(-10.0f);
        camera->SetFarClipPlane(10.0f);
        camera->SetCullingMask(1u << kUIBenchLayer);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.12f, 0.16f, 1));
        panel = UIBehaviour::Add<UIPanel>(*rootObject);
    }
    GameObject* Child(const char* name, int i) const
    {
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        go->SetLayer(kUIBenchLayer);
        Transform& t = *static_cast<Transform*>(go->GetTransform());
        t.SetParent(static_cast<Transform*>(rootObject->GetTransform()), kWorldPositionStays);
        t.SetLocalPosition(Vector3f(float(i % 40) * 46.0f - 900.0f, float(i / 40) * 40.0f - 500.0f, 0.0f));
        t.SetLocalScale(Vector3f(1, 1, 1));
        return go;
    }
    // Before the screen's atlases and fonts go.
    void Release()
    {
        if (rootObject != nullptr)
            UIBehaviour::DestroyHierarchy(*rootObject);
        rootObject = nullptr;
        UIDrawCall::ReleaseAll();
        UIPanel::ResetSharedUpdate();
        SetScreenSizeOverride(0, 0);
    }
};

// What a player does after the UI's frame: renderers told of their
// changes, the cameras' draw into the back buffer, and the frame finished.
// Answers the seconds spent waiting for the device to fill the pixels: with a
// software rasterizer that wait is the same for both frames and would hide
// the kit's own cost, so the drawing benchmarks report it apart.
double DrawUIBenchFrame(SpriteBenchDevice& d)
{
    ProcessPendingRendererUpdates();
    d.device->BeginFrame();
    GetRenderManager().RenderCameras();
    const auto fillStart = std::chrono::steady_clock::now();
    d.device->GetApi().glFinish();
    d.device->EndFrame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStart).count();
}

// Splits a drawn benchmark's frames into the device's fill and the rest (the
// kit's frame, the renderers' updates, uploads and the draw calls issued).
struct UIBenchFrameSplit
{
    double fillSeconds = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    void Report(benchmark::State& state) const
    {
        if (state.iterations() == 0)
            return;
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double n = double(state.iterations());
        state.counters["fill_ms"] = fillSeconds * 1e3 / n;
        state.counters["frame_without_fill_ms"] = (total - fillSeconds) * 1e3 / n;
    }
};

// The screen's size for the cameras while a drawing benchmark runs, and the
// device they draw through.
struct UIBenchDrawing
{
    BenchGfxDeviceScope device;
    Rectf savedWindow;
    explicit UIBenchDrawing(SpriteBenchDevice& d) : device(d.device), savedWindow(GetRenderManager().GetWindowRect())
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(SpriteBenchDevice::kWidth), float(SpriteBenchDevice::kHeight)));
        d.device->InvalidateState();
    }
    ~UIBenchDrawing() { GetRenderManager().SetWindowRect(savedWindow); }
};

// Every widget's colour flips each iteration: each refills its geometry
// (labels lay their text out again), and the panel rebuilds and uploads
// every draw call; with `d`, the frame is drawn too.
template <class W>
void MeasureFullRebuilds(benchmark::State& state, UIPanel* panel, const std::vector<W*>& widgets, SpriteBenchDevice* d = nullptr)
{
    int flip = 0;
    UIBenchFrameSplit split;
    for (auto _ : state)
    {
        flip ^= 1;
        const Color c = flip != 0 ? Color(1, 0.9f, 0.9f, 1) : Color(1, 1, 1, 1);
        for (W* w : widgets)
            w->set_color(c);
        panel->RebuildAllDrawCalls();
        UIBehaviour::RunFrame();
        if (d != nullptr)
            split.fillSeconds += DrawUIBenchFrame(*d);
    }
    if (d != nullptr)
        split.Report(state);
}

// Nothing changes: the frame walks the widgets and leaves the draw calls;
// with `d`, the frame is drawn too.
void MeasureUnchangedFrames(benchmark::State& state, SpriteBenchDevice* d = nullptr)
{
    UIBenchFrameSplit split;
    for (auto _ : state)
    {
        UIBehaviour::RunFrame();
        if (d != nullptr)
            split.fillSeconds += DrawUIBenchFrame(*d);
    }
    if (d != nullptr)
        split.Report(state);
}

struct UIBenchScreen : UIBenchRoot
{
    ~UIBenchScreen() { Release(); }
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* materials[2] = {nullptr, nullptr};
    UIAtlas atlases[2] = {UIAtlas("left"), UIAtlas("right")};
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
            AddIconAndFrame(atlases[a], materials[a]);
        }
        Make();
        for (int i = 0; i < kUIWidgetCount; ++i)
        {
            GameObject* go = Child("sprite", i);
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
};

// Made on first use and destroyed before the engine stops (which destroys
// every object the screens hold), not at the program's exit.
std::unique_ptr<UIBenchScreen> s_UIBenchScreen;

UIBenchScreen& GetUIBenchScreen()
{
    if (s_UIBenchScreen == nullptr)
        s_UIBenchScreen = std::make_unique<UIBenchScreen>();
    return *s_UIBenchScreen;
}

void ReportUIDrawCalls(benchmark::State& state, UIBenchScreen& s)
{
    state.counters["draw_calls"] = double(s.panel->drawCalls.size);
    state.counters["widgets"] = double(s.panel->widgets.size);
}

// Every widget's colour changes.
void BM_UIPanelFullRebuild(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    ShowOnly(s.rootObject);
    MeasureFullRebuilds(state, s.panel, s.sprites);
    ReportUIDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelFullRebuild)->Unit(benchmark::kMillisecond);

// Nothing changes: the frame walks the widgets and leaves the draw calls.
void BM_UIPanelUnchangedFrame(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    ShowOnly(s.rootObject);
    MeasureUnchangedFrames(state);
    ReportUIDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelUnchangedFrame)->Unit(benchmark::kMillisecond);

// The same two frames drawn at 1920 x 1080: the camera draws the panel's
// two draw calls (1,000 quads, blended) over its clear.
void BM_UIPanelFullRebuildDrawn(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    ShowOnly(s.rootObject);
    const UIBenchDrawing drawing(s.d);
    MeasureFullRebuilds(state, s.panel, s.sprites, &s.d);
    ReportUIDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelFullRebuildDrawn)->Unit(benchmark::kMillisecond);

void BM_UIPanelUnchangedFrameDrawn(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    ShowOnly(s.rootObject);
    const UIBenchDrawing drawing(s.d);
    MeasureUnchangedFrames(state, &s.d);
    ReportUIDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelUnchangedFrameDrawn)->Unit(benchmark::kMillisecond);

// The full rebuild's plain baseline: the same vertices the panel's draw
// calls hold (in panel space, taken once from the widgets), with the flipped
// colour, written by a plain loop into one interleaved array per atlas with
// their quads' indices, and each uploaded with glBufferData: what any
// rebuild of this screen must write and send (the kit also places each
// widget's vertices in panel space).
void BM_UIPlainQuadsRebuild(benchmark::State& state)
{
    UIBenchScreen& s = GetUIBenchScreen();
    if (!s.d.Ready(state, s.materials[1]))
        return;
    ShowOnly(s.rootObject);
    struct PlainVertex
    {
        float x, y, z;
        uint8_t color[4];
        float u, v;
    };
    struct PlainWidget
    {
        size_t atlas, first, count;
    };
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<PlainWidget> widgets;
    for (UISprite* sprite : s.sprites)
    {
        const BetterList<Vector3>& panel = sprite->geometry.panelVertices();
        widgets.push_back(PlainWidget{sprite->atlas() == &s.atlases[0] ? 0u : 1u, positions.size(), size_t(panel.size)});
        for (int i = 0; i < panel.size; ++i)
        {
            positions.push_back(panel.buffer[size_t(i)]);
            uvs.push_back(sprite->geometry.uvs.buffer[size_t(i)]);
        }
    }
    ApiLayerGLES& gl = s.d.device->GetApi();
    GLuint buffers[4] = {0, 0, 0, 0};
    gl.glGenBuffers(4, buffers);
    std::vector<PlainVertex> vertices[2];
    std::vector<uint32_t> indices[2];
    int flip = 0;
    UIBenchFrameSplit split;
    for (auto _ : state)
    {
        flip ^= 1;
        const uint8_t green = flip != 0 ? 230 : 255;
        for (int a = 0; a < 2; ++a)
        {
            vertices[a].clear();
            indices[a].clear();
        }
        for (const PlainWidget& w : widgets)
        {
            std::vector<PlainVertex>& out = vertices[w.atlas];
            std::vector<uint32_t>& quads = indices[w.atlas];
            for (size_t q = 0; q < w.count; q += 4)
            {
                const uint32_t base = uint32_t(out.size());
                for (const uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u})
                    quads.push_back(base + k);
                for (size_t k = q; k < q + 4 && k < w.count; ++k)
                {
                    const Vector3& p = positions[w.first + k];
                    const Vector2& t = uvs[w.first + k];
                    out.push_back(PlainVertex{p.x, p.y, p.z, {255, green, green, 255}, t.x, t.y});
                }
            }
        }
        for (int a = 0; a < 2; ++a)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[2 * a]);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices[a].size() * sizeof(PlainVertex)), vertices[a].data(), GL_DYNAMIC_DRAW);
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[2 * a + 1]);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(indices[a].size() * sizeof(uint32_t)), indices[a].data(), GL_DYNAMIC_DRAW);
        }
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(4, buffers);
    s.d.device->InvalidateState();
    state.counters["vertices"] = double(positions.size());
}
BENCHMARK(BM_UIPlainQuadsRebuild)->Unit(benchmark::kMillisecond);

// A panel of 500 sprites on an atlas and 500 labels ("Score 1234" and the
// like) in a bitmap font on a material of its own, in two runs of depth, under
// the same root: the frame after every widget changed (the labels' text laid
// out again, all geometry refilled and both draw calls rebuilt) against the
// unchanged frame. draw_calls should equal material_changes (2).
struct UIMixedBenchScreen : UIBenchRoot
{
    ~UIMixedBenchScreen() { Release(); }
    SpriteBenchDevice& d = GetSpriteBenchDevice();
    Velko::Material* atlasMaterial = nullptr;
    Velko::Material* fontMaterial = nullptr;
    UIAtlas atlas{"icons"};
    UIFont font{"digits"};
    std::vector<UIWidget*> widgets;

    UIMixedBenchScreen()
    {
        SetScreenSizeOverride(SpriteBenchDevice::kWidth, SpriteBenchDevice::kHeight);
        const std::string shader = ReadContentShaderText("UI-Transparent-Colored.shader");
        atlasMaterial = d.MakeMaterial(shader.c_str(), "the kit's shader");
        fontMaterial = d.MakeMaterial(shader.c_str(), "the kit's shader");
        if (atlasMaterial == nullptr || fontMaterial == nullptr)
            return;
        auto shade = [](int x, int y, uint8_t* t) {
            t[0] = uint8_t(x * 4);
            t[1] = uint8_t(y * 4);
            t[2] = 128;
            t[3] = 255;
        };
        atlasMaterial->SetTexture(ShaderPropertyID("_MainTex"), d.MakeAtlas(64, 64, shade));
        fontMaterial->SetTexture(ShaderPropertyID("_MainTex"), d.MakeAtlas(128, 128, shade));
        AddIconAndFrame(atlas, atlasMaterial);
        font.set_material(fontMaterial);
        BMFont& bm = *font.bmFont();
        bm.set_charSize(16);
        bm.set_texWidth(128);
        bm.set_texHeight(128);
        for (int ch = 32; ch < 127; ++ch)
        {
            BMGlyph* g = bm.GetGlyph(ch, true);
            g->x = (ch % 16) * 8;
            g->y = ((ch - 32) / 16) * 16;
            g->width = 7;
            g->height = 12;
            g->offsetY = 2;
            g->advance = 8;
        }
        Make();
        for (int i = 0; i < kUIWidgetCount; ++i)
        {
            GameObject* go = Child(i % 2 == 0 ? "sprite" : "label", i);
            if (i % 2 == 0)
            {
                UISprite* s = UIBehaviour::Add<UISprite>(*go);
                s->set_atlas(&atlas);
                s->set_spriteName(i % 4 == 0 ? "icon" : "frame");
                s->set_type(i % 4 == 0 ? UISprite::Type::Simple : UISprite::Type::Sliced);
                s->set_depth(i % 3);
                s->SetDimensions(40, 36);
                widgets.push_back(s);
            }
            else
            {
                UILabel* l = UIBehaviour::Add<UILabel>(*go);
                l->set_bitmapFont(&font);
                l->set_overflowMethod(UILabel::Overflow::ClampContent);
                l->SetDimensions(88, 36);
                l->set_depth(10 + i % 3);
                l->set_text("Score " + std::to_string(1000 + i) + "\n[ffd040]x" + std::to_string(i % 7) + "[-]");
                widgets.push_back(l);
            }
        }
        UIBehaviour::RunFrame();
        UIBehaviour::RunFrame();
    }
    // How often the material changes along the panel's drawing order.
    int MaterialChanges() const
    {
        int changes = 0;
        const Velko::Material* last = nullptr;
        for (int i = 0; i < panel->widgets.size; ++i)
        {
            const Velko::Material* m = panel->widgets.buffer[size_t(i)]->material();
            changes += (i == 0 || m != last) ? 1 : 0;
            last = m;
        }
        return changes;
    }
};

std::unique_ptr<UIMixedBenchScreen> s_UIMixedBenchScreen;

UIMixedBenchScreen& GetUIMixedBenchScreen()
{
    if (s_UIMixedBenchScreen == nullptr)
        s_UIMixedBenchScreen = std::make_unique<UIMixedBenchScreen>();
    return *s_UIMixedBenchScreen;
}

void ReportMixedDrawCalls(benchmark::State& state, UIMixedBenchScreen& s)
{
    state.counters["draw_calls"] = double(s.panel->drawCalls.size);
    state.counters["material_changes"] = double(s.MaterialChanges());
    state.counters["widgets"] = double(s.panel->widgets.size);
}

// Every sprite and label changes colour.
void BM_UIPanelSpritesAndLabelsFullRebuild(benchmark::State& state)
{
    UIMixedBenchScreen& s = GetUIMixedBenchScreen();
    if (!s.d.Ready(state, s.fontMaterial))
        return;
    ShowOnly(s.rootObject);
    MeasureFullRebuilds(state, s.panel, s.widgets);
    ReportMixedDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelSpritesAndLabelsFullRebuild)->Unit(benchmark::kMillisecond);

// Nothing changes: the frame walks the 1,000 widgets and leaves the draw calls.
void BM_UIPanelSpritesAndLabelsUnchangedFrame(benchmark::State& state)
{
    UIMixedBenchScreen& s = GetUIMixedBenchScreen();
    if (!s.d.Ready(state, s.fontMaterial))
        return;
    ShowOnly(s.rootObject);
    MeasureUnchangedFrames(state);
    ReportMixedDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelSpritesAndLabelsUnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_UIPanelSpritesAndLabelsFullRebuildDrawn(benchmark::State& state)
{
    UIMixedBenchScreen& s = GetUIMixedBenchScreen();
    if (!s.d.Ready(state, s.fontMaterial))
        return;
    ShowOnly(s.rootObject);
    const UIBenchDrawing drawing(s.d);
    MeasureFullRebuilds(state, s.panel, s.widgets, &s.d);
    ReportMixedDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelSpritesAndLabelsFullRebuildDrawn)->Unit(benchmark::kMillisecond);

void BM_UIPanelSpritesAndLabelsUnchangedFrameDrawn(benchmark::State& state)
{
    UIMixedBenchScreen& s = GetUIMixedBenchScreen();
    if (!s.d.Ready(state, s.fontMaterial))
        return;
    ShowOnly(s.rootObject);
    const UIBenchDrawing drawing(s.d);
    MeasureUnchangedFrames(state, &s.d);
    ReportMixedDrawCalls(state, s);
}
BENCHMARK(BM_UIPanelSpritesAndLabelsUnchangedFrameDrawn)->Unit(benchmark::kMillisecond);

} // namespace

void DestroyUIKitBenchScreens()
{
    s_UIMixedBenchScreen.reset();
    s_UIBenchScreen.reset();
}
