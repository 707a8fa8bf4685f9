// The kit's script components in a scene: stored fields in, the engine mesh
// out, the script methods by name, the animator in the late update.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/sprite/batching/vexoStaticSpriteBatcher.h"
#include "kits/sprite/components/vexoAnimatedSprite.h"
#include "kits/sprite/components/vexoClippedSprite.h"
#include "kits/sprite/components/vexoSlicedSprite.h"
#include "kits/sprite/components/vexoSpriteCollectionSourceComponents.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoSpriteFromTexture.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/components/vexoTileMapComponents.h"
#include "kits/sprite/components/vexoTiledSprite.h"
#include "kits/sprite/components/vexoUIControls.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/components/vexoUISpriteAnimator.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoPixelPerfectHelper.h"
#include "kits/sprite/vexoSpriteAttachPoint.h"
#include "kits/sprite/vexoSpriteCollectionSource.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/SpriteAnimatorCallbacks.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Transform/Transform.h"
#include "tests/Runtime/Simulation/Scripting/ScriptSerializationTestSupport.h"
#include "tests/game/ScriptWorld.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"
#include "tests/kits/sprite/components/KitStoredFieldsSupport.h"

namespace SpriteScriptComponentTestsFile
{
using namespace SpriteKitTestSupport;
using GameScriptWorld::ScriptField;
using GameScriptWorld::ScriptWorld;

// The log sink installed in SetUp captures nothing, so it reaches the running test's log through
// this pointer. It is set before the sink goes in and cleared after the sink comes out, so the
// sink has a live vector to write to for as long as it is installed.
std::vector<std::string>* s_ComponentLog = nullptr;

// Common ground for the tests below. A helper makes an inactive object, adds kit scripts by class
// name and fills their stored fields; activating the object then runs Awake on complete data. What
// the helpers create is recorded in the two lists here, which TearDown empties from the world even
// when a fatal assertion ends the test early.
struct SpriteScriptFixture : testing::Test
{
    ScriptWorld world;
    // Messages in the order the kit sent them, so a test can compare the whole vector and notice
    // an extra or repeated message. Tests that expect silence stream log.front() into the
    // assertion; gtest evaluates that operand on failure, when the vector has an element, so the
    // empty case does not touch it.
    std::vector<std::string> log;
    VexoLogSink savedSink = nullptr;
    // Engine assets held by plain pointer and destroyed one by one in TearDown. A test must not
    // destroy an entry itself, since there is no lookup here that would notice the object has
    // gone.
    std::vector<Object*> assets;
    // Instance IDs instead of pointers, because several tests destroy their objects themselves and
    // some objects go with their owner. TearDown resolves each ID again and skips those that no
    // longer name an object, so recording one twice or after its parent does no harm.
    std::vector<int32_t> objects;

    void SetUp() override
    {
        // This has to come before the sink is installed: a message arriving between the two lines
        // would otherwise go through a null pointer.
        s_ComponentLog = &log;
        // The call hands back the sink that was in place, which TearDown puts back. The lambda
        // captures nothing and goes through s_ComponentLog, so the sink does not hold on to a
        // particular fixture object.
        savedSink = SetVexoLogSink([](const std::string& m) { s_ComponentLog->push_back(m); });
    }
    void TearDown() override
    {
        // Destroyed as a scene's objects are, so the components' OnDestroy
        // releases the meshes they made.
        for (int32_t id : objects)
            if (Object* gameObject = Object::IDToPointer(id))
                DestroyObjectWithChecks(gameObject, true);
        // Assets go after the game objects, so a component that still refers to a texture,
        // material or text asset while its OnDestroy runs finds it alive.
        for (Object* asset : assets)
            DestroyObjectWithChecks(asset, true);
        // Restored once everything has been destroyed, so messages sent from OnDestroy still land
        // in this test's log and not in the sink of the surrounding program. The pointer is
        // cleared last, when the lambda can no longer be called.
        SetVexoLogSink(savedSink);
        s_ComponentLog = nullptr;
    }

    // A text asset holding stored bytes, as the content builder writes them.
    VelkoEngine::TextAsset* StoredAsset(const std::vector<uint8_t>& bytes, const char* name)
    {
        // The bytes go in as a string built from the iterator range, so zero bytes inside them are
        // kept. The engine object is recorded in assets, and the caller receives its script
        // wrapper, the form in which the kit's source records hold an asset.
        auto* asset = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
        asset->SetName(name);
        asset->SetScript(std::string(bytes.begin(), bytes.end()));
        assets.push_back(asset);
        return static_cast<VelkoEngine::TextAsset*>(ScriptingWrapperFor(asset));
    }

    // A game object whose components are added before it wakes, so the
    // stored fields are in place when Awake runs (as a loaded scene's are).
    GameObject& MakeInactive(const char* name, std::initializer_list<const char*> engineComponents)
    {
        GameObject& gameObject = world.Make(name);
        // Recorded at once, before a component is added, so the object is cleaned up whatever
        // happens later in the test. The returned reference stays good until TearDown or until the
        // test destroys the object.
        objects.push_back(gameObject.GetInstanceID());
        // With the object inactive, adding a script does not wake it. The caller can therefore add
        // several components and fill their fields in any order, and must call Activate when the
        // data is complete. Tests that check defaults or serialized bytes leave the object
        // inactive on purpose.
        gameObject.Deactivate(kNormalDeactivate);
        for (const char* component : engineComponents)
            AddComponentsByName(gameObject, component, nullptr);
        return gameObject;
    }

    // Adds a script as a scene would, by class name, and answers its script instance as T. The
    // cast to T is static: T must be the named class or one of its bases, as in the loop that adds
    // four sprite kinds as vexoBaseSprite. The answer is null when the component could not be
    // added as a behaviour.
    template <class T> T* AddKitScript(GameObject& gameObject, const char* className)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(VexoScripts::kVexoAssemblyName), "", className);
        // This check does not stop the helper, so a misspelt class name is reported here with the
        // name, and the caller then deals with a null result. Tests that go on to use the pointer
        // under doubt assert on it first.
        EXPECT_NE(klass, nullptr) << className;
        std::string error;
        // AddComponent answers a general component, so the cast confirms that a script behaviour
        // was made. Its error text is compared with the empty string afterwards, which puts the
        // reason for a refusal into the test output.
        auto* behaviour = dynamic_cast<::TrellisBehaviour*>(AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error));
        EXPECT_EQ(error, "");
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }

    // Two quads of other sizes, "small" and "wide".
    VexoScripts::vexoSpriteCollectionData* Collection()
    {
        vexoSpriteCollectionData model;
        model.version = 3;
        model.spriteCollectionName = "actors";
        // MakeQuad takes the width, the height and then the lower left corner. So "small" covers 0
        // to 2 in both axes, and "wide" covers -2 to 2 in x and 0 to 2 in y. Many vertex checks
        // below rest on these numbers, and on "small" being id 0 and "wide" id 1.
        model.spriteDefinitions = {MakeQuad(2, 2), MakeQuad(4, 2, -2, 0)};
        model.spriteDefinitions[0].name = "small";
        model.spriteDefinitions[1].name = "wide";
        GameObject& holder = MakeInactive("collection", {});
        auto* collection = AddKitScript<VexoScripts::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
        // The model is written into the component's stored fields before the holder wakes. The
        // local model can then go out of scope; the component rebuilds its own from the fields
        // when Data is asked for.
        KitStoredFieldsSupport::StoreCollectionFields(*collection, model);
        holder.Activate();
        return collection;
    }

    // 2D shapes: sprite 0 a box centred at (1, 1), 2 by 1; sprite 1 two
    // triangle outlines.
    VexoScripts::vexoSpriteCollectionData* ShapesCollection()
    {
        vexoSpriteCollectionData model;
        model.version = 3;
        model.spriteDefinitions = {MakeQuad(2, 2), MakeQuad(2, 2)};
        model.spriteDefinitions[0].physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics2D;
        model.spriteDefinitions[0].colliderType = vexoSpriteDefinition::ColliderType::Box;
        // For a box the two vertices are the centre and the half extents, not two corners. Half
        // extents of (1, 0.5) give the collider size (2, 1) that the collider test expects, and
        // the centre (1, 1) becomes its offset.
        model.spriteDefinitions[0].colliderVertices = {Vector3(1, 1, 0), Vector3(1, 0.5f, 0.5f)};
        model.spriteDefinitions[1].physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics2D;
        model.spriteDefinitions[1].colliderType = vexoSpriteDefinition::ColliderType::Mesh;
        // Two outlines, so the sprite needs two polygon colliders at once. Each is the triangle
        // (0, 0), (2, 0), (0, 2); its second point, at index 1, is the one later checks read to
        // see how the scale was applied.
        model.spriteDefinitions[1].polygonCollider2D.resize(2);
        for (vexoCollider2DData& outline : model.spriteDefinitions[1].polygonCollider2D)
            outline.points = {Vector2(0, 0), Vector2(2, 0), Vector2(0, 2)};
        GameObject& holder = MakeInactive("collection", {});
        auto* collection = AddKitScript<VexoScripts::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
        KitStoredFieldsSupport::StoreCollectionFields(*collection, model);
        holder.Activate();
        return collection;
    }

    // A sprite of the collection and an animator on the (inactive) object.
    std::pair<VexoScripts::vexoSprite*, VexoScripts::vexoSpriteAnimator*> SpriteWithAnimator(GameObject& gameObject,
                                                                                             VexoScripts::vexoSpriteCollectionData* collection)
    {
        // The sprite goes on before the animator, because an animator that wakes on an object
        // without a sprite reports an error and disables itself. Neither has woken yet: the caller
        // still sets the library and options, then activates the object.
        auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
        sprite->collection = collection;
        return {sprite, AddKitScript<VexoScripts::vexoSpriteAnimator>(gameObject, "vexoSpriteAnimator")};
    }

    // One clip "hop" at 10 frames a second over the collection's two sprites.
    VexoScripts::vexoSpriteAnimation* HopLibrary(VexoScripts::vexoSpriteCollectionData* collection)
    {
        vexoSpriteAnimation library;
        vexoSpriteAnimationClip& clip = library.AddClip("hop");
        // At this rate one frame lasts 0.1 s, and the two frames alternate between sprite ids 0
        // and 1. Tests derive their expectations from seconds times rate: 0.15 s is clock 1.5 and
        // shows frame 1, and frame numbers past the end fold modulo 2.
        clip.fps = 10;
        clip.AddFrame(collection->Data(), 0);
        clip.AddFrame(collection->Data(), 1);
        GameObject& libraryHolder = MakeInactive("library", {});
        auto* animation = AddKitScript<VexoScripts::vexoSpriteAnimation>(libraryHolder, "vexoSpriteAnimation");
        // The model's frames point at the collection's model, while stored frames must name its
        // component. Passing the component along lets the stored form refer to it, so a library
        // must be stored with the collection that its frames were built from.
        KitStoredFieldsSupport::StoreAnimationFields(*animation, library, collection);
        libraryHolder.Activate();
        return animation;
    }

    // A kit camera on the (inactive) object: 16 pixels a unit, a native
    // 160 x 104, origin lower left; woken and past its first pre-cull.
    VexoScripts::vexoCamera* KitCamera(GameObject& gameObject)
    {
        auto* camera = AddKitScript<VexoScripts::vexoCamera>(gameObject, "vexoCamera");
        // The current version marks the settings as up to date. With version 0 the camera would
        // upgrade itself on waking and write settings of its own, as the test of the old camera
        // shows, and the sixteen pixels a unit set here would not be what is measured.
        camera->version = 1;
        camera->cameraSettings = Trellis::New<VexoScripts::vexoCameraSettings>();
        camera->cameraSettings->orthographicOrigin = 0;
        camera->cameraSettings->orthographicPixelsPerMeter = 16;
        camera->nativeResolutionWidth = 160;
        camera->nativeResolutionHeight = 104;
        gameObject.Activate();
        // Called by hand because no frame is rendered here, and it is the pre-cull step that sets
        // the engine camera's projection and the measured screen extents. At 16 pixels a unit the
        // native area is 160 / 16 = 10 by 104 / 16 = 6.5 units.
        camera->OnPreCull();
        return camera;
    }

    // A text mesh of three quads on the (inactive) object, woken with the
    // text in a font whose glyphs are 0.4 wide and advance 0.5.
    VexoScripts::vexoTextMesh* Label(GameObject& gameObject, const char* text)
    {
        vexoFontData font;
        font.version = 2;
        font.lineHeight = 1.0f;
        font.texelSize = Vector2(0.01f, 0.01f);
        // The glyph table is indexed by character code, so 128 entries cover plain ASCII text. All
        // glyphs are given the same box and advance, which makes the position of character n
        // simply n times 0.5, whatever the letter.
        font.chars.resize(128);
        for (vexoFontChar& g : font.chars)
        {
            // The glyph's box is given by two opposite corners, here the upper left and the lower
            // right: 0.4 wide and 1 high, on the line height of 1. The advance is larger than the
            // width, so neighbouring quads have a gap of 0.1.
            g.p0 = Vector3(0, 1, 0);
            g.p1 = Vector3(0.4f, 0, 0);
            g.advance = 0.5f;
        }
        GameObject& fontHolder = MakeInactive("font", {});
        auto* fontData = AddKitScript<VexoScripts::vexoFontData>(fontHolder, "vexoFontData");
        KitStoredFieldsSupport::StoreFontFields(*fontData, font);
        fontHolder.Activate();
        auto* textMesh = AddKitScript<VexoScripts::vexoTextMesh>(gameObject, "vexoTextMesh");
        VexoScripts::vexoTextMeshData& record = textMesh->Record();
        // Version 1 tells the text mesh that its record is current. Otherwise waking would copy
        // the older per-field settings over the record, and the text and font set below would be
        // lost.
        record.version = 1;
        record.font = fontData;
        record.text = Trellis::NewString(text);
        // The mesh is sized for this many characters, not for the text: 3 characters take 12
        // vertices even for a shorter string, and the unused quads are collapsed. Callers may
        // therefore change the text up to three letters without the vertex count changing.
        record.maxChars = 3;
        gameObject.Activate();
        return textMesh;
    }

    // Reads the indices from the mesh the object really draws, not from the kit's own buffers, so
    // a check through it covers the hand-over to the engine. The object must have a mesh filter; a
    // filter without a mesh gives an empty vector.
    static std::vector<uint32_t> MeshIndices(GameObject& gameObject)
    {
        std::vector<uint32_t> indices;
        if (Mesh* mesh = gameObject.QueryComponent<MeshFilter>()->GetSharedMesh())
            mesh->GetTriangles(indices);
        return indices;
    }

    // The counterpart for positions, in mesh order. An object whose filter has no mesh answers an
    // empty vector, so tests assert on the size before indexing. As with the indices, the object
    // must have a mesh filter.
    static std::vector<Vector3f> MeshVertices(GameObject& gameObject)
    {
        Mesh* mesh = gameObject.QueryComponent<MeshFilter>()->GetSharedMesh();
        std::vector<Vector3f> vertices(mesh != nullptr ? mesh->GetVertexCount() : 0);
        // The engine writes a full vertex count into the buffer, so it is sized beforehand. The
        // emptiness test also covers the null mesh, for which the size was set to 0 and the
        // pointer must not be followed.
        if (!vertices.empty())
            mesh->GetVertices(vertices.data());
        return vertices;
    }
};

// Traces stored fields to the engine mesh and then follows the same sprite through a failed
// lookup, a switch and a flip. Waking is the step that reads the fields; afterwards changes go
// through the setters, which rebuild the mesh at once without waiting for a frame.
TEST_F(SpriteScriptFixture, ASpriteWakesFromItsStoredFieldsAndDrawsTheirMeshScaled)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& gameObject = MakeInactive("sprite", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    sprite->collection = collection;
    sprite->_spriteId = 1;
    sprite->_scale = Vector3(2, 1, 1);
    sprite->renderLayer = 3;
    gameObject.Activate();

    const std::vector<Vector3f> v = MeshVertices(gameObject);
    ASSERT_EQ(v.size(), 4u);
    // The quad "wide" runs from (-2, 0) to (2, 2), and the scale of 2 in x stretches it to (-4, 0)
    // and (4, 2). Vertex 0 is the lower left corner and vertex 3 the upper right, an order that
    // the other mesh checks share.
    EXPECT_EQ(v[0], Vector3f(-4, 0, 0));
    EXPECT_EQ(v[3], Vector3f(4, 2, 0));
    EXPECT_EQ(gameObject.QueryComponent<MeshRenderer>()->GetSortingOrder(), 3);
    // Bounds moved back by the render layer.
    EXPECT_FLOAT_EQ(gameObject.QueryComponent<MeshFilter>()->GetSharedMesh()->GetBounds().m_Center.z, -0.03f);

    // A name the collection lacks: reported, nothing changes.
    EXPECT_FALSE(sprite->SetSprite(Trellis::NewString("tall")));
    EXPECT_EQ(log, std::vector<std::string>{"SetSprite - Sprite not found in collection: tall"});
    EXPECT_TRUE(sprite->SetSprite(Trellis::NewString("small")));
    EXPECT_EQ(sprite->_spriteId, 0);
    // "small" has its upper right corner at (2, 2), so with the stored scale (2, 1, 1) it also
    // lands on (4, 2). The scale belongs to the sprite component and survives the switch to
    // another sprite.
    EXPECT_EQ(MeshVertices(gameObject)[3], Vector3f(4, 2, 0));
    sprite->set_FlipX(true);
    // Flipping is stored as the sign of the x scale and keeps its size: 2 becomes -2. The mesh
    // corner at x = 4 moves to x = -4 while y stays, since the quad is mirrored about the object's
    // origin.
    EXPECT_EQ(sprite->_scale.x, -2.0f);
    EXPECT_EQ(MeshVertices(gameObject)[3], Vector3f(-4, 2, 0));
}

// The sprite keeps its collection's instance beside the collection and
// answers the instance's stored record of the shown sprite; a stored id
// outside the collection is written as 0 on waking; the mesh it made is its
// runtime field.
TEST_F(SpriteScriptFixture, ASpriteKeepsItsCollectionsInstanceAndAnswersTheShownRecord)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteCollectionData* other = ShapesCollection();
    GameObject& gameObject = MakeInactive("sprite", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    EXPECT_EQ(sprite->CurrentSpriteRecord(), nullptr) << "no collection";
    sprite->collection = collection;
    // The collection has ids 0 and 1, so 7 names nothing. Waking writes the id back as 0 into the
    // stored field itself, and the record answered afterwards is the first definition.
    sprite->_spriteId = 7;
    gameObject.Activate();
    EXPECT_EQ(sprite->_spriteId, 0);
    EXPECT_EQ(sprite->collectionInst, collection);
    EXPECT_EQ(sprite->CurrentSpriteRecord(), collection->spriteDefinitions->At(0));
    ASSERT_NE(sprite->mesh, nullptr);
    // The runtime field holds the script wrapper of a mesh, so it is turned back into the engine
    // object before being compared with the one in the filter. Both must be the same mesh, not an
    // equal copy.
    EXPECT_EQ(VexoScripts::KitNative<Mesh>(sprite->mesh), static_cast<Mesh*>(gameObject.QueryComponent<MeshFilter>()->GetSharedMesh()));

    // Changing the collection keeps the sprite id and looks it up anew, so id 0 now answers the
    // other collection's first record. The instance beside the collection has to move in the same
    // step, since the record is read from it.
    sprite->set_Collection(other);
    EXPECT_EQ(sprite->Collection(), other);
    EXPECT_EQ(sprite->collectionInst, other);
    EXPECT_EQ(sprite->CurrentSpriteRecord(), other->spriteDefinitions->At(0));
    // This form changes collection and id together, so the sprite goes straight to id 1 of the
    // first collection without passing through id 1 of the old one.
    sprite->SetSprite(collection, 1);
    EXPECT_EQ(sprite->collectionInst, collection);
    EXPECT_EQ(sprite->CurrentSpriteRecord(), collection->spriteDefinitions->At(1));
    // With no collection, both the instance and the shown record become null. Code that reads the
    // record has to allow for null after this call, just as before the first assignment.
    sprite->set_Collection(nullptr);
    EXPECT_EQ(sprite->collectionInst, nullptr);
    EXPECT_EQ(sprite->CurrentSpriteRecord(), nullptr);

    const VelkoEngine::Bounds adjusted =
        VexoScripts::vexoBaseSprite::AdjustedMeshBounds(VelkoEngine::Bounds(Vector3(1, 2, 3), Vector3(4, 6, 8)), 3);
    // The layer replaces the centre's z and is not added to it: the centre went in with z = 3 and
    // comes out at 3 * -0.01 = -0.03. The x and y of the centre and the whole size pass through
    // unchanged.
    ExpectVec(adjusted.center(), Vector3(1, 2, -0.03f));
    ExpectVec(adjusted.size(), Vector3(4, 6, 8));
    EXPECT_TRUE(log.empty()) << log.front();
}

namespace
{
// Turns a script array into engine vectors so that it can be compared directly with MeshVertices.
// A null field gives an empty result, which lets a caller use it after a call that was expected to
// throw on a null array.
std::vector<Vector3f> ShownVertices(Trellis::ScriptArrayOf<VelkoEngine::Vector3>* field)
{
    std::vector<Vector3f> shown;
    for (size_t i = 0; field != nullptr && i < field->Length(); ++i)
        shown.emplace_back(field->At(i).x, field->At(i).y, field->At(i).z);
    return shown;
}

// Flattens the colours to r, g, b, a bytes, so colour i starts at byte 4 * i and its alpha is byte
// 4 * i + 3. That makes whole-array comparisons short: four white opaque vertices are sixteen
// bytes of 255.
std::vector<uint8_t> ColorBytes(Trellis::ScriptArrayOf<VelkoEngine::Color32>* field)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; field != nullptr && i < field->Length(); ++i)
        bytes.insert(bytes.end(), {field->At(i).r, field->At(i).g, field->At(i).b, field->At(i).a});
    return bytes;
}
} // namespace

