/*
 * Keeps a text mesh in step with its settings, in two layers. The VexoKit class is the model: it
 * owns the vertex arrays, wraps text, and gathers changes as update flags. The first flag raised
 * on an idle model queues it, and FlushQueues later commits the queued models, redoing only what
 * the flags ask for. The VexoScripts class is the component scripts see: it holds the stored
 * record, writes changes to both record and model, and pushes the finished mesh out when the model
 * reports a commit. The tables at the end register its fields and methods with the script runtime.
 */
#include "kits/sprite/text/vexoTextMesh.h"

#include <algorithm>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
namespace
{
// Holds raw, unowned pointers. Entries may be null, because Forget blanks them instead of erasing
// them.
std::vector<vexoTextMesh*> s_TextMeshCommitQueue;
}

void (*vexoUpdateManager::onQueue)() = nullptr;

void vexoUpdateManager::QueueCommit(vexoTextMesh* textMesh)
{
    // The hook is optional and runs before the mesh is added, on each call.
    if (onQueue != nullptr)
        onQueue();
    s_TextMeshCommitQueue.push_back(textMesh);
}

void vexoUpdateManager::FlushQueues()
{
    // Only those queued when the flush began; later ones are dropped with
    // the queue.
    size_t count = s_TextMeshCommitQueue.size();
    // Uses an index because a commit or its callback may add to the vector and move its storage.
    // The size is read again on each pass, so a nested flush that empties the queue ends this loop
    // too.
    for (size_t i = 0; i < count && i < s_TextMeshCommitQueue.size(); ++i)
        if (vexoTextMesh* textMesh = s_TextMeshCommitQueue[i])
        {
            textMesh->DoNotUse__CommitInternal();
            // The owner's callback runs after the commit, when the arrays are up to date.
            if (textMesh->committed != nullptr)
                textMesh->committed(textMesh->committedUser);
        }
    s_TextMeshCommitQueue.clear();
}

size_t vexoUpdateManager::QueuedCount()
{
    return s_TextMeshCommitQueue.size();
}

// Has to run before a queued mesh is destroyed, or the next flush would follow a dangling pointer.
// Blanking keeps the other entries at their index, so it also works while a flush is walking the
// queue.
void vexoUpdateManager::Forget(vexoTextMesh* textMesh)
{
    std::replace(s_TextMeshCommitQueue.begin(), s_TextMeshCommitQueue.end(), textMesh, static_cast<vexoTextMesh*>(nullptr));
}

// Only the change from idle to dirty queues the mesh. Two changes in one frame therefore merge
// their flags into one queue entry and one commit.
void vexoTextMesh::SetNeedUpdate(int flags)
{
    bool wasIdle = updateFlags == UpdateNone;
    updateFlags |= flags;
    if (wasIdle)
        vexoUpdateManager::QueueCommit(this);
}

// Null only clears the setting: the font instance, the mesh and the material stay as they were,
// and nothing is queued. For a real font the material changes at once, while the text waits for
// the commit.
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
    // Writes only on a real change, so materialWrites counts changes and not calls.
    if (font != nullptr && mesh.material != font->materialInst)
    {
        mesh.material = font->materialInst;
        ++mesh.materialWrites;
    }
}

// Fetches the font instance again even when one is held, unlike InitInstance, then rebuilds at
// once without waiting for the queue. With no font set, it rebuilds from the instance already
// held.
void vexoTextMesh::ForceBuild()
{
    if (data.font != nullptr)
    {
        _fontInst = data.font->inst();
        UpdateMaterial();
    }
    Init(true);
}

// A text with no font, or whose font has no collection, answers true for every collection asked
// about.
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
    // Wraps the choice into the font's gradients: 5 with 4 gradients becomes 1. Without a font, or
    // with a count of zero, the value is kept as given, which also avoids a modulo by zero.
    int count = data.font != nullptr ? data.font->gradientCount : 0;
    data.textureGradient = count != 0 ? value % count : value;
    SetNeedUpdate(UpdateText);
}

// The order is kept in both the settings and the mesh. It touches no vertex, so no commit is
// queued.
void vexoTextMesh::SetSortingOrder(int value)
{
    if (mesh.sortingOrder != value)
    {
        data.renderLayer = value;
        mesh.sortingOrder = value;
    }
}

// Fetches the instance only when none is held. Entry points that may run before Awake call this
// first.
void vexoTextMesh::InitInstance()
{
    if (_fontInst == nullptr && data.font != nullptr)
        _fontInst = data.font->inst();
}

