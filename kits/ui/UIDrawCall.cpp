#include "kits/ui/UIDrawCall.h"

#include <deque>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
namespace
{
struct UIDrawCallPools
{
    BetterList<UIDrawCall*> active;
    BetterList<UIDrawCall*> inactive;
    std::deque<std::shared_ptr<const std::vector<uint32_t>>> indexCache;
};

UIDrawCallPools& DrawCallPools()
{
    static UIDrawCallPools pools;
    return pools;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Vector2) == sizeof(Vector2f) && sizeof(Color32) == sizeof(ColorRGBA32) &&
              sizeof(Vector4) == sizeof(Vector4f));
} // namespace

const char* ClippingName(UIDrawCall::Clipping clipping)
{
    switch (clipping)
    {
    case UIDrawCall::Clipping::None:
        return "None";
    case UIDrawCall::Clipping::AlphaClip:
        return "AlphaClip";
    case UIDrawCall::Clipping::SoftClip:
        return "SoftClip";
    case UIDrawCall::Clipping::ConstrainButDontClip:
        return "ConstrainButDontClip";
    }
    return "None";
}

BetterList<UIDrawCall*>& UIDrawCall::activeList()
{
    return DrawCallPools().active;
}

BetterList<UIDrawCall*>& UIDrawCall::inactiveList()
{
    return DrawCallPools().inactive;
}

void UIDrawCall::set_renderQueue(int value)
{
    if (mRenderQueue == value)
        return;
    mRenderQueue = value;
    if (mDynamicMat != nullptr)
        mDynamicMat->SetCustomRenderQueue(value);
}

MeshRenderer* UIDrawCall::Renderer(bool add)
{
    GameObject* go = gameObject();
    if (go == nullptr)
        return nullptr;
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    if (renderer == nullptr && add)
        renderer = static_cast<MeshRenderer*>(AddComponentByName(*go, "MeshRenderer", nullptr));
    return renderer;
}

int UIDrawCall::sortingOrder() const
{
    MeshRenderer* renderer = const_cast<UIDrawCall*>(this)->Renderer(false);
    return renderer != nullptr ? renderer->GetSortingOrder() : 0;
}

void UIDrawCall::set_sortingOrder(int value)
{
    MeshRenderer* renderer = Renderer(false);
    if (renderer != nullptr && renderer->GetSortingOrder() != value)
        renderer->SetSortingOrder(static_cast<int16_t>(value));
}

int UIDrawCall::finalRenderQueue() const
{
    return mDynamicMat != nullptr ? mDynamicMat->GetCustomRenderQueue() : mRenderQueue;
}

void UIDrawCall::set_baseMaterial(Material* value)
{
    if (mMaterial == value)
        return;
    mMaterial = value;
    mRebuildMat = true;
}

void UIDrawCall::set_mainTexture(Texture* value)
{
    mTexture = value;
    if (mDynamicMat != nullptr)
        mDynamicMat->SetTexture(ShaderPropertyID("_MainTex"), value);
}

void UIDrawCall::set_shader(Shader* value)
{
    if (mShader == value)
        return;
    mShader = value;
    mRebuildMat = true;
}

void UIDrawCall::set_clipping(Clipping value)
{
    if (mClipping == value)
        return;
    mClipping = value;
    mReset = true;
}

std::string UIDrawCall::ClippedShaderName(const std::string& name, Clipping clipping)
{
    std::string shaderName = name;
    ReplaceAll(shaderName, "GUI/Text Shader", "Unlit/Text");
    ReplaceAll(shaderName, " (AlphaClip)", "");
    ReplaceAll(shaderName, " (SoftClip)", "");
    if (clipping == Clipping::AlphaClip)
        return shaderName + " (AlphaClip)";
    if (clipping == Clipping::SoftClip)
        return shaderName + " (SoftClip)";
    return shaderName;
}

