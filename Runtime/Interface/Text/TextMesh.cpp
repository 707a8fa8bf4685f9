/*
 * Turns a text component into a renderable mesh on its GameObject. ApplyToMesh requests a
 * generator for the current text settings, copies its mesh through a scale and offset into a mesh
 * this component owns, and assigns that to the MeshRenderer. SetupMeshRenderer does the wiring, on
 * load and whenever a component is added, so either one may arrive first. Two free functions redo
 * all text meshes after cached layouts or font textures are dropped.
 */
#include "Runtime/Interface/Text/TextMesh.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace TextRenderingPrivate
{
namespace
{

Component* FindMeshRenderer(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentExact(ClassID::MeshRenderer) : nullptr;
}

// Covers a renderer added after the text mesh. The message comes for other components too, so
// SetupMeshRenderer looks the renderer up again and returns if there is none.
void HandleDidAddComponent(Component* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}
} // namespace

std::u16string TextToUTF16(const std::string& text)
{
    return Trellis::UTF8ToUTF16(text.data(), text.size());
}

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

TextMesh::~TextMesh() = default;

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(ClassID::TextMesh, kOnDidAddComponent, &HandleDidAddComponent, ClassID::Component);
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// The hidden mesh belongs to this component and is destroyed with it. Clearing the pointer keeps
// later code from touching the destroyed mesh.
void TextMesh::CleanupBeforeDestroy()
{
    if (m_Mesh != nullptr)
    {
        DestroyObjectWithChecks(m_Mesh, true);
        m_Mesh = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// Creates the mesh on first use, so SetupMeshRenderer can hand out its instance ID before any text
// has been laid out.
Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
        m_Mesh = CreateHiddenTextMesh();
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    Font* font = m_Font.Get();
    return font != nullptr ? font : GetBuiltinFont();
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActive())
        return;
    Component* renderer = FindMeshRenderer(*this);
    if (renderer == nullptr)
        return;
    const MeshRendererHooks* hooks = GetMeshRendererHooks();
    if (hooks != nullptr)
        hooks->setSharedMesh(*renderer, GetMesh()->GetInstanceID());
    Font* font = GetFont();
    auto* meshRenderer = dynamic_cast<Renderer*>(renderer);
    // A material referenced but not loaded yet is loaded, not taken for an
    // empty slot.
    if (meshRenderer != nullptr && font != nullptr && meshRenderer->GetMaterialCount() > 0 &&
        InstanceIDToObject(meshRenderer->GetMaterialInstanceID(0)) == nullptr)
        meshRenderer->SetMaterialInstanceID(font->m_DefaultMaterial.GetInstanceID(), 0);
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    TextMeshGenerator* generator = GetTextMeshGenerator(TextToUTF16(m_Text), font, m_Anchor, m_Alignment, m_RichText, false, m_Color,
                                                        m_FontSize, 0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
    // Clearing the mesh keeps the previous text from staying visible when there is nothing to
    // copy.
    if (generator == nullptr || generator->GetMesh() == nullptr || font == nullptr)
    {
        mesh->Clear(false);
        return;
    }
    const float w = generator->GetRect().width, h = generator->GetRect().height;
    float ox = 0.0f, oy = 0.0f;
    generator->GetTextOffset(Rectf(0, 0, -w, 2 * h), ox, oy);
    float x = ox;
    // Centred and right-aligned lines extend to the left of x = 0, so half or all of the width is
    // added back before the anchor offset takes effect.
    if (m_Alignment == 1)
        x += w / 2;
    else if (m_Alignment == 2)
        x += w;
    const float e = font->m_PixelScale * m_CharacterSize;
    Matrix4x4f translate, scale;
    translate.SetTranslate(Vector3f(x * e, oy * e, m_OffsetZ));
    // The negative y scale turns the layout's downward y into upward y. Scaling is applied before
    // translation, so x and oy are multiplied by e here while m_OffsetZ is used as it is: with e =
    // 0.1, a point at (30, 20) lands at (3, -2) plus the translation.
    scale.SetScale(Vector3f(e, -e, e));
    Matrix4x4f matrix;
    MultiplyMatrices4x4(translate, scale, matrix);
    mesh->CopyTransformed(*generator->GetMesh(), matrix);
    AABB bounds;
    // The bounds go through the same matrix as the vertices, so they keep enclosing the copied
    // mesh.
    TransformAABB(generator->GetMesh()->GetBounds(), matrix, bounds);
    mesh->SetBounds(bounds);
    if (Component* renderer = FindMeshRenderer(*this))
        if (const MeshRendererHooks* hooks = GetMeshRendererHooks())
            hooks->setSharedMesh(*renderer, mesh->GetInstanceID());
}

// The flush must precede the loop; otherwise ApplyToMesh could pick up generators laid out
// earlier.
void RefreshAllTextMeshes()
{
    FlushTextMeshGenerators();
    // In instance-ID order: the meshes ask the fonts for characters in this
    // order, which places them in the dynamic font textures.
    std::vector<Object*> meshes;
    Object::FindAllObjectsOfType(ClassID::TextMesh, &meshes, true);
    for (Object* o : meshes)
        static_cast<TextMesh*>(o)->ApplyToMesh();
}

void RebuildAllDynamicFontTextures()
{
    std::vector<Object*> fonts;
    Object::FindAllObjectsOfType(ClassID::Font, &fonts, true);
    // Every font is reset before any mesh is rebuilt. A mesh laid out in between could hold
    // texture coordinates that a later reset makes stale.
    for (Object* o : fonts)
        static_cast<Font*>(o)->ResetDynamicTexture();
    RefreshAllTextMeshes();
}
} // namespace TextRenderingPrivate

VELKO_IMPLEMENT_CLASS_FULL(TextMesh, &ProduceObjectHelper<TextMesh>, false, &TextMesh::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(TextMesh)
