/*
 * Gives UI kit tests a scene to work in. The fixture's SetUp starts the shader system, fixes the
 * screen size and redirects the kit's log. A test then builds root, camera and panel with one call
 * and hangs quads under any object. Parentless objects are remembered by instance ID and assets by
 * pointer, and TearDown walks both lists backwards before restoring the globals. The quad widget
 * and the report recorder also work without the fixture's helpers.
 */
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UIDrawCall.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIWidget.h"
#include "tests/Support/ContentShaderText.h"

namespace UIKitTestSupport
{
using namespace UI;

// A widget of one quad over its drawn rectangle, drawn with a material the
// test gives.
class QuadWidget : public UIWidget
{
public:
    // Borrowed, not owned: the widget never destroys it, so it has to outlive the drawing. One
    // from MakeMaterial lives until TearDown.
    Material* mat = nullptr;
    Material* material() const override { return mat; }
    const char* typeName() const override { return "QuadWidget"; }
    UIBehaviour* CopyOnto(GameObject& target) const override
    {
        // The material is this class's own field and is handed over here; original and copy then
        // share one material.
        auto* copy = UIBehaviour::Add<QuadWidget>(target);
        copy->mat = mat;
        CopyWidgetTo(*copy);
        return copy;
    }

protected:
    void OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols) override
    {
        // x and y are one corner, z and w the opposite one. Walking (x,y), (x,w), (z,w), (z,y)
        // goes round the edge: 0, 0, 100, 50 gives (0,0), (0,50), (100,50), (100,0).
        const Vector4 v = drawingDimensions();
        verts.Add(Vector3(v.x, v.y, 0));
        verts.Add(Vector3(v.x, v.w, 0));
        verts.Add(Vector3(v.z, v.w, 0));
        verts.Add(Vector3(v.z, v.y, 0));
        for (int i = 0; i < 4; ++i)
        {
            uvs.Add(Vector2(float(i & 1), float(i >> 1)));
            cols.Add(Color32(color()));
        }
    }
};

// Records the modes of the reports printed while it lives.
struct ReportsInto
{
    // Keeps only the vector's address, so the vector must outlive this object.
    explicit ReportsInto(std::vector<int>& into)
    {
        Into() = &into;
        // The lambda captures nothing and therefore reaches the vector through the static pointer,
        // which is set first.
        SetReportListener([](const char*, const char*, int mode) {
            if (Into() != nullptr)
                Into()->push_back(mode);
        });
    }
    // Clears the listener instead of bringing back an earlier one: of two nested recorders, the
    // end of the inner also stops the outer.
    ~ReportsInto()
    {
        SetReportListener(nullptr);
        Into() = nullptr;
    }
    // A copy's destructor would end the recording while the first object still lives.
    ReportsInto(const ReportsInto&) = delete;
    ReportsInto& operator=(const ReportsInto&) = delete;
    static std::vector<int>*& Into()
    {
        static std::vector<int>* into = nullptr;
        return into;
    }
};

// A UI hierarchy made in code: a root scaled to the screen, its camera, a
// panel, and objects under it; all of it goes at the end of the test.
struct UIScene : testing::Test
{
    // Instance IDs of parentless objects only; children go with their parent's hierarchy.
    std::vector<int32_t> objects;
    // Owned by the fixture and destroyed through these pointers, so a test must not destroy one
    // itself.
    std::vector<Object*> assets;
    std::vector<std::string> log;
    UIKitLogSink savedSink;
    Shader* shader = nullptr;
    UIRoot* root = nullptr;
    Camera* camera = nullptr;
    UIPanel* panel = nullptr;