void UIDrawCall::CreateMaterial()
{
    std::string shaderName = mShader != nullptr                                            ? mShader->GetName()
                             : (mMaterial != nullptr && mMaterial->GetShader() != nullptr) ? mMaterial->GetShader()->GetName()
                                                                                           : "Unlit/Transparent Colored";
    const std::string lookup = ClippedShaderName(shaderName, mClipping);
    ReplaceAll(shaderName, "GUI/Text Shader", "Unlit/Text");
    ReplaceAll(shaderName, " (AlphaClip)", "");
    ReplaceAll(shaderName, " (SoftClip)", "");
    Shader* found = Shader::Find(lookup);
    if (mMaterial != nullptr)
        mDynamicMat = Material::CreateMaterialCopy(*mMaterial, Object::kDontSave | Object::kNotEditable);
    else
        mDynamicMat = Material::CreateMaterial(found, Object::kDontSave | Object::kNotEditable);
    if (found != nullptr)
        mDynamicMat->SetShader(found);
    else if (mClipping != Clipping::None)
    {
        UIKitError(shaderName + " doesn't have a clipped shader version for " + ClippingName(mClipping));
        mClipping = Clipping::None;
    }
}

Material* UIDrawCall::RebuildMaterial()
{
    if (mDynamicMat != nullptr)
        DestroyObjectWithChecks(mDynamicMat, true);
    mDynamicMat = nullptr;
    CreateMaterial();
    mDynamicMat->SetCustomRenderQueue(mRenderQueue);
    mLastClip = mClipping;
    if (mTexture != nullptr)
        mDynamicMat->SetTexture(ShaderPropertyID("_MainTex"), mTexture);
    if (MeshRenderer* renderer = Renderer(false))
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(mDynamicMat->GetInstanceID(), 0);
    }
    return mDynamicMat;
}

void UIDrawCall::UpdateMaterials()
{
    if (mRebuildMat || mDynamicMat == nullptr || mClipping != mLastClip)
    {
        RebuildMaterial();
        mRebuildMat = false;
    }
    else if (MeshRenderer* renderer = Renderer(false))
    {
        if (renderer->GetMaterialCount() != 1 || renderer->GetMaterialInstanceID(0) != mDynamicMat->GetInstanceID())
        {
            renderer->SetMaterialCount(1);
            renderer->SetMaterialInstanceID(mDynamicMat->GetInstanceID(), 0);
        }
    }
}

void UIDrawCall::UpdateGeometry()
{
    const int count = verts.size;
    GameObject* go = gameObject();
    MeshFilter* filter = go != nullptr ? go->QueryComponent<MeshFilter>() : nullptr;
    if (count > 0 && count == uvs.size && count == cols.size && count % 4 == 0)
    {
        if (filter == nullptr)
            filter = static_cast<MeshFilter*>(AddComponentByName(*go, "MeshFilter", nullptr));
        if (count < 65000)
        {
            const int indexCount = (count >> 1) * 3;
            bool setIndices = mIndices == nullptr || static_cast<int>(mIndices->size()) != indexCount;
            if (mMesh == nullptr)
            {
                mMesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
                mMesh->SetHideFlags(Object::kDontSave);
                mMesh->SetName(mMaterial != nullptr ? mMaterial->GetName() : "Mesh");
                mMesh->MarkDynamic();
                setIndices = true;
            }
            bool trim = uvs.capacity() != verts.capacity() || cols.capacity() != verts.capacity() ||
                        (norms.capacity() != 0 && norms.capacity() != verts.capacity()) ||
                        (tans.capacity() != 0 && tans.capacity() != verts.capacity());
            if (!trim && panel != nullptr && panel->renderQueue != UIPanel::RenderQueue::Automatic)
                trim = mMesh == nullptr || static_cast<int>(mMesh->GetVertexCount()) != verts.capacity();
            if (!trim && (count << 1) < verts.capacity())
                trim = true;
            mTriangles = count >> 1;
            if (trim || verts.capacity() > 65000)
            {
                if (trim || static_cast<int>(mMesh->GetVertexCount()) != count)
                {
                    mMesh->Clear(false);
                    setIndices = true;
                }
                std::vector<Vector3>& v = verts.ToArray();
                std::vector<Vector2>& u = uvs.ToArray();
                std::vector<Color32>& c = cols.ToArray();
                const uint32_t n = static_cast<uint32_t>(v.size());
                mMesh->SetVertices(reinterpret_cast<const Vector3f*>(v.data()), n);
                mMesh->SetUV(0, reinterpret_cast<const Vector2f*>(u.data()), n);
                mMesh->SetColors32(reinterpret_cast<const ColorRGBA32*>(c.data()), n);
                if (norms.size > 0)
                    mMesh->SetNormals(reinterpret_cast<const Vector3f*>(norms.ToArray().data()), n);
                if (tans.size > 0)
                    mMesh->SetTangents(reinterpret_cast<const Vector4f*>(tans.ToArray().data()), n);
            }
            else
            {
                if (static_cast<int>(mMesh->GetVertexCount()) != verts.capacity())
                {
                    mMesh->Clear(false);
                    setIndices = true;
                }
                const uint32_t n = static_cast<uint32_t>(verts.capacity());
                mMesh->SetVertices(reinterpret_cast<const Vector3f*>(verts.buffer.data()), n);
                mMesh->SetUV(0, reinterpret_cast<const Vector2f*>(uvs.buffer.data()), n);
                mMesh->SetColors32(reinterpret_cast<const ColorRGBA32*>(cols.buffer.data()), n);
                if (norms.size > 0)
                    mMesh->SetNormals(reinterpret_cast<const Vector3f*>(norms.buffer.data()), n);
                if (tans.size > 0)
                    mMesh->SetTangents(reinterpret_cast<const Vector4f*>(tans.buffer.data()), n);
            }
            if (setIndices)
            {
                mIndices = GenerateCachedIndexBuffer(count, indexCount);
                mMesh->SetTriangles(mIndices->data(), static_cast<uint32_t>(mIndices->size()), 0);
            }
            if (trim || !alwaysOnScreen)
                mMesh->RecalculateBounds();
            filter->SetSharedMesh(mMesh);
        }
        else
        {
            mTriangles = 0;
            if (filter != nullptr && mMesh != nullptr)
                mMesh->Clear(false);
            UIKitError("Too many vertices on one panel: " + std::to_string(count));
        }
        Renderer(true);
        UpdateMaterials();
    }
    else
    {
        if (filter != nullptr && mMesh != nullptr)
            mMesh->Clear(false);
        UIKitError("UIWidgets must fill the buffer with 4 vertices per quad. Found " + std::to_string(count));
    }
    verts.Clear();
    uvs.Clear();
    cols.Clear();
    norms.Clear();
    tans.Clear();
}