void vexoTextMesh::Awake()
{
    if (data.font != nullptr)
        _fontInst = data.font->inst();
    // Set directly, not through SetNeedUpdate, because the build happens right here and must not
    // be queued as well. The flag makes Init rebuild even when vertices exist.
    updateFlags = UpdateBuffers;
    if (data.font != nullptr)
    {
        Init();
        UpdateMaterial();
    }
    // Cleared here as well for a mesh without a font, where Init did not run. Otherwise the mesh
    // would never look idle and later changes would not queue it.
    updateFlags = UpdateNone;
}

// Multiplies the untinted colours by the text colour and writes the result to the mesh. Starting
// from untintedColors each time lets the colour change again and again without new geometry and
// without one tint piling up on another.
void vexoTextMesh::Tint()
{
    Color32 top(data.color);
    Color32 bottom(data.useGradient ? data.color2 : data.color);
    bool premul = _fontInst != nullptr && _fontInst->premultipliedAlpha;
    size_t n = std::min(untintedColors.size(), mesh.meshColors.size());
    for (size_t i = 0; i < n; ++i)
    {
        const Color32& u = untintedColors[i];
        // Matches the generator's corner order: the first two of each four are the top pair.
        const Color32& t = (i % 4) < 2 ? top : bottom;
        int r = u.r * t.r / 255, g = u.g * t.g / 255, b = u.b * t.b / 255, a = u.a * t.a / 255;
        if (premul)
        {
            // Colour is scaled by the already tinted alpha, so a must be computed first. Red 255
            // tinted by 128 gives 128; with alpha 128 it then becomes 128 * 128 / 255 = 64.
            r = a * r / 255;
            g = a * g / 255;
            b = a * b / 255;
        }
        mesh.meshColors[i] = Color32(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
    }
    ++tintWrites;
    ++mesh.colorWrites;
}

// Must follow any change of positions: the bounds are first taken from the vertices and then
// adjusted for the render layer.
void vexoTextMesh::AdjustBounds()
{
    mesh.RecalculateBounds();
    mesh.bounds = vexoBaseSprite::AdjustedMeshBounds(mesh.bounds, data.renderLayer);
}

// Raising the flag first gets past the early return in Init, which otherwise leaves an existing
// mesh alone.
void vexoTextMesh::Init(bool force)
{
    if (force)
        updateFlags |= UpdateBuffers;
    Init();
}

// The full build: allocates every array for the slot count, then fills them. It does nothing
// without a font instance, or when vertices exist and no buffer update is pending.
void vexoTextMesh::Init()
{
    if (_fontInst == nullptr || ((updateFlags & UpdateBuffers) == 0 && !mesh.meshVertices.empty()))
        return;
    _fontInst->InitDictionary();
    // Comes before Data, which copies the formatted text as it stands at that moment.
    FormatText();
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, *_fontInst, _formattedText);
    int nv = 0, ni = 0;
    vexoTextGeomGen::GetTextMeshGeomDesc(nv, ni, g);
    mesh.Clear();
    mesh.meshVertices.assign(static_cast<size_t>(nv), Vector3());
    mesh.meshUvs.assign(static_cast<size_t>(nv), Vector2());
    mesh.meshColors.assign(static_cast<size_t>(nv), Color32());
    untintedColors.assign(static_cast<size_t>(nv), Color32());
    // Only fonts with texture gradients get a second UV set; for the others the generator leaves
    // uv2 alone.
    if (_fontInst->textureGradients)
        mesh.uv2.assign(static_cast<size_t>(nv), Vector2());
    mesh.meshIndices.assign(static_cast<size_t>(ni), 0);
    // The generator's colours go to untintedColors, not to the mesh, so Tint has an unchanged
    // source to work from.
    int n = vexoTextGeomGen::SetTextMeshGeom(mesh.meshVertices, mesh.meshUvs, mesh.uv2, untintedColors, 0, g);
    // A packed font's vertex colours select a texture channel. Tinting would corrupt that choice,
    // so they are copied as they are.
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

// Picks the least work the flags allow: new buffers lead to a full Init, changed text rewrites the
// vertices in the existing arrays, and a changed colour only runs Tint.
void vexoTextMesh::DoNotUse__CommitInternal()
{
    InitInstance();
    if (_fontInst == nullptr)
        return;
    _fontInst->InitDictionary();
    // Empty vertices mean nothing has been built, so even a mere text change needs the arrays
    // first.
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
        // The slot count has not changed, so the arrays keep their size and the indices are not
        // rewritten.
        int n = vexoTextGeomGen::SetTextMeshGeom(mesh.meshVertices, mesh.meshUvs, mesh.uv2, untintedColors, 0, g);
        // SetTextMeshGeom already collapses unused slots in a normal pass. When it finds the
        // arrays too small it returns 0 without writing, and this loop then clears every vertex so
        // the old text does not linger.
        for (size_t i = static_cast<size_t>(n) * 4; i < mesh.meshVertices.size(); ++i)
            mesh.meshVertices[i] = Vector3();
        if (_fontInst->isPacked)
            mesh.meshColors = untintedColors;
        // Caret commands may have put new colours into untintedColors, so they need tinting again.
        // Without inline styling those stay white and the tinted colours still fit.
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

// Wraps words by copying the source into out and remembering the last space. When a glyph crosses
// the limit, out is cut back to that space, a newline is added and reading resumes after it. With
// a limit of 5 and glyphs one unit wide, "aaa bbb" overflows at the second b and becomes "aaa ", a
// newline and "bbb". The source comes back unchanged without a font, with formatting off, with a
// wrap width of 0 or with no texel size.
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
    // ob is the last break's position in out and sb its position in source. They drift apart once
    // newlines have been inserted, so both are needed.
    size_t ob = 0, sb = 0;
    bool haveBreak = false, skipNext = false;
    for (size_t i = 0; i < source.size(); ++i)
    {
        char16_t c = source[i];
        int32_t k = 0;
        const vexoFontChar* g = font.Lookup(c, k);
        // Lookup fills k; forcing a caret back to itself keeps style commands recognisable, as
        // SetTextMeshGeom does.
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
                // A command is copied whole and adds no width, because the generator interprets it
                // later. For c that is the caret plus 5 characters; a command cut short by the end
                // of the text copies what is left.
                out.append(source, i, std::min(m + 1, source.size() - i));
                i += m;
                continue;
            }
        }
        if (k == u' ')
        {
            // A space never causes a wrap itself. It moves x, possibly past the limit, and becomes
            // the new break point.
            x += advance;
            w = x;
            ob = out.size();
            sb = i;
            haveBreak = true;
        }
        else if (k == u'\n')
        {
            x = 0.0f;
            // A zero w marks a line with no usable space yet, so an overflow after a newline does
            // not cut back to that newline.
            w = 0.0f;
            ob = out.size();
            sb = i;
            haveBreak = true;
        }
        else
        {
            // The test uses the glyph's right edge, not its advance, so spacing after the last
            // letter does not force a wrap.
            float right = g != nullptr ? g->p1.x * data.scale.x : 0.0f;
            if (x + right > W)
            {
                if (w > 0.0f && haveBreak)
                {
                    // Keeps the space itself at the end of the old line. Zeroing w then stops the
                    // same break from being used twice, which would rewind to it forever.
                    out.resize(ob + 1);
                    out.push_back(u'\n');
                    i = sb;
                    x = 0.0f;
                    w = 0.0f;
                    continue;
                }
                // A word longer than the line is split in front of this glyph, which opens the new
                // line, so x starts at its advance. With a limit of 5, "abcdef" puts f on a line
                // of its own.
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

// Counts what the formatted text would show, without the maxChars limit. With inline styling on,
// "^cf00fHi^^" gives 3: the colour command counts nothing and the doubled caret counts once.
int vexoTextMesh::NumTotalCharacters()
{
    InitInstance();
    // A pending change has not been formatted yet, so the text is refreshed first. The flags stay
    // set, and the commit still does its work.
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
        // An old font is only reported; the scale is still computed and applied.
        if (_fontInst->version <= 0)
            VexoLogError("Need to rebuild font.");
        s *= _fontInst->halfTargetHeight;
    }
    // Gives all axes the same size but keeps their signs, so mirrored text stays mirrored: (-2, 1,
    // 1) with s = 0.1 becomes (-0.1, 0.1, 0.1). A zero axis counts as positive.
    auto sign = [](float v) { return v >= 0.0f ? 1.0f : -1.0f; };
    const Vector3 old = data.scale;
    set_scale(Vector3(sign(old.x) * s, sign(old.y) * s, sign(old.z) * s));
}

// Measures the string exactly as given; unlike GetEstimatedMeshBoundsForString, it does no word
// wrapping first.
Vector2 vexoTextMesh::GetMeshDimensionsForString(const std::u16string& str)
{
    InitInstance();
    if (_fontInst == nullptr)
        return Vector2();
    return vexoTextGeomGen::GetMeshDimensionsForString(str, vexoTextGeomGen::Data(data, *_fontInst, _formattedText));
}

// Works the bounds out from the measured size and the anchor, without building or changing the
// mesh.
Bounds vexoTextMesh::GetEstimatedMeshBoundsForString(const std::u16string& str)
{
    InitInstance();
    if (_fontInst == nullptr)
        return Bounds();
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, *_fontInst, _formattedText);
    Vector2 d = vexoTextGeomGen::GetMeshDimensionsForString(FormatText(str), g);
    float oy = vexoTextGeomGen::GetYAnchorForHeight(g, d.y);
    float ox = vexoTextGeomGen::GetXAnchorForWidth(g, d.x);
    // Since d.y is negative, half of it leads down from the top of the first line, which lies one
    // line height above oy. One line with L = 1, width 4 and an anchor of 0 has oy = -1, so the
    // centre is (2, -0.5) and the size (4, 1).
    Vector3 centre(ox + 0.5f * d.x, oy + 0.5f * d.y + (_fontInst->lineHeight + data.lineSpacing) * data.scale.y, 0.0f);
    return Bounds(centre, Vector3(d.x, -d.y, 0.0f));
}
} // namespace VexoKit