// The plain sprite shows the buffers its mesh was given as runtime fields: a
// switch between quads writes into the same arrays, a colour change only the
// colours; a definition without normals or tangents leaves those empty.
TEST_F(SpriteScriptFixture, APlainSpriteShowsTheBuffersItGaveItsMesh)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& gameObject = MakeInactive("sprite", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    sprite->collection = collection;
    EXPECT_EQ(sprite->meshVertices, nullptr) << "none before the first build";
    for (Trellis::ScriptList* outlines : {static_cast<Trellis::ScriptList*>(sprite->polygonCollider2D),
                                          static_cast<Trellis::ScriptList*>(sprite->edgeCollider2D)})
    {
        // The two outline lists exist as soon as the component does, so code can append to them
        // without a null check. Their count is 0 although the backing array already has one place;
        // the list's size and the array's length must not be mixed up.
        ASSERT_NE(outlines, nullptr);
        EXPECT_EQ(outlines->_size, 0);
        EXPECT_EQ(outlines->_items->m_Length, 1u) << "room for one";
    }
    gameObject.Activate();
    ASSERT_NE(sprite->meshVertices, nullptr);
    ASSERT_NE(sprite->meshNormals, nullptr);
    ASSERT_NE(sprite->meshTangents, nullptr);
    // The shown array is compared with the vertices read back from the engine mesh, which proves
    // that both hold the same build. Normals and tangents are present but of length 0, because the
    // quad's definition has none.
    EXPECT_EQ(ShownVertices(sprite->meshVertices), MeshVertices(gameObject));
    EXPECT_EQ(sprite->meshNormals->Length(), 0u);
    EXPECT_EQ(sprite->meshTangents->Length(), 0u);
    EXPECT_EQ(ColorBytes(sprite->meshColors), std::vector<uint8_t>(16, 255));
    EXPECT_EQ(sprite->GetCurrentVertexCount(), 4);

    // The array pointers are kept to compare identity later. A script may hold on to such an
    // array, so a switch between sprites of equal vertex count has to write into it and not put a
    // new one in the field.
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* vertices = sprite->meshVertices;
    Trellis::ScriptArrayOf<VelkoEngine::Color32>* colors = sprite->meshColors;
    sprite->set_spriteId(1);
    EXPECT_EQ(sprite->meshVertices, vertices) << "the same array";
    EXPECT_EQ(ShownVertices(sprite->meshVertices), MeshVertices(gameObject));
    EXPECT_EQ(MeshVertices(gameObject)[0], Vector3f(-2, 0, 0));
    sprite->set_color(VelkoEngine::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(sprite->meshColors, colors);
    // Byte 3 is the alpha of the first vertex: 0.5 * 255 is 127.5 and the fraction is dropped,
    // giving 127. Byte 0 is its red, which stays at 255.
    EXPECT_EQ(ColorBytes(sprite->meshColors)[3], 127);
    EXPECT_EQ(ColorBytes(sprite->meshColors)[0], 255);
    EXPECT_TRUE(log.empty()) << log.front();
}

// The classes whose stored data carries a version answer the version they
// write by name: a class constant, the font source's a static it may change.
TEST_F(SpriteScriptFixture, VersionedClassesAnswerTheVersionTheyWrite)
{
    // One row for each class: the number it must answer, and whether the field is a compile-time
    // constant of the class. Raising a stored format's version means changing the row with it.
    struct Case
    {
        const char* className;
        int32_t version;
        bool constant;
    };
    const Case cases[] = {{"vexoSpriteCollectionData", 3, true}, {"vexoSpriteCollection", 4, true},   {"vexoSpriteSheetSource", 1, true},
                          {"vexoCamera", 1, true},               {"vexoFontData", 2, true},           {"vexoFont", 1, false},
                          {"vexoStaticSpriteBatcher", 3, true}};
    // The lookup goes by assembly, class name and field name, as script reflection would do it, so
    // a class that exists in C++ but was not registered fails here.
    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    for (const Case& c : cases)
    {
        ScriptingClassPtr klass = Trellis::FindClass(image, "", c.className);
        ASSERT_NE(klass, nullptr) << c.className;
        Trellis::ScriptField* field = klass->GetFieldFromName("CURRENT_VERSION");
        ASSERT_NE(field, nullptr) << c.className;
        EXPECT_TRUE(field->IsStatic()) << c.className;
        // Constants and plain statics are both static fields; the literal flag is what tells them
        // apart. Only the font source's version lacks it, so scripts may assign that one.
        EXPECT_EQ((field->GetFlags() & Trellis::kFieldAttrLiteral) != 0, c.constant) << c.className;
        EXPECT_EQ(*static_cast<const int32_t*>(field->GetStaticAddress()), c.version) << c.className;
    }
}

// The rebuild steps answer through the base's members with each kind's own
// step: the vertex count it keeps, its geometry rebuilt at the model's
// scale, as many colours as its mesh has vertices; the rectangle kinds show
// their buffers and collider rectangle too (the clipped kind's triangles go
// to the engine mesh straight, its index field stays empty).
TEST_F(SpriteScriptFixture, TheBaseRebuildStepsRunEachKindsOwn)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    // The expected vertex count is the number the kind itself answers, which need not be the size
    // of its mesh, so later checks measure the mesh. The last member tells whether a rectangle
    // kind keeps its triangles in its index field; the plain sprite is not checked for it.
    struct Case
    {
        const char* kind;
        int32_t currentVertexCount;
        bool indexField;
    };
    const Case cases[] = {{"vexoSprite", 4, false}, {"vexoSlicedSprite", 16, true}, {"vexoClippedSprite", 4, false}, {"vexoTiledSprite", 16, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        GameObject& holder = MakeInactive(c.kind, {"MeshFilter", "MeshRenderer"});
        // The four kinds are added by name but handled through the base class. That is the point
        // of the loop: the calls below go through the base's members and must still reach each
        // kind's own step.
        auto* sprite = AddKitScript<VexoScripts::vexoBaseSprite>(holder, c.kind);
        ASSERT_NE(sprite, nullptr);
        sprite->collection = collection;
        sprite->_spriteId = 1;
        holder.Activate();
        EXPECT_EQ(sprite->GetCurrentVertexCount(), c.currentVertexCount);
        EXPECT_FALSE(sprite->NeedBoxCollider());
        const size_t vertexCount = MeshVertices(holder).size();
        // Guards the checks that follow. With an empty mesh the widest x would be 0, the doubled
        // value would be 0 as well, and the comparison would pass without having tested anything.
        ASSERT_GT(vertexCount, 0u);
        if (std::string(c.kind) == "vexoSprite")
        {
            EXPECT_EQ(ShownVertices(static_cast<VexoScripts::vexoSprite*>(sprite)->meshVertices), MeshVertices(holder));
        }

        // A scale the model holds without its setter: the kind's own step
        // rebuilds its vertices with it.
        float widest = 0;
        for (const Vector3f& v : MeshVertices(holder))
            widest = std::max(widest, std::fabs(v.x));
        // Written straight into the model, past set_scale, so nothing has been rebuilt yet. The
        // following UpdateVertices must read the scale from there itself. Going from 1 to 2 in x
        // doubles the largest distance from the origin, whichever way the kind is anchored.
        sprite->m_Body->_scale = VelkoEngine::Vector3(2, 1, 1);
        sprite->UpdateVertices();
        float widened = 0;
        for (const Vector3f& v : MeshVertices(holder))
            widened = std::max(widened, std::fabs(v.x));
        EXPECT_FLOAT_EQ(widened, 2 * widest);

        // Eight entries longer than the mesh needs, and zeroed when created. Whatever SetColors
        // writes beyond the vertex count would therefore show up as a byte that is not 0.
        auto* colors = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Color32>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Color32>(), intptr_t(vertexCount + 8)));
        sprite->SetColors(colors);
        const std::vector<uint8_t> bytes = ColorBytes(colors);
        // The sprite is white and opaque, so each vertex contributes four bytes of 255. Counting
        // them over the whole array and then looking at the first byte past the mesh catches both
        // too few and too many colours.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 255), std::ptrdiff_t(4 * vertexCount));
        EXPECT_EQ(bytes[4 * vertexCount], 0) << "nothing past the mesh's vertices";

        // The rectangle kinds have fields of the same names but the base class does not declare
        // them, so the check is a generic lambda compiled once for each kind. It must be given a
        // pointer of the exact kind, which the name comparison below decides.
        auto rectFields = [&](auto* rect)
        {
            EXPECT_EQ(ShownVertices(rect->meshVertices), MeshVertices(holder));
            EXPECT_EQ(rect->meshUvs->Length(), vertexCount);
            EXPECT_EQ(rect->meshColors->Length(), vertexCount);
            EXPECT_NE(rect->mesh, nullptr);
            // The field is expected to be null for the clipped kind and set for the other two.
            // Where it is set, it must hold as many indices as the engine mesh, so the script side
            // does not show a stale triangle list.
            EXPECT_EQ(rect->meshIndices != nullptr, c.indexField);
            if (c.indexField)
            {
                EXPECT_EQ(rect->meshIndices->Length(), MeshIndices(holder).size());
            }
            EXPECT_GT(rect->boundsExtents.x, 0.0f);
        };
        const std::string name = c.kind;
        if (name == "vexoSlicedSprite")
            rectFields(static_cast<VexoScripts::vexoSlicedSprite*>(sprite));
        else if (name == "vexoClippedSprite")
            rectFields(static_cast<VexoScripts::vexoClippedSprite*>(sprite));
        else if (name == "vexoTiledSprite")
            rectFields(static_cast<VexoScripts::vexoTiledSprite*>(sprite));
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

// The positions step writes the shown definition's positions scaled, and
// normals and tangents only into arrays that are not empty; a null array
// raises the null-reference error and one too short the index error, with
// nothing written.
TEST_F(SpriteScriptFixture, ThePositionsAndColoursStepsCheckTheArraysTheyWrite)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& gameObject = MakeInactive("sprite", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    sprite->collection = collection;
    sprite->_spriteId = 1;
    sprite->_scale = Vector3(2, 1, 1);
    gameObject.Activate();
    // Makes a zeroed array of n vectors, or null for a negative n. This lets one row of numbers
    // describe null, empty, fitting and short arrays alike.
    auto vectors = [](int n) -> Trellis::ScriptArrayOf<VelkoEngine::Vector3>*
    {
        return n < 0 ? nullptr
                     : static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector3>*>(
                           Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector3>(), intptr_t(n)));
    };
    auto tangents = [](int n) -> Trellis::ScriptArrayOf<VelkoEngine::Vector4>*
    {
        return n < 0 ? nullptr
                     : static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector4>*>(
                           Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector4>(), intptr_t(n)));
    };
    // The three results a call may have. The two failures differ in the exception a script sees,
    // so the cases name which one is due and not merely that the call fails.
    enum Outcome
    {
        kWritten,
        kNullReference,
        kIndexOutOfRange,
    };
    struct Case
    {
        int positions, normals, tangents;
        Outcome outcome;
    };
    // -1 stands for a null array; the definition has no normals or tangents.
    const Case cases[] = {{4, 0, 0, kWritten},           {6, 4, 4, kWritten},        {-1, 0, 0, kNullReference},
                          {4, -1, 0, kNullReference},    {4, 0, -1, kNullReference}, {3, 0, 0, kIndexOutOfRange}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.positions << " " << c.normals << " " << c.tangents);
        Trellis::ScriptArrayOf<VelkoEngine::Vector3>* positions = vectors(c.positions);
        // The positions array is made outside the lambda so that its contents can be read after
        // the call has thrown. The other two are made afresh inside, since nothing looks at them
        // afterwards.
        auto call = [&] { sprite->SetPositions(positions, vectors(c.normals), tangents(c.tangents)); };
        if (c.outcome == kNullReference)
            EXPECT_THROW(call(), Trellis::NullReferenceException);
        else if (c.outcome == kIndexOutOfRange)
            EXPECT_THROW(call(), Trellis::IndexOutOfRangeException);
        else
            call();
        // After a failure each entry must still be zero, which shows that lengths and nulls are
        // checked before the first write. For the null case the vector is empty and the loop has
        // nothing to compare.
        const std::vector<Vector3f> written = ShownVertices(positions);
        if (c.outcome == kWritten)
        {
            EXPECT_EQ(written[0], Vector3f(-4, 0, 0));
            EXPECT_EQ(written[3], Vector3f(4, 2, 0));
            EXPECT_EQ(written.size() > 4 ? written[4] : Vector3f(0, 0, 0), Vector3f(0, 0, 0)) << "only the definition's four";
        }
        else
            for (const Vector3f& v : written)
                EXPECT_EQ(v, Vector3f(0, 0, 0)) << "nothing written";
    }
    EXPECT_THROW(sprite->SetColors(nullptr), Trellis::NullReferenceException);
    // Three colours for a mesh of four vertices. The twelve bytes must still be 0 after the
    // exception, so a short array is refused whole and not filled as far as it goes.
    auto* short3 = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Color32>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Color32>(), 3));
    EXPECT_THROW(sprite->SetColors(short3), Trellis::IndexOutOfRangeException);
    EXPECT_EQ(ColorBytes(short3), std::vector<uint8_t>(12, 0));
    EXPECT_TRUE(log.empty()) << log.front();
}

// Sprite-changed handlers chain, see the sprite as the change left it and
// hear only real changes.
std::vector<std::pair<int, int32_t>> s_Changes;
// The two handlers differ only in the number they record, so the list shows who was called, in
// which order, and which id the sprite already had at that moment. Reading the id inside the
// handler proves the change was applied before the call.
void FirstHandler(Trellis::ScriptObject*, VexoScripts::vexoBaseSprite* sprite)
{
    s_Changes.emplace_back(1, sprite->_spriteId);
}
void SecondHandler(Trellis::ScriptObject*, VexoScripts::vexoBaseSprite* sprite)
{
    s_Changes.emplace_back(2, sprite->_spriteId);
}

// Follows one sprite through adding, firing and removing two handlers, then reads its counts and
// renderer. Each stage clears the recorded list first, so an expectation covers the calls of its
// own stage.
TEST_F(SpriteScriptFixture, SpriteChangedHandlersChainAndHearRealChangesOnly)
{
    // The list is global and outlives the fixture, so entries left by an earlier run in the same
    // process are dropped here.
    s_Changes.clear();
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& gameObject = MakeInactive("sprite", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    sprite->collection = collection;
    gameObject.Activate();
    using Callback = VexoScripts::vexoSpriteChangedCallback;
    sprite->add_SpriteChanged(Callback::New(&FirstHandler, nullptr));
    sprite->add_SpriteChanged(Callback::New(&SecondHandler, nullptr));

    sprite->set_spriteId(1);
    // Both handlers ran for one change, in the order they were added, and both saw the new id 1.
    EXPECT_EQ(s_Changes, (std::vector<std::pair<int, int32_t>>{{1, 1}, {2, 1}}));
    s_Changes.clear();
    sprite->set_spriteId(1);
    sprite->set_color(Color(1, 0, 0, 1));
    EXPECT_TRUE(s_Changes.empty()) << "same id and colour changes call nothing";
    // The callback passed for removal is a new object, not the one that was added. It matches
    // because function and target are equal, so a script need not keep the original around to
    // unsubscribe.
    sprite->remove_SpriteChanged(Callback::New(&FirstHandler, nullptr));
    // A new scale counts as a change and calls the remaining handler, with the id still 1, while
    // the colour change above did not. Handlers must not assume that the sprite id differs from
    // last time.
    sprite->set_scale(Vector3(2, 2, 1));
    EXPECT_EQ(s_Changes, (std::vector<std::pair<int, int32_t>>{{2, 1}}));
    sprite->remove_SpriteChanged(Callback::New(&SecondHandler, nullptr));
    // Removing the last handler leaves null and not an empty chain, so code that fires the event
    // has to test the field.
    EXPECT_EQ(sprite->SpriteChanged, nullptr);

    EXPECT_EQ(sprite->GetNumVertices(), 4);
    EXPECT_EQ(sprite->GetNumIndices(), 6);
    VelkoEngine::Renderer* renderer = sprite->CachedRenderer();
    ASSERT_NE(renderer, nullptr);
    // The second call must give the same wrapper, which is kept in the component. The next line
    // turns it back into the engine object to show that it is the object's own renderer.
    EXPECT_EQ(sprite->CachedRenderer(), renderer);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(renderer), static_cast<Object*>(gameObject.QueryComponent<MeshRenderer>()));
}

// Attach points become child transforms that follow the sprite shown.
TEST_F(SpriteScriptFixture, AttachPointsBecomeChildrenThatFollowTheSprite)
{
    vexoSpriteCollectionData model;
    model.version = 3;
    // Two sprites of equal shape, so only the attach points differ. "both" carries A and B;
    // "onlyA" carries A at another place and lacks B, which is what makes B unused when it is
    // shown.
    model.spriteDefinitions = {MakeQuad(2, 2), MakeQuad(2, 2)};
    model.spriteDefinitions[0].name = "both";
    model.spriteDefinitions[0].attachPoints.resize(2);
    model.spriteDefinitions[0].attachPoints[0].name = "A";
    model.spriteDefinitions[0].attachPoints[0].position = Vector3(1, 2, 0);
    model.spriteDefinitions[0].attachPoints[0].angle = 30;
    model.spriteDefinitions[0].attachPoints[1].name = "B";
    model.spriteDefinitions[1].name = "onlyA";
    model.spriteDefinitions[1].attachPoints.resize(1);
    model.spriteDefinitions[1].attachPoints[0].name = "A";
    model.spriteDefinitions[1].attachPoints[0].position = Vector3(3, 0, 0);
    GameObject& holder = MakeInactive("collection", {});
    auto* collection = AddKitScript<VexoScripts::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
    KitStoredFieldsSupport::StoreCollectionFields(*collection, model);
    holder.Activate();

    GameObject& gameObject = MakeInactive("hero", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    sprite->collection = collection;
    auto* points = AddKitScript<VexoScripts::vexoSpriteAttachPoint>(gameObject, "vexoSpriteAttachPoint");
    // With this option a point missing from the shown sprite has its child object switched off. It
    // must be set before the object wakes here, since waking already builds the children.
    points->deactivateUnusedAttachPoints = true;
    gameObject.Activate();

    ASSERT_NE(points->attachPoints, nullptr);
    ASSERT_EQ(points->attachPoints->Length(), 2u);
    // Answers the engine transform behind entry j. It reads the array at each call, so later
    // checks see the children as they are after a sprite change and not pointers kept from before.
    auto child = [&](size_t j) { return static_cast<::Transform*>(ScriptingObjectGetCachedPtr(points->attachPoints->At(j))); };
    for (size_t j = 0; j < 2; ++j)
        objects.push_back(child(j)->GetGameObject().GetInstanceID());
    EXPECT_EQ(std::string(child(0)->GetName()), "A");
    EXPECT_EQ(std::string(child(1)->GetName()), "B");
    EXPECT_EQ(child(0)->GetParent(), gameObject.QueryComponent<::Transform>());
    EXPECT_EQ(child(0)->GetLocalPosition(), Vector3f(1, 2, 0));
    EXPECT_NEAR(child(0)->GetLocalEulerAngles().z, 30, 1e-3);

    sprite->set_spriteId(1);
    // The same child moves from (1, 2, 0) to (3, 0, 0); attach points are matched by name, so what
    // a script has parented to A stays attached across sprites.
    EXPECT_EQ(child(0)->GetLocalPosition(), Vector3f(3, 0, 0));
    EXPECT_FALSE(child(1)->GetGameObject().IsSelfActive()) << "B is not on the sprite shown";
    sprite->set_spriteId(0);
    EXPECT_TRUE(child(1)->GetGameObject().IsSelfActive());
    EXPECT_EQ(points->attachPoints->Length(), 2u) << "switching back makes no other child";

    // Mirrored in x: positions mirrored, the angle negated.
    sprite->set_FlipX(true);
    EXPECT_EQ(child(0)->GetLocalPosition(), Vector3f(-1, 2, 0));
    // The flip reaches the child as a mirrored scale too, so whatever hangs from the point is
    // mirrored along with the sprite. Only x changes: the position goes from (1, 2, 0) to (-1, 2,
    // 0).
    EXPECT_EQ(child(0)->GetLocalScale(), Vector3f(-1, 1, 1));
    EXPECT_TRUE(log.empty()) << log.front();
}

// The script side sees the kit's members under their script names, the
// four forms of SetSprite among them.
TEST_F(SpriteScriptFixture, TheSpriteClassesCarryTheirMethodsAndStoredFields)
{
    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    ASSERT_NE(image, nullptr);
    ScriptingClassPtr base = Trellis::FindClass(image, "", "vexoBaseSprite");
    ASSERT_NE(base, nullptr);
    // Overloads share a name, so finding "SetSprite" once would not show that all forms are
    // registered. They are counted while the names are collected for the other lookups.
    int setSprite = 0;
    std::vector<std::string> names;
    for (Trellis::ScriptMethod* method : base->GetMethods())
    {
        setSprite += std::string(method->GetName()) == "SetSprite" ? 1 : 0;
        names.push_back(method->GetName());
    }
    EXPECT_EQ(setSprite, 4);
    for (const char* name : {"get_color", "set_color", "set_scale", "set_spriteId", "get_FlipX", "Build", "ForceBuild", "GetBounds",
                             "get_Collection", "set_Collection", "get_CurrentSprite", "GetCurrentSpriteDef", "AdjustedMeshBounds",
                             "UpdateMaterial", "UpdateColors", "UpdateVertices", "UpdateGeometry", "GetCurrentVertexCount",
                             "NeedBoxCollider", "UpdateCollider", "CreateCollider", "InitInstance", "SetPositions", "SetColors"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Fields are split by the not-serialized flag and keep their declaration order. The stored
    // list is compared whole, so adding, renaming or moving a stored field fails here; existing
    // data depends on that layout.
    std::vector<std::string> fields, runtime;
    for (Trellis::ScriptField* field : base->GetFields())
        ((field->GetFlags() & Trellis::kFieldAttrNotSerialized) != 0 ? runtime : fields).push_back(field->GetName());
    EXPECT_EQ(fields, (std::vector<std::string>{"collection", "_color", "_scale", "_spriteId", "boxCollider2D", "polygonCollider2D",
                                                "edgeCollider2D", "boxCollider", "meshCollider", "meshColliderPositions",
                                                "meshColliderMesh", "renderLayer"}));
    EXPECT_EQ(runtime, (std::vector<std::string>{"collectionInst", "_cachedRenderer", "SpriteChanged"}));
    std::vector<std::string> spriteRuntime;
    for (Trellis::ScriptField* field : Trellis::FindClass(image, "", "vexoSprite")->GetFields())
        spriteRuntime.push_back(field->GetName());
    // The plain sprite's own fields are compared the same way, whole and in order. The fields it
    // inherits are not among them, since the class lists its own.
    EXPECT_EQ(spriteRuntime, (std::vector<std::string>{"mesh", "meshVertices", "meshNormals", "meshTangents", "meshColors"}));
    // The rectangle kinds' fields in their order, runtime ones marked so.
    const std::pair<const char*, std::vector<std::string>> kindFields[] = {
        {"vexoSlicedSprite",
         {"~mesh", "~meshUvs", "~meshVertices", "~meshColors", "~meshNormals", "~meshTangents", "~meshIndices", "_dimensions", "_anchor",
          "_borderOnly", "legacyMode", "borderTop", "borderBottom", "borderLeft", "borderRight", "_createBoxCollider", "~boundsCenter",
          "~boundsExtents"}},
        {"vexoClippedSprite",
         {"~mesh", "~meshUvs", "~meshVertices", "~meshColors", "~meshNormals", "~meshTangents", "~meshIndices", "_clipBottomLeft",
          "_clipTopRight", "~_clipRect", "_createBoxCollider", "~boundsCenter", "~boundsExtents"}},
        {"vexoTiledSprite",
         {"~mesh", "~meshUvs", "~meshVertices", "~meshColors", "~meshNormals", "~meshTangents", "~meshIndices", "_dimensions", "_anchor",
          "_createBoxCollider", "~boundsCenter", "~boundsExtents"}},
    };
    // Each field name gets a leading "~" when it is marked as not serialized, so one list checks
    // name, order and kind at once. For the clipped kind, for example, "~_clipRect" says that the
    // rectangle is derived and not stored, unlike the two corners.
    for (const auto& [kind, wanted] : kindFields)
    {
        std::vector<std::string> own;
        for (Trellis::ScriptField* field : Trellis::FindClass(image, "", kind)->GetFields())
            own.push_back(((field->GetFlags() & Trellis::kFieldAttrNotSerialized) != 0 ? "~" : "") + std::string(field->GetName()));
        EXPECT_EQ(own, wanted) << kind;
    }
    // An enum's values are its static fields, and the flag filters out the field holding the
    // number itself. The order gives the numbers stored in the anchor fields: LowerLeft is 0,
    // MiddleCenter 4 and UpperRight 8, as other tests use them.
    std::vector<std::string> anchors;
    for (Trellis::ScriptField* field : Trellis::FindClass(image, "", "vexoBaseSprite/Anchor")->GetFields())
        if ((field->GetFlags() & Trellis::kFieldAttrStatic) != 0)
            anchors.push_back(field->GetName());
    EXPECT_EQ(anchors, (std::vector<std::string>{"LowerLeft", "LowerCenter", "LowerRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "UpperLeft", "UpperCenter", "UpperRight"}));
    for (const char* kind : {"vexoSprite", "vexoSlicedSprite", "vexoClippedSprite", "vexoTiledSprite"})
    {
        ScriptingClassPtr klass = Trellis::FindClass(image, "", kind);
        ASSERT_NE(klass, nullptr) << kind;
        // The parent must be the base class itself. Scripts that look for any sprite on an object
        // ask for the base, so a kind hung elsewhere would no longer be found by them.
        EXPECT_EQ(klass->GetParent(), base) << kind;
    }
    // The members each rectangle kind answers by name.
    const std::pair<const char*, std::vector<const char*>> members[] = {
        {"vexoSlicedSprite",
         {"get_dimensions", "set_dimensions", "get_anchor", "set_anchor", "get_BorderOnly", "set_BorderOnly", "SetBorder",
          "get_CreateBoxCollider", "set_CreateBoxCollider"}},
        {"vexoClippedSprite",
         {"get_clipBottomLeft", "set_clipBottomLeft", "get_clipTopRight", "set_clipTopRight", "get_ClipRect", "set_ClipRect",
          "get_CreateBoxCollider", "set_CreateBoxCollider"}},
        {"vexoTiledSprite", {"get_dimensions", "set_dimensions", "get_anchor", "set_anchor", "get_CreateBoxCollider", "set_CreateBoxCollider"}},
    };
    for (const auto& [kind, wanted] : members)
    {
        std::vector<std::string> own;
        for (Trellis::ScriptMethod* method : Trellis::FindClass(image, "", kind)->GetMethods())
            own.push_back(method->GetName());
        for (const char* name : wanted)
            EXPECT_NE(std::find(own.begin(), own.end(), name), own.end()) << kind << "." << name;
    }
}

// The collection's source description is a component of its own with its
// stored fields and defaults; it upgrades an old version once (the old
// texture list moved into the sprites, the old size settings folded in) and
// tells whether it has platform variants.
TEST_F(SpriteScriptFixture, TheCollectionSourceUpgradesItsOldStoredForm)
{
    GameObject& holder = MakeInactive("leaves", {});
    auto* source = AddKitScript<VexoScripts::vexoSpriteCollection>(holder, "vexoSpriteCollection");
    ASSERT_NE(source, nullptr);
    // Read straight after adding, on an object that is never activated. The defaults therefore
    // come from constructing the component and not from waking it.
    EXPECT_EQ(source->maxTextureSize, 2048);
    EXPECT_TRUE(source->removeDuplicates);
    EXPECT_EQ(source->padAmount, -1);
    ASSERT_NE(source->sizeDef, nullptr);
    EXPECT_EQ(source->sizeDef->pixelsPerMeter, 100.0f);
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(VexoScripts::kVexoAssemblyName), "", "vexoSpriteCollection");
    std::vector<std::string> fields;
    for (Trellis::ScriptField* field : klass->GetFields())
        if (!field->IsStatic())
            fields.push_back(field->GetName());
    // Fatal, because the next line takes begin() + 3 and needs at least three elements. The first
    // three names and the last one pin both ends of the stored layout without listing all of it.
    ASSERT_GE(fields.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 3),
              (std::vector<std::string>{"textures", "textureRefs", "spriteSheets"}));
    EXPECT_EQ(fields.back(), "assetName");
    for (const char* record : {"vexoSpriteCollectionDefinition", "vexoSpriteColliderIsland", "vexoSpriteCollectionDefault",
                               "vexoSpriteSheetSource", "vexoSpriteCollectionFont", "vexoSpriteCollectionPlatform"})
        EXPECT_NE(Trellis::FindClass(Trellis::FindImage(VexoScripts::kVexoAssemblyName), "", record), nullptr) << record;

    // Settings in their old places: a point-sampling switch instead of a filter mode, and a target
    // height with a camera size instead of a size record. The version is still 0, which is what
    // makes Upgrade convert them.
    source->pixelPerfectPointSampled = true;
    source->targetHeight = 320;
    source->targetOrthoSize = 5.0f;
    // This texture has a script object alone, with nothing loaded behind it. The upgrade is
    // expected to move the reference, so identity is all that is compared.
    auto* texture = static_cast<VelkoEngine::Texture2D*>(Trellis::NewObject(Trellis::ClassOf<VelkoEngine::Texture2D>()));
    source->textureRefs =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::Texture2D*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Texture2D>(), 1));
    source->textureRefs->Data()[0] = texture;
    source->textureParams = static_cast<Trellis::ScriptArrayOf<VexoScripts::vexoSpriteCollectionDefinition*>*>(
        Trellis::NewArray(Trellis::ClassOf<VexoScripts::vexoSpriteCollectionDefinition>(), 1));
    source->textureParams->Data()[0] = Trellis::New<VexoScripts::vexoSpriteCollectionDefinition>();
    // The conversion does everything in one call: the version becomes 4, the switch becomes the
    // Point filter, the texture moves from the list to the entry at the same index, and the height
    // 320 lands in the size record. The old list is set to null, so nothing reads it again.
    source->Upgrade();
    EXPECT_EQ(source->version, 4);
    EXPECT_EQ(source->filterMode, int32_t(VelkoEngine::FilterMode::Point));
    EXPECT_TRUE(source->userDefinedTextureSettings);
    EXPECT_EQ(source->textureRefs, nullptr);
    EXPECT_EQ(source->textureParams->At(0)->texture, texture);
    EXPECT_EQ(source->sizeDef->type, int32_t(vexoSpriteCollectionSize::Type::Explicit));
    EXPECT_EQ(source->sizeDef->height, 320.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"info: SpriteCollection 'leaves' - Upgraded from version 0"}));
    log.clear();
    // With the version now current, a second call finds nothing to do and stays silent. Since the
    // log was cleared just before, an unwanted second conversion would show as a message.
    source->Upgrade();
    EXPECT_TRUE(log.empty());

    EXPECT_FALSE(source->HasPlatformData());
    auto* platform = Trellis::New<VexoScripts::vexoSpriteCollectionPlatform>();
    // One entry is merely the collection's own platform, so it does not count as having variants.
    // The list needs at least two before the answer changes, even when, as below, both entries are
    // the same record.
    source->platforms = VexoScripts::ScriptListOfValues<VexoScripts::vexoSpriteCollectionPlatform*>({platform});
    EXPECT_FALSE(source->HasPlatformData()) << "one platform entry";
    source->platforms = VexoScripts::ScriptListOfValues<VexoScripts::vexoSpriteCollectionPlatform*>({platform, platform});
    EXPECT_TRUE(source->HasPlatformData());
}