std::shared_ptr<const std::vector<uint32_t>> UIDrawCall::GenerateCachedIndexBuffer(int vertexCount, int indexCount)
{
    std::deque<std::shared_ptr<const std::vector<uint32_t>>>& cache = DrawCallPools().indexCache;
    for (const auto& ids : cache)
        if (static_cast<int>(ids->size()) == indexCount)
            return ids;
    auto rv = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(indexCount));
    size_t index = 0;
    for (int i = 0; i < vertexCount && index + 6 <= rv->size(); i += 4)
    {
        const uint32_t q = static_cast<uint32_t>(i);
        (*rv)[index++] = q;
        (*rv)[index++] = q + 1;
        (*rv)[index++] = q + 2;
        (*rv)[index++] = q + 2;
        (*rv)[index++] = q + 3;
        (*rv)[index++] = q;
    }
    if (static_cast<int>(cache.size()) > maxIndexBufferCache)
        cache.pop_front();
    cache.push_back(rv);
    return rv;
}

int UIDrawCall::indexBufferCacheSize()
{
    return static_cast<int>(DrawCallPools().indexCache.size());
}

void UIDrawCall::OnWillRenderObject()
{
    if (mReset)
    {
        mReset = false;
        UpdateMaterials();
    }
    if (mDynamicMat != nullptr && mClipping != Clipping::None && mClipping != Clipping::ConstrainButDontClip)
    {
        static const ShaderPropertyID mainTex("_MainTex");
        static const ShaderPropertyID sharpnessID("_ClipSharpness");
        mDynamicMat->SetTextureOffset(mainTex, -mClipRange.x / mClipRange.z, -mClipRange.y / mClipRange.w);
        mDynamicMat->SetTextureScale(mainTex, 1.0f / mClipRange.z, 1.0f / mClipRange.w);
        Vector2 sharpness(1000.0f, 1000.0f);
        if (mClipSoft.x > 0.0f)
            sharpness.x = mClipRange.z / mClipSoft.x;
        if (mClipSoft.y > 0.0f)
            sharpness.y = mClipRange.w / mClipSoft.y;
        mDynamicMat->SetColor(sharpnessID, Vector4f(sharpness.x, sharpness.y, 0.0f, 0.0f));
    }
}