// The script side: the text mesh component and its stored record, over the model above.
namespace VexoScripts
{
namespace
{
// A null script string becomes an empty one, so the model needs no null test.
std::u16string Utf16Of(Trellis::ScriptString* s)
{
    return s != nullptr ? std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s))) : std::u16string();
}
} // namespace

// Creates the record on first use, so the other methods can take the reference without testing
// data.
vexoTextMeshData& vexoTextMesh::Record()
{
    if (data == nullptr)
        data = Trellis::New<vexoTextMeshData>();
    return *data;
}

// Copies the older separate fields into the record once; version 1 marks it as done. Accessors
// call this before touching those settings, since a value written to a record not yet upgraded
// would be overwritten by the copy. renderLayer has no older field and is left alone.
void vexoTextMesh::UpgradeData()
{
    vexoTextMeshData& r = Record();
    if (r.version == 1)
        return;
    r.font = _font;
    r.text = _text;
    r.color = _color;
    r.color2 = _color2;
    r.useGradient = _useGradient;
    r.textureGradient = _textureGradient;
    r.anchor = _anchor;
    r.scale = _scale;
    r.kerning = _kerning;
    r.maxChars = _maxChars;
    r.inlineStyling = _inlineStyling;
    r.formatting = _formatting;
    r.wordWrapWidth = _wordWrapWidth;
    r.spacing = spacing;
    r.lineSpacing = lineSpacing;
    r.version = 1;
}