// The source records answer as their models do: a definition equals its
// copy (islands and attach points included) and no longer after a change,
// Clear brings back the defaults; islands, sheets, fonts and platforms
// tell their validity and names.
TEST_F(SpriteScriptFixture, TheCollectionSourceRecordsCopyCompareAndName)
{
    namespace V = VexoScripts;
    // Two points make a line. Closed into a ring they enclose nothing, so the island is invalid;
    // left open they are a usable edge. The first point keeps its zero default and only the second
    // is set.
    auto* island = Trellis::New<V::vexoSpriteColliderIsland>();
    island->points =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector2>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector2>(), 2));
    island->points->Data()[1] = VelkoEngine::Vector2(1, 2);
    EXPECT_FALSE(island->IsValid()) << "connected with two points";
    island->connected = false;
    EXPECT_TRUE(island->IsValid()) << "open with two points";

    // The definition holds one of each thing that could be shared by mistake: a string, a number,
    // an array of islands that have arrays of their own, and a list of attach points. CopyFrom has
    // to reach all of these levels.
    auto* definition = Trellis::New<V::vexoSpriteCollectionDefinition>();
    definition->name = Trellis::NewString("oak");
    definition->regionW = 12;
    definition->polyColliderIslands = static_cast<Trellis::ScriptArrayOf<V::vexoSpriteColliderIsland*>*>(
        Trellis::NewArray(Trellis::ClassOf<V::vexoSpriteColliderIsland>(), 1));
    definition->polyColliderIslands->Data()[0] = island;
    auto* point = Trellis::New<V::vexoSpriteDefinitionAttachPoint>();
    point->name = Trellis::NewString("hand");
    definition->attachPoints = V::ScriptListOfValues<V::vexoSpriteDefinitionAttachPoint*>({point});
    auto* copy = Trellis::New<V::vexoSpriteCollectionDefinition>();
    copy->CopyFrom(definition);
    EXPECT_TRUE(copy->CompareTo(definition));
    EXPECT_NE(copy->polyColliderIslands->At(0), island) << "islands are copied, not shared";
    EXPECT_EQ(Trellis::StringToUTF8(copy->name), "oak");
    // The change is made two levels down, in a point of the copy's island. The comparison must
    // look that deep to notice it, and since the original is not touched it also shows that the
    // points array was copied.
    copy->polyColliderIslands->At(0)->points->Data()[1] = VelkoEngine::Vector2(3, 3);
    EXPECT_FALSE(copy->CompareTo(definition));
    copy->Clear();
    // Clear gives back what a new record has, which is not zero throughout: the region width is 0
    // but the dice unit is 64. The attach point list stays present and is emptied.
    EXPECT_EQ(copy->regionW, 0);
    EXPECT_EQ(copy->diceUnitX, 64);
    EXPECT_EQ(copy->attachPoints->_size, 0);

    auto* sheet = Trellis::New<V::vexoSpriteSheetSource>();
    // Without a texture there is nothing to take a name from, so fixed texts are answered. They
    // are part of the behaviour, since a caller shows them to the user of the collection.
    EXPECT_EQ(Trellis::StringToUTF8(sheet->Name()), "New Sprite Sheet");
    auto* font = Trellis::New<V::vexoSpriteCollectionFont>();
    EXPECT_EQ(Trellis::StringToUTF8(font->Name()), "Empty");
    EXPECT_FALSE(font->InUse());
    auto* platform = Trellis::New<V::vexoSpriteCollectionPlatform>();
    EXPECT_FALSE(platform->Valid());

    // A test sprite copies its three fields and equals what it was copied
    // from, and no longer when any of them differs.
    GameObject& holder = MakeInactive("previewed", {});
    // Two collections on one inactive object. Neither gets any data; they serve as two different
    // references for the comparison below.
    auto* collection = AddKitScript<V::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
    auto* other = AddKitScript<V::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
    auto* shown = Trellis::New<V::vexoSpriteCollectionAttachPointTestSprite>();
    shown->attachPointName = Trellis::NewString("hand");
    shown->spriteCollection = collection;
    shown->spriteId = 4;
    auto* preview = Trellis::New<V::vexoSpriteCollectionAttachPointTestSprite>();
    EXPECT_FALSE(preview->CompareTo(shown));
    preview->CopyFrom(shown);
    EXPECT_TRUE(preview->CompareTo(shown));
    EXPECT_EQ(Trellis::StringToUTF8(preview->attachPointName), "hand");
    EXPECT_EQ(preview->spriteCollection, collection);
    EXPECT_EQ(preview->spriteId, 4);
    // Each lambda changes one field and leaves the other two equal, so a comparison that forgot a
    // field would pass for exactly that row. The vector of functions is used because the middle
    // one captures another collection.
    const std::function<void(V::vexoSpriteCollectionAttachPointTestSprite&)> changes[] = {
        [](auto& t) { t.attachPointName = Trellis::NewString("muzzle"); },
        [&](auto& t) { t.spriteCollection = other; },
        [](auto& t) { t.spriteId = 5; },
    };
    for (const auto& change : changes)
    {
        // The record is made equal again before each change. Without this the first difference
        // would persist and hide whether the later fields are compared at all.
        preview->CopyFrom(shown);
        change(*preview);
        EXPECT_FALSE(preview->CompareTo(shown));
    }
    EXPECT_THROW(preview->CopyFrom(nullptr), Trellis::NullReferenceException);
    // A nested script class is named by its owner, a slash and its own short name, which differs
    // from the name of the C++ type. Scripts find it by this name, so the registration has to
    // follow it.
    ScriptingClassPtr klass =
        Trellis::FindClass(Trellis::FindImage(VexoScripts::kVexoAssemblyName), "", "vexoSpriteCollection/AttachPointTestSprite");
    ASSERT_NE(klass, nullptr);
    std::vector<std::string> methods;
    for (Trellis::ScriptMethod* method : klass->GetMethods())
        methods.push_back(method->GetName());
    // The record's script members, beside the constructor every record gets.
    for (const char* member : {"CopyFrom", "CompareTo"})
        EXPECT_NE(std::find(methods.begin(), methods.end(), member), methods.end()) << member;
}

// The animator plays automatically and switches its sprite's frames in
// the late update; the engine mesh follows.
TEST_F(SpriteScriptFixture, AnAnimatorPlaysItsDefaultClipOnItsSprite)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);

    GameObject& gameObject = MakeInactive("hopper", {"MeshFilter", "MeshRenderer"});
    auto [sprite, animator] = SpriteWithAnimator(gameObject, collection);
    animator->library = animation;
    animator->playAutomatically = true;
    gameObject.Activate();

    // The clock's first two frames are its start-up steps; then each 0.1 s
    // frame at 10 frames a second shows the other sprite.
    std::vector<int> shown;
    for (int frame = 0; frame < 5; ++frame)
    {
        world.RunFrame(0.1);
        // Animators advance in the late update, which is run here by hand after each frame. The id
        // is read after it; read earlier, it would still show the previous frame's sprite.
        GetLateBehaviourManager().Update();
        shown.push_back(sprite->_spriteId);
    }
    // The start-up frames are left out, and from index 2 on neighbouring values must differ: each
    // step is 0.1 s at 10 frames a second, thus one clip frame, and the clip has two.
    EXPECT_NE(shown[2], shown[3]);
    EXPECT_NE(shown[3], shown[4]);
    EXPECT_TRUE(animator->Playing());
    // The last frame shows "wide", whose lower left corner is at x = -2; "small" would have 0
    // there. The check reads the engine mesh, so it covers the way from the animator through the
    // sprite to the drawing.
    EXPECT_EQ(MeshVertices(gameObject)[0], Vector3f(-2, 0, 0));
    animator->StopAndResetFrame();
    EXPECT_FALSE(animator->Playing());
    EXPECT_TRUE(log.empty()) << log.front();
}

// Scripts reach the whole animator: clips by name and id, starts at a time
// or a frame, the pause of all animators, the rate, frames set directly.
TEST_F(SpriteScriptFixture, AnAnimatorsScriptMembersPlayPauseAndSetFrames)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);
    GameObject& gameObject = MakeInactive("hopper", {"MeshFilter", "MeshRenderer"});
    auto [sprite, animator] = SpriteWithAnimator(gameObject, collection);
    animator->set_Library(animation);
    gameObject.Activate();
    EXPECT_EQ(animator->Library(), animation);
    EXPECT_EQ(animator->GetClipIdByName(Trellis::NewString("hop")), 0);
    // An unknown name is answered with -1 and without a message, while asking to play an unknown
    // clip is reported, as the end of this test shows.
    EXPECT_EQ(animator->GetClipIdByName(Trellis::NewString("run")), -1);
    ASSERT_NE(animator->DefaultClip(), nullptr);
    EXPECT_EQ(animator->DefaultClip()->name, "hop");

    // The start time is in seconds and is turned into clip frames at the clip's rate: 0.15 * 10 =
    // 1.5, whose whole part is frame 1. The sprite changes within the call, without an update.
    animator->PlayFrom(Trellis::NewString("hop"), 0.15f);
    EXPECT_EQ(sprite->_spriteId, 1) << "clock 1.5 frames";
    EXPECT_NEAR(animator->ClipTimeSeconds(), 0.15f, 1e-5f);
    // This pause is a static shared by all sprite animators in the process. It is taken back two
    // lines further on; left set, it would hold still every animator in the tests that follow.
    VexoScripts::vexoSpriteAnimator::set_g_Paused(true);
    animator->UpdateAnimation(0.1f);
    EXPECT_EQ(sprite->_spriteId, 1) << "held by the pause of all animators";
    VexoScripts::vexoSpriteAnimator::set_g_Paused(false);
    EXPECT_FALSE(VexoScripts::vexoSpriteAnimator::g_Paused());
    // The rate changes while the clip runs and the clock keeps its position of 1.5 frames. The
    // next 0.05 s at 20 frames a second add 1, giving 2.5, and frame 2 folds to frame 0 of the
    // two.
    animator->set_ClipFps(20);
    EXPECT_FLOAT_EQ(animator->ClipFps(), 20.0f);
    animator->UpdateAnimation(0.05f);
    EXPECT_EQ(sprite->_spriteId, 0) << "one frame on at twice the rate";
    animator->set_Paused(true);
    // Paused and playing are separate states: a paused animator still reports that it is playing,
    // it just does not advance. Code that waits for Playing to become false would wait through the
    // pause.
    EXPECT_TRUE(animator->Playing());
    animator->UpdateAnimation(0.05f);
    EXPECT_EQ(sprite->_spriteId, 0);
    animator->set_Paused(false);
    animator->Stop();
    // Frame numbers beyond the clip are folded by its length: 3 modulo 2 is frame 1. It works on a
    // stopped animator as well, so a script can use it to show a still.
    animator->SetFrame(3, false);
    EXPECT_EQ(sprite->_spriteId, 1) << "frame 3 folded into two frames";
    animator->PlayFromFrame(0);
    EXPECT_EQ(sprite->_spriteId, 0);
    EXPECT_TRUE(animator->IsPlaying(animator->DefaultClip()));

    animator->PlayFrom(Trellis::NewString("run"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Unable to find clip named 'run' in library"}));
    log.clear();

    // Without a sprite on its object the animator switches itself off.
    GameObject& bare = MakeInactive("bare", {});
    auto* alone = AddKitScript<VexoScripts::vexoSpriteAnimator>(bare, "vexoSpriteAnimator");
    // Awake is where the missing sprite is noticed, so the message and the switched-off state come
    // from this line. The animator stays on the object, disabled, and does not repeat the message
    // in later updates.
    bare.Activate();
    EXPECT_FALSE(alone->enabled());
    EXPECT_EQ(log, (std::vector<std::string>{"Sprite not found attached to vexoSpriteAnimator."}));
}

// While the game's time is stopped a sprite animator stands still, and the
// UI's animator goes on at the UI's frame time (10 frames a second here).
TEST_F(SpriteScriptFixture, TheUIsSpriteAnimatorRunsWhileTimeIsStopped)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);
    std::vector<VexoScripts::vexoBaseSprite*> sprites;
    // The UI's animator is added by its own class name but held as the plain animator it derives
    // from. Both get the same collection, library and clip, so the clock each one follows is the
    // only difference.
    for (const char* kind : {"vexoSpriteAnimator", "vexoUISpriteAnimator"})
    {
        GameObject& gameObject = MakeInactive(kind, {"MeshFilter", "MeshRenderer"});
        auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
        sprite->collection = collection;
        auto* animator = AddKitScript<VexoScripts::vexoSpriteAnimator>(gameObject, kind);
        animator->library = animation;
        animator->playAutomatically = true;
        gameObject.Activate();
        sprites.push_back(sprite);
    }
    // Two frames before time is stopped, as the clock's first two steps are start-up steps. Both
    // animators have started their clip by the time the comparison begins.
    for (int frame = 0; frame < 2; ++frame)
    {
        world.RunFrame(0.1);
        GetLateBehaviourManager().Update();
    }
    GetTimeManager().SetTimeScale(0.0f);
    // The UI's frame time is a static, so its old value is kept and put back below. That happens
    // before the checks, along with the time scale, so a failing expectation cannot leave either
    // changed for another test.
    const float savedUIDelta = VexoScripts::vexoUITime::_deltaTime;
    VexoScripts::vexoUITime::_deltaTime = 0.1f;
    std::vector<int> game, ui;
    for (int frame = 0; frame < 3; ++frame)
    {
        world.RunFrame(0.1);
        GetLateBehaviourManager().Update();
        game.push_back(sprites[0]->_spriteId);
        ui.push_back(sprites[1]->_spriteId);
    }
    VexoScripts::vexoUITime::_deltaTime = savedUIDelta;
    GetTimeManager().SetTimeScale(1.0f);
    // At time scale 0 the game animator advances by nothing, so its three readings agree. The UI's
    // gets 0.1 s from its own frame time, which is one clip frame at this rate, so its sprite
    // changes with each step.
    EXPECT_EQ(game[0], game[2]);
    EXPECT_EQ(game[1], game[2]);
    EXPECT_NE(ui[0], ui[1]);
    EXPECT_NE(ui[1], ui[2]);
    EXPECT_TRUE(log.empty()) << log.front();
}

// A text mesh reads its settings from its one stored record and its font
// from the font component; a new text commits in the late update.
TEST_F(SpriteScriptFixture, ATextMeshDrawsItsStoredTextAndCommitsChangesInTheLateUpdate)
{
    GameObject& gameObject = MakeInactive("label", {"MeshFilter", "MeshRenderer"});
    auto* textMesh = Label(gameObject, "ab");

    std::vector<Vector3f> v = MeshVertices(gameObject);
    // Twelve vertices for the two letters "ab": the mesh holds the three characters the record
    // allows. The assertion is fatal since the checks below index up to vertex 8.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[4].x, 0.5f) << "the second glyph one advance on";
    EXPECT_FLOAT_EQ(v[8].x, 0.0f) << "the spare slot collapsed";

    // Setting the text marks the mesh as changed and queues it; several changes before the late
    // update therefore cost one rebuild. A script that needs the new size at once has to commit
    // explicitly.
    textMesh->set_text(Trellis::NewString("abc"));
    EXPECT_FLOAT_EQ(MeshVertices(gameObject)[8].x, 0.0f) << "nothing drawn before the commit";
    GetLateBehaviourManager().Update();
    // Vertex 8 is the first of the third quad. Two advances of 0.5 put it at x = 1.0, where it was
    // collapsed to 0 before. The vertex count has not changed.
    EXPECT_FLOAT_EQ(MeshVertices(gameObject)[8].x, 1.0f);
    EXPECT_EQ(textMesh->NumDrawnCharacters(), 3);
    EXPECT_EQ(Trellis::StringToUTF8(textMesh->text()), "abc");
    EXPECT_TRUE(log.empty()) << log.front();
}

// The first queued text mesh makes the hidden update manager, whose own
// late update commits the queue.
TEST_F(SpriteScriptFixture, TheUpdateManagerIsMadeHiddenOnTheFirstQueueingAndCommitsLate)
{
    GameObject& gameObject = MakeInactive("label", {"MeshFilter", "MeshRenderer"});
    auto* textMesh = Label(gameObject, "a");

    // The assignment itself creates the manager, so nothing has to be placed in a scene for text
    // to update. The instance is read from the static right after it.
    textMesh->set_text(Trellis::NewString("ab"));
    VexoScripts::vexoUpdateManager* manager = VexoScripts::vexoUpdateManager::inst;
    ASSERT_NE(manager, nullptr);
    auto* native = static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(manager));
    GameObject& holder = native->GetGameObject();
    // The manager's object was made by the kit and not by the fixture, so it is recorded in case
    // an assertion below ends the test before the explicit destroy.
    objects.push_back(holder.GetInstanceID());
    EXPECT_EQ(std::string(holder.GetName()), "@vexoUpdateManager");
    EXPECT_EQ(holder.GetHideFlags() & (Object::kHideInHierarchy | Object::kHideInInspector),
              Object::kHideInHierarchy | Object::kHideInInspector);
    EXPECT_EQ(VexoScripts::vexoUpdateManager::Instance(), manager) << "one manager";
    // One text mesh is waiting. Calling LateUpdate directly empties the queue and draws the second
    // letter, which shows that the commit comes from this component and not from some other late
    // step.
    EXPECT_EQ(VexoKit::vexoUpdateManager::QueuedCount(), 1u);
    manager->LateUpdate();
    EXPECT_EQ(VexoKit::vexoUpdateManager::QueuedCount(), 0u);
    EXPECT_EQ(textMesh->NumDrawnCharacters(), 2);
    // Destroying the object has to clear the static as well. Otherwise the next queued text mesh
    // would take a manager that no longer exists and would never be committed.
    DestroyObjectWithChecks(&holder, true);
    EXPECT_EQ(VexoScripts::vexoUpdateManager::inst, nullptr);
    EXPECT_TRUE(log.empty()) << log.front();
}

// A manager already in the scenes is the one used: no second one is made.
TEST_F(SpriteScriptFixture, TheUpdateManagerInTheScenesIsFoundBeforeOneIsMade)
{
    // The hidden manager an earlier text mesh made.
    if (VexoScripts::vexoUpdateManager* earlier = VexoScripts::vexoUpdateManager::inst)
        DestroyObjectWithChecks(&static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(earlier))->GetGameObject(), true);
    ASSERT_EQ(VexoScripts::vexoUpdateManager::inst, nullptr);
    GameObject& holder = MakeInactive("managers", {});
    auto* placed = AddKitScript<VexoScripts::vexoUpdateManager>(holder, "vexoUpdateManager");
    holder.Activate();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(VexoScripts::vexoUpdateManager::inst, placed) << "woken, it is the manager";
    // The static is cleared while the component lives on, which is the state in which Instance has
    // to search. It must find the placed component and store it again, not make a second object
    // beside it.
    VexoScripts::vexoUpdateManager::inst = nullptr;
    EXPECT_EQ(VexoScripts::vexoUpdateManager::Instance(), placed);
    EXPECT_EQ(VexoScripts::vexoUpdateManager::inst, placed);
    DestroyObjectWithChecks(&holder, true);
    EXPECT_EQ(VexoScripts::vexoUpdateManager::inst, nullptr);
}

// The camera component drives the engine camera of its object with the
// projection of its stored settings, on each pre-cull.
TEST_F(SpriteScriptFixture, ThePixelCameraComponentSetsItsEngineCamerasProjection)
{
    GameObject& gameObject = MakeInactive("camera", {"Camera"});
    auto* camera = KitCamera(gameObject);
    EXPECT_EQ(camera->TargetResolution(), Vector2(float(gameObject.QueryComponent<Camera>()->GetPixelRect().width),
                                                  float(gameObject.QueryComponent<Camera>()->GetPixelRect().height)));
    const Matrix4x4f& projection = gameObject.QueryComponent<Camera>()->GetProjectionMatrix();
    // An orthographic projection over the screen's extents in world units.
    const Rect extents = camera->ScreenExtents();
    // Fatal, because the width is a divisor below. The projection's first diagonal element is 2 /
    // width and the second 2 / height, as an orthographic matrix maps the visible width onto -1 to
    // 1.
    ASSERT_GT(extents.width(), 0.0f);
    EXPECT_NEAR(projection.Get(0, 0), 2.0f / extents.width(), 1e-5f);
    EXPECT_NEAR(projection.Get(1, 1), 2.0f / extents.height(), 1e-5f);
    // With no stored overrides, the default one fits the native 160 x 104
    // pixels into the screen, 16 pixels a unit.
    const Vector2 screen = camera->TargetResolution();
    // The smaller of the two ratios makes the native area fit in both directions; the other
    // direction shows more than the native size. For example a 640 by 416 screen gives a scale of
    // 4 in both and extents of exactly 10 by 6.5 units.
    const float scale = std::min(screen.x / 160.0f, screen.y / 104.0f);
    EXPECT_NEAR(extents.width(), screen.x / scale / 16.0f, 1e-3f);
    EXPECT_NEAR(extents.height(), screen.y / scale / 16.0f, 1e-3f);
    // Its engine camera destroyed under it, the kit camera reads a camera
    // of no size, and what asks it for a size keeps going.
    DestroyObjectWithChecks(gameObject.QueryComponent<Camera>(), true);
    // Run again with the engine camera gone, it must neither crash nor keep the old size: the
    // target resolution becomes (0, 0). The text mesh made next divides by sizes taken from this
    // camera, so its pixel-perfect step is run to see that it copes.
    camera->OnPreCull();
    EXPECT_EQ(camera->TargetResolution(), Vector2(0, 0));
    GameObject& label = MakeInactive("label", {"MeshFilter", "MeshRenderer"});
    auto* textMesh = Label(label, "a");
    textMesh->MakePixelPerfect();
    textMesh->Commit();
    // Destroyed, it leaves the kit's cameras.
    DestroyObjectWithChecks(&gameObject, true);
    // Both the single instance and the list must forget the destroyed camera. A stale entry would
    // be handed to the next sprite or anchor that looks for a camera.
    EXPECT_EQ(VexoKit::vexoCamera::Instance(), nullptr);
    EXPECT_TRUE(VexoKit::vexoCamera::AllCameras().empty());
    EXPECT_TRUE(log.empty()) << log.front();
}