    void SetUp() override
    {
        UIBehaviour::ResetFrames();
        SetScreenSizeOverride(960, 640);
        // The sink captures this fixture, so TearDown has to put the saved one back. It does so
        // late, which keeps messages from the destruction in the log.
        savedSink = SetUIKitLogSink([this](int, const std::string& m) { log.push_back(m); });
        StartShaders();
        // Only this shader is kept in a field, because MakeMaterial builds on it. The two clip
        // variants are held through the assets list alone.
        shader = LoadShader("UI-Transparent-Colored.shader");
        LoadShader("UI-Transparent-Colored-AlphaClip.shader");
        LoadShader("UI-Transparent-Colored-SoftClip.shader");
        EXPECT_EQ(UIPanel::list().size, 0) << "a panel of an earlier test is left";
        EXPECT_EQ(UIBehaviour::All().size(), 0u) << "a component of an earlier test is left";
        // The real-time clock runs from the scene's start, as in the player,
        // so the first frame's delta reaches its readers.
        RealTime::time();
    }
    void TearDown() override
    {
        // By ID: a test may have destroyed one through the engine.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (GameObject* go = dynamic_cast<GameObject*>(Object::IDToPointer(*it)))
                UIBehaviour::DestroyHierarchy(*go);
        // Draw calls are released after the widgets and panels are gone but while the materials
        // and textures in assets still exist.
        UIDrawCall::ReleaseAll();
        UIPanel::ResetSharedUpdate();
        // Backwards, so users go before what they use: a material, then its texture, and last the
        // shaders from SetUp.
        for (auto it = assets.rbegin(); it != assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
        SetUIKitLogSink(savedSink);
        SetScreenSizeOverride(0, 0);
        UIBehaviour::ResetFrames();
    }

    // The shader system alone; a drawing test makes a device too.
    virtual void StartShaders() { InitializeShaderSystem(); }

    Shader* LoadShader(const char* file)
    {
        auto* s = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        // Listed before parsing, so a shader whose text fails to parse is still destroyed. The
        // failure is recorded, and the pointer is returned all the same.
        assets.push_back(s);
        EXPECT_TRUE(s->SetScriptAndParse(ReadContentShaderText(file))) << file;
        return s;
    }
    Material* MakeMaterial(const char* name)
    {
        Material* m = Material::CreateMaterial(shader, 0);
        m->SetName(name);
        assets.push_back(m);
        return m;
    }
    // A texture of `width` x `height` whose texels `shade` gives (x and y from
    // the upper-left corner), and a material showing it.
    template <class F> Material* MakeTextureMaterial(const char* name, int width, int height, F shade, bool upload)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        assets.push_back(texture);
        EXPECT_TRUE(texture->CreateStorage(width, height, kTexFormatRGBA32, 0, 1));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        std::vector<ColorRGBA32> texels;
        // The last row goes in first because texture memory starts at the bottom while y counts
        // from the top. With a height of 2, shade(x, 1) fills the first row.
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                texels.push_back(shade(x, y));
        // Four bytes a texel, as kTexFormatRGBA32 has, so a 4 x 2 texture takes 32 bytes.
        std::memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size() * 4);
        if (upload)
            texture->Apply(false, false);
        Material* m = MakeMaterial(name);
        m->SetTexture(ShaderPropertyID("_MainTex"), texture);
        return m;
    }
    GameObject& Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        if (parent != nullptr)
        {
            Transform& t = *static_cast<Transform*>(go->GetTransform());
            // Keeping the world position changes the local values, so position and scale are reset
            // after attaching. The layer is copied once; later changes to the parent's layer are
            // not followed here.
            t.SetParent(static_cast<Transform*>(parent->GetTransform()), kWorldPositionStays);
            t.SetLocalPosition(Vector3f(0, 0, 0));
            t.SetLocalScale(Vector3f(1, 1, 1));
            go->SetLayer(parent->GetLayer());
        }
        else
            objects.push_back(go->GetInstanceID());
        return *go;
    }
    // Square sprites of `size` pixels at the texture's corner, one a name.
    static std::vector<UISpriteData> SquareSprites(std::initializer_list<const char*> names, int size)
    {
        std::vector<UISpriteData> sprites;
        for (const char* name : names)
        {
            UISpriteData& sd = sprites.emplace_back();
            sd.name = name;
            // All the sprites share one rectangle and differ only by name.
            sd.SetRect(0, 0, size, size);
        }
        return sprites;
    }
    static Transform& T(GameObject& go) { return *static_cast<Transform*>(go.GetTransform()); }
    static Transform& T(UIBehaviour& b) { return *b.transform(); }

    // Root (pixel perfect), its orthographic camera of size 1, and a panel.
    void MakeRootCameraPanel(int layer = 5)
    {
        GameObject& rootObject = Make("UI Root");
        // Set before the camera object is made, since Make copies the parent's layer at that
        // moment.
        rootObject.SetLayer(uint32_t(layer));
        root = UIBehaviour::Add<UIRoot>(rootObject);
        GameObject& camObject = Make("Camera", &rootObject);
        AddComponentByName(camObject, "Camera", nullptr);
        camera = camObject.QueryComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        // A negative near plane keeps objects at the camera's own depth in view, which is where
        // Make puts them.
        camera->SetNearClipPlane(-10.0f);
        camera->SetFarClipPlane(10.0f);
        // One bit for the one layer, 1 << 5 = 32 by default, so the layer must be from 0 to 31.
        camera->SetCullingMask(1u << layer);
        camera->SetClearFlags(2);
        panel = UIBehaviour::Add<UIPanel>(rootObject);
    }
    QuadWidget* AddQuad(GameObject& parent, const char* name, int depth, Material* mat, int w = 100, int h = 100)
    {
        GameObject& go = Make(name, &parent);
        // Make gives the quad its parent's layer, so under the root it passes the camera's culling
        // mask.
        QuadWidget* q = UIBehaviour::Add<QuadWidget>(go);
        q->mat = mat;
        q->set_depth(depth);
        q->SetDimensions(w, h);
        return q;
    }
};
} // namespace UIKitTestSupport