// Makes an independent copy for the model, with the text converted to UTF-16 and the script font
// replaced by its data. Later changes to the record do not reach it by themselves.
VexoKit::vexoTextMeshData TextModelOf(const vexoTextMeshData& r)
{
    VexoKit::vexoTextMeshData d;
    d.version = r.version;
    d.font = r.font != nullptr ? r.font->Data() : nullptr;
    d.text = Utf16Of(r.text);
    d.color = r.color;
    d.color2 = r.color2;
    d.useGradient = r.useGradient;
    d.textureGradient = r.textureGradient;
    d.anchor = static_cast<VelkoEngine::TextAnchor>(r.anchor);
    d.renderLayer = r.renderLayer;
    d.scale = r.scale;
    d.kerning = r.kerning;
    d.maxChars = r.maxChars;
    d.inlineStyling = r.inlineStyling;
    d.formatting = r.formatting;
    d.wordWrapWidth = r.wordWrapWidth;
    d.spacing = r.spacing;
    d.lineSpacing = r.lineSpacing;
    return d;
}

void vexoTextMesh::Awake()
{
    UpgradeData();
    const vexoTextMeshData& r = Record();
    m_Model.data = TextModelOf(r);
    // The copied settings do not set the mesh's own sorting order, so it is given here.
    m_Model.mesh.sortingOrder = r.renderLayer;
    // The function captures nothing; the component travels through committedUser.
    m_Model.committed = [](void* user) { static_cast<vexoTextMesh*>(user)->PushMesh(); };
    m_Model.committedUser = this;
    m_Model.Awake();
    // The model's Awake builds directly and not through the queue, so the callback does not run
    // and the mesh is pushed by hand.
    PushMesh();
}

