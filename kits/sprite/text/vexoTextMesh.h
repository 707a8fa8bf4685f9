#pragma once

#include <string>
#include <vector>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/text/vexoFontData.h"
#include "kits/sprite/text/vexoTextGeomGen.h"
#include "kits/sprite/vexoSprite.h"

namespace VexoKit
{
class vexoTextMesh;

// Commits queued text meshes once a frame (and before every kit camera
// culls), so any number of changes in a frame costs one rebuild.
class vexoUpdateManager
{
public:
    static void QueueCommit(vexoTextMesh* textMesh);
    static void FlushQueues();
    static size_t QueuedCount();
    // A text mesh going away leaves an empty entry, skipped by the flush.
    static void Forget(vexoTextMesh* textMesh);
    // Called on every queueing: the engine side makes its manager exist.
    static void (*onQueue)();
};

// A bitmap-font text: `maxChars` quads, rebuilt by what changed.
class vexoTextMesh
{
public:
    enum UpdateFlags : int
    {
        UpdateNone = 0,
        UpdateText = 1,
        UpdateColors = 2,
        UpdateBuffers = 4,
    };

    vexoTextMeshData data;
    vexoMeshBuffers mesh;
    // The colours the generator wrote, before tinting; the gradient
    // coordinates are the mesh's `uv2`.
    std::vector<Color32> untintedColors;
    int updateFlags = UpdateBuffers;
    // Geometry rewrites and re-tints, for callers that count rebuilds.
    int geometryWrites = 0;
    int tintWrites = 0;
    // Told after each commit of a flush (the component hands the mesh on).
    void (*committed)(void* user) = nullptr;
    void* committedUser = nullptr;

    ~vexoTextMesh() { vexoUpdateManager::Forget(this); }

    const std::u16string& text() const { return data.text; }
    void set_text(const std::u16string& value)
    {
        data.text = value;
        SetNeedUpdate(UpdateText);
    }
    vexoFontData* font() const { return data.font; }
    void set_font(vexoFontData* value);
    void set_color(const Color& value)
    {
        data.color = value;
        SetNeedUpdate(UpdateColors);
    }
    void set_color2(const Color& value)
    {
        data.color2 = value;
        SetNeedUpdate(UpdateColors);
    }
    void set_useGradient(bool value)
    {
        data.useGradient = value;
        SetNeedUpdate(UpdateColors);
    }
    void set_anchor(TextAnchor value)
    {
        data.anchor = value;
        SetNeedUpdate(UpdateText);
    }
    void set_scale(const Vector3& value)
    {
        data.scale = value;
        SetNeedUpdate(UpdateText);
    }
    void set_kerning(bool value)
    {
        data.kerning = value;
        SetNeedUpdate(UpdateText);
    }
    void set_inlineStyling(bool value)
    {
        data.inlineStyling = value;
        SetNeedUpdate(UpdateText);
    }
    void set_maxChars(int value)
    {
        data.maxChars = value;
        SetNeedUpdate(UpdateBuffers);
    }
    void set_formatting(bool value);
    void set_wordWrapWidth(int value);
    void set_textureGradient(int value);
    float Spacing() const { return data.spacing; }
    void set_Spacing(float value);
    float LineSpacing() const { return data.lineSpacing; }
    void set_LineSpacing(float value);
    int SortingOrder() const { return mesh.sortingOrder; }
    void SetSortingOrder(int value);

    const std::u16string& FormattedText() const { return _formattedText; }
    // Inline commands with a font of gradients.
    bool useInlineStyling() const { return data.inlineStyling && _fontInst.get() != nullptr && _fontInst->textureGradients; }
    // The font's variant again, then every buffer.
    void ForceBuild();
    // True without a font or a font of no collection.
    bool UsesSpriteCollection(const vexoSpriteCollectionData* collection) const;
    // The renderer takes the font variant's material when it differs.
    void UpdateMaterial();
    void Commit() { vexoUpdateManager::FlushQueues(); }
    void DoNotUse__CommitInternal();
    void Init(bool force);
    void Init();
    void Awake();
    void FormatText() { FormatText(_formattedText, data.text); }
    std::u16string FormatText(const std::u16string& source);
    void FormatText(std::u16string& target, const std::u16string& source) { target = FormatText(source); }
    int NumTotalCharacters();
    int NumDrawnCharacters() { return std::min(NumTotalCharacters(), data.maxChars); }
    // The generator's measure of the string with this text's settings.
    [[deprecated("Use GetEstimatedMeshBoundsForString().size instead")]] Vector2 GetMeshDimensionsForString(const std::u16string& str);
    Bounds GetEstimatedMeshBoundsForString(const std::u16string& str);
    // Scales the text so one font texel covers one screen pixel: `size` is
    // the kit camera's size at the text's distance when `kitCamera`, else
    // the main camera's orthographic size or perspective scale (1 without).
    void MakePixelPerfect(float size, bool kitCamera);
    static int GetInlineStyleCommandLength(char16_t c) { return vexoTextGeomGen::GetInlineStyleCommandLength(c); }

private:
    void SetNeedUpdate(int flags);
    // A layout setting that marks the text only when it changes.
    template <class T> void ChangeText(T& field, T value)
    {
        if (value != field)
        {
            field = value;
            SetNeedUpdate(UpdateText);
        }
    }

public:
    void InitInstance();

private:
    void Tint();
    void AdjustBounds();