UIDrawCall* UIDrawCall::Create(const char* name, UIPanel* pan, Material* mat, Texture* tex, Shader* shader)
{
    UIDrawCall* dc = Create(name);
    dc->set_layer(pan->layer());
    dc->set_clipping(pan->clipping());
    dc->set_baseMaterial(mat);
    dc->set_mainTexture(tex);
    dc->set_shader(shader);
    dc->set_renderQueue(pan->startingRenderQueue);
    dc->set_sortingOrder(pan->sortingOrder());
    dc->manager = pan;
    return dc;
}

UIDrawCall* UIDrawCall::Create(const char* name)
{
    UIDrawCallPools& pools = DrawCallPools();
    while (pools.inactive.size > 0)
    {
        UIDrawCall* dc = pools.inactive.Pop();
        if (dc == nullptr)
            continue;
        pools.active.Add(dc);
        if (name != nullptr)
            dc->gameObject()->SetName(name);
        UIBehaviour::SetActive(*dc->gameObject(), true);
        return dc;
    }
    GameObject* go = CreateGameObjectWithComponents(name != nullptr ? name : "New Game Object", "Transform", nullptr);
    MarkDontDestroyOnLoad(go);
    UIDrawCall* dc = UIBehaviour::Add<UIDrawCall>(*go);
    pools.active.Add(dc);
    return dc;
}

void UIDrawCall::Destroy(UIDrawCall* dc)
{
    if (dc == nullptr)
        return;
    UIDrawCallPools& pools = DrawCallPools();
    if (UIBehaviour::isPlaying())
    {
        if (pools.active.Remove(dc))
        {
            UIBehaviour::SetActive(*dc->gameObject(), false);
            pools.inactive.Add(dc);
        }
    }
    else
    {
        pools.active.Remove(dc);
        UIBehaviour::DestroyHierarchy(*dc->gameObject());
    }
}

void UIDrawCall::ClearAll()
{
    UIDrawCallPools& pools = DrawCallPools();
    const bool playing = UIBehaviour::isPlaying();
    for (int i = pools.active.size; i > 0;)
    {
        UIDrawCall* dc = pools.active.buffer[size_t(--i)];
        if (dc == nullptr)
            continue;
        if (playing)
            UIBehaviour::SetActive(*dc->gameObject(), false);
        else
            UIBehaviour::DestroyHierarchy(*dc->gameObject());
    }
    pools.active.Clear();
}

void UIDrawCall::ReleaseInactive()
{
    UIDrawCallPools& pools = DrawCallPools();
    for (int i = pools.inactive.size; i > 0;)
    {
        UIDrawCall* dc = pools.inactive.buffer[size_t(--i)];
        if (dc != nullptr)
            UIBehaviour::DestroyHierarchy(*dc->gameObject());
    }
    pools.inactive.Clear();
}

void UIDrawCall::ReleaseAll()
{
    ClearAll();
    ReleaseInactive();
}

int UIDrawCall::Count(UIPanel* panel)
{
    int count = 0;
    BetterList<UIDrawCall*>& active = activeList();
    for (int i = 0; i < active.size; ++i)
        if (active.buffer[size_t(i)]->manager == panel)
            ++count;
    return count;
}

void UIDrawCall::OnDisable()
{
    depthStart = INT_MAX;
    depthEnd = INT_MIN;
    panel = nullptr;
    manager = nullptr;
    mMaterial = nullptr;
    mTexture = nullptr;
    if (mDynamicMat != nullptr)
        DestroyObjectWithChecks(mDynamicMat, true);
    mDynamicMat = nullptr;
}

void UIDrawCall::OnDestroy()
{
    // Widgets still naming this batch forget it (the engine's objects would
    // answer as destroyed; a pointer would dangle).
    for (UIWidget* w : UIBehaviour::FindAll<UIWidget>())
        if (w->drawCall == this)
            w->drawCall = nullptr;
    // So do the pools and the panels, when the engine destroys the batch's
    // object without them (a scene change, the engine's stop).
    UIDrawCallPools& pools = DrawCallPools();
    pools.active.Remove(this);
    pools.inactive.Remove(this);
    BetterList<UIPanel*>& panels = UIPanel::list();
    for (int i = 0; i < panels.size; ++i)
        panels.buffer[size_t(i)]->drawCalls.Remove(this);
    if (mMesh != nullptr)
        DestroyObjectWithChecks(mMesh, true);
    mMesh = nullptr;
}

namespace
{
const ClassAttributes<UIDrawCall> s_UIDrawCallClassAttributes{VelkoEngine::ComponentMenu("Wexel/Internal/Draw Call"),
                                                              VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