// The kit camera's members by name: its root, overrides, zoom, sizes and
// the size record a collection is built at.
TEST_F(SpriteScriptFixture, TheKitCameraAnswersItsMembers)
{
    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    std::vector<std::string> own;
    for (Trellis::ScriptMethod* method : Trellis::FindClass(image, "", "vexoCamera")->GetMethods())
        own.push_back(method->GetName());
    // Names are looked for and not compared as a whole list, so more members may be added freely.
    // A missing one is reported by its name, since a script calling it would fail at run time.
    for (const char* name :
         {"get_CameraSettings", "get_SettingsRoot", "get_InheritConfig", "set_InheritConfig", "get_VelkoCamera", "get_ScreenCamera",
          "get_CurrentResolutionOverride", "get_Instance", "get_ScreenExtents", "get_NativeScreenExtents", "get_TargetResolution",
          "get_NativeResolution", "get_ScreenOffset", "get_resolution", "get_ScreenResolution", "get_ScaledResolution", "get_ZoomFactor",
          "set_ZoomFactor", "get_zoomScale", "set_zoomScale", "CameraForLayer", "GetSizeAtDistance", "UpdateCameraMatrix",
          "GetProjectionMatrixForOverride", "GetScaleForOverride", "GetOffsetForOverride", "OrthoOffCenter", "GetScreenPixelDimensions",
          "Upgrade"})
        EXPECT_NE(std::find(own.begin(), own.end(), name), own.end()) << name;

    GameObject& gameObject = MakeInactive("camera", {"Camera"});
    auto* camera = KitCamera(gameObject);
    EXPECT_EQ(VexoScripts::vexoCamera::Instance(), camera);
    // This camera does not inherit settings from another one, so it is its own root. Its screen
    // camera is likewise its own engine camera, as no separate one has been set.
    EXPECT_EQ(camera->SettingsRoot(), camera);
    EXPECT_EQ(camera->VelkoCamera(), ScriptingWrapperFor(gameObject.QueryComponent<Camera>()));
    EXPECT_EQ(camera->ScreenCamera(), camera->VelkoCamera());
    EXPECT_EQ(VexoScripts::vexoCamera::CameraForLayer(0), camera);
    EXPECT_EQ(camera->NativeResolution(), Vector2(160, 104));
    // Without a stored list the default override answers, as a record.
    VexoScripts::vexoCameraResolutionOverride* current = camera->CurrentResolutionOverride();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Trellis::StringToUTF8(current->name), "Override");
    EXPECT_EQ(current->matchBy, 2);
    EXPECT_EQ(current->autoScaleMode, 3);
    // The default override fits any size, shown here with a 1 by 1 screen. So a camera without a
    // stored list has an override at every resolution.
    EXPECT_TRUE(current->Match(1, 1));
    // A stored list answers with its own record.
    auto* exact = Trellis::New<VexoScripts::vexoCameraResolutionOverride>();
    const Vector2 screen = camera->GetScreenPixelDimensions();
    // The record is given the size of the present screen so that it is certain to match, whatever
    // resolution the test runs at.
    exact->width = int32_t(screen.x);
    exact->height = int32_t(screen.y);
    camera->resolutionOverride = static_cast<Trellis::ScriptArrayOf<VexoScripts::vexoCameraResolutionOverride*>*>(
        Trellis::NewArray(Trellis::ClassOf<VexoScripts::vexoCameraResolutionOverride>(), 1));
    camera->resolutionOverride->At(0) = exact;
    // The list was put in place after the camera had woken, so the camera is bound to its stored
    // fields again before it is asked. The answer must be the very record from the list, which a
    // script can then edit.
    camera->Bind();
    EXPECT_EQ(camera->CurrentResolutionOverride(), exact);
    VelkoEngine::Rect extents, native;
    // The two rectangles are outputs, filled with the visible and the native extents. The first
    // matrix element must again be 2 over the visible width, so the matrix and the extents belong
    // to the same calculation.
    const VelkoEngine::Matrix4x4 m = camera->GetProjectionMatrixForOverride(nullptr, exact, screen.x, screen.y, true, extents, native);
    EXPECT_NEAR(m(0, 0), 2.0f / extents.width(), 1e-5f);
    // With no override at all the scale is 1 in both directions, so callers can pass null without
    // a special case. The offset of a record that matches the screen exactly is zero.
    EXPECT_EQ(camera->GetScaleForOverride(nullptr, nullptr, screen.x, screen.y), Vector2(1, 1));
    EXPECT_EQ(camera->GetOffsetForOverride(nullptr, exact, Vector2(1, 1), screen.x, screen.y), Vector2(0, 0));
    // An old record with no size matches everything once upgraded.
    auto* old = Trellis::New<VexoScripts::vexoCameraResolutionOverride>();
    old->Upgrade(0);
    // An upgrade from version 0 with no width or height set turns to the same matching kind as the
    // default override answered above, where it is shown to match a screen of any size.
    EXPECT_EQ(old->matchBy, 2);

    // Scale and factor are reciprocals of one stored value: a scale of 2 stores the factor 0.5.
    // Both readings are checked along with the field itself, so the setter cannot update one and
    // leave the other behind.
    camera->set_zoomScale(2.0f);
    EXPECT_FLOAT_EQ(camera->ZoomFactor(), 0.5f);
    EXPECT_FLOAT_EQ(camera->zoomFactor, 0.5f);
    EXPECT_FLOAT_EQ(camera->zoomScale(), 2.0f);
    // Zero is raised to 0.01. This keeps the reciprocal finite, so zoomScale can be at most 100
    // and later divisions by the factor stay defined.
    camera->set_ZoomFactor(0.0f);
    EXPECT_FLOAT_EQ(camera->ZoomFactor(), 0.01f);

    VexoScripts::vexoSpriteCollectionSize* size = VexoScripts::vexoSpriteCollectionSize::ForVexoCamera(camera);
    EXPECT_EQ(size->type, int32_t(VexoKit::vexoSpriteCollectionSize::Type::PixelsPerMeter));
    EXPECT_FLOAT_EQ(size->pixelsPerMeter, 16.0f);
    // For an orthographic camera a pixel is the same size at any distance, so asking at 3 units
    // still gives 1 / 16 of a unit. The collection size made from the camera carries the same 16
    // pixels a unit.
    EXPECT_FLOAT_EQ(camera->GetSizeAtDistance(3.0f), 1.0f / 16.0f);
    EXPECT_TRUE(log.empty()) << log.front();
}

// An old camera's upgrade writes its settings back where scripts read them.
TEST_F(SpriteScriptFixture, AnOldKitCamerasUpgradeIsStored)
{
    GameObject& gameObject = MakeInactive("old camera", {"Camera"});
    auto* camera = AddKitScript<VexoScripts::vexoCamera>(gameObject, "vexoCamera");
    // The component has neither a version nor settings when it wakes. Waking must create the
    // settings record, because scripts read it directly and would otherwise find null.
    gameObject.Activate();
    EXPECT_EQ(camera->version, 1);
    ASSERT_NE(camera->CameraSettings(), nullptr);
    EXPECT_FLOAT_EQ(camera->CameraSettings()->orthographicPixelsPerMeter, 1.0f);
    EXPECT_EQ(camera->CameraSettings()->orthographicOrigin, 0);
    EXPECT_EQ(gameObject.QueryComponent<Camera>()->GetHideFlags(), 3);
    // One message with the object's name and the version found. The version has been written as 1
    // by now, so a second wake of the stored data would not convert it again.
    EXPECT_EQ(log, (std::vector<std::string>{"info: vexoCamera 'old camera' - Upgraded from version 0"}));
}

// The sprite keeps the object's 2D colliders in step with what it shows;
// woken again on an object that holds them, it takes them, adding none.
TEST_F(SpriteScriptFixture, ASpriteAddsAndReusesItsObjectsTwoDimensionalColliders)
{
    VexoScripts::vexoSpriteCollectionData* collection = ShapesCollection();
    // Counts the components of a kind on an object. The second argument is a null pointer used for
    // its type alone: decltype turns it into the target of the cast, so one lambda serves boxes
    // and polygons. Derived kinds would be counted too.
    auto countOf = [](GameObject& gameObject, auto* kind)
    {
        int n = 0;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            n += dynamic_cast<decltype(kind)>(&gameObject.GetComponentAtIndex(i)) != nullptr ? 1 : 0;
        return n;
    };
    GameObject& gameObject = MakeInactive("crate", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    sprite->collection = collection;
    // Mirrored in x. The box centre (1, 1) moves to (-1, 1), while the size stays the positive (2,
    // 1): the offset takes the sign of the scale and the size its magnitude.
    sprite->_scale = Vector3(-1, 1, 1);
    gameObject.Activate();
    BoxCollider2D* box = gameObject.QueryComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector2f(2, 1));
    EXPECT_EQ(box->GetOffset(), Vector2f(-1, 1));
    sprite->set_spriteId(1);
    // A sprite that needs other shapes switches its box off and keeps it. That is why the pointer
    // taken above is still good here and why the same box can be switched on again later.
    EXPECT_FALSE(box->GetEnabled());
    ASSERT_EQ(countOf(gameObject, static_cast<PolygonCollider2D*>(nullptr)), 2);
    // Point 1 of the outline is (2, 0) in the definition and (-2, 0) after the mirrored scale, so
    // the scale is applied to the path itself.
    EXPECT_EQ(gameObject.QueryComponent<PolygonCollider2D>()->GetPaths()[0][1], Vector2f(-2, 0));

    // A second sprite on the same object (as a reloaded scene's) takes the
    // object's polygons and box instead of adding more.
    gameObject.Deactivate(kNormalDeactivate);
    auto* again = AddKitScript<VexoScripts::vexoSprite>(gameObject, "vexoSprite");
    again->collection = collection;
    again->_spriteId = 1;
    gameObject.Activate();
    // The second sprite needs two outlines and finds two polygons, so the count stays at 2. Adding
    // its own would double the colliders each time a saved scene is loaded.
    EXPECT_EQ(countOf(gameObject, static_cast<PolygonCollider2D*>(nullptr)), 2);
    again->set_spriteId(0);
    EXPECT_EQ(countOf(gameObject, static_cast<BoxCollider2D*>(nullptr)), 1);
    // Going back to id 0 re-enables the one box both sprites found on the object. The pointer from
    // the start of the test is still valid, which shows that it was neither replaced nor
    // destroyed.
    EXPECT_TRUE(box->GetEnabled());
    EXPECT_TRUE(log.empty()) << log.front();
}

// The stored collider fields name the components the sprite keeps: they
// follow what it adds, and a woken sprite uses the ones they name.
TEST_F(SpriteScriptFixture, ASpritesStoredColliderFieldsNameTheComponentsItKeeps)
{
    VexoScripts::vexoSpriteCollectionData* collection = ShapesCollection();
    // Reads the engine objects behind a stored list. The backing array can be longer than the
    // list, so the loop stops at the list's own count. A null list gives an empty vector, and
    // order is kept, since the order decides which collider takes which outline.
    auto listed = [](Trellis::ScriptListOf<VelkoEngine::PolygonCollider2D*>* list)
    {
        std::vector<Object*> objects;
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            objects.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(
                static_cast<Trellis::ScriptArrayOf<VelkoEngine::PolygonCollider2D*>*>(list->_items)->Data()[i])));
        return objects;
    };
    GameObject& crate = MakeInactive("crate", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoSprite>(crate, "vexoSprite");
    sprite->collection = collection;
    crate.Activate();
    ASSERT_NE(sprite->boxCollider2D, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(sprite->boxCollider2D), crate.QueryComponent<BoxCollider2D>());
    EXPECT_EQ(listed(sprite->polygonCollider2D), std::vector<Object*>());
    // The collection asks for 2D physics, so the field for the 3D box stays null. The 2D and 3D
    // fields are separate, and a sprite fills those of its definition's physics kind.
    EXPECT_EQ(sprite->boxCollider, nullptr);
    sprite->set_spriteId(1);
    std::vector<Object*> polygons;
    for (int i = 0; i < crate.GetComponentCount(); ++i)
        if (auto* polygon = dynamic_cast<PolygonCollider2D*>(&crate.GetComponentAtIndex(i)))
            polygons.push_back(polygon);
    ASSERT_EQ(polygons.size(), 2u);
    // The polygons are gathered in component order, which is the order they were added, and the
    // stored list must give the same objects in the same order. If it did not, a reloaded sprite
    // would assign its outlines to other colliders.
    EXPECT_EQ(listed(sprite->polygonCollider2D), polygons);

    // Three polygons on the object; the stored list names the third and the
    // first, which serve the outlines; the second is left alone.
    GameObject& stored = MakeInactive("stored", {"MeshFilter", "MeshRenderer", "PolygonCollider2D", "PolygonCollider2D", "PolygonCollider2D"});
    std::vector<PolygonCollider2D*> own;
    for (int i = 0; i < stored.GetComponentCount(); ++i)
        if (auto* polygon = dynamic_cast<PolygonCollider2D*>(&stored.GetComponentAtIndex(i)))
            own.push_back(polygon);
    ASSERT_EQ(own.size(), 3u);
    // The middle polygon is switched off as a marker. A sprite that took colliders by position on
    // the object, and not by its stored list, would enable it for the second outline.
    own[1]->SetEnabled(false);
    auto* woken = AddKitScript<VexoScripts::vexoSprite>(stored, "vexoSprite");
    woken->collection = collection;
    woken->_spriteId = 1;
    woken->polygonCollider2D = VexoScripts::ScriptListOfValues<VelkoEngine::PolygonCollider2D*>(
        {static_cast<VelkoEngine::PolygonCollider2D*>(ScriptingWrapperFor(own[2])),
         static_cast<VelkoEngine::PolygonCollider2D*>(ScriptingWrapperFor(own[0]))});
    stored.Activate();
    // The list still names the third and then the first polygon after waking: nothing was added,
    // dropped or sorted. The first outline therefore goes to the third polygon, whose point 1 is
    // (2, 0) at scale 1.
    EXPECT_EQ(listed(woken->polygonCollider2D), (std::vector<Object*>{own[2], own[0]}));
    EXPECT_EQ(own[2]->GetPaths()[0][1], Vector2f(2, 0));
    EXPECT_TRUE(own[0]->GetEnabled());
    EXPECT_FALSE(own[1]->GetEnabled()) << "not the sprite's";
    EXPECT_TRUE(log.empty()) << log.front();
}

// The older pixel-perfect helper measures the camera of its object: a
// constant scale for an orthographic one, one per unit of distance for a
// perspective one; the first one asked for is set up and kept.
TEST_F(SpriteScriptFixture, ThePixelPerfectHelperMeasuresItsObjectsCamera)
{
    // The instance is a static that may still name a helper from elsewhere in the process. It
    // starts from null so that the one made here becomes the instance when it wakes.
    VexoScripts::vexoPixelPerfectHelper::_inst = nullptr;
    GameObject& cameraObject = MakeInactive("helper camera", {"Camera"});
    auto* camera = cameraObject.QueryComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    cameraObject.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    auto* helper = AddKitScript<VexoScripts::vexoPixelPerfectHelper>(cameraObject, "vexoPixelPerfectHelper");
    ASSERT_NE(helper, nullptr);
    helper->targetResolutionHeight = 320; // twice the collections' pixels
    cameraObject.Activate();
    EXPECT_EQ(VexoScripts::vexoPixelPerfectHelper::_inst, helper);
    // The helper's camera field is filled from its own object during set-up. Nothing in the test
    // assigned it, and the measurements below depend on it.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(helper->cam), camera);
    EXPECT_TRUE(helper->CameraIsOrtho());
    EXPECT_FLOAT_EQ(helper->scaleK, 10.0f);
    EXPECT_FLOAT_EQ(helper->scaleD, 0.0f);

    camera->SetOrthographic(false);
    camera->SetFieldOfView(90);
    // Clearing the static makes the next inst() search the scenes and measure again. Without it
    // the helper would be answered as it is, with the numbers of the orthographic camera.
    VexoScripts::vexoPixelPerfectHelper::_inst = nullptr;
    EXPECT_EQ(VexoScripts::vexoPixelPerfectHelper::inst(), helper) << "found in the scenes and set up again";
    EXPECT_FALSE(helper->CameraIsOrtho());
    // The camera stands at z = -10, so a scale of 2 for each unit of distance comes to 2 * 10 = 20
    // for the part that is constant at the object's plane. In the orthographic case above the
    // distance part was 0.
    EXPECT_NEAR(helper->scaleD, 2.0f, 1e-5f);
    EXPECT_NEAR(helper->scaleK, 20.0f, 1e-4f);
    // At a field of view of 90 degrees the half height equals the distance, as the tangent of 45
    // degrees is 1: 10 units away gives 10. The distance is passed negative and the result is
    // still positive.
    EXPECT_NEAR(VexoScripts::vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(90, -10), 10.0f, 1e-4f);
    // The helper is destroyed in TearDown, so the static is cleared here and does not go on naming
    // a component that has gone.
    VexoScripts::vexoPixelPerfectHelper::_inst = nullptr;
}

// The older sprite relays its animator's frame events and completion to its
// own callbacks while it is enabled, the clip named by its id.
TEST_F(SpriteScriptFixture, ALegacyAnimatedSpriteRelaysEventsAndCompletionWhileEnabled)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);
    vexoSpriteAnimationClip* clip = animation->Data()->clips[0].get();
    clip->wrapMode = vexoSpriteAnimationClip::WrapMode::Once;
    // The marking is made twice, once in the model the animator plays from and once in the stored
    // record the delegate receives. The model was built before this point, so changing the record
    // alone would not trigger the event.
    clip->GetFrame(1)->triggerEvent = true;
    animation->clips->At(0)->frames->At(1)->triggerEvent = true;
    GameObject& gameObject = MakeInactive("old hopper", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoAnimatedSprite>(gameObject, "vexoAnimatedSprite");
    sprite->collection = collection;
    sprite->anim = animation;
    gameObject.Activate();
    // A static local can be used in a lambda without being captured, which the delegate needs
    // since it takes a plain function. It is pointed at this run's vector and set back to null at
    // the end.
    static std::vector<std::string>* s_Relayed = nullptr;
    std::vector<std::string> relayed;
    s_Relayed = &relayed;
    sprite->animationCompleteDelegate = VexoScripts::vexoAnimatedSprite::AnimationCompleteDelegate::New(
        [](Trellis::ScriptObject*, VexoScripts::vexoAnimatedSprite*, int32_t clipId)
        { s_Relayed->push_back("completed " + std::to_string(clipId)); },
        nullptr);
    sprite->animationEventDelegate = VexoScripts::vexoAnimatedSprite::AnimationEventDelegate::New(
        [](Trellis::ScriptObject*, VexoScripts::vexoAnimatedSprite*, VexoScripts::vexoSpriteAnimationClip* played,
           VexoScripts::vexoSpriteAnimationFrame* frame, int32_t frameNum)
        {
            s_Relayed->push_back(Trellis::StringToUTF8(played->name) + " event " + std::to_string(frameNum) +
                                 (frame->triggerEvent ? " marked" : ""));
        },
        nullptr);

    sprite->Play();
    // One long step: 0.25 s at 10 frames a second is clock 2.5. It passes frame 1, which is
    // marked, and then the end of the two-frame clip, so the event has to come before the
    // completion. The completion names the clip by its id, 0.
    sprite->UpdateAnimation(0.25f);
    EXPECT_EQ(relayed, (std::vector<std::string>{"hop event 1 marked", "completed 0"}));
    EXPECT_FALSE(sprite->Playing());

    relayed.clear();
    // Switching the object off disables the component, and with it the relaying. The same two
    // calls as before are then made by hand; the animation may still move, but the script's
    // delegates must hear nothing.
    gameObject.Deactivate(kNormalDeactivate);
    sprite->Play();
    sprite->UpdateAnimation(0.25f);
    EXPECT_TRUE(relayed.empty()) << "disabled, it relays nothing";
    s_Relayed = nullptr;
    EXPECT_TRUE(log.empty()) << log.front();
}

// Scripts that hold only the game object (the game's) set an animator's
// callbacks by the animator's object: each frame event and the
// clip's end reach them with the clip's name, until they clear them; an
// object without an animator answers false.
TEST_F(SpriteScriptFixture, ScriptsHoldingOnlyTheObjectSetAnAnimatorsCallbacks)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);
    // The flags are set on the model alone here, because these callbacks receive the clip's name
    // and the frame number and do not look at the stored frame record.
    vexoSpriteAnimationClip* clip = animation->Data()->clips[0].get();
    clip->wrapMode = vexoSpriteAnimationClip::WrapMode::Once;
    clip->GetFrame(1)->triggerEvent = true;
    GameObject& gameObject = MakeInactive("hopper", {"MeshFilter", "MeshRenderer"});
    auto [sprite, animator] = SpriteWithAnimator(gameObject, collection);
    animator->library = animation;
    gameObject.Activate();
    // The functions take the script wrapper of the object and find the animator from it, so the
    // caller needs no reference to a kit type.
    auto* object = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&gameObject));
    std::vector<std::string> heard;
    // A plain function with a user pointer, which is handed back on each call. The pointer is not
    // looked at by the animator; the vector it names has to outlive the callback or the callback
    // has to be cleared, as happens below.
    EXPECT_TRUE(VexoScripts::SetSpriteClipCompleted(
        object, [](void* user, const char* name) { static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + " ended"); },
        &heard));
    EXPECT_TRUE(VexoScripts::SetSpriteClipFrameEvent(
        object,
        [](void* user, const char* name, int frame)
        { static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + " event " + std::to_string(frame)); },
        &heard));
    animator->Play(Trellis::NewString("hop"));
    // Again 2.5 clip frames in one step, so both callbacks fire within this call: first the event
    // on frame 1, then the end of the clip that plays once.
    animator->UpdateAnimation(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"hop event 1", "hop ended"}));

    heard.clear();
    // A null function removes the callback and still answers true, because the result tells
    // whether an animator was found and not whether something was set.
    EXPECT_TRUE(VexoScripts::SetSpriteClipCompleted(object, nullptr, nullptr));
    EXPECT_TRUE(VexoScripts::SetSpriteClipFrameEvent(object, nullptr, nullptr));
    animator->Play(Trellis::NewString("hop"));
    animator->UpdateAnimation(0.25f);
    EXPECT_TRUE(heard.empty()) << "cleared";
    GameObject& bare = MakeInactive("bare", {});
    EXPECT_FALSE(VexoScripts::SetSpriteClipCompleted(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&bare)), nullptr, nullptr));
    EXPECT_TRUE(log.empty()) << log.front();
}

// The older animated sprite makes an animator from its own settings when
// its object has none, and uses one already there unchanged.
TEST_F(SpriteScriptFixture, ALegacyAnimatedSpriteForwardsToAnAnimatorItMakesOrFinds)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);
    GameObject& gameObject = MakeInactive("old hopper", {"MeshFilter", "MeshRenderer"});
    auto* sprite = AddKitScript<VexoScripts::vexoAnimatedSprite>(gameObject, "vexoAnimatedSprite");
    sprite->collection = collection;
    sprite->anim = animation;
    sprite->playAutomatically = true;
    gameObject.Activate();
    // Waking made this animator and gave it the sprite's own library and auto-play flag. From then
    // on the sprite forwards to it, so the two must not be given different clips by hand.
    VexoScripts::vexoSpriteAnimator* animator = sprite->_animator;
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->library, animation);
    EXPECT_TRUE(animator->playAutomatically);
    std::vector<int> shown;
    for (int frame = 0; frame < 5; ++frame)
    {
        world.RunFrame(0.1);
        GetLateBehaviourManager().Update();
        shown.push_back(sprite->_spriteId);
    }
    EXPECT_NE(shown[3], shown[4]);
    EXPECT_TRUE(sprite->Playing());
    // Called on the sprite, checked on the animator: the state lives in one place, and the
    // sprite's own Playing merely reads it.
    sprite->StopAndResetFrame();
    EXPECT_FALSE(animator->Playing());

    GameObject& other = MakeInactive("other hopper", {"MeshFilter", "MeshRenderer"});
    auto* own = AddKitScript<VexoScripts::vexoSpriteAnimator>(other, "vexoSpriteAnimator");
    // An id that the sprite would not set by itself, on an animator without a library. If the
    // sprite wrote its settings into an animator it found, both values would change and the checks
    // below would fail.
    own->defaultClipId = 7;
    auto* second = AddKitScript<VexoScripts::vexoAnimatedSprite>(other, "vexoAnimatedSprite");
    second->collection = collection;
    second->anim = animation;
    other.Activate();
    EXPECT_EQ(second->Animator(), own);
    EXPECT_EQ(own->library, nullptr) << "an animator found is used as it stands";
    EXPECT_EQ(own->defaultClipId, 7);
    EXPECT_TRUE(log.empty()) << log.front();
}