    // The variant of the font drawn (another asset's reads as none once
    // unloaded) and the text after word wrapping.
    vexoLiveRef<vexoFontData> _fontInst;
    std::u16string _formattedText;
};
} // namespace VexoKit

// The text mesh as a script component, with its stored record (see
// vexoSpriteComponents.h).
namespace VexoScripts
{
// The text mesh's stored settings, one serializable record.
struct vexoTextMeshData : Trellis::ScriptObject
{
    int32_t version = 0;
    vexoFontData* font = nullptr;
    Trellis::ScriptString* text = nullptr;
    VelkoEngine::Color color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Color color2 = VelkoEngine::Color(1, 1, 1, 1);
    bool useGradient = false;
    int32_t textureGradient = 0;
    int32_t anchor = static_cast<int32_t>(VelkoEngine::TextAnchor::LowerLeft);
    int32_t renderLayer = 0;
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 1, 1);
    bool kerning = false;
    int32_t maxChars = 16;
    bool inlineStyling = false;
    bool formatting = false;
    int32_t wordWrapWidth = 0;
    float spacing = 0.0f;
    float lineSpacing = 0.0f;
};

// The record as the kit's model takes it.
VexoKit::vexoTextMeshData TextModelOf(const vexoTextMeshData& record);

struct vexoTextMesh : VelkoEngine::TrellisBehaviour
{
    vexoTextMeshData* data = nullptr;
    // The settings as older data stored them on the component itself; read
    // only by UpgradeData, into `data`, while its version is not 1.
    vexoFontData* _font = nullptr;
    Trellis::ScriptString* _text = nullptr;
    VelkoEngine::Color _color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Color _color2 = VelkoEngine::Color(1, 1, 1, 1);
    bool _useGradient = false;
    int32_t _textureGradient = 0;
    int32_t _anchor = static_cast<int32_t>(VelkoEngine::TextAnchor::LowerLeft);
    VelkoEngine::Vector3 _scale = VelkoEngine::Vector3(1, 1, 1);
    bool _kerning = false;
    int32_t _maxChars = 16;
    bool _inlineStyling = false;
    bool _formatting = false;
    int32_t _wordWrapWidth = 0;
    float spacing = 0.0f;
    float lineSpacing = 0.0f;

    // The engine's mesh filter and renderer, looked up once.
    VelkoEngine::MeshFilter* meshFilter = nullptr;
    VelkoEngine::Renderer* _cachedRenderer = nullptr;

    void UpgradeData();

    Trellis::ScriptString* text();
    void set_text(Trellis::ScriptString* value);
    vexoFontData* font();
    void set_font(vexoFontData* value);
    bool formatting();
    void set_formatting(bool value);
    int32_t wordWrapWidth();
    void set_wordWrapWidth(int32_t value);
    VelkoEngine::Color color();
    void set_color(const VelkoEngine::Color& value);
    VelkoEngine::Color color2();
    void set_color2(const VelkoEngine::Color& value);
    bool useGradient();
    void set_useGradient(bool value);
    int32_t anchor();
    void set_anchor(int32_t value);
    VelkoEngine::Vector3 scale();
    void set_scale(const VelkoEngine::Vector3& value);
    bool kerning();
    void set_kerning(bool value);
    int32_t maxChars();
    void set_maxChars(int32_t value);
    int32_t textureGradient();
    void set_textureGradient(int32_t value);
    bool inlineStyling();
    void set_inlineStyling(bool value);
    float Spacing();
    void set_Spacing(float value);
    float LineSpacing();
    void set_LineSpacing(float value);
    int32_t SortingOrder();
    void set_SortingOrder(int32_t value);
    Trellis::ScriptString* FormattedText();
    bool useInlineStyling();
    VelkoEngine::Renderer* CachedRenderer();

    void MakePixelPerfect();
    void Commit();
    void DoNotUse__CommitInternal();
    void Init();
    void Init(bool force);
    void ForceBuild();
    bool UsesSpriteCollection(vexoSpriteCollectionData* spriteCollection);
    void UpdateMaterial();
    void FormatText();
    Trellis::ScriptString* FormatText(Trellis::ScriptString* source);
    int32_t NumTotalCharacters();
    int32_t NumDrawnCharacters();
    [[deprecated("Use GetEstimatedMeshBoundsForString().size instead")]] VelkoEngine::Vector2
    GetMeshDimensionsForString(Trellis::ScriptString* str)
    {
        return MeasureStringForScripts(str);
    }
    // The script method behind the obsolete member: registering the member
    // itself would warn wherever the registration's templates are made.
    VelkoEngine::Vector2 MeasureStringForScripts(Trellis::ScriptString* str);
    VelkoEngine::Bounds GetEstimatedMeshBoundsForString(Trellis::ScriptString* str);
    static int32_t GetInlineStyleCommandLength(int32_t inlineChar);

    void Awake();
    void LateUpdate();
    void OnDestroy();

    VexoKit::vexoTextMesh m_Model;
    int m_SeenWrites[4] = {-1, -1, -1, -1};

    vexoTextMeshData& Record();
    void PushMesh() { PushKitMesh(this, m_Model.mesh, m_SeenWrites); }
};
} // namespace VexoScripts
