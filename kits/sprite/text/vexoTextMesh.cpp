#include "kits/sprite/text/vexoTextMesh.h"

#include <algorithm>

#include "kits/sprite/vexoKitLog.h"

namespace VexoKit
{
namespace
{
std::vector<vexoTextMesh*> s_TextMeshCommitQueue;
}

void (*vexoUpdateManager::onQueue)() = nullptr;

void vexoUpdateManager::QueueCommit(vexoTextMesh* textMesh)
{
    if (onQueue != nullptr)
        onQueue();
    s_TextMeshCommitQueue.push_back(textMesh);
}

void vexoUpdateManager::FlushQueues()
{
    // Only those queued when the flush began; later ones are dropped with
    // the queue.
    size_t count = s_TextMeshCommitQueue.size();
    for (size_t i = 0; i < count && i < s_TextMeshCommitQueue.size(); ++i)
        if (vexoTextMesh* textMesh = s_TextMeshCommitQueue[i])
        {
            textMesh->DoNotUse__CommitInternal();
            if (textMesh->committed != nullptr)
                textMesh->committed(textMesh->committedUser);
        }
    s_TextMeshCommitQueue.clear();
}

size_t vexoUpdateManager::QueuedCount()
{
    return s_TextMeshCommitQueue.size();
}

void vexoUpdateManager::Forget(vexoTextMesh* textMesh)
{
    std::replace(s_TextMeshCommitQueue.begin(), s_TextMeshCommitQueue.end(), textMesh, static_cast<vexoTextMesh*>(nullptr));
}

void vexoTextMesh::SetNeedUpdate(int flags)
{
    bool wasIdle = updateFlags == UpdateNone;
    updateFlags |= flags;
    if (wasIdle)
        vexoUpdateManager::QueueCommit(this);
}

void vexoTextMesh::set_font(vexoFontData* value)
{
    data.font = value;
    if (value == nullptr)
        return;
    _fontInst = value->inst();
    SetNeedUpdate(UpdateText);
    UpdateMaterial();
}

void vexoTextMesh::UpdateMaterial()
{
    vexoFontData* font = _fontInst.get();
    if (font != nullptr && mesh.material != font->materialInst)
    {
        mesh.material = font->materialInst;
        ++mesh.materialWrites;
    }
}

void vexoTextMesh::ForceBuild()
{
    if (data.font != nullptr)
    {
        _fontInst = data.font->inst();
        UpdateMaterial();
    }
    Init(true);
}

bool vexoTextMesh::UsesSpriteCollection(const vexoSpriteCollectionData* collection) const
{
    if (data.font == nullptr || data.font->spriteCollection.get() == nullptr)
        return true;
    return data.font->spriteCollection.get() == collection;
}

void vexoTextMesh::set_Spacing(float value)
{
    ChangeText(data.spacing, value);
}

void vexoTextMesh::set_LineSpacing(float value)
{
    ChangeText(data.lineSpacing, value);
}

void vexoTextMesh::set_formatting(bool value)
{
    ChangeText(data.formatting, value);
}

void vexoTextMesh::set_wordWrapWidth(int value)
{
    ChangeText(data.wordWrapWidth, value);
}

void vexoTextMesh::set_textureGradient(int value)
{
    int count = data.font != nullptr ? data.font->gradientCount : 0;
    data.textureGradient = count != 0 ? value % count : value;
    SetNeedUpdate(UpdateText);
}

void vexoTextMesh::SetSortingOrder(int value)
{
    if (mesh.sortingOrder != value)
    {
        data.renderLayer = value;
        mesh.sortingOrder = value;
    }
}

void vexoTextMesh::InitInstance()
{
    if (_fontInst == nullptr && data.font != nullptr)
        _fontInst = data.font->inst();
}

void vexoTextMesh::Awake()
{
    if (data.font != nullptr)
        _fontInst = data.font->inst();
    updateFlags = UpdateBuffers;
    if (data.font != nullptr)
    {
        Init();
        UpdateMaterial();
    }
    updateFlags = UpdateNone;
}

void vexoTextMesh::Tint()
{
    Color32 top(data.color);
    Color32 bottom(data.useGradient ? data.color2 : data.color);
    bool premul = _fontInst != nullptr && _fontInst->premultipliedAlpha;
    size_t n = std::min(untintedColors.size(), mesh.meshColors.size());
    for (size_t i = 0; i < n; ++i)
    {
        const Color32& u = untintedColors[i];
        const Color32& t = (i % 4) < 2 ? top : bottom;
        int r = u.r * t.r / 255, g = u.g * t.g / 255, b = u.b * t.b / 255, a = u.a * t.a / 255;
        if (premul)
        {
            r = a * r / 255;
            g = a * g / 255;
            b = a * b / 255;
        }
        mesh.meshColors[i] = Color32(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
    }
    ++tintWrites;
    ++mesh.colorWrites;
}

void vexoTextMesh::AdjustBounds()
{
    mesh.RecalculateBounds();
    mesh.bounds = vexoBaseSprite::AdjustedMeshBounds(mesh.bounds, data.renderLayer);
}

void vexoTextMesh::Init(bool force)
{
    if (force)
        updateFlags |= UpdateBuffers;
    Init();
}

void vexoTextMesh::Init()
{
    if (_fontInst == nullptr || ((updateFlags & UpdateBuffers) == 0 && !mesh.meshVertices.empty()))
        return;
    _fontInst->InitDictionary();
    FormatText();
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, *_fontInst, _formattedText);
    int nv = 0, ni = 0;
    vexoTextGeomGen::GetTextMeshGeomDesc(nv, ni, g);
    mesh.Clear();
    mesh.meshVertices.assign(static_cast<size_t>(nv), Vector3());
    mesh.meshUvs.assign(static_cast<size_t>(nv), Vector2());
    mesh.meshColors.assign(static_cast<size_t>(nv), Color32());
    untintedColors.assign(static_cast<size_t>(nv), Color32());
    if (_fontInst->textureGradients)
        mesh.uv2.assign(static_cast<size_t>(nv), Vector2());
    mesh.meshIndices.assign(static_cast<size_t>(ni), 0);
    int n = vexoTextGeomGen::SetTextMeshGeom(mesh.meshVertices, mesh.meshUvs, mesh.uv2, untintedColors, 0, g);
    if (_fontInst->isPacked)
        mesh.meshColors = untintedColors;
    else
        Tint();
    vexoTextGeomGen::SetTextMeshIndices(mesh.meshIndices, 0, 0, g, n);
    AdjustBounds();
    ++geometryWrites;
    ++mesh.vertexWrites;
    ++mesh.triangleWrites;
    updateFlags = UpdateNone;
}

void vexoTextMesh::DoNotUse__CommitInternal()
{
    InitInstance();
    if (_fontInst == nullptr)
        return;
    _fontInst->InitDictionary();
    if ((updateFlags & UpdateBuffers) != 0 || mesh.meshVertices.empty())
    {
        Init();
        updateFlags = UpdateNone;
        return;
    }
    if ((updateFlags & UpdateText) != 0)
    {
        FormatText();
        vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, *_fontInst, _formattedText);
        int n = vexoTextGeomGen::SetTextMeshGeom(mesh.meshVertices, mesh.meshUvs, mesh.uv2, untintedColors, 0, g);
        for (size_t i = static_cast<size_t>(n) * 4; i < mesh.meshVertices.size(); ++i)
            mesh.meshVertices[i] = Vector3();
        if (_fontInst->isPacked)
            mesh.meshColors = untintedColors;
        if (data.inlineStyling)
            updateFlags |= UpdateColors;
        AdjustBounds();
        ++geometryWrites;
        ++mesh.vertexWrites;
    }
    if (data.font != nullptr && !data.font->isPacked && (updateFlags & UpdateColors) != 0)
        Tint();
    updateFlags = UpdateNone;
}