// The queue is shared, so the first component to get here commits every waiting mesh and the next
// ones find it empty.
void vexoTextMesh::LateUpdate()
{
    // Text meshes changed this frame commit together, once.
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoTextMesh::OnDestroy()
{
    // The queue may still point at m_Model, which is a member of this object, so the entry has to
    // go before the object does.
    VexoKit::vexoUpdateManager::Forget(&m_Model);
    m_Model.committed = nullptr;
    ReleaseKitMesh(this);
}

// Scripts get an empty string in place of null; the record itself keeps the null.
Trellis::ScriptString* vexoTextMesh::text()
{
    UpgradeData();
    return Record().text != nullptr ? Record().text : Trellis::NewString("");
}

// Does not push: the mesh goes out through the callback once the queued change is committed.
void vexoTextMesh::set_text(Trellis::ScriptString* value)
{
    UpgradeData();
    Record().text = value;
    m_Model.set_text(Utf16Of(value));
}

vexoFontData* vexoTextMesh::font()
{
    UpgradeData();
    return Record().font;
}

void vexoTextMesh::set_font(vexoFontData* value)
{
    UpgradeData();
    Record().font = value;
    m_Model.set_font(value != nullptr ? value->Data() : nullptr);
    // UpdateMaterial may already have swapped the material, so that is pushed now; the new glyphs
    // follow with the commit.
    PushMesh();
}

// A setter of the record's field and the model's, after the upgrade.
bool vexoTextMesh::formatting()
{
    UpgradeData();
    return Record().formatting;
}

// Both copies are written, as in the setters below: the model drives the mesh, and the record is
// what the getter and the next Awake read.
void vexoTextMesh::set_formatting(bool value)
{
    UpgradeData();
    m_Model.set_formatting(value);
    Record().formatting = value;
}

int32_t vexoTextMesh::wordWrapWidth()
{
    UpgradeData();
    return Record().wordWrapWidth;
}

void vexoTextMesh::set_wordWrapWidth(int32_t value)
{
    UpgradeData();
    m_Model.set_wordWrapWidth(value);
    Record().wordWrapWidth = value;
}

bool vexoTextMesh::useGradient()
{
    UpgradeData();
    return Record().useGradient;
}

void vexoTextMesh::set_useGradient(bool value)
{
    UpgradeData();
    m_Model.set_useGradient(value);
    Record().useGradient = value;
}

int32_t vexoTextMesh::anchor()
{
    UpgradeData();
    return Record().anchor;
}

// The number is cast without a range check. The generator treats a value outside 0 to 8 like the
// first row.
void vexoTextMesh::set_anchor(int32_t value)
{
    UpgradeData();
    m_Model.set_anchor(static_cast<VelkoEngine::TextAnchor>(value));
    Record().anchor = value;
}

bool vexoTextMesh::kerning()
{
    UpgradeData();
    return Record().kerning;
}

void vexoTextMesh::set_kerning(bool value)
{
    UpgradeData();
    m_Model.set_kerning(value);
    Record().kerning = value;
}

bool vexoTextMesh::inlineStyling()
{
    UpgradeData();
    return Record().inlineStyling;
}

void vexoTextMesh::set_inlineStyling(bool value)
{
    UpgradeData();
    m_Model.set_inlineStyling(value);
    Record().inlineStyling = value;
}

int32_t vexoTextMesh::maxChars()
{
    UpgradeData();
    return Record().maxChars;
}

// The record keeps the number as given; limits apply only when the generator counts its slots.
void vexoTextMesh::set_maxChars(int32_t value)
{
    UpgradeData();
    m_Model.set_maxChars(value);
    Record().maxChars = value;
}

float vexoTextMesh::Spacing()
{
    UpgradeData();
    return Record().spacing;
}

void vexoTextMesh::set_Spacing(float value)
{
    UpgradeData();
    m_Model.set_Spacing(value);
    Record().spacing = value;
}

float vexoTextMesh::LineSpacing()
{
    UpgradeData();
    return Record().lineSpacing;
}

void vexoTextMesh::set_LineSpacing(float value)
{
    UpgradeData();
    m_Model.set_LineSpacing(value);
    Record().lineSpacing = value;
}

// Answers from the model's copy, which Awake fills from the record and set_color keeps level with
// it.
VelkoEngine::Color vexoTextMesh::color()
{
    UpgradeData();
    return m_Model.data.color;
}

void vexoTextMesh::set_color(const VelkoEngine::Color& value)
{
    UpgradeData();
    Record().color = value;
    m_Model.set_color(value);
}

VelkoEngine::Color vexoTextMesh::color2()
{
    UpgradeData();
    return m_Model.data.color2;
}

void vexoTextMesh::set_color2(const VelkoEngine::Color& value)
{
    UpgradeData();
    Record().color2 = value;
    m_Model.set_color2(value);
}

VelkoEngine::Vector3 vexoTextMesh::scale()
{
    UpgradeData();
    return m_Model.data.scale;
}

void vexoTextMesh::set_scale(const VelkoEngine::Vector3& value)
{
    UpgradeData();
    Record().scale = value;
    m_Model.set_scale(value);
}

int32_t vexoTextMesh::textureGradient()
{
    UpgradeData();
    return Record().textureGradient;
}

void vexoTextMesh::set_textureGradient(int32_t value)
{
    UpgradeData();
    m_Model.set_textureGradient(value);
    // Read back from the model, which may have wrapped the value: 5 becomes 1 for a font with 4
    // gradients.
    Record().textureGradient = m_Model.data.textureGradient;
}

int32_t vexoTextMesh::SortingOrder()
{
    return m_Model.SortingOrder();
}

// Needs no upgrade, because UpgradeData leaves renderLayer alone. The model queues nothing for a
// new order, so the mesh is pushed here.
void vexoTextMesh::set_SortingOrder(int32_t value)
{
    m_Model.SetSortingOrder(value);
    Record().renderLayer = m_Model.data.renderLayer;
    PushMesh();
}

Trellis::ScriptString* vexoTextMesh::FormattedText()
{
    UpgradeData();
    const std::u16string& formatted = m_Model.FormattedText();
    return Trellis::NewStringUTF16(formatted.data(), formatted.size());
}

bool vexoTextMesh::useInlineStyling()
{
    UpgradeData();
    return m_Model.useInlineStyling();
}

// The lookup is repeated on each call until a renderer is found, then its result is kept.
VelkoEngine::Renderer* vexoTextMesh::CachedRenderer()
{
    if (_cachedRenderer == nullptr)
        _cachedRenderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(this);
    return _cachedRenderer;
}

void vexoTextMesh::Commit()
{
    m_Model.Commit();
}

// A direct commit bypasses FlushQueues and with it the callback, so the push is made here. The
// same holds for Init and ForceBuild.
void vexoTextMesh::DoNotUse__CommitInternal()
{
    m_Model.DoNotUse__CommitInternal();
    PushMesh();
}

void vexoTextMesh::Init()
{
    m_Model.Init();
    PushMesh();
}

void vexoTextMesh::Init(bool force)
{
    m_Model.Init(force);
    PushMesh();
}

void vexoTextMesh::ForceBuild()
{
    m_Model.ForceBuild();
    PushMesh();
}

bool vexoTextMesh::UsesSpriteCollection(vexoSpriteCollectionData* spriteCollection)
{
    return m_Model.UsesSpriteCollection(spriteCollection != nullptr ? spriteCollection->Data() : nullptr);
}

void vexoTextMesh::UpdateMaterial()
{
    m_Model.UpdateMaterial();
    PushMesh();
}

void vexoTextMesh::FormatText()
{
    m_Model.FormatText();
}

// Wraps the given string by the current settings and leaves the mesh's own text alone.
Trellis::ScriptString* vexoTextMesh::FormatText(Trellis::ScriptString* source)
{
    const std::u16string formatted = m_Model.FormatText(Utf16Of(source));
    return Trellis::NewStringUTF16(formatted.data(), formatted.size());
}

int32_t vexoTextMesh::NumTotalCharacters()
{
    return m_Model.NumTotalCharacters();
}

// The obsolete member stays a script method, answered by the model's own.
VelkoEngine::Vector2 vexoTextMesh::MeasureStringForScripts(Trellis::ScriptString* str)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return m_Model.GetMeshDimensionsForString(Utf16Of(str));
#pragma GCC diagnostic pop
}