// Scripts hand the animator and the legacy sprite the library's stored
// clips and get them back: lookups, the default and current clip, the clip
// forms of playing and the frame's sprite set through the animator; a clip
// that is not the library's plays as no clip.
TEST_F(SpriteScriptFixture, AnAnimatorsClipMembersTakeAndAnswerTheLibrarysStoredClips)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    VexoScripts::vexoSpriteAnimation* animation = HopLibrary(collection);
    VexoScripts::vexoSpriteAnimationClip* hop = animation->clips->At(0);
    GameObject& gameObject = MakeInactive("hopper", {"MeshFilter", "MeshRenderer"});
    auto [sprite, animator] = SpriteWithAnimator(gameObject, collection);
    animator->library = animation;
    gameObject.Activate();

    EXPECT_EQ(animator->ClipRecordByName(Trellis::NewString("hop")), hop);
    EXPECT_EQ(animator->ClipRecordById(0), hop);
    // The library has one clip, so 1 is just past the end and gives null. No message is logged for
    // it, as opposed to the verbose lookup by name a few lines further down.
    EXPECT_EQ(animator->ClipRecordById(1), nullptr);
    EXPECT_EQ(animator->DefaultClipRecord(), hop);
    EXPECT_EQ(animator->CurrentClipRecord(), nullptr);
    EXPECT_EQ(animator->ClipRecordByNameVerbose(Trellis::NewString("run")), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"Unable to find clip 'run' in library"});
    log.clear();

    // Clips are handed over as the library's stored records, and the record that comes back as
    // current is the same object. Scripts can therefore compare clips by reference.
    animator->PlayFromFrame(hop, 1);
    EXPECT_EQ(animator->CurrentClipRecord(), hop);
    EXPECT_TRUE(animator->IsPlaying(hop));
    EXPECT_EQ(sprite->_spriteId, 1);
    // PlayFrom does not restart a clip that is already running, so the time 0 is ignored and frame
    // 1 stays. Play, on the next call, does start it again.
    animator->PlayFrom(hop, 0.0f);
    EXPECT_EQ(sprite->_spriteId, 1) << "the running clip goes on";
    // The third argument overrides the clip's rate for this run, and the start time is converted
    // with it: 0.25 * 20 = 5, and 5 modulo 2 is frame 1. With the clip's own rate it would be
    // clock 2.5 and frame 0.
    animator->Play(hop, 0.25f, 20.0f);
    EXPECT_FLOAT_EQ(animator->ClipFps(), 20.0f);
    EXPECT_EQ(sprite->_spriteId, 1) << "clock 5: frame 5 mod 2";
    animator->SetSprite(collection, 0);
    EXPECT_EQ(sprite->_spriteId, 0);

    auto* stranger = Trellis::New<VexoScripts::vexoSpriteAnimationClip>();
    // The copy has the same name, frames and rate and still is not the library's clip. Clips are
    // recognised by identity, so playing the copy is treated as playing a null clip: it is
    // reported and the running clip stops.
    stranger->CopyFrom(hop);
    EXPECT_FALSE(animator->IsPlaying(stranger));
    animator->Play(stranger);
    EXPECT_FALSE(animator->Playing());
    EXPECT_EQ(log, std::vector<std::string>{"Calling clip.Play() with a null clip"});
    log.clear();

    // The legacy sprite forwards the same members.
    GameObject& old = MakeInactive("old hopper", {"MeshFilter", "MeshRenderer"});
    auto* legacy = AddKitScript<VexoScripts::vexoAnimatedSprite>(old, "vexoAnimatedSprite");
    legacy->collection = collection;
    legacy->anim = animation;
    old.Activate();
    EXPECT_EQ(legacy->Library(), animation);
    // The number is written through to the animator and not checked there, as the library holds no
    // clip 3. It is put back to 0 before anything is played.
    legacy->set_DefaultClipId(3);
    EXPECT_EQ(legacy->Animator()->defaultClipId, 3);
    legacy->set_DefaultClipId(0);
    EXPECT_EQ(legacy->DefaultClipId(), 0);
    EXPECT_EQ(legacy->GetClipByName(Trellis::NewString("hop")), hop);
    legacy->Play(hop, 0.15f);
    EXPECT_EQ(legacy->CurrentClip(), hop);
    EXPECT_TRUE(legacy->IsPlaying(hop));
    EXPECT_EQ(legacy->_spriteId, 1) << "clock 1.5";
    // Play by name restarts at the given time: 0.05 * 10 = 0.5 is frame 0, although the clip was
    // running at frame 1 just before. The record form above works out the same way, with 1.5
    // giving frame 1.
    legacy->Play(Trellis::NewString("hop"), 0.05f);
    EXPECT_EQ(legacy->_spriteId, 0) << "clock 0.5";
    legacy->Play(hop, 0.1f, 5.0f);
    EXPECT_FLOAT_EQ(legacy->ClipFps(), 5.0f);
    legacy->set_Library(nullptr);
    EXPECT_EQ(legacy->Library(), nullptr);
    EXPECT_TRUE(log.empty()) << log.front();

    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    // Pairs of name and parameter count, because that is how a script call is resolved. "Play" is
    // listed with both 2 and 3 parameters for the older sprite, so both overloads have to be
    // registered.
    const std::pair<const char*, std::vector<std::pair<const char*, int>>> members[] = {
        {"vexoSpriteAnimator",
         {{"get_DefaultClip", 0}, {"get_CurrentClip", 0}, {"GetClipById", 1}, {"GetClipByName", 1}, {"GetClipByNameVerbose", 1},
          {"get_Sprite", 0}, {"SetSprite", 2}, {"Play", 3}, {"PlayFrom", 2}, {"PlayFromFrame", 2}, {"IsPlaying", 1}}},
        {"vexoAnimatedSprite",
         {{"get_Library", 0}, {"set_Library", 1}, {"get_DefaultClipId", 0}, {"set_DefaultClipId", 1}, {"Play", 2}, {"Play", 3},
          {"get_CurrentClip", 0}, {"get_isPlaying", 0}, {"IsPlaying", 1}, {"GetClipByName", 1}}},
    };
    for (const auto& [className, wanted] : members)
    {
        ScriptingClassPtr klass = Trellis::FindClass(image, "", className);
        ASSERT_NE(klass, nullptr) << className;
        // Own methods alone are searched, so a member inherited from a base class does not count.
        // Each failure names class, member and parameter count.
        for (const auto& [name, parameters] : wanted)
            EXPECT_NE(klass->FindOwnMethod(name, parameters), nullptr) << className << "." << name << "/" << parameters;
    }
    // Scripts outside the kit find the animator's members by name and
    // count (the game's actors): the first of each is still the name form.
    ScriptingClassPtr animatorClass = Trellis::FindClass(image, "", "vexoSpriteAnimator");
    const Trellis::ScriptType* text = Trellis::TypeOf<Trellis::ScriptString*>::Class()->GetType();
    // The name form and the clip form have equal parameter counts, so a lookup by name and count
    // takes whichever was registered first. The type of its first parameter must be string;
    // changing the registration order would send callers to the clip form.
    for (const auto& [name, parameters] : {std::pair{"Play", 1}, std::pair{"IsPlaying", 1}, std::pair{"PlayFrom", 2}, std::pair{"PlayFromFrame", 2}})
        EXPECT_EQ(animatorClass->FindOwnMethod(name, parameters)->GetParamType(0), text) << name;
}

// A script's delegates hear an animator's frame events and the end of a
// clip that plays once, with the library's stored clip; a callback set in
// the model's place by other code clears the delegate it replaced.
std::vector<std::string>* s_AnimatorHeard = nullptr;
// Records whether the animator still counts as playing while the handler runs. A handler often
// starts the next clip from here, so the old one must be over before it is called.
void HeardCompleted(Trellis::ScriptObject*, VexoScripts::vexoSpriteAnimator* animator, VexoScripts::vexoSpriteAnimationClip* clip)
{
    s_AnimatorHeard->push_back("completed " + Trellis::StringToUTF8(clip->name) + (animator->Playing() ? " playing" : " stopped"));
}
// Looks the frame up in the stored clip by the number it was given, which proves that the number
// indexes the record the script receives. The frame's event text then comes from the stored data.
void HeardEvent(Trellis::ScriptObject*, VexoScripts::vexoSpriteAnimator*, VexoScripts::vexoSpriteAnimationClip* clip, int32_t frame)
{
    s_AnimatorHeard->push_back("event " + Trellis::StringToUTF8(clip->name) + " " + std::to_string(frame) + " " +
                               Trellis::StringToUTF8(clip->frames->At(size_t(frame))->eventInfo));
}

// Uses a clip that plays once, with its second frame marked. The script's delegates are set,
// heard, cleared and finally displaced by a native callback, and the class's members are then
// looked up by name.
TEST_F(SpriteScriptFixture, AnAnimatorsScriptDelegatesHearItsFrameEventsAndCompletion)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    vexoSpriteAnimation model;
    vexoSpriteAnimationClip& jump = model.AddClip("jump");
    jump.fps = 10;
    jump.wrapMode = vexoSpriteAnimationClip::WrapMode::Once;
    jump.AddFrame(collection->Data(), 0);
    vexoSpriteAnimationFrame& land = jump.AddFrame(collection->Data(), 1);
    land.triggerEvent = true;
    // The text travels from the model into the stored frame and must come out again in the
    // handler's entry, "event jump 1 land".
    land.eventInfo = "land";
    GameObject& holder = MakeInactive("library", {});
    auto* library = AddKitScript<VexoScripts::vexoSpriteAnimation>(holder, "vexoSpriteAnimation");
    KitStoredFieldsSupport::StoreAnimationFields(*library, model, collection);
    holder.Activate();
    GameObject& gameObject = MakeInactive("jumper", {"MeshFilter", "MeshRenderer"});
    auto [sprite, animator] = SpriteWithAnimator(gameObject, collection);
    animator->library = library;
    gameObject.Activate();

    std::vector<std::string> heard;
    s_AnimatorHeard = &heard;
    auto* completed = VexoScripts::vexoSpriteAnimator::CompletedHandler::New(&HeardCompleted, nullptr);
    auto* events = VexoScripts::vexoSpriteAnimator::EventHandler::New(&HeardEvent, nullptr);
    animator->set_AnimationCompleted(completed);
    animator->set_AnimationEventTriggered(events);
    EXPECT_EQ(animator->get_AnimationCompleted(), completed);
    EXPECT_EQ(animator->get_AnimationEventTriggered(), events);
    animator->Play(Trellis::NewString("jump"));
    // Clock 1.5 after this step: frame 1 is reached and its event fires. The next step brings 2.5,
    // past the end of the two frames, and the completion follows. Split in two, the steps show
    // that the event is not sent a second time.
    animator->UpdateAnimation(0.15f);
    animator->UpdateAnimation(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"event jump 1 land", "completed jump stopped"}));
    // A clip that plays once leaves its last frame showing, so the sprite stays at id 1 after the
    // animator has stopped.
    EXPECT_EQ(sprite->_spriteId, 1);

    heard.clear();
    animator->set_AnimationEventTriggered(nullptr);
    // Setting the marked frame directly would have sent its event. With the delegate set to null
    // nothing arrives, though the completion delegate is still in place.
    animator->SetFrame(1);
    EXPECT_TRUE(heard.empty()) << "cleared";
    // The model has room for one completion callback. When other code takes that place, the script
    // property must answer null, or a script would believe that its delegate is still going to be
    // called.
    animator->SetAnimationCompleted([](void*, VexoKit::vexoSpriteAnimator&, vexoSpriteAnimationClip*) {}, nullptr);
    EXPECT_EQ(animator->get_AnimationCompleted(), nullptr) << "replaced by another callback";
    animator->Play(Trellis::NewString("jump"));
    animator->UpdateAnimation(1.0f);
    EXPECT_TRUE(heard.empty());
    s_AnimatorHeard = nullptr;
    EXPECT_TRUE(log.empty()) << log.front();

    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    ScriptingClassPtr klass = Trellis::FindClass(image, "", "vexoSpriteAnimator");
    // Setters take one parameter and getters none; the prefix test gives the count. rfind with
    // position 0 looks at the start of the name and nowhere else.
    for (const char* name : {"get_AnimationCompleted", "set_AnimationCompleted", "get_AnimationEventTriggered", "set_AnimationEventTriggered"})
        EXPECT_NE(klass->FindOwnMethod(name, std::string(name).rfind("set_", 0) == 0 ? 1 : 0), nullptr) << name;
    EXPECT_NE(Trellis::FindClass(image, "", "vexoSpriteAnimator/AnimationCompletedDelegate"), nullptr);
    EXPECT_NE(Trellis::FindClass(image, "", "vexoSpriteAnimator/AnimationEventDelegate"), nullptr);
    EXPECT_NE(Trellis::FindClass(image, "", "vexoAnimatedSprite/AnimationCompleteDelegate"), nullptr);
    EXPECT_NE(Trellis::FindClass(image, "", "vexoAnimatedSprite/AnimationEventDelegate"), nullptr);
    std::vector<std::string> delegates;
    // The search text leaves out the first letter so that it matches both spellings, "Animation"
    // and "animation". Only runtime fields are taken, as a delegate must not become part of the
    // stored data.
    for (const char* className : {"vexoSpriteAnimator", "vexoAnimatedSprite"})
        for (Trellis::ScriptField* field : Trellis::FindClass(image, "", className)->GetFields())
            if ((field->GetFlags() & Trellis::kFieldAttrNotSerialized) != 0 && std::string(field->GetName()).find("nimation") != std::string::npos)
                delegates.push_back(field->GetName());
    EXPECT_EQ(delegates, (std::vector<std::string>{"AnimationCompleted", "AnimationEventTriggered", "animationCompleteDelegate",
                                                   "animationEventDelegate"}));
}

// The factories add a sprite of any kind showing the named or numbered
// sprite; an unknown name adds nothing and says which collection lacked it.
TEST_F(SpriteScriptFixture, TheFactoriesAddASpriteShowingTheAskedSprite)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& gameObject = MakeInactive("made", {"MeshFilter", "MeshRenderer"});
    gameObject.Activate();
    auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&gameObject));
    // The object is already awake here, unlike in most tests, so the new sprite wakes before its
    // collection is known. The factory has to set collection and id afterwards and build the mesh
    // itself; the mesh is checked below.
    VexoScripts::vexoSprite* sprite = VexoScripts::vexoSprite::AddComponent(wrapper, collection, Trellis::NewString("wide"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->_spriteId, 1);
    EXPECT_EQ(sprite->collection, collection);
    EXPECT_EQ(MeshVertices(gameObject)[0], Vector3f(-2, 0, 0));
    // The name is looked up before a component is added, so a failed call leaves the object with
    // the one sprite it had. The message gives the collection's stored name and not the name of
    // its object.
    EXPECT_EQ(VexoScripts::vexoSprite::AddComponent(wrapper, collection, Trellis::NewString("tall")), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Unable to find sprite named tall in sprite collection actors"}));

    GameObject& strip = MakeInactive("strip", {"MeshFilter", "MeshRenderer"});
    strip.Activate();
    auto* tiled = VexoScripts::AddSpriteComponent<VexoScripts::vexoTiledSprite>(strip, collection, 0);
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->_spriteId, 0);
    EXPECT_EQ(MeshVertices(strip).size(), 4u * 25u * 25u) << "50 x 50 pixels of a 2 x 2 sprite: 25 x 25 tiles";
}

// An anchor of older data names the kit camera and the old corner order:
// both convert on first use, and the object sits on the camera's visible
// lower right corner, the offset in native pixels.
TEST_F(SpriteScriptFixture, ACameraAnchorPinsItsObjectToTheKitCamerasCorner)
{
    GameObject& cameraObject = MakeInactive("camera", {"Camera"});
    auto* camera = KitCamera(cameraObject);

    GameObject& pinned = MakeInactive("pinned", {});
    pinned.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 3));
    auto* anchor = AddKitScript<VexoScripts::vexoCameraAnchor>(pinned, "vexoCameraAnchor");
    // In the older numbering 8 is the lower right corner; in the current one it would be the upper
    // right. The first use has to translate the number, and the field is set to -1 so that it is
    // not translated again.
    anchor->anchor = 8;
    anchor->offset = Vector2(-16, 0);
    anchor->m_LegacyCamera = camera;
    pinned.Activate();
    anchor->UpdateTransform();
    // After the conversion the old fields are out of use: the corner number is -1 and the old
    // camera reference null. The new anchor camera refers to the engine camera, from which the kit
    // camera is found again.
    EXPECT_EQ(anchor->anchor, -1);
    EXPECT_EQ(anchor->_anchorPoint, int32_t(VexoKit::Anchor::LowerRight));
    EXPECT_EQ(anchor->m_LegacyCamera, nullptr);
    ASSERT_NE(anchor->AnchorCamera(), nullptr);
    EXPECT_EQ(anchor->AnchorVexoCamera(), camera);
    const Rect extents = camera->ScreenExtents();
    // At 16 pixels a unit a pixel is 1 / 16, so the offset of -16 pixels moves the object 1 unit
    // to the left of the visible right edge. The y offset is 0, so it sits on the bottom edge.
    const float pixel = camera->m_Model.GetSizeAtDistance(1.0f);
    const Vector3f placed = pinned.QueryComponent<Transform>()->GetLocalPosition();
    EXPECT_NEAR(placed.x, extents.x() + extents.width() - 16 * pixel, 1e-4f);
    EXPECT_NEAR(placed.y, extents.y(), 1e-4f);
    // The anchor writes x and y and leaves the depth the object had, so sprites keep their drawing
    // order when they are pinned.
    EXPECT_EQ(placed.z, 3.0f);

    // Without a camera the transform is left alone.
    GameObject& loose = MakeInactive("loose", {});
    loose.QueryComponent<Transform>()->SetLocalPosition(Vector3f(5, 6, 7));
    auto* free = AddKitScript<VexoScripts::vexoCameraAnchor>(loose, "vexoCameraAnchor");
    loose.Activate();
    free->UpdateTransform();
    EXPECT_EQ(loose.QueryComponent<Transform>()->GetLocalPosition(), Vector3f(5, 6, 7));
    EXPECT_TRUE(log.empty()) << log.front();
}

// The anchor's properties are its stored offset and bounds choice; its own
// transform is looked up once.
TEST_F(SpriteScriptFixture, ACameraAnchorsPropertiesAndItsOwnTransform)
{
    GameObject& pinned = MakeInactive("pinned", {});
    auto* anchor = AddKitScript<VexoScripts::vexoCameraAnchor>(pinned, "vexoCameraAnchor");
    pinned.Activate();
    // The object has no camera to follow, so the setters can be checked for what they store. Each
    // value is read from the field and through the getter, which must agree.
    anchor->set_AnchorOffsetPixels(VelkoEngine::Vector2(-20, 4));
    anchor->set_AnchorToNativeBounds(true);
    EXPECT_EQ(anchor->offset, VelkoEngine::Vector2(-20, 4));
    EXPECT_EQ(anchor->AnchorOffsetPixels(), VelkoEngine::Vector2(-20, 4));
    EXPECT_TRUE(anchor->anchorToNativeBounds);
    EXPECT_TRUE(anchor->AnchorToNativeBounds());
    VelkoEngine::Transform* own = anchor->myTransform();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(own), pinned.QueryComponent<Transform>());
    // The transform is put into a field on the first request, and the second request must answer
    // the same wrapper. The first call is therefore the one that costs a lookup.
    EXPECT_EQ(anchor->_myTransform, own);
    EXPECT_EQ(anchor->myTransform(), own);
}

// A whole texture becomes one sprite through a collection of its own on a
// hidden object; the object gets a sprite when it has none, and clearing
// takes the collection's object away.
TEST_F(SpriteScriptFixture, ASpriteFromATextureShowsItWholeFromACollectionOfItsOwn)
{
    auto* leaf = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    assets.push_back(leaf);
    leaf->SetName("leaf");
    // Twice as wide as high, so a swapped width and height would show in the vertex check. The
    // texture has storage but no picture; the sprite needs its size alone.
    ASSERT_TRUE(leaf->CreateStorage(8, 4, kTexFormatRGBA32, 0, 1));
    // The mesh components are there but no sprite is, which makes waking add one and say so. That
    // message is the reason the log is compared here and not expected to be empty.
    GameObject& gameObject = MakeInactive("leaf sprite", {"MeshFilter", "MeshRenderer"});
    auto* fromTexture = AddKitScript<VexoScripts::vexoSpriteFromTexture>(gameObject, "vexoSpriteFromTexture");
    fromTexture->texture = static_cast<VelkoEngine::Texture*>(ScriptingWrapperFor(leaf));
    fromTexture->anchor = int32_t(VexoKit::Anchor::LowerLeft);
    gameObject.Activate();
    EXPECT_EQ(log, (std::vector<std::string>{"vexoSpriteFromTexture - Missing sprite object. Creating."}));
    ASSERT_TRUE(fromTexture->HasSpriteCollection());
    // The collection was made while the component woke, and its name carries the texture's name.
    // It holds one definition, which covers the whole texture.
    VexoKit::vexoSpriteCollectionData* data = fromTexture->spriteCollection->Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->spriteCollectionName, "SpriteFromTexture leaf");
    ASSERT_EQ(data->spriteDefinitions.size(), 1u);
    EXPECT_EQ(data->spriteDefinitions[0].name, "unnamed");
    // The lower left corner on the origin, twice as wide as high.
    std::vector<Vector3f> vertices = MeshVertices(gameObject);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0], Vector3f(0, 0, 0));
    // Only the ratio is fixed, not the size, since the size depends on the scale the component
    // works out. With the lower left corner at the origin the upper right vertex gives width and
    // height directly.
    EXPECT_NEAR(vertices[3].x, 2 * vertices[3].y, 1e-6f);
    EXPECT_GT(vertices[3].y, 0.0f);

    ::TrellisBehaviour* holder =
        dynamic_cast<::TrellisBehaviour*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(fromTexture->spriteCollection)));
    ASSERT_NE(holder, nullptr);
    // The holder's ID is kept because the rebuild destroys the object; the pointer could not be
    // used afterwards. The lookup by ID must then find nothing, which shows that the old
    // collection is not left behind hidden.
    const int32_t holderID = holder->GetGameObjectPtr()->GetInstanceID();
    EXPECT_EQ(holder->GetGameObjectPtr()->GetHideFlags(), Object::kDontSave);
    fromTexture->ForceBuild();
    EXPECT_EQ(Object::IDToPointer(holderID), nullptr) << "rebuilt from scratch";
    ASSERT_TRUE(fromTexture->HasSpriteCollection());
    // Clearing removes the collection and keeps the component, so Create can be called again. A
    // null texture then leaves it without a collection.
    fromTexture->Clear();
    EXPECT_FALSE(fromTexture->HasSpriteCollection());
    // Without a texture nothing is built.
    fromTexture->Create(nullptr, nullptr, 0);
    EXPECT_FALSE(fromTexture->HasSpriteCollection());
}