std::u16string vexoTextMesh::FormatText(const std::u16string& source)
{
    InitInstance();
    if (_fontInst == nullptr || !data.formatting || data.wordWrapWidth == 0 ||
        (_fontInst->texelSize.x == 0 && _fontInst->texelSize.y == 0))
        return source;
    const vexoFontData& font = *_fontInst;
    float W = font.texelSize.x * static_cast<float>(data.wordWrapWidth);
    std::u16string out;
    float x = 0.0f, w = 0.0f;
    size_t ob = 0, sb = 0;
    bool haveBreak = false, skipNext = false;
    for (size_t i = 0; i < source.size(); ++i)
    {
        char16_t c = source[i];
        int32_t k = 0;
        const vexoFontChar* g = font.Lookup(c, k);
        if (c == u'^')
            k = u'^';
        if (skipNext)
        {
            skipNext = false;
            continue;
        }
        float advance = g != nullptr ? (g->advance + data.spacing) * data.scale.x : 0.0f;
        if (data.inlineStyling && k == u'^' && i + 1 < source.size())
        {
            if (source[i + 1] == u'^')
            {
                out.push_back(u'^');
                skipNext = true;
            }
            else
            {
                size_t m = static_cast<size_t>(GetInlineStyleCommandLength(source[i + 1]));
                out.append(source, i, std::min(m + 1, source.size() - i));
                i += m;
                continue;
            }
        }
        if (k == u' ')
        {
            x += advance;
            w = x;
            ob = out.size();
            sb = i;
            haveBreak = true;
        }
        else if (k == u'\n')
        {
            x = 0.0f;
            w = 0.0f;
            ob = out.size();
            sb = i;
            haveBreak = true;
        }
        else
        {
            float right = g != nullptr ? g->p1.x * data.scale.x : 0.0f;
            if (x + right > W)
            {
                if (w > 0.0f && haveBreak)
                {
                    out.resize(ob + 1);
                    out.push_back(u'\n');
                    i = sb;
                    x = 0.0f;
                    w = 0.0f;
                    continue;
                }
                out.push_back(u'\n');
                x = advance;
            }
            else
                x += advance;
        }
        out.push_back(static_cast<char16_t>(k));
    }
    return out;
}