VelkoEngine::Bounds vexoTextMesh::GetEstimatedMeshBoundsForString(Trellis::ScriptString* str)
{
    return m_Model.GetEstimatedMeshBoundsForString(Utf16Of(str));
}

int32_t vexoTextMesh::GetInlineStyleCommandLength(int32_t inlineChar)
{
    return VexoKit::vexoTextMesh::GetInlineStyleCommandLength(static_cast<char16_t>(inlineChar));
}

// Does nothing without a game object to take the size from. The model works out the new scale,
// which is then copied back so the record agrees.
void vexoTextMesh::MakePixelPerfect()
{
    UpgradeData();
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    float size = 1.0f;
    bool kit = false;
    PixelPerfectSizeFor(*gameObject, size, kit);
    m_Model.MakePixelPerfect(size, kit);
    Record().scale = m_Model.data.scale;
}

int32_t vexoTextMesh::NumDrawnCharacters()
{
    return m_Model.NumDrawnCharacters();
}

namespace
{
const Trellis::ClassRegistrationOf<vexoTextMeshData>
    s_VexoTextMeshDataScript(kVexoAssemblyName, "", "vexoTextMeshData",
                             [](auto& c)
                             {
                                 c.Serializable();
                                 c.Field("version", &vexoTextMeshData::version);
                                 c.Field("font", &vexoTextMeshData::font);
                                 c.Field("text", &vexoTextMeshData::text);
                                 c.Field("color", &vexoTextMeshData::color);
                                 c.Field("color2", &vexoTextMeshData::color2);
                                 c.Field("useGradient", &vexoTextMeshData::useGradient);
                                 c.Field("textureGradient", &vexoTextMeshData::textureGradient);
                                 c.Field("anchor", &vexoTextMeshData::anchor);
                                 c.Field("renderLayer", &vexoTextMeshData::renderLayer);
                                 c.Field("scale", &vexoTextMeshData::scale);
                                 c.Field("kerning", &vexoTextMeshData::kerning);
                                 c.Field("maxChars", &vexoTextMeshData::maxChars);
                                 c.Field("inlineStyling", &vexoTextMeshData::inlineStyling);
                                 c.Field("formatting", &vexoTextMeshData::formatting);
                                 c.Field("wordWrapWidth", &vexoTextMeshData::wordWrapWidth);
                                 c.Field("spacing", &vexoTextMeshData::spacing);
                                 c.Field("lineSpacing", &vexoTextMeshData::lineSpacing);
                             });

// The underscored fields, with spacing and lineSpacing, are the older layout. They stay registered
// because UpgradeData takes its values from them.
const ScriptBehaviourRegistration<vexoTextMesh> s_VexoTextMeshScript(kVexoAssemblyName, "", "vexoTextMesh",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("data", &vexoTextMesh::data);
                                                                         c.Field("_font", &vexoTextMesh::_font);
                                                                         c.Field("_text", &vexoTextMesh::_text);
                                                                         c.Field("_color", &vexoTextMesh::_color);
                                                                         c.Field("_color2", &vexoTextMesh::_color2);
                                                                         c.Field("_useGradient", &vexoTextMesh::_useGradient);
                                                                         c.Field("_textureGradient", &vexoTextMesh::_textureGradient);
                                                                         c.Field("_anchor", &vexoTextMesh::_anchor);
                                                                         c.Field("_scale", &vexoTextMesh::_scale);
                                                                         c.Field("_kerning", &vexoTextMesh::_kerning);
                                                                         c.Field("_maxChars", &vexoTextMesh::_maxChars);
                                                                         c.Field("_inlineStyling", &vexoTextMesh::_inlineStyling);
                                                                         c.Field("_formatting", &vexoTextMesh::_formatting);
                                                                         c.Field("_wordWrapWidth", &vexoTextMesh::_wordWrapWidth);
                                                                         c.Field("spacing", &vexoTextMesh::spacing);
                                                                         c.Field("lineSpacing", &vexoTextMesh::lineSpacing);
                                                                         c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
                                                                         c.template Attribute<VelkoEngine::ExecuteInEditMode>();
                                                                         AddScriptApiMethods<vexoTextMesh>(c);
                                                                     });