// Collections made at run time from a texture's regions sit on a game
// object of their own with one material over the texture; each region's
// anchor lands on its sprite's origin.
TEST_F(SpriteScriptFixture, CollectionsGeneratedFromATextureAnchorTheirRegions)
{
    using Generator = VexoScripts::vexoRuntime::SpriteCollectionGenerator;
    auto* sheet = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    assets.push_back(sheet);
    sheet->SetName("sheet");
    ASSERT_TRUE(sheet->CreateStorage(64, 32, kTexFormatRGBA32, 0, 1));
    auto* texture = static_cast<VelkoEngine::Texture*>(ScriptingWrapperFor(sheet));
    // One pixel becomes 0.01 units at this default size. The 64 by 32 region is therefore 0.64 by
    // 0.32, and the positions below follow from the anchor alone.
    auto* size = Trellis::New<VexoScripts::vexoSpriteCollectionSize>(); // 100 pixels a metre
    // Answers a generated collection's model and records its holder for TearDown, as the generator
    // makes the object itself. It accepts null, so a failed call reaches the assertion after it as
    // null and not as a crash.
    auto own = [&](VexoScripts::vexoSpriteCollectionData* collection) -> VexoKit::vexoSpriteCollectionData*
    {
        auto* holder = collection != nullptr ? static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(collection)) : nullptr;
        if (holder == nullptr)
            return nullptr;
        objects.push_back(holder->GetGameObject().GetInstanceID());
        return collection->Data();
    };

    struct Case
    {
        VexoKit::Anchor anchor;
        Vector3 lowerLeft, upperRight;
    };
    // The anchor is the pixel of the region that lands on the origin. Centred, the corners are
    // half the size to either side, -0.32 to 0.32 and -0.16 to 0.16; at the lower left they run
    // from 0 to 0.64 and 0.32.
    for (const Case& c : {Case{VexoKit::Anchor::MiddleCenter, Vector3(-0.32f, -0.16f, 0), Vector3(0.32f, 0.16f, 0)},
                          Case{VexoKit::Anchor::LowerLeft, Vector3(0, 0, 0), Vector3(0.64f, 0.32f, 0)}})
    {
        VexoScripts::vexoSpriteCollectionData* collection = Generator::CreateFromTexture(
            texture, size, VelkoEngine::Rect(0, 0, 64, 32), VexoKit::vexoSpriteGeomGen::GetAnchorOffset(c.anchor, 64, 32));
        VexoKit::vexoSpriteCollectionData* data = own(collection);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(collection))->GetGameObject().GetName()),
                  "SpriteCollection");
        // The flag tells the rest of the kit that the collection was made at run time and has no
        // asset behind it. It is checked on the model here and through the script member at the
        // end of the loop.
        EXPECT_TRUE(data->Transient);
        EXPECT_EQ(data->version, 3);
        EXPECT_NE(data->buildKey, 2147483647);
        ASSERT_EQ(collection->textures->Length(), 1u);
        EXPECT_EQ(collection->textures->At(0), texture);
        ASSERT_EQ(collection->materials->Length(), 1u);
        ASSERT_EQ(data->spriteDefinitions.size(), 1u);
        const VexoKit::vexoSpriteDefinition& def = data->spriteDefinitions[0];
        EXPECT_EQ(def.name, "Unnamed");
        EXPECT_EQ(def.material, collection->materials->At(0));
        ExpectVec(def.positions[0], c.lowerLeft, "lower left");
        ExpectVec(def.positions[3], c.upperRight, "upper right");
        // The bounds are worked out from the same corners: the centre is their mean, which is the
        // origin when the anchor is centred and (0.32, 0.16) for the lower left one. The size is
        // the same for both.
        ExpectVec(def.BoundsCenter(), (c.lowerLeft + c.upperRight) * 0.5f, "centre");
        ExpectVec(def.BoundsSize(), Vector3(0.64f, 0.32f, 0), "size");
        ExpectVec(def.texelSize, Vector2(0.01f, 0.01f), "texel");
        // Its sprites are records too, as a stored collection's are.
        VexoScripts::vexoSpriteDefinition* record = collection->GetSpriteDefinition(Trellis::NewString("Unnamed"));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->positions->Length(), 4u);
        EXPECT_EQ(record->material, collection->materials->At(0));
        EXPECT_EQ(collection->FirstValidDefinition(), record);
        EXPECT_TRUE(collection->Transient());
    }

    // A region stored turned is as wide as it is high in the atlas.
    VexoKit::vexoSpriteCollectionData* turned = own(Generator::CreateFromTexture(
        texture, size, VelkoEngine::Vector2(64, 32), VexoScripts::ScriptArrayOfValues<Trellis::ScriptString*>({Trellis::NewString("t")}),
        VexoScripts::ScriptArrayOfValues<VelkoEngine::Rect>({VelkoEngine::Rect(0, 0, 20, 40)}), nullptr,
        VexoScripts::ScriptArrayOfValues<VelkoEngine::Vector2>({VelkoEngine::Vector2(0, 0)}), VexoScripts::ScriptArrayOfValues<bool>({true})));
    ASSERT_NE(turned, nullptr);
    // The region is 20 wide and 40 high in the atlas, and the sprite stands 40 wide and 20 high
    // once turned back, which at 0.01 a pixel is 0.4 by 0.2.
    ExpectVec(turned->spriteDefinitions[0].BoundsSize(), Vector3(0.4f, 0.2f, 0), "turned");

    // The export text: a sprite without a trim line is anchored at its centre.
    VexoKit::vexoSpriteCollectionData* packed = own(
        Generator::CreateFromTexturePacker(size, Trellis::NewString("w 64\nh 32\n~\nn leaf\ns 0 0 10 6\n~\n"), texture));
    ASSERT_NE(packed, nullptr);
    ASSERT_EQ(packed->spriteDefinitions.size(), 1u);
    EXPECT_EQ(packed->spriteDefinitions[0].name, "leaf");
    // The packed region is 10 by 6 pixels, thus 0.1 by 0.06 units. Centred on the origin, its
    // lower left corner is at (-0.05, -0.03).
    ExpectVec(packed->spriteDefinitions[0].positions[0], Vector3(-0.05f, -0.03f, 0), "centred");

    // The sprite factory: a new game object showing sprite 0.
    VelkoEngine::GameObject* shown = VexoScripts::vexoSprite::CreateFromTexture(texture, size, VelkoEngine::Rect(0, 0, 32, 32),
                                                                               VelkoEngine::Vector2(16, 16));
    ASSERT_NE(shown, nullptr);
    auto* shownObject = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(shown));
    objects.push_back(shownObject->GetInstanceID());
    ASSERT_EQ(MeshVertices(*shownObject).size(), 4u);
    // The 32 by 32 region is anchored at pixel (16, 16), its middle, so the lower left corner is
    // 16 pixels away in both directions: -0.16.
    EXPECT_EQ(MeshVertices(*shownObject)[0], Vector3f(-0.16f, -0.16f, 0));
    // The factory made a collection as well as the shown object, and it is reachable only through
    // the sprite. The loop finds the sprite among the object's scripts and passes its collection
    // to the lambda above, which records the holder for clean-up.
    for (int i = 0; i < shownObject->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&shownObject->GetComponentAtIndex(i)))
            if (auto* sprite = static_cast<VexoScripts::vexoBaseSprite*>(behaviour->GetInstance());
                sprite != nullptr && Trellis::IsInstanceOf(sprite, Trellis::ClassOf<VexoScripts::vexoSprite>()))
                own(sprite->Collection());
    EXPECT_TRUE(log.empty()) << log.front();
}

// A sliced progress bar runs from its measured empty width (the sprite's
// side borders) to the size it had at start, at its full height; a clipped
// one clips its right edge at the value.
TEST_F(SpriteScriptFixture, ProgressBarsResizeASlicedSpriteAndClipAClippedOne)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& slicedHolder = MakeInactive("sliced bar", {"MeshFilter", "MeshRenderer"});
    slicedHolder.Activate();
    auto* sliced = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoSlicedSprite>(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&slicedHolder)), collection, 1);
    ASSERT_NE(sliced, nullptr);
    // The size at the time the bar starts is its full size, so this has to be set before the bar's
    // object wakes. Set later, it would no longer be the width that a value of 1 leads to.
    sliced->set_dimensions(VelkoEngine::Vector2(10, 3));
    GameObject& clippedHolder = MakeInactive("clipped bar", {"MeshFilter", "MeshRenderer"});
    clippedHolder.Activate();
    auto* clipped = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoClippedSprite>(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&clippedHolder)), collection, 0);
    ASSERT_NE(clipped, nullptr);

    GameObject& holder = MakeInactive("bars", {});
    auto* slicedBar = AddKitScript<VexoScripts::vexoUIProgressBar>(holder, "vexoUIProgressBar");
    auto* clippedBar = AddKitScript<VexoScripts::vexoUIProgressBar>(holder, "vexoUIProgressBar");
    ASSERT_NE(slicedBar, nullptr);
    ASSERT_NE(clippedBar, nullptr);
    slicedBar->slicedSpriteBar = sliced;
    clippedBar->clippedSpriteBar = clipped;
    holder.Activate();
    // "wide" is 4 texels wide; borders of 0.2 on each side leave 1.6.
    struct Step
    {
        float value, width;
    };
    // The width runs in a straight line from the empty width 1.6 to the full 10: at 0.5 it is 1.6
    // + 0.5 * 8.4 = 5.8. At 0 the two side borders are still drawn, since a sliced sprite cannot
    // be narrower without squeezing them.
    for (const Step step : {Step{0.0f, 1.6f}, Step{0.5f, 5.8f}, Step{1.0f, 10.0f}})
    {
        slicedBar->set_Value(step.value);
        EXPECT_NEAR(sliced->dimensions().x, step.width, 1e-4f) << step.value;
        EXPECT_NEAR(sliced->dimensions().y, 3.0f, 1e-5f) << step.value;
    }
    clippedBar->set_Value(0.25f);
    // The clip rectangle is in parts of the sprite, from 0 to 1, so the value 0.25 is its width
    // directly. The height stays 1 and the sprite's size and scale are not changed.
    EXPECT_NEAR(clipped->ClipRect().width(), 0.25f, 1e-6f);
    EXPECT_NEAR(clipped->ClipRect().height(), 1.0f, 1e-6f);
    EXPECT_TRUE(log.empty()) << log.front();
}

// The rectangle kinds' anchors and the clipped kind's corners change through
// their script setters: the engine mesh moves and the stored fields follow.
TEST_F(SpriteScriptFixture, AnchorsAndClipCornersChangeThroughTheScriptSetters)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& slicedHolder = MakeInactive("sliced", {"MeshFilter", "MeshRenderer"});
    slicedHolder.Activate();
    auto* sliced = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoSlicedSprite>(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&slicedHolder)), collection, 1);
    GameObject& tiledHolder = MakeInactive("tiled", {"MeshFilter", "MeshRenderer"});
    tiledHolder.Activate();
    auto* tiled = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoTiledSprite>(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&tiledHolder)), collection, 1);
    GameObject& clippedHolder = MakeInactive("clipped", {"MeshFilter", "MeshRenderer"});
    clippedHolder.Activate();
    auto* clipped = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoClippedSprite>(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&clippedHolder)), collection, 1);
    ASSERT_NE(sliced, nullptr);
    ASSERT_NE(tiled, nullptr);
    ASSERT_NE(clipped, nullptr);

    // Lower left puts the rectangle's corner at the origin; upper right puts
    // the opposite corner there.
    EXPECT_EQ(sliced->anchor(), 0);
    EXPECT_FLOAT_EQ(MeshVertices(slicedHolder)[0].x, 0.0f);
    // 8 is the upper right in the anchors' numbering. The sliced mesh is a grid of 4 by 4 vertices
    // from lower left to upper right, so vertex 15, its last, must now lie on the origin where
    // vertex 0 was before.
    sliced->set_anchor(8);
    EXPECT_EQ(sliced->anchor(), 8);
    EXPECT_EQ(sliced->_anchor, 8);
    EXPECT_FLOAT_EQ(MeshVertices(slicedHolder)[15].x, 0.0f);
    EXPECT_FLOAT_EQ(MeshVertices(slicedHolder)[15].y, 0.0f);

    tiled->set_anchor(8);
    EXPECT_EQ(tiled->anchor(), 8);
    EXPECT_EQ(tiled->_anchor, 8);
    // Starts far below any vertex so that the first one replaces it. The tiled kind may cut its
    // last tiles, so the largest x over all vertices is used and not a fixed vertex number.
    float highest = -1e9f;
    for (const Vector3f& v : MeshVertices(tiledHolder))
        highest = std::max(highest, v.x);
    EXPECT_NEAR(highest, 0.0f, 1e-4f);

    // Both edges are read before clipping, and the expected places are worked out from them.
    // "wide" runs from -2 to 2: clipped at 0.5 its right edge is at 0, and with the left corner at
    // 0.25 the left edge is at -1.
    const float fullRight = MeshVertices(clippedHolder)[1].x;
    const float fullLeft = MeshVertices(clippedHolder)[0].x;
    clipped->set_clipTopRight(VelkoEngine::Vector2(0.5f, 1));
    EXPECT_EQ(clipped->clipTopRight(), VelkoEngine::Vector2(0.5f, 1));
    EXPECT_EQ(clipped->_clipTopRight, VelkoEngine::Vector2(0.5f, 1));
    EXPECT_NEAR(MeshVertices(clippedHolder)[1].x, (fullLeft + fullRight) / 2, 1e-4f);
    clipped->set_clipBottomLeft(VelkoEngine::Vector2(0.25f, 0));
    EXPECT_EQ(clipped->_clipBottomLeft, VelkoEngine::Vector2(0.25f, 0));
    EXPECT_NEAR(MeshVertices(clippedHolder)[0].x, fullLeft + (fullRight - fullLeft) / 4, 1e-4f);
    EXPECT_TRUE(log.empty()) << log.front();
}

// The generic sprite factories add a sprite of the kind asked for, by id
// or by name; an unknown name adds nothing and says so.
TEST_F(SpriteScriptFixture, TheGenericSpriteFactoriesAddTheKindAskedFor)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    GameObject& byId = MakeInactive("by id", {"MeshFilter", "MeshRenderer"});
    byId.Activate();
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&byId));
    auto* sliced = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoSlicedSprite>(wrapped, collection, 1);
    ASSERT_NE(sliced, nullptr);
    EXPECT_EQ(sliced->spriteId(), 1);
    // Border only through the script setter: the engine mesh loses the
    // centre's two triangles, and the stored field follows.
    ASSERT_EQ(MeshIndices(byId).size(), 54u);
    sliced->set_BorderOnly(true);
    EXPECT_TRUE(sliced->BorderOnly());
    EXPECT_TRUE(sliced->_borderOnly);
    EXPECT_EQ(MeshIndices(byId).size(), 48u);
    GameObject& byName = MakeInactive("by name", {"MeshFilter", "MeshRenderer"});
    byName.Activate();
    auto* named = VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoSprite>(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&byName)), collection, Trellis::NewString("wide"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->spriteId(), 1);
    ASSERT_NE(named->CurrentSprite(), nullptr);
    EXPECT_EQ(named->CurrentSprite()->name, "wide");
    EXPECT_EQ(VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoSprite>(wrapped, collection, Trellis::NewString("none")), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Unable to find sprite named none in sprite collection actors"}));
    // A null object is answered with null and no further message, so the log compared on the line
    // before stays complete. The sprite id would have been a valid one; it is the object that is
    // missing.
    EXPECT_EQ(VexoScripts::vexoBaseSprite::AddComponent<VexoScripts::vexoSprite>(nullptr, collection, 0), nullptr);
}

// A font source is named after its font description, marked while it has
// no font data.
TEST_F(SpriteScriptFixture, AFontSourceIsNamedAfterItsFontAndMarkedInactiveWithoutData)
{
    VexoKit::vexoSpriteCollectionFont font;
    font.bmFont = StoredAsset({}, "pixel");
    // The font description alone is not enough: without its texture the source counts as unused
    // and answers the same text as an empty one. Adding the texture, and then the data, moves it
    // through the two other answers.
    EXPECT_EQ(font.Name(), "Empty") << "no texture yet";
    font.texture = StoredAsset({}, "pixel atlas");
    EXPECT_EQ(font.Name(), "pixel (Inactive)");
    font.data = font.texture;
    EXPECT_EQ(font.Name(), "pixel");
    VexoKit::vexoSpriteSheetSource sheet;
    sheet.texture = font.texture;
    EXPECT_EQ(sheet.Name(), "pixel atlas");
}

// Older data kept the settings on the component: while the record's
// version is not 1 they are copied into it, once.
TEST_F(SpriteScriptFixture, ATextMeshOfOlderDataTakesItsSettingsFromTheLegacyFields)
{
    GameObject& gameObject = MakeInactive("legacy label", {"MeshFilter", "MeshRenderer"});
    auto* textMesh = AddKitScript<VexoScripts::vexoTextMesh>(gameObject, "vexoTextMesh");
    // The older fields hold one setting each. The record keeps a version other than 1, so waking
    // takes the settings from these fields, and the text put into the record below is overwritten.
    textMesh->_text = Trellis::NewString("old");
    textMesh->_maxChars = 5;
    textMesh->_anchor = 4;
    textMesh->Record().text = Trellis::NewString("ignored");
    gameObject.Activate();
    EXPECT_EQ(textMesh->Record().version, 1);
    EXPECT_EQ(Trellis::StringToUTF8(textMesh->text()), "old");
    EXPECT_EQ(textMesh->Record().maxChars, 5);
    EXPECT_EQ(textMesh->Record().anchor, 4);
    // The older field is changed after the conversion, and a second call must leave the text
    // alone. Without the version check, each load would bring back old settings over what was
    // edited since.
    textMesh->_text = Trellis::NewString("again");
    textMesh->UpgradeData();
    EXPECT_EQ(Trellis::StringToUTF8(textMesh->text()), "old") << "upgraded once";
}
// A tile map wakes from its stored records into a render root, a layer and a
// chunk object with the chunk's mesh and its 2D outline, and takes them away
// with it.
TEST_F(SpriteScriptFixture, ATileMapWakesIntoChunkObjectsWithAMeshAndAnOutline)
{
    vexoSpriteCollectionData model;
    model.version = 3;
    model.spriteCollectionName = "tiles";
    // Built data: its sprites' material ids are resolved already.
    model.materialIdsValid = true;
    model.spriteDefinitions = {MakeQuad(1, 1)};
    model.spriteDefinitions[0].name = "block";
    model.spriteDefinitions[0].physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics2D;
    model.spriteDefinitions[0].colliderType = vexoSpriteDefinition::ColliderType::Box;
    // Centre and half extents of 0.5 make a box that covers the unit tile exactly. Two such tiles
    // side by side share an edge, which the outline further down has to drop.
    model.spriteDefinitions[0].colliderVertices = {Vector3(0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f)};
    GameObject& holder = MakeInactive("tile collection", {});
    auto* collection = AddKitScript<VexoScripts::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
    KitStoredFieldsSupport::StoreCollectionFields(*collection, model);
    holder.Activate();

    GameObject& mapObject = MakeInactive("Ground", {});
    // The settings are an asset of their own.
    auto* data = static_cast<VexoScripts::vexoTileMapData*>(
        CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<VexoScripts::vexoTileMapData>())));
    ASSERT_NE(data, nullptr);
    // The settings are no component and belong to no game object, so they are recorded by instance
    // ID along with the objects and destroyed in the same loop.
    objects.push_back(ScriptingObjectGetInstanceID(data));
    data->tileSize = Vector3(1, 1, 0);
    auto* map = AddKitScript<VexoScripts::vexoTileMap>(mapObject, "vexoTileMap");
    map->data = data;
    map->spriteCollection = collection;
    // Two tiles by one, cut into partitions of two by one, give a single chunk. The layer below
    // repeats these numbers, and they have to agree with the map's for its stored chunks to be
    // used.
    map->width = 2;
    map->height = 1;
    map->partitionSizeX = 2;
    map->partitionSizeY = 1;
    // The settings' first layer, "Layer 0", holding two blocks side by side.
    auto* chunk = Trellis::New<VexoScripts::vexoTileMapSpriteChunk>();
    chunk->spriteIds = static_cast<Trellis::ScriptArrayOf<int32_t>*>(Trellis::NewArray(Trellis::TypeOf<int32_t>::Class(), 2));
    // Both cells hold sprite 0, the one "block" in the collection. The array has one entry for
    // each cell of the chunk, so its length must be the partition's width times its height.
    chunk->spriteIds->At(0) = chunk->spriteIds->At(1) = 0;
    auto* channel = Trellis::New<VexoScripts::vexoTileMapSpriteChannel>();
    channel->chunks = static_cast<Trellis::ScriptArrayOf<VexoScripts::vexoTileMapSpriteChunk*>*>(
        Trellis::NewArray(Trellis::ClassOf<VexoScripts::vexoTileMapSpriteChunk>(), 1));
    channel->chunks->At(0) = chunk;
    // A chunk object a built scene kept: the build takes it over.
    GameObject& kept = MakeInactive("Chunk 0 0", {"MeshFilter", "MeshRenderer"});
    kept.Activate();
    chunk->gameObject = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&kept));
    auto* layer = Trellis::New<VexoScripts::vexoTileMapLayer>();
    layer->hash = 0x70D32B98;
    layer->spriteChannel = channel;
    layer->width = 2;
    layer->height = 1;
    layer->numColumns = layer->numRows = 1;
    layer->divX = 2;
    layer->divY = 1;
    map->layers = static_cast<Trellis::ScriptArrayOf<VexoScripts::vexoTileMapLayer*>*>(
        Trellis::NewArray(Trellis::ClassOf<VexoScripts::vexoTileMapLayer>(), 1));
    map->layers->At(0) = layer;
    mapObject.Activate();

    EXPECT_EQ(log, std::vector<std::string>{});
    ASSERT_NE(map->m_Model, nullptr);
    // The model refers to engine objects by instance ID, so the root and the chunk are looked up
    // through the object table. The root's ID is kept to ask, at the very end, whether it has
    // gone.
    const int32_t root = map->m_Model->renderData;
    auto* rootObject = dynamic_cast<GameObject*>(Object::IDToPointer(root));
    ASSERT_NE(rootObject, nullptr);
    EXPECT_EQ(std::string(rootObject->GetName()), "Ground Render Data");
    auto* chunkObject = dynamic_cast<GameObject*>(Object::IDToPointer(map->m_Model->GetLayer(0)->GetChunk(0, 0)->gameObject));
    ASSERT_NE(chunkObject, nullptr);
    // The chunk must use the kept object itself. Making a new one of the same name would leave the
    // stored one in the scene and draw the tiles twice.
    EXPECT_EQ(chunkObject, &kept);
    EXPECT_EQ(std::string(chunkObject->GetName()), "Chunk 0 0");
    EXPECT_EQ(MeshVertices(*chunkObject).size(), 8u);
    // The engine mesh: positions, uvs and colours, one sub-mesh, and bounds
    // over the two blocks.
    const Mesh* mesh = chunkObject->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetChannelMask(), uint32_t(kMaskPosition | kMaskTexCoord0 | kMaskColor));
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    // Two tiles give 2 * 6 = 12 indices and 2 * 4 = 8 vertices. They span 2 units in x, and an
    // extent is half of that, hence 1.0 for the mesh and for its sub-mesh alike.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 12u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 8u);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->GetSubMesh(0).localAABB.m_Extent.x, 1.0f);
    auto* edge = chunkObject->QueryComponent<EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);
    // Around the 2 x 1 rectangle, closed; the shared side cancelled.
    EXPECT_GE(edge->GetPoints().size(), 5u);
    EXPECT_LE(edge->GetPoints().size(), 6u);
    EXPECT_EQ(edge->GetPoints().front(), edge->GetPoints().back());
    // Arguments are the x, the y and the layer, and the answer is a sprite id; 0 here means the
    // first sprite and not an empty cell.
    EXPECT_EQ(map->GetTile(1, 0, 0), 0);
    // What the build made is stored on the component; the settings read
    // their one layer.
    EXPECT_EQ(map->renderData, ScriptingWrapperFor(rootObject));
    // The prefab table fits the collection's sprites on the asset too.
    ASSERT_GT(map->m_Model->data->tilePrefabs.size(), 0u);
    EXPECT_EQ(Trellis::ScriptArrayLength(data->tilePrefabs), map->m_Model->data->tilePrefabs.size());
    EXPECT_EQ(data->NumLayers(), 1);
    EXPECT_EQ(Trellis::StringToUTF8(data->Layers()->At(0)->name), "Layer 0");
    EXPECT_TRUE(map->UsesSpriteCollection(collection));
    EXPECT_FALSE(map->UsesSpriteCollection(nullptr));
    int32_t tx = -1, ty = -1;
    EXPECT_TRUE(map->GetTileAtPosition(VelkoEngine::Vector3(1.5f, 0.25f, 0), tx, ty));
    // With tiles of one unit the position (1.5, 0.25) falls into column 1, row 0. The outputs
    // start at -1, so a call that answered true without writing them would be noticed.
    EXPECT_EQ(tx, 1);
    EXPECT_EQ(ty, 0);
    float ox = -1, oy = -1;
    data->GetTileOffset(ox, oy);
    EXPECT_EQ(ox, 0.0f);
    // Tile info is made on request: nothing exists until a script asks for it with the number of
    // sprites. A second request answers the same array and does not throw away what a script has
    // set.
    EXPECT_EQ(map->GetTileInfoForTileId(0), nullptr);
    ASSERT_EQ(data->GetOrCreateTileInfo(2)->Length(), 2u);
    EXPECT_NE(map->GetTileInfoForTileId(1), nullptr);
    EXPECT_EQ(data->GetOrCreateTileInfo(2), data->tileInfo);
    EXPECT_EQ(map->GetTilePrefabsListCount(), 0);
    // Four lists of equal length hold x, y, layer and object, and one entry is built from each
    // index. Reading entry 0 back gives x = 1, and index 1 is past the end and throws.
    map->SetTilePrefabsList(VexoScripts::ScriptListOfValues<int32_t>({1}), VexoScripts::ScriptListOfValues<int32_t>({0}),
                            VexoScripts::ScriptListOfValues<int32_t>({0}),
                            VexoScripts::ScriptListOfValues<VelkoEngine::GameObject*>(
                                {static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(chunkObject))}));
    ASSERT_EQ(map->tilePrefabsList->_size, 1);
    int32_t px = 0, py = 0, pl = 0;
    VelkoEngine::GameObject* placed = nullptr;
    map->GetTilePrefabsListItem(0, px, py, pl, placed);
    EXPECT_EQ(px, 1);
    EXPECT_EQ(placed, ScriptingWrapperFor(chunkObject));
    EXPECT_THROW(map->GetTilePrefabsListItem(1, px, py, pl, placed), Trellis::IndexOutOfRangeException);
    // The one entry named the chunk's own object, so the list is emptied before the map is rebuilt
    // and taken down below.
    map->SetTilePrefabsList(nullptr, nullptr, nullptr, nullptr);

    // One block cleared: the chunk's mesh and outline follow.
    map->ClearTile(1, 0, 0);
    // Clearing a tile changes the data, and Build brings the chunk objects up to date. The object
    // and its mesh are kept and refilled: the mesh pointer taken above now shows 6 indices and
    // half the extent.
    map->Build();
    EXPECT_EQ(MeshVertices(*chunkObject).size(), 4u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 6u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 4u);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 0.5f);
    EXPECT_FLOAT_EQ(mesh->GetSubMesh(0).localAABB.m_Extent.x, 0.5f);
    // One square is left: four corners and the first one again to close the outline, five points.
    EXPECT_EQ(chunkObject->QueryComponent<EdgeCollider2D>()->GetPoints().size(), 5u);

    DestroyObjectWithChecks(&mapObject, true);
    // The root object was made by the map on waking, beside its own object. It must go with the
    // map, since nothing else refers to it.
    EXPECT_EQ(Object::IDToPointer(root), nullptr);
}

