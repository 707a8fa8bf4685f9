#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "kits/ui/BetterList.h"
#include "kits/ui/UIBehaviour.h"

namespace Velko
{
class Material;
}
class Mesh;
class MeshFilter;
class MeshRenderer;
class Shader;
class Texture;

namespace UI
{
using Velko::Material;
class UIPanel;

// One batch of the UI: a mesh and a private material on an object of its
// own, holding the quads of a run of a panel's widgets that share material,
// texture and shader. Pooled while the game runs.
class UIDrawCall : public UIBehaviour
{
public:
    enum class Clipping : int32_t
    {
        None = 0,
        AlphaClip = 2,
        SoftClip = 3,
        ConstrainButDontClip = 4,
    };
    static constexpr int maxIndexBufferCache = 10;

    int depthStart = INT_MAX;
    int depthEnd = INT_MIN;
    UIPanel* manager = nullptr;
    UIPanel* panel = nullptr;
    bool alwaysOnScreen = false;
    BetterList<Vector3> verts;
    BetterList<Vector3> norms;
    BetterList<Vector4> tans;
    BetterList<Vector2> uvs;
    BetterList<Color32> cols;
    bool isDirty = false;

    static BetterList<UIDrawCall*>& activeList();
    static BetterList<UIDrawCall*>& list() { return activeList(); }
    static BetterList<UIDrawCall*>& inactiveList();

    int renderQueue() const { return mRenderQueue; }
    void set_renderQueue(int value);
    int sortingOrder() const;
    void set_sortingOrder(int value);
    int finalRenderQueue() const;
    Material* baseMaterial() const { return mMaterial; }
    void set_baseMaterial(Material* value);
    Material* dynamicMaterial() const { return mDynamicMat; }
    Texture* mainTexture() const { return mTexture; }
    void set_mainTexture(Texture* value);
    Shader* shader() const { return mShader; }
    void set_shader(Shader* value);
    int triangles() const { return mMesh != nullptr ? mTriangles : 0; }
    bool isClipped() const { return mClipping != Clipping::None; }
    Clipping clipping() const { return mClipping; }
    void set_clipping(Clipping value);
    const Vector4& clipRange() const { return mClipRange; }
    void set_clipRange(const Vector4& value) { mClipRange = value; }
    const Vector2& clipSoftness() const { return mClipSoft; }
    void set_clipSoftness(const Vector2& value) { mClipSoft = value; }
    Mesh* mesh() const { return mMesh; }
    const std::vector<uint32_t>* indices() const { return mIndices.get(); }

    void UpdateGeometry();
    // Before the renderer draws: materials and the clip parameters.
    void OnWillRenderObject();
    // The shader name the private material looks up for a clipping mode.
    static std::string ClippedShaderName(const std::string& name, Clipping clipping);

    static UIDrawCall* Create(UIPanel* panel, Material* mat, Texture* tex, Shader* shader)
    {
        return Create(nullptr, panel, mat, tex, shader);
    }
    static UIDrawCall* Create(const char* name, UIPanel* pan, Material* mat, Texture* tex, Shader* shader);
    static UIDrawCall* Create(const char* name);
    static void Destroy(UIDrawCall* dc);
    static void ClearAll();
    static void ReleaseInactive();
    static void ReleaseAll();
    static int Count(UIPanel* panel);
    static std::shared_ptr<const std::vector<uint32_t>> GenerateCachedIndexBuffer(int vertexCount, int indexCount);
    static int indexBufferCacheSize();

    void OnEnable() override { mRebuildMat = true; }
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CreateMaterial();
    Material* RebuildMaterial();
    void UpdateMaterials();
    MeshRenderer* Renderer(bool add);

    Material* mMaterial = nullptr;
    Texture* mTexture = nullptr;
    Shader* mShader = nullptr;
    Clipping mClipping = Clipping::None;
    Vector4 mClipRange;
    Vector2 mClipSoft;
    Mesh* mMesh = nullptr;
    Material* mDynamicMat = nullptr;
    std::shared_ptr<const std::vector<uint32_t>> mIndices;
    bool mRebuildMat = true;
    bool mReset = true;
    int mRenderQueue = 3000;
    Clipping mLastClip = Clipping::None;
    int mTriangles = 0;
};

const char* ClippingName(UIDrawCall::Clipping clipping);
} // namespace UI