int vexoTextMesh::NumTotalCharacters()
{
    InitInstance();
    if ((updateFlags & (UpdateText | UpdateBuffers)) != 0)
        FormatText();
    int count = 0;
    const std::u16string& s = _formattedText;
    for (size_t i = 0; i < s.size(); ++i)
    {
        char16_t c = s[i];
        if (c == u'\n' && _fontInst != nullptr && _fontInst->Holds(u'\n'))
            continue;
        if (data.inlineStyling && c == u'^' && i + 1 < s.size())
        {
            if (s[i + 1] == u'^')
            {
                ++count;
                ++i;
            }
            else
                i += static_cast<size_t>(GetInlineStyleCommandLength(s[i + 1]));
            continue;
        }
        ++count;
    }
    return count;
}

void vexoTextMesh::MakePixelPerfect(float size, bool kitCamera)
{
    InitInstance();
    if (_fontInst == nullptr)
        return;
    float s = size * _fontInst->invOrthoSize;
    if (kitCamera)
    {
        if (_fontInst->version <= 0)
            VexoLogError("Need to rebuild font.");
        s *= _fontInst->halfTargetHeight;
    }
    auto sign = [](float v) { return v >= 0.0f ? 1.0f : -1.0f; };
    const Vector3 old = data.scale;
    set_scale(Vector3(sign(old.x) * s, sign(old.y) * s, sign(old.z) * s));
}

Vector2 vexoTextMesh::GetMeshDimensionsForString(const std::u16string& str)
{
    InitInstance();
    if (_fontInst == nullptr)
        return Vector2();
    return vexoTextGeomGen::GetMeshDimensionsForString(str, vexoTextGeomGen::Data(data, *_fontInst, _formattedText));
}

Bounds vexoTextMesh::GetEstimatedMeshBoundsForString(const std::u16string& str)
{
    InitInstance();
    if (_fontInst == nullptr)
        return Bounds();
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, *_fontInst, _formattedText);
    Vector2 d = vexoTextGeomGen::GetMeshDimensionsForString(FormatText(str), g);
    float oy = vexoTextGeomGen::GetYAnchorForHeight(g, d.y);
    float ox = vexoTextGeomGen::GetXAnchorForWidth(g, d.x);
    Vector3 centre(ox + 0.5f * d.x, oy + 0.5f * d.y + (_fontInst->lineHeight + data.lineSpacing) * data.scale.y, 0.0f);
    return Bounds(centre, Vector3(d.x, -d.y, 0.0f));
}
} // namespace VexoKit