// Every user of a collection answers the force-build interface by name, so
// that all of them can be built again after a collection was.
TEST(SpriteCollectionUsers, TheSpritesTextBatcherAndTileMapImplementTheForceBuildInterface)
{
    Trellis::ScriptClass* forceBuild = Trellis::ClassOf<VexoScripts::vexoRuntime::ISpriteCollectionForceBuild>();
    ASSERT_NE(forceBuild, nullptr);
    // The test asks for the interface through IsSubclassOf, which answers for classes that inherit
    // it as well. The sliced sprite stands for the kinds that get it by way of the base.
    const std::vector<Trellis::ScriptClass*> users = {
        Trellis::ClassOf<VexoScripts::vexoSprite>(), Trellis::ClassOf<VexoScripts::vexoSlicedSprite>(),
        Trellis::ClassOf<VexoScripts::vexoTextMesh>(), Trellis::ClassOf<VexoScripts::vexoStaticSpriteBatcher>(),
        Trellis::ClassOf<VexoScripts::vexoTileMap>()};
    for (Trellis::ScriptClass* user : users)
        EXPECT_TRUE(user->IsSubclassOf(forceBuild)) << user->GetName();
    // The methods have to be declared on these classes themselves. The sprites share the base's,
    // and the text mesh, the batcher and the tile map each bring their own.
    for (Trellis::ScriptClass* user : {Trellis::ClassOf<VexoScripts::vexoBaseSprite>(), Trellis::ClassOf<VexoScripts::vexoTextMesh>(),
                                       Trellis::ClassOf<VexoScripts::vexoStaticSpriteBatcher>(), Trellis::ClassOf<VexoScripts::vexoTileMap>()})
    {
        EXPECT_NE(user->FindOwnMethod("ForceBuild", 0), nullptr) << user->GetName();
        EXPECT_NE(user->FindOwnMethod("UsesSpriteCollection", 1), nullptr) << user->GetName();
    }
    // The collection is what the others are built from. If it answered the interface too, a pass
    // that rebuilds all users would include the collection itself.
    EXPECT_FALSE(Trellis::ClassOf<VexoScripts::vexoSpriteCollectionData>()->IsSubclassOf(forceBuild));
}
// The components that declare they need a mesh filter and a mesh renderer
// get them before themselves when added, each in its declared order.
TEST_F(SpriteScriptFixture, TheMeshComponentsAKitClassRequiresAreAddedBeforeIt)
{
    // The order of the two components differs on purpose: the sprite and the text mesh ask for the
    // filter first, the mask for the renderer. The positions on the object are part of what stored
    // scenes contain.
    const struct
    {
        const char* className;
        int32_t first, second;
    } cases[] = {
        {"vexoSprite", ClassID::MeshFilter, ClassID::MeshRenderer},
        {"vexoTextMesh", ClassID::MeshFilter, ClassID::MeshRenderer},
        {"vexoUIMask", ClassID::MeshRenderer, ClassID::MeshFilter},
    };
    for (const auto& c : cases)
    {
        GameObject& gameObject = MakeInactive(c.className, {});
        ASSERT_NE(AddKitScript<Trellis::ScriptObject>(gameObject, c.className), nullptr) << c.className;
        // Four components: the transform that comes with the object, the two that are required,
        // and the script at the end. The object was made with none of them, so all come from the
        // one add.
        ASSERT_EQ(gameObject.GetComponentCount(), 4) << c.className;
        EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(1), c.first) << c.className;
        EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(2), c.second) << c.className;
        EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(3), ClassID::TrellisBehaviour) << c.className;
    }
    // A script finds the renderer as its own class.
    GameObject& gameObject = MakeInactive("found", {"MeshRenderer"});
    EXPECT_EQ(ScriptingObjectGetClass(ScriptingWrapperFor(gameObject.QueryComponent<::MeshRenderer>())),
              Trellis::ClassOf<VelkoEngine::MeshRenderer>());
}
// A collection's script members answer from its stored records: names to
// ids (the caller's default when missing), valid ids, the first valid
// definition, and the transient flag of a collection made at run time.
TEST_F(SpriteScriptFixture, ACollectionsScriptMembersAnswerFromItsStoredDefinitions)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    auto* slot = Trellis::New<VexoScripts::vexoSpriteDefinition>();
    // A larger array with a fresh record in front, so the two known sprites move to ids 1 and 2.
    // The record in slot 0 describes no sprite, which makes the difference between an index in
    // range and a valid id visible.
    auto* grown = static_cast<Trellis::ScriptArrayOf<VexoScripts::vexoSpriteDefinition*>*>(
        Trellis::NewArray(Trellis::ClassOf<VexoScripts::vexoSpriteDefinition>(), 3));
    grown->At(0) = slot;
    grown->At(1) = collection->spriteDefinitions->At(0);
    grown->At(2) = collection->spriteDefinitions->At(1);
    collection->spriteDefinitions = grown;
    // The collection built its model from the old array. Dropping it makes the next request read
    // the changed records; without this the members would answer for two sprites.
    collection->m_Data.reset();

    auto* material = static_cast<Velko::Material*>(Object::Produce(ClassID::Material));
    assets.push_back(material);
    grown->At(2)->material = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(material));
    EXPECT_EQ(collection->spriteNameLookupDict, nullptr) << "no lookup yet";
    // The first request for the instance runs the set-up: it chooses each sprite's material, fills
    // the instance fields and answers the collection itself, since there are no platform variants.
    // The checks after it look at what that left in the fields.
    EXPECT_EQ(collection->inst(), collection);
    EXPECT_EQ(grown->At(2)->materialInst, grown->At(2)->material) << "the material Init chose, without instances";
    EXPECT_EQ(collection->platformSpecificData, collection);
    ASSERT_NE(collection->materialInsts, nullptr);
    EXPECT_EQ(collection->materialInsts->Length(), Trellis::ScriptArrayLength(collection->materials));
    ASSERT_NE(collection->textureInsts, nullptr);
    EXPECT_EQ(collection->textureInsts->Length(), 0u) << "no PNG pages";
    EXPECT_EQ(collection->Count(), 3);
    struct Case
    {
        const char* name;
        int32_t defaultValue, id;
    };
    // A missing name gives whatever the caller passed, so 7 comes back as 7 although no such
    // sprite exists. Callers that must tell a hit from a miss should pass a number that is no id,
    // such as -1.
    for (const Case& c : {Case{"wide", -1, 2}, Case{"small", -1, 1}, Case{"none", -1, -1}, Case{"none", 7, 7}, Case{"", -1, 0}})
        EXPECT_EQ(collection->GetSpriteIdByName(Trellis::NewString(c.name), c.defaultValue), c.id) << c.name;
    EXPECT_EQ(collection->GetSpriteIdByName(Trellis::NewString("none")), 0) << "the one-argument form defaults to 0";
    // The map the first lookup built: each name with its sprite, the
    // empty name with the slot that holds none.
    ASSERT_NE(collection->spriteNameLookupDict, nullptr);
    EXPECT_EQ(collection->spriteNameLookupDict->Count(), 3);
    for (const Case& c : {Case{"wide", 0, 2}, Case{"small", 0, 1}, Case{"", 0, 0}})
    {
        // The ids are stored boxed, as a script dictionary of objects needs, so the value is
        // unboxed before it is compared. The key is a new string of equal text, and it must be
        // found by its text.
        Trellis::ScriptObject* id = collection->spriteNameLookupDict->Item(Trellis::NewString(c.name));
        ASSERT_NE(id, nullptr) << c.name;
        EXPECT_EQ(*static_cast<int32_t*>(Trellis::Unbox(id)), c.id) << c.name;
    }
    // The reset forgets the chosen instance and its materials, and the stored sprites remain: the
    // lookup by name on the next lines works without calling inst first.
    collection->ResetPlatformData();
    EXPECT_EQ(collection->platformSpecificData, nullptr);
    EXPECT_EQ(collection->materialInsts, nullptr);
    EXPECT_EQ(collection->GetSpriteDefinition(Trellis::NewString("wide")), grown->At(2));
    EXPECT_EQ(collection->GetSpriteDefinition(Trellis::NewString("none")), nullptr);
    // -1 and 3 lie outside the three entries. 0 lies inside but its record holds no sprite, so it
    // is refused too, and the first valid index is 1.
    for (int32_t id : {-1, 0, 3})
        EXPECT_FALSE(collection->IsValidSpriteId(id)) << id;
    EXPECT_TRUE(collection->IsValidSpriteId(2));
    EXPECT_EQ(collection->FirstValidDefinitionIndex(), 1);
    EXPECT_EQ(collection->FirstValidDefinition(), grown->At(1));
    EXPECT_FALSE(slot->Valid());
    EXPECT_TRUE(grown->At(1)->Valid());
    EXPECT_EQ(slot->indices->Length(), 6u) << "the quad's triangles by default";
    // "wide" covers -2 to 2 and 0 to 2, so its centre is (0, 1).
    ExpectVec(grown->At(2)->GetBounds().center(), Vector3(0, 1, 0));
    EXPECT_FALSE(collection->Transient());
    collection->set_Transient(true);
    EXPECT_TRUE(collection->Transient());
    collection->set_Transient(false);

    auto* point = Trellis::New<VexoScripts::vexoSpriteDefinitionAttachPoint>();
    point->name = Trellis::NewString("hand");
    point->position = VelkoEngine::Vector3(1, 2, 0);
    point->angle = 30;
    auto* copy = Trellis::New<VexoScripts::vexoSpriteDefinitionAttachPoint>();
    EXPECT_FALSE(copy->CompareTo(point));
    copy->CopyFrom(point);
    // Equal after the copy, different when the angle moves by one degree. The angle is the last of
    // the three values, so a comparison that stopped after name and position would fail here.
    EXPECT_TRUE(copy->CompareTo(point));
    copy->angle = 31;
    EXPECT_FALSE(copy->CompareTo(point));
}

// A collection is its stored fields: each definition's mesh, bounds,
// material, region, kinds, collider shapes, outlines and attach points come
// back through the serializer as they went, and the collection's sprites
// and names answer from them; fields that do not describe sprites that can
// be drawn are refused with an error naming the collection.
TEST_F(SpriteScriptFixture, ACollectionsStoredFieldsComeBackThroughTheSerializerAndDrawAsTheyWent)
{
    auto* material = static_cast<Velko::Material*>(Object::Produce(ClassID::Material));
    assets.push_back(material);
    auto* wrapped = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(material));
    vexoSpriteCollectionData model;
    model.version = 3;
    model.materialIdsValid = true;
    model.premultipliedAlpha = true;
    model.spriteCollectionName = "stored";
    model.invOrthoSize = 0.5f;
    model.halfTargetHeight = 320.0f;
    model.materials = {wrapped};
    model.material = wrapped;
    // A full sprite, an empty slot and a third sprite. The third gets the same name as the first
    // further down, so that the order of duplicates can be checked after loading.
    model.spriteDefinitions = {MakeQuad(2, 1, -1, 0), vexoSpriteDefinition(), MakeQuad(4, 4)};
    // A reference into the vector: the vector must not grow while it is in use. The values are
    // chosen to be different from the defaults, so a field the serializer leaves out shows as a
    // wrong value.
    vexoSpriteDefinition& d = model.spriteDefinitions[0];
    d.name = "hero";
    d.material = wrapped;
    d.normals = {Vector3(0, 0, -1), Vector3(0, 0, -1), Vector3(0, 0, -1), Vector3(0, 0, -1)};
    d.tangents = {Vector4(1, 0, 0, -1), Vector4(1, 0, 0, -1), Vector4(1, 0, 0, -1), Vector4(1, 0, 0, -1)};
    d.sourceTextureGUID = "atlas-1";
    d.extractRegion = true;
    d.regionX = 3, d.regionY = 5, d.regionW = 32, d.regionH = 16;
    d.flipped = vexoSpriteDefinition::FlipMode::TPackerCW;
    d.complexGeometry = true;
    d.physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics2D;
    d.colliderType = vexoSpriteDefinition::ColliderType::Mesh;
    d.colliderVertices = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    d.colliderIndicesFwd = {0, 1, 2};
    d.colliderIndicesBack = {2, 1, 0};
    d.colliderConvex = true;
    d.colliderSmoothSphereCollisions = true;
    d.polygonCollider2D = {vexoCollider2DData{{Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}}};
    d.edgeCollider2D = {vexoCollider2DData{{Vector2(0, 0), Vector2(2, 0)}}, vexoCollider2DData{{Vector2(0, 1)}}};
    d.attachPoints = {{"hand", Vector3(0.5f, 1, 0), 45.0f}};
    model.spriteDefinitions[2].name = "hero";

    GameObject& holder = MakeInactive("collection", {});
    auto* collection = AddKitScript<VexoScripts::vexoSpriteCollectionData>(holder, "vexoSpriteCollectionData");
    KitStoredFieldsSupport::StoreCollectionFields(*collection, model);
    // Written from the script object's stored fields, not from the model, and read into a second
    // component that was given nothing else. What the loaded one answers can therefore only come
    // from the bytes.
    const ScriptSerializationTestSupport::Bytes bytes = ScriptSerializationTestSupport::Write(collection);
    GameObject& loadedHolder = MakeInactive("loaded collection", {});
    auto* loaded = AddKitScript<VexoScripts::vexoSpriteCollectionData>(loadedHolder, "vexoSpriteCollectionData");
    ASSERT_TRUE(ScriptSerializationTestSupport::Read(loaded, bytes));

    VexoKit::vexoSpriteCollectionData* back = loaded->Data();
    ASSERT_NE(back, nullptr) << (log.empty() ? "" : log.back());
    EXPECT_EQ(back->version, 3);
    EXPECT_TRUE(back->materialIdsValid && back->premultipliedAlpha);
    EXPECT_EQ(back->spriteCollectionName, "stored");
    EXPECT_FLOAT_EQ(back->invOrthoSize, 0.5f);
    EXPECT_FLOAT_EQ(back->halfTargetHeight, 320.0f);
    EXPECT_EQ(back->materials, (std::vector<VelkoEngine::Material*>{wrapped}));
    EXPECT_EQ(back->material, wrapped);
    ASSERT_EQ(back->spriteDefinitions.size(), 3u);
    const vexoSpriteDefinition& b = back->spriteDefinitions[0];
    // From here on the rebuilt model is compared with what went in, group by group: bounds and
    // mesh, material, atlas region, collider data, attach points. The quad reaches from -1 to 1
    // and 0 to 1, so its bounds are centred on (0, 0.5).
    EXPECT_EQ(b.name, "hero");
    ExpectVec(b.GetBounds().center(), Vector3(0, 0.5f, 0));
    ExpectVec(b.GetUntrimmedBounds().size(), Vector3(2, 1, 0));
    ExpectVec(b.texelSize, Vector2(1, 1));
    ASSERT_EQ(b.positions.size(), 4u);
    ExpectVec(b.positions[3], Vector3(1, 1, 0));
    ASSERT_EQ(b.normals.size(), 4u);
    ASSERT_EQ(b.tangents.size(), 4u);
    EXPECT_EQ(b.tangents[2], Vector4(1, 0, 0, -1));
    ExpectVec(b.uvs[1], Vector2(1, 0));
    EXPECT_EQ(b.indices, (std::vector<int32_t>{0, 3, 1, 2, 3, 0}));
    EXPECT_EQ(b.material, wrapped);
    // The id was not set in the model. It is the index in the collection's list of materials, and
    // the list has one entry.
    EXPECT_EQ(b.materialId, 0);
    EXPECT_EQ(b.sourceTextureGUID, "atlas-1");
    EXPECT_TRUE(b.extractRegion);
    EXPECT_EQ(std::vector<int32_t>({b.regionX, b.regionY, b.regionW, b.regionH}), std::vector<int32_t>({3, 5, 32, 16}));
    EXPECT_EQ(b.flipped, vexoSpriteDefinition::FlipMode::TPackerCW);
    EXPECT_TRUE(b.complexGeometry);
    EXPECT_EQ(b.physicsEngine, vexoSpriteDefinition::PhysicsEngine::Physics2D);
    EXPECT_EQ(b.colliderType, vexoSpriteDefinition::ColliderType::Mesh);
    EXPECT_EQ(b.colliderVertices.size(), 3u);
    EXPECT_EQ(b.colliderIndicesBack, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_TRUE(b.colliderConvex && b.colliderSmoothSphereCollisions);
    ASSERT_EQ(b.polygonCollider2D.size(), 1u);
    EXPECT_EQ(b.polygonCollider2D[0].points.size(), 3u);
    ASSERT_EQ(b.edgeCollider2D.size(), 2u);
    // The second edge has a single point and is kept as it is. Storing does not judge the
    // outlines; the counts of both must survive.
    EXPECT_EQ(b.edgeCollider2D[1].points.size(), 1u);
    ASSERT_EQ(b.attachPoints.size(), 1u);
    EXPECT_TRUE(b.attachPoints[0].CompareTo({"hand", Vector3(0.5f, 1, 0), 45.0f}));
    EXPECT_FALSE(back->spriteDefinitions[1].Valid()) << "a slot that holds no sprite";
    EXPECT_EQ(back->spriteDefinitions[1].indices, (std::vector<int32_t>{0, 3, 1, 2, 3, 0})) << "the quad's triangles by default";
    // The name appears at 0 and 2, and the map of names keeps the one written last. In a clip
    // library it is the other way round: there the lower index wins.
    EXPECT_EQ(loaded->GetSpriteIdByName(Trellis::NewString("hero")), 2) << "the later of two names";
    EXPECT_EQ(loaded->Count(), 3);
    EXPECT_TRUE(log.empty()) << log.front();

    struct Refusal
    {
        const char* name;
        // A plain function that damages one field of the first sprite's stored record. It is
        // applied before the model is built, so each row tests the check made while building it.
        void (*spoil)(VexoScripts::vexoSpriteDefinition&);
        const char* problem;
    };
    const Refusal refusals[] = {
        {"flip", [](VexoScripts::vexoSpriteDefinition& s) { s.flipped = 3; }, "sprite 0 has an unknown flip, physics or collider kind"},
        {"collider kind", [](VexoScripts::vexoSpriteDefinition& s) { s.colliderType = -1; },
         "sprite 0 has an unknown flip, physics or collider kind"},
        {"uvs", [](VexoScripts::vexoSpriteDefinition& s) { s.uvs = VexoScripts::ScriptArrayOfValues<VelkoEngine::Vector2>({}); },
         "sprite 0 has 0 texture coordinates for 4 positions"},
        {"triangle", [](VexoScripts::vexoSpriteDefinition& s) { s.indices->At(4) = 4; },
         "sprite 0: a triangle index 4 is outside its 4 vertices"},
        {"collider", [](VexoScripts::vexoSpriteDefinition& s) { s.colliderIndicesBack->At(0) = -1; },
         "sprite 0: a collider index -1 is outside its 3 vertices"},
        {"material", [](VexoScripts::vexoSpriteDefinition& s) { s.materialId = 1; }, "sprite 0 names material 1 of 1"},
    };
    // Each row gets a component of its own, named after the row, with the full model stored and
    // one field spoilt. The rest of the data is known to be good from above, so the message can
    // come from that field alone.
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.name);
        log.clear();
        GameObject& spoiltHolder = MakeInactive(r.name, {});
        auto* spoilt = AddKitScript<VexoScripts::vexoSpriteCollectionData>(spoiltHolder, "vexoSpriteCollectionData");
        KitStoredFieldsSupport::StoreCollectionFields(*spoilt, model);
        r.spoil(*spoilt->spriteDefinitions->At(0));
        EXPECT_EQ(spoilt->Data(), nullptr);
        // A second question to the refused collection: it counts as having no sprites, and the
        // refusal is not logged again. The message names the game object, which is the row's name,
        // and not the stored collection name.
        EXPECT_EQ(spoilt->Count(), 0);
        ASSERT_EQ(log.size(), 1u) << "reported once";
        EXPECT_EQ(log[0], std::string("The sprite collection '") + r.name + "' cannot be used: " + r.problem);
    }
}

// An animation library is its stored fields: clips with their rate, loop
// start and wrap mode, frames naming their collection component, sprite and
// event, come back through the serializer as they went, a missing clip
// keeping its place as a default clip; clips that cannot be played, or frames
// showing a refused collection, refuse the library with one error naming it.
TEST_F(SpriteScriptFixture, AnAnimationLibrarysStoredFieldsComeBackThroughTheSerializerAndPlayAsTheyWent)
{
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    vexoSpriteAnimation model;
    vexoSpriteAnimationClip& hop = model.AddClip("hop");
    hop.fps = 12.5f;
    hop.loopStart = 1;
    hop.wrapMode = vexoSpriteAnimationClip::WrapMode::LoopSection;
    hop.AddFrame(collection->Data(), 1);
    vexoSpriteAnimationFrame& step = hop.AddFrame(collection->Data(), 0);
    step.triggerEvent = true;
    step.eventInfo = "step";
    step.eventInt = 7;
    step.eventFloat = 0.25f;
    // A frame without a collection and with the id -1. It is legal in a clip and must come back as
    // it went, not be dropped, since dropping it would shift the frames after it.
    hop.AddFrame(nullptr, -1);
    // A missing clip between two real ones. It takes index 1, so "unframed" must still answer to
    // id 2 after loading.
    model.clips.push_back(nullptr);
    model.AddClip("unframed");

    GameObject& holder = MakeInactive("hops", {});
    auto* library = AddKitScript<VexoScripts::vexoSpriteAnimation>(holder, "vexoSpriteAnimation");
    KitStoredFieldsSupport::StoreAnimationFields(*library, model, collection);
    const ScriptSerializationTestSupport::Bytes bytes = ScriptSerializationTestSupport::Write(library);
    GameObject& loadedHolder = MakeInactive("loaded hops", {});
    auto* loaded = AddKitScript<VexoScripts::vexoSpriteAnimation>(loadedHolder, "vexoSpriteAnimation");
    ASSERT_TRUE(ScriptSerializationTestSupport::Read(loaded, bytes));

    VexoKit::vexoSpriteAnimation* back = loaded->Data();
    ASSERT_NE(back, nullptr) << (log.empty() ? "" : log.back());
    ASSERT_EQ(back->clips.size(), 3u);
    const vexoSpriteAnimationClip* b = back->GetClipById(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "hop");
    EXPECT_FLOAT_EQ(b->fps, 12.5f);
    EXPECT_EQ(b->loopStart, 1);
    EXPECT_EQ(b->wrapMode, vexoSpriteAnimationClip::WrapMode::LoopSection);
    ASSERT_EQ(b->FrameCount(), 3);
    // The stored frame names a component, and the rebuilt frame must point at that component's
    // model, the same object the first library used. ComponentOf goes the other way, from the
    // model back to the component.
    EXPECT_EQ(b->GetFrame(0)->spriteCollection, collection->Data());
    EXPECT_EQ(b->GetFrame(0)->spriteId, 1);
    EXPECT_FALSE(b->GetFrame(0)->triggerEvent);
    EXPECT_EQ(b->GetFrame(0)->eventInfo, "");
    EXPECT_TRUE(b->GetFrame(1)->triggerEvent);
    EXPECT_EQ(b->GetFrame(1)->eventInfo, "step");
    EXPECT_EQ(b->GetFrame(1)->eventInt, 7);
    EXPECT_FLOAT_EQ(b->GetFrame(1)->eventFloat, 0.25f);
    EXPECT_EQ(b->GetFrame(2)->spriteCollection, nullptr);
    EXPECT_EQ(b->GetFrame(2)->spriteId, -1);
    // Records are stored inline: a missing clip comes back as a default
    // one, which has no id, and an absent frame list as an empty one.
    ASSERT_NE(back->clips[1], nullptr);
    // The default clip has no frames, so asking for it by id gives null even though the entry
    // exists. Code that walks the clips by index must allow for such gaps.
    EXPECT_EQ(back->clips[1]->name, "Default");
    EXPECT_EQ(back->GetClipById(1), nullptr);
    EXPECT_EQ(back->GetClipIdByName("unframed"), 2);
    EXPECT_EQ(back->clips[2]->FrameCount(), 0);
    EXPECT_EQ(loaded->ComponentOf(collection->Data()), collection);
    EXPECT_EQ(loaded->GetClipByName(Trellis::NewString("hop")), loaded->clips->At(0));
    EXPECT_TRUE(log.empty()) << log.front();

    // A collection whose fields are refused, for the frames below.
    GameObject& spoiltCollectionHolder = MakeInactive("spoilt collection", {});
    auto* spoiltCollection = AddKitScript<VexoScripts::vexoSpriteCollectionData>(spoiltCollectionHolder, "vexoSpriteCollectionData");
    // Stored from the good collection's model and then spoilt: the material id 3 names nothing in
    // its list. The collection is refused when a library first asks for its model, not here.
    KitStoredFieldsSupport::StoreCollectionFields(*spoiltCollection, *collection->Data());
    spoiltCollection->spriteDefinitions->At(0)->materialId = 3;
    struct Refusal
    {
        const char* name;
        // std::function and not a plain function pointer, because the third row captures the
        // spoilt collection. All three change the first clip of an otherwise good library.
        std::function<void(VexoScripts::vexoSpriteAnimationClip&)> spoil;
        const char* problem;
    };
    const Refusal refusals[] = {
        {"still", [](VexoScripts::vexoSpriteAnimationClip& c) { c.fps = 0; }, "clip 'hop' has a frame rate of 0.000000"},
        {"wrapped", [](VexoScripts::vexoSpriteAnimationClip& c) { c.wrapMode = static_cast<vexoSpriteAnimationClip::WrapMode>(9); },
         "clip 'hop' has an unknown wrap mode 9"},
        {"spoilt frames", [&](VexoScripts::vexoSpriteAnimationClip& c) { c.frames->At(1)->spriteCollection = spoiltCollection; },
         "frame 1 of clip 'hop' shows a sprite collection that cannot be used"},
    };
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.name);
        log.clear();
        GameObject& spoiltHolder = MakeInactive(r.name, {});
        auto* spoilt = AddKitScript<VexoScripts::vexoSpriteAnimation>(spoiltHolder, "vexoSpriteAnimation");
        KitStoredFieldsSupport::StoreAnimationFields(*spoilt, model, collection);
        r.spoil(*spoilt->clips->At(0));
        // Asked twice on purpose. The second request must answer null again without another
        // message, which the count at the end of the loop confirms.
        EXPECT_EQ(spoilt->Data(), nullptr);
        EXPECT_EQ(spoilt->Data(), nullptr);
        // At least one and not exactly one: in the row with the spoilt frames the collection
        // reports its own refusal too. The library's message comes last, so that is the one
        // compared.
        ASSERT_GE(log.size(), 1u);
        EXPECT_EQ(log.back(), std::string("The sprite animation library '") + r.name + "' cannot be used: " + r.problem);
        EXPECT_EQ(std::count(log.begin(), log.end(), log.back()), 1) << "reported once";
    }
}