const VelkoEngine::ClassAttributes<vexoTextMesh> s_VexoTextMeshScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Text/vexoTextMesh"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::RequiresComponents<VelkoEngine::MeshFilter, VelkoEngine::MeshRenderer>()};
} // namespace

// Each of the text and camera scripts stands in the file of its name.
void RegisterTextKitScripts()
{
    // The text mesh and its record are not in this list; the static objects above register them.
    RegisterFontDataKitScript();
    RegisterFontKitScript();
    RegisterUpdateManagerKitScript();
    RegisterCameraKitScript();
    RegisterCameraAnchorKitScript();
}

// Ties each script-visible name to its method; properties appear as get_ and set_ pairs. Init and
// FormatText are overloaded, so a cast has to pick the signature. MeasureStringForScripts is
// reached under the name GetMeshDimensionsForString.
static const ScriptApiRows<vexoTextMesh> s_VexoTextMeshRows{
    ScriptApiRow::Method<&vexoTextMesh::text>("get_text"),
    ScriptApiRow::Method<&vexoTextMesh::set_text>("set_text"),
    ScriptApiRow::Method<&vexoTextMesh::font>("get_font"),
    ScriptApiRow::Method<&vexoTextMesh::set_font>("set_font"),
    ScriptApiRow::Method<&vexoTextMesh::formatting>("get_formatting"),
    ScriptApiRow::Method<&vexoTextMesh::set_formatting>("set_formatting"),
    ScriptApiRow::Method<&vexoTextMesh::wordWrapWidth>("get_wordWrapWidth"),
    ScriptApiRow::Method<&vexoTextMesh::set_wordWrapWidth>("set_wordWrapWidth"),
    ScriptApiRow::Method<&vexoTextMesh::useGradient>("get_useGradient"),
    ScriptApiRow::Method<&vexoTextMesh::set_useGradient>("set_useGradient"),
    ScriptApiRow::Method<&vexoTextMesh::anchor>("get_anchor"),
    ScriptApiRow::Method<&vexoTextMesh::set_anchor>("set_anchor"),
    ScriptApiRow::Method<&vexoTextMesh::kerning>("get_kerning"),
    ScriptApiRow::Method<&vexoTextMesh::set_kerning>("set_kerning"),
    ScriptApiRow::Method<&vexoTextMesh::inlineStyling>("get_inlineStyling"),
    ScriptApiRow::Method<&vexoTextMesh::set_inlineStyling>("set_inlineStyling"),
    ScriptApiRow::Method<&vexoTextMesh::maxChars>("get_maxChars"),
    ScriptApiRow::Method<&vexoTextMesh::set_maxChars>("set_maxChars"),
    ScriptApiRow::Method<&vexoTextMesh::Spacing>("get_Spacing"),
    ScriptApiRow::Method<&vexoTextMesh::set_Spacing>("set_Spacing"),
    ScriptApiRow::Method<&vexoTextMesh::LineSpacing>("get_LineSpacing"),
    ScriptApiRow::Method<&vexoTextMesh::set_LineSpacing>("set_LineSpacing"),
    ScriptApiRow::Method<&vexoTextMesh::color>("get_color"),
    ScriptApiRow::Method<&vexoTextMesh::set_color>("set_color"),
    ScriptApiRow::Method<&vexoTextMesh::color2>("get_color2"),
    ScriptApiRow::Method<&vexoTextMesh::set_color2>("set_color2"),
    ScriptApiRow::Method<&vexoTextMesh::scale>("get_scale"),
    ScriptApiRow::Method<&vexoTextMesh::set_scale>("set_scale"),
    ScriptApiRow::Method<&vexoTextMesh::textureGradient>("get_textureGradient"),
    ScriptApiRow::Method<&vexoTextMesh::set_textureGradient>("set_textureGradient"),
    ScriptApiRow::Method<&vexoTextMesh::SortingOrder>("get_SortingOrder"),
    ScriptApiRow::Method<&vexoTextMesh::set_SortingOrder>("set_SortingOrder"),
    ScriptApiRow::Method<&vexoTextMesh::FormattedText>("get_FormattedText"),
    ScriptApiRow::Method<&vexoTextMesh::useInlineStyling>("get_useInlineStyling"),
    ScriptApiRow::Method<&vexoTextMesh::CachedRenderer>("get_CachedRenderer"),
    ScriptApiRow::Method<&vexoTextMesh::Commit>("Commit"),
    ScriptApiRow::Method<&vexoTextMesh::DoNotUse__CommitInternal>("DoNotUse__CommitInternal"),
    ScriptApiRow::Method<static_cast<void (vexoTextMesh::*)()>(&vexoTextMesh::Init)>("Init"),
    ScriptApiRow::Method<static_cast<void (vexoTextMesh::*)(bool)>(&vexoTextMesh::Init)>("Init"),
    ScriptApiRow::Method<&vexoTextMesh::ForceBuild>("ForceBuild"),
    ScriptApiRow::Method<&vexoTextMesh::UsesSpriteCollection>("UsesSpriteCollection"),
    ScriptApiRow::Method<&vexoTextMesh::UpdateMaterial>("UpdateMaterial"),
    ScriptApiRow::Method<static_cast<void (vexoTextMesh::*)()>(&vexoTextMesh::FormatText)>("FormatText"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptString* (vexoTextMesh::*)(Trellis::ScriptString*)>(&vexoTextMesh::FormatText)>(
        "FormatText"),
    ScriptApiRow::Method<&vexoTextMesh::NumTotalCharacters>("NumTotalCharacters"),
    ScriptApiRow::Method<&vexoTextMesh::MeasureStringForScripts>("GetMeshDimensionsForString"),
    ScriptApiRow::Method<&vexoTextMesh::GetEstimatedMeshBoundsForString>("GetEstimatedMeshBoundsForString"),
    ScriptApiRow::Method<&vexoTextMesh::GetInlineStyleCommandLength>("GetInlineStyleCommandLength"),
    ScriptApiRow::Method<&vexoTextMesh::MakePixelPerfect>("MakePixelPerfect"),
    ScriptApiRow::Method<&vexoTextMesh::NumDrawnCharacters>("NumDrawnCharacters"),
};

} // namespace VexoScripts