// The stored records answer as scripts use them: a frame copies its sprite
// and, in full, its event; a clip copies deeply (a Single clip keeps its
// first frame and says so), clears and tells when it is empty; the library
// looks clips up by name, id and identity and finds the first valid one.
TEST_F(SpriteScriptFixture, TheAnimationRecordsCopyClearAndLookUpAsTheirScriptMembers)
{
    using Clip = VexoScripts::vexoSpriteAnimationClip;
    using Frame = VexoScripts::vexoSpriteAnimationFrame;
    using WrapMode = Clip::WrapMode;
    VexoScripts::vexoSpriteCollectionData* collection = Collection();
    // Builds a frame of the shared collection. A null text means a frame without an event, and the
    // number of the event follows from the id, 1 giving 10, so a copied value can be told from a
    // default 0.
    auto frame = [&](int32_t id, const char* info)
    {
        auto* f = Trellis::New<Frame>();
        f->spriteCollection = collection;
        f->spriteId = id;
        f->triggerEvent = info != nullptr;
        f->eventInfo = Trellis::NewString(info != nullptr ? info : "");
        f->eventInt = id * 10;
        f->eventFloat = 0.5f;
        return f;
    };
    // Builds a clip directly from records, without a library or a model, so the tests below see
    // the script members alone. A null among the frames is passed on as a missing frame.
    auto clip = [&](const char* name, WrapMode mode, std::initializer_list<Frame*> frames)
    {
        auto* c = Trellis::New<Clip>();
        c->name = Trellis::NewString(name);
        c->wrapMode = mode;
        c->frames = VexoScripts::ScriptArrayOfValues<Frame*>(frames);
        return c;
    };

    auto* fresh = Trellis::New<Frame>();
    EXPECT_EQ(Trellis::StringToUTF8(fresh->eventInfo), "");
    Frame* source = frame(1, "hit");
    // False leaves the event out: the sprite and its collection are taken, the trigger is not.
    // CopyTriggerFrom then takes the event and leaves the sprite, so the two together make a full
    // copy.
    fresh->CopyFrom(source, false);
    EXPECT_EQ(fresh->spriteId, 1);
    EXPECT_FALSE(fresh->triggerEvent) << "the sprite only";
    fresh->CopyTriggerFrom(source);
    EXPECT_TRUE(fresh->triggerEvent);
    EXPECT_EQ(Trellis::StringToUTF8(fresh->eventInfo), "hit");
    EXPECT_EQ(fresh->eventInt, 10);
    // Clearing resets all four event values, with the text becoming empty and not null. The sprite
    // part of the frame is not touched.
    fresh->ClearTrigger();
    EXPECT_FALSE(fresh->triggerEvent);
    EXPECT_EQ(Trellis::StringToUTF8(fresh->eventInfo), "");
    EXPECT_EQ(fresh->eventInt, 0);
    EXPECT_EQ(fresh->eventFloat, 0.0f);
    fresh->CopyFrom(source);
    EXPECT_EQ(fresh->eventFloat, 0.5f) << "the one-argument form copies in full";

    auto* unnamed = Trellis::New<Clip>();
    EXPECT_EQ(Trellis::StringToUTF8(unnamed->name), "Default");
    EXPECT_EQ(unnamed->fps, 30.0f);
    EXPECT_EQ(unnamed->frames, nullptr);
    EXPECT_TRUE(unnamed->Empty()) << "no frame list";
    // Clear turns the missing frame list into one of length 0. Empty answers true for both, but
    // only after Clear can a script read the length, or get the index error and not a null
    // reference from GetFrame.
    unnamed->Clear();
    EXPECT_TRUE(unnamed->Empty());
    ASSERT_NE(unnamed->frames, nullptr);
    EXPECT_EQ(unnamed->frames->Length(), 0u);
    EXPECT_THROW(unnamed->GetFrame(0), Trellis::IndexOutOfRangeException);

    // Each row gives the mode, the number of frames put in, the number expected in the copy and
    // whether the shortening is reported. A Single clip with one frame is already right, so it is
    // copied silently.
    struct CopyCase
    {
        WrapMode mode;
        int frames;
        size_t copied;
        bool reported;
    };
    for (const CopyCase& k : {CopyCase{WrapMode::Single, 3, 1, true}, CopyCase{WrapMode::Single, 1, 1, false},
                              CopyCase{WrapMode::PingPong, 3, 3, false}})
    {
        log.clear();
        Clip* original = k.frames == 1 ? clip("jump", k.mode, {frame(0, "up")})
                                       : clip("jump", k.mode, {frame(0, "up"), frame(1, nullptr), frame(0, nullptr)});
        original->fps = 9;
        original->loopStart = 1;
        auto* copy = Trellis::New<Clip>();
        // Construct is the constructor that takes another clip, called here by hand on a new
        // record. It must give the same result as CopyFrom on an existing one.
        copy->Construct(original);
        ASSERT_EQ(copy->frames->Length(), k.copied) << static_cast<int>(k.mode);
        EXPECT_NE(copy->frames->At(0), original->frames->At(0)) << "frames are never shared";
        // Written into the copy and read from the original: the ids differ, so the frame was
        // copied along with the list. The event text "up" shows that frames are copied in full,
        // events included.
        copy->GetFrame(0)->spriteId = 1;
        EXPECT_EQ(original->GetFrame(0)->spriteId, 0);
        EXPECT_EQ(Trellis::StringToUTF8(copy->GetFrame(0)->eventInfo), "up");
        EXPECT_EQ(copy->fps, 9.0f);
        EXPECT_EQ(copy->loopStart, 1);
        EXPECT_EQ(copy->wrapMode, k.mode);
        EXPECT_EQ(log, k.reported ? std::vector<std::string>{"Clip: 'jump' Fixed up frames for WrapMode.Single"} : std::vector<std::string>{});
    }
    Clip* withGap = clip("gap", WrapMode::Loop, {frame(0, nullptr), nullptr});
    auto* gapCopy = Trellis::New<Clip>();
    gapCopy->CopyFrom(withGap);
    EXPECT_EQ(gapCopy->frames->At(1), nullptr) << "a missing frame stays missing";

    GameObject& holder = MakeInactive("library", {});
    auto* library = AddKitScript<VexoScripts::vexoSpriteAnimation>(holder, "vexoSpriteAnimation");
    ASSERT_NE(library->clips, nullptr) << "a new library's clips are present";
    EXPECT_EQ(library->clips->Length(), 0u);
    EXPECT_EQ(library->FirstValidClip(), nullptr);
    // Five clips, each failing in one way until the fourth: no frames, a frame with the id -1, a
    // frame without a collection, then two good ones called "walk". The indices 0 to 4 are what
    // the lookups below answer.
    Clip* empty = clip("empty", WrapMode::Loop, {});
    Clip* noSprite = clip("none", WrapMode::Loop, {frame(-1, nullptr)});
    Clip* noCollection = clip("loose", WrapMode::Loop, {frame(0, nullptr)});
    noCollection->frames->At(0)->spriteCollection = nullptr;
    Clip* first = clip("walk", WrapMode::Loop, {frame(0, nullptr)});
    Clip* second = clip("walk", WrapMode::Once, {frame(1, nullptr)});
    library->clips = VexoScripts::ScriptArrayOfValues<Clip*>({empty, noSprite, noCollection, first, second});
    EXPECT_EQ(library->GetClipById(0), nullptr) << "an empty clip has no id";
    EXPECT_EQ(library->GetClipByName(Trellis::NewString("empty")), empty) << "but is found by its name";
    for (int32_t id : {-1, 5})
        EXPECT_EQ(library->GetClipById(id), nullptr) << id;
    EXPECT_EQ(library->GetClipById(4), second);
    EXPECT_EQ(library->GetClipByName(Trellis::NewString("walk")), first) << "the lower index";
    EXPECT_EQ(library->GetClipIdByName(Trellis::NewString("walk")), 3);
    EXPECT_EQ(library->GetClipIdByName(Trellis::NewString("Walk")), -1) << "names match exactly";
    EXPECT_EQ(library->GetClipIdByName(second), 4);
    EXPECT_EQ(library->GetClipIdByName(clip("walk", WrapMode::Loop, {frame(0, nullptr)})), -1) << "equal contents are another clip";
    // The search skips the empty clip, the one with no sprite id and the one with no collection,
    // and stops at index 3. With the first two alone it finds nothing and answers null.
    EXPECT_EQ(library->FirstValidClip(), first);
    library->clips = VexoScripts::ScriptArrayOfValues<Clip*>({empty, noSprite});
    EXPECT_EQ(library->FirstValidClip(), nullptr);

    // The members scripts call by name.
    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    const std::pair<const char*, std::vector<std::pair<const char*, int>>> members[] = {
        {"vexoSpriteAnimationFrame", {{".ctor", 0}, {"CopyFrom", 1}, {"CopyFrom", 2}, {"CopyTriggerFrom", 1}, {"ClearTrigger", 0}}},
        {"vexoSpriteAnimationClip", {{".ctor", 0}, {".ctor", 1}, {"CopyFrom", 1}, {"Clear", 0}, {"get_Empty", 0}, {"GetFrame", 1}}},
        {"vexoSpriteAnimation", {{"GetClipByName", 1}, {"GetClipById", 1}, {"GetClipIdByName", 1}, {"get_FirstValidClip", 0}}},
    };
    for (const auto& [className, wanted] : members)
    {
        ScriptingClassPtr klass = Trellis::FindClass(image, "", className);
        ASSERT_NE(klass, nullptr) << className;
        for (const auto& [name, parameters] : wanted)
            EXPECT_NE(klass->FindOwnMethod(name, parameters), nullptr) << className << "." << name << "/" << parameters;
    }
    // Both lookups take one parameter, so the table above, which goes by name and count, would be
    // satisfied by a single one. Counting the name shows that both are registered.
    int lookups = 0;
    for (Trellis::ScriptMethod* method : Trellis::FindClass(image, "", "vexoSpriteAnimation")->GetMethods())
        lookups += std::string(method->GetName()) == "GetClipIdByName" ? 1 : 0;
    EXPECT_EQ(lookups, 2) << "by name and by clip";
    ScriptingClassPtr wrapMode = Trellis::FindClass(image, "", "vexoSpriteAnimationClip/WrapMode");
    ASSERT_NE(wrapMode, nullptr);
    std::vector<std::string> modes;
    for (Trellis::ScriptField* field : wrapMode->GetFields())
        if ((field->GetFlags() & Trellis::kFieldAttrStatic) != 0)
            modes.push_back(field->GetName());
    // The order is the numbering that stored clips contain: Loop is 0 and Single is 6. A mode put
    // in the middle would change the meaning of existing data.
    EXPECT_EQ(modes, (std::vector<std::string>{"Loop", "LoopSection", "Once", "PingPong", "RandomFrame", "RandomLoop", "Single"}));
}

// A font is its stored fields: glyphs with their gradient coordinates, the
// map form's lists, kerning pairs and sizes come back through the
// serializer as they went, and the font draws from them; fields that do
// not describe a font are refused with an error naming it.
TEST_F(SpriteScriptFixture, AFontsStoredFieldsComeBackThroughTheSerializerAndDrawAsTheyWent)
{
    vexoFontData model;
    model.version = 2;
    model.lineHeight = 0.375f;
    model.texelSize = Vector2(0.0625f, 0.0625f);
    model.invOrthoSize = 2.0f;
    model.halfTargetHeight = 8.0f;
    model.isPacked = true;
    model.premultipliedAlpha = true;
    model.textureGradients = true;
    model.gradientCount = 3;
    model.largestWidth = 0.25f;
    // Seventy glyphs, so that code 65 has a place in the array form. It alone carries values; the
    // rest keep their defaults and show that the count survives.
    model.chars.resize(70);
    model.chars[65].p1 = Vector3(0.25f, -0.5f, 0);
    model.chars[65].uv1 = Vector3(0.75f, 0.125f, 0);
    model.chars[65].flipped = true;
    model.chars[65].gradientUv = {Vector2(0, 0), Vector2(0.5f, 0), Vector2(0, 1), Vector2(0.5f, 1)};
    model.chars[65].advance = 0.3125f;
    model.chars[65].channel = 2;
    model.kerning = {vexoFontKerning{65, 86, -0.0625f}, vexoFontKerning{86, 65, -0.125f}};
    model.useDictionary = true;
    // The map form is filled as well, with 66 before 0. The order is kept in the two stored lists,
    // where key i belongs to glyph i, and glyph 0 is what a missing code falls back to.
    model.SetDictionary({{66, model.chars[65]}, {0, vexoFontChar()}});

    GameObject& holder = MakeInactive("font", {});
    auto* font = AddKitScript<VexoScripts::vexoFontData>(holder, "vexoFontData");
    KitStoredFieldsSupport::StoreFontFields(*font, model);
    const ScriptSerializationTestSupport::Bytes bytes = ScriptSerializationTestSupport::Write(font);
    GameObject& loadedHolder = MakeInactive("loaded font", {});
    auto* loaded = AddKitScript<VexoScripts::vexoFontData>(loadedHolder, "vexoFontData");
    ASSERT_TRUE(ScriptSerializationTestSupport::Read(loaded, bytes));

    VexoKit::vexoFontData* back = loaded->Data();
    ASSERT_NE(back, nullptr) << (log.empty() ? "" : log.back());
    EXPECT_EQ(back->version, 2);
    EXPECT_FLOAT_EQ(back->lineHeight, 0.375f);
    ExpectVec(back->texelSize, Vector2(0.0625f, 0.0625f));
    EXPECT_FLOAT_EQ(back->invOrthoSize, 2.0f);
    EXPECT_FLOAT_EQ(back->halfTargetHeight, 8.0f);
    EXPECT_TRUE(back->isPacked && back->premultipliedAlpha && back->textureGradients && back->useDictionary);
    EXPECT_EQ(back->gradientCount, 3);
    EXPECT_FLOAT_EQ(back->largestWidth, 0.25f);
    ASSERT_EQ(back->chars.size(), 70u);
    const vexoFontChar& a = back->chars[65];
    ExpectVec(a.p1, Vector3(0.25f, -0.5f, 0));
    ExpectVec(a.uv1, Vector3(0.75f, 0.125f, 0));
    EXPECT_TRUE(a.flipped);
    ASSERT_EQ(a.gradientUv.size(), 4u);
    ExpectVec(a.gradientUv[3], Vector2(0.5f, 1));
    EXPECT_FLOAT_EQ(a.advance, 0.3125f);
    EXPECT_EQ(a.channel, 2);
    ASSERT_EQ(back->kerning.size(), 2u);
    EXPECT_EQ(back->kerning[1].c0, 86);
    EXPECT_EQ(back->kerning[1].c1, 65);
    EXPECT_FLOAT_EQ(back->kerning[1].amount, -0.125f);
    EXPECT_EQ(back->charDictKeys, (std::vector<int32_t>{66, 0}));
    ASSERT_EQ(back->charDictValues.size(), 2u);
    // The lists that were stored are not yet a map. The lookups below need this call first, and it
    // has to be repeated for a model that was rebuilt.
    back->InitDictionary();
    int32_t used = -1;
    ASSERT_NE(back->Lookup(66, used), nullptr);
    EXPECT_FLOAT_EQ(back->Lookup(66, used)->advance, 0.3125f);
    // Code 90 is not in the map, so the glyph stored under 0 is drawn, and the output tells the
    // caller which code was really used. The pointer goes into the map itself and is valid while
    // the map is not rebuilt.
    EXPECT_EQ(back->Lookup(90, used), &back->charDict.at(0)) << "a missing code draws glyph 0";
    EXPECT_EQ(used, 0);
    EXPECT_TRUE(log.empty()) << log.front();

    struct Refusal
    {
        const char* name;
        // Damages the script component's stored fields directly, in the array form, in the map
        // form and in the length of one list. Each is applied after storing a good font and before
        // its first use.
        void (*spoil)(VexoScripts::vexoFontData&);
        const char* problem;
    };
    // Channel 2 was accepted above, while 4 and -1 are refused, and both glyph forms are checked.
    // In the last row one list is shortened: two codes with one glyph can no longer be paired.
    const Refusal refusals[] = {
        {"channel", [](VexoScripts::vexoFontData& f) { f.chars->At(65)->channel = 4; }, "glyph 65 is in channel 4"},
        {"map glyph", [](VexoScripts::vexoFontData& f) { VexoScripts::ScriptListAt(f.charDictValues, 1)->channel = -1; },
         "map glyph 1 is in channel -1"},
        {"map", [](VexoScripts::vexoFontData& f) { f.charDictValues->_size = 1; }, "2 map codes for 1 glyphs"},
    };
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.name);
        log.clear();
        GameObject& spoiltHolder = MakeInactive(r.name, {});
        auto* spoilt = AddKitScript<VexoScripts::vexoFontData>(spoiltHolder, "vexoFontData");
        KitStoredFieldsSupport::StoreFontFields(*spoilt, model);
        r.spoil(*spoilt);
        EXPECT_EQ(spoilt->Data(), nullptr);
        EXPECT_EQ(spoilt->Data(), nullptr);
        ASSERT_EQ(log.size(), 1u) << "reported once";
        EXPECT_EQ(log[0], std::string("The bitmap font '") + r.name + "' cannot be used: " + r.problem);
    }
}

// The map form's script map from the stored lists: a repeated code keeps the
// later glyph; the array form makes no map.
TEST_F(SpriteScriptFixture, AFontsCharacterMapIsMadeFromItsStoredListsByCodeValue)
{
    // One row gives the stored codes, the number of entries expected in the map and the advance
    // found for code 65. The count -1 stands for no map at all, which differs from the empty map
    // of the second row.
    const struct
    {
        bool useDictionary;
        std::vector<int32_t> codes;
        int32_t count;
        float advanceOf65;
    } cases[] = {{true, {65, 66, 65}, 2, 3.0f}, {true, {}, 0, 0.0f}, {false, {65}, -1, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.codes.size());
        vexoFontData model;
        model.version = 2;
        model.chars.resize(1);
        model.useDictionary = c.useDictionary;
        std::vector<std::pair<int32_t, vexoFontChar>> entries;
        for (size_t i = 0; i < c.codes.size(); ++i)
        {
            vexoFontChar glyph;
            // Glyph i has the advance i + 1. For the codes 65, 66, 65 these are 1, 2 and 3, so 65
            // answering 3 shows that the third entry replaced the first, and two codes remain.
            glyph.advance = float(i + 1);
            entries.emplace_back(c.codes[i], glyph);
        }
        model.SetDictionary(entries);
        GameObject& holder = MakeInactive("font", {});
        auto* font = AddKitScript<VexoScripts::vexoFontData>(holder, "vexoFontData");
        KitStoredFieldsSupport::StoreFontFields(*font, model);
        holder.Activate();
        font->InitDictionary();
        if (c.count < 0)
        {
            // The array form indexes its glyphs by code directly and needs no map, even when lists
            // are stored beside it. The row ends here because there is nothing to look up.
            EXPECT_EQ(font->charDict, nullptr);
            continue;
        }
        ASSERT_NE(font->charDict, nullptr);
        EXPECT_EQ(font->charDict->Count(), c.count);
        int32_t code = 65;
        // The key is boxed anew for the lookup and is therefore a different object from the one
        // stored. The map has to compare the numbers inside the boxes.
        auto* glyph = static_cast<VexoScripts::vexoFontChar*>(font->charDict->Item(Trellis::Box(Trellis::ClassOf<int32_t>(), &code)));
        if (c.count == 0)
        {
            EXPECT_EQ(glyph, nullptr);
        }
        else
        {
            ASSERT_NE(glyph, nullptr);
            EXPECT_FLOAT_EQ(glyph->advance, c.advanceOf65);
        }
    }
}

// A font's script members: the map of glyphs a script hands over goes into
// the stored lists in its order, and `inst` answers the font to draw with,
// initialised once it has its material.
TEST_F(SpriteScriptFixture, AFontStoresAScriptsGlyphMapAndAnswersTheFontToDrawWith)
{
    vexoFontData model;
    model.version = 2;
    model.useDictionary = true;
    GameObject& holder = MakeInactive("font", {});
    auto* font = AddKitScript<VexoScripts::vexoFontData>(holder, "vexoFontData");
    KitStoredFieldsSupport::StoreFontFields(*font, model);
    holder.Activate();

    auto* map = Trellis::New<Trellis::ScriptHashtable>();
    map->Construct();
    // The codes go in as 66 and then 65 and get the advances 2 and 1. Because code and advance
    // belong together, the checks below can tell whether keys and glyphs stayed paired.
    for (int32_t code : {66, 65})
    {
        auto* glyph = Trellis::New<VexoScripts::vexoFontChar>();
        glyph->advance = float(code - 64);
        glyph->gradientUv =
            static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector2>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector2>(), 4));
        glyph->gradientUv->Data()[3] = VelkoEngine::Vector2(0.5f, 1.0f);
        map->Add(Trellis::Box(Trellis::ClassOf<int32_t>(), &code), glyph);
    }
    // Writes the script's map to both sides: the stored lists of the component and the model that
    // draws. The pointer to the model is taken afterwards and is expected to have the new lists.
    font->SetDictionary(map);
    VexoKit::vexoFontData* data = font->Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->charDictKeys, (std::vector<int32_t>{66, 65}));
    ASSERT_NE(font->charDictKeys, nullptr) << "the map goes into the stored lists";
    ASSERT_EQ(font->charDictKeys->_size, 2);
    EXPECT_EQ(VexoScripts::ScriptListAt(font->charDictKeys, 0), 66);
    ASSERT_EQ(font->charDictValues->_size, 2);
    // Entry 1 of the glyph list belongs to code 65, so its advance is 65 - 64 = 1. The model's
    // entry 0 belongs to 66 and has 2.
    EXPECT_FLOAT_EQ(VexoScripts::ScriptListAt(font->charDictValues, 1)->advance, 1.0f);
    ASSERT_EQ(data->charDictValues.size(), 2u);
    EXPECT_FLOAT_EQ(data->charDictValues[0].advance, 2.0f);
    ASSERT_EQ(data->charDictValues[1].gradientUv.size(), 4u);
    EXPECT_FLOAT_EQ(data->charDictValues[1].gradientUv[3].x, 0.5f);
    EXPECT_EQ(font->charDict, nullptr) << "made by InitDictionary, not by storing the lists";
    font->InitDictionary();
    int32_t used = -1;
    ASSERT_NE(data->Lookup(65, used), nullptr);
    EXPECT_FLOAT_EQ(data->Lookup(65, used)->advance, 1.0f);
    // The script side holds the map too, found by a code boxed anew.
    Trellis::ScriptHashtable* charDict = font->charDict;
    ASSERT_NE(charDict, nullptr);
    EXPECT_EQ(charDict->Count(), 2);
    int32_t code = 65;
    EXPECT_EQ(charDict->Item(Trellis::Box(Trellis::ClassOf<int32_t>(), &code)), VexoScripts::ScriptListAt(font->charDictValues, 1));
    // A second call must keep the map object, so a script that holds it sees no change. Making it
    // anew would also cost time on each use of the font.
    font->InitDictionary();
    EXPECT_EQ(font->charDict, charDict) << "made once";
    Trellis::ScriptField* field = Trellis::ClassOf<VexoScripts::vexoFontData>()->GetFieldFromName("charDict");
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->GetFlags() & Trellis::kFieldAttrNotSerialized, 0u) << "not stored";

    // A key that is no int, and no map at all, are refused as a script would.
    auto* wrong = Trellis::New<Trellis::ScriptHashtable>();
    wrong->Construct();
    wrong->Add(Trellis::NewString("A"), Trellis::New<VexoScripts::vexoFontChar>());
    EXPECT_THROW(font->SetDictionary(wrong), Trellis::InvalidCastException);
    EXPECT_THROW(font->SetDictionary(nullptr), Trellis::NullReferenceException);
    // The wrong map and the null map both failed above, and the two codes from before are still
    // there. The keys are therefore checked before the old lists are given up.
    EXPECT_EQ(data->charDictKeys.size(), 2u) << "a refused map leaves the lists";

    // Without variants the font draws itself; with its material set the
    // answer is kept.
    auto* material = static_cast<Velko::Material*>(Object::Produce(ClassID::Material));
    assets.push_back(material);
    font->material = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(material));
    // The material was set on the component after the model had been built, so the model is
    // dropped and built again. The old data pointer is no longer valid from here and is fetched
    // anew on the next line.
    font->m_Data.reset();
    data = font->Data();
    EXPECT_EQ(font->inst(), font);
    EXPECT_EQ(font->platformSpecificData, font);
    // The material reaches three places: the stored field, the model's instance and the
    // component's instance field. Without platform variants all of them are the same material.
    EXPECT_EQ(data->materialInst, font->material);
    EXPECT_EQ(font->materialInst, font->material) << "the script side shows it too";
    EXPECT_EQ(data->inst(), data) << "the model draws with the same font";
    EXPECT_EQ(font->inst(), font);
    // The reset takes the instance material from the component and leaves the stored one, so the
    // next request for inst can set the font up again.
    font->ResetPlatformData();
    EXPECT_EQ(font->materialInst, nullptr);
}
} // namespace SpriteScriptComponentTestsFile
