/*
 * Reads a folder of content descriptions and block recipes, expands the recipes in them and writes
 * the result as the serialized files the player loads. The work is done on live engine objects:
 * Builder first settles names and numbers in the description, makes all objects, sets their
 * fields, derives meshes, packages, clips and controllers, bakes the scenes and then writes file
 * by file. The order matters throughout, since each stage relies on what the earlier ones left in
 * the shared description and object tables. StartContentEngine has to run before a build and
 * StopContentEngine after it. The test movie and the launch image are made separately, without the
 * description.
 */
#include "tools/content/ContentBuilder.h"

#include "Application/Shell/Screenshot.h"
#include "Platform/Media/MediaClip.h"
#include "tools/content/ShaderContent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/AnimationClipBaking.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Platform/Texgen/TexgenGraph.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Application/Modules/EngineModuleList.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "Runtime/Device/Textures/Procedural/ProctexArchive.h"
#include "tools/content/BlockRecipes.h"
#include "tools/content/ContentAudio.h"
#include "tools/content/ContentControllers.h"
#include "tools/content/ContentFields.h"
#include "tools/content/ContentFonts.h"
#include "tools/content/ContentGI.h"
#include "tools/content/ContentMeshes.h"
#include "tools/content/ContentNavMeshes.h"
#include "tools/content/ContentLightBaking.h"
#include "tools/content/ContentOcclusion.h"
#include "tools/content/ContentReflectionProbes.h"
#include "tools/content/ContentSprites.h"
#include "tools/content/ContentSteps.h"
#include "tools/content/ContentTextures.h"
#include "tools/content/ContentTerrains.h"
#include "tools/content/ContentUIKit.h"
#include "tools/content/ContentVexo.h"

namespace
{
const char kSkylineField[] = "skyline";
const char kSkylineCutOutField[] = "skylineCutOut";
const char kSkylineBodyField[] = "skylineBody";
const char kSlantField[] = "slant";
const char kUSpanField[] = "uSpan";
const char kSkylineSkirtField[] = "skylineSkirt";
const char kCellsField[] = "cells";
// The alpha the cut-out shader's default cutoff (0.5) keeps, as a byte.
const int kSkylineCutoff = 128;

// The three alternative ways to ask for a skyline. The skirt is not one of them: it only modifies
// a body or a cut-out.
bool IsSkylineField(const ContentField& field)
{
    return field.path == kSkylineField || field.path == kSkylineCutOutField || field.path == kSkylineBodyField;
}

// The mesh fields that BuildMeshes consumes. SetFields holds them back from the stored fields, so
// a new mesh recipe field has to be added here as well, or it would be applied as if the mesh had
// a member of that name.
bool IsBuiltMeshField(const ContentField& field)
{
    return IsSkylineField(field) || field.path == kSlantField || field.path == kUSpanField || field.path == kSkylineSkirtField ||
           field.path == kCellsField;
}

// A package asset described by `sampleGraph = <log2 of its size>` is given
// the texture generator's sample graph at that size.
const char kSampleGraphField[] = "sampleGraph";

bool IsProceduralPackageRecipeField(const ContentObject& description, const ContentField& field)
{
    return description.className == "ProctexArchive" && field.path == kSampleGraphField;
}

// Pairs a live object with the description it came from. The description pointer reaches into the
// vectors of the ContentDescription, so no file, object or component may be added or removed there
// once MakeObjects has run. Builder owns the object until DestroyObjects.
struct BuiltObject
{
    Object* object;
    const ContentObject* description;
    // A script behaviour outside any game object.
    bool standsAlone = false;
};

// One build of one description. It changes the description it is given, which must outlive it, and
// deletes every object it made when it goes.
class Builder
{
public:
    explicit Builder(ContentDescription& description) : m_Description(description) {}
    ~Builder() { DestroyObjects(); }

    bool Build(const std::string& outputFolder, ContentBuildSummary& summary, std::string& error)
    {
        // The steps up to AssignContentPathIDs rewrite the description alone. They must come
        // before MakeObjects, which takes path IDs and pointers from it, and before SetFields,
        // which needs tag, layer and enum names already turned into numbers.
        if (!NameContentSceneFiles(m_Description, error) || !NameTagsAndLayers(error) || !NameEnumMembers(error) || !ListNetworkPrefabs(error) || !AssignContentPathIDs(m_Description, error) || !MakeObjects(error) || !SetFields(error) ||
            !CheckScripts(error))
            return false;
        if (!BuildMeshes(error) || !BuildProceduralPackages(error))
            return false;
        // Before the controllers, whose state machines are built from baked clips.
        BakeAnimationClips();
        if (!BuildControllers(error))
            return false;
        // Needed before the files are written, so that the child lists are stored with the
        // transforms.
        ListChildren();
        // The hierarchy is complete: boxes are placed in the world.
        if (!BakeSceneNavMeshes(m_ByFile, error))
            return false;
        if (!BakeSceneOcclusion(m_ByFile, error))
            return false;
        if (!BakeSceneLighting(m_ByFile, error))
            return false;
        if (!BakeSceneReflectionProbes(m_ByFile, error))
            return false;
        if (!BakeSceneGI(m_ByFile, outputFolder, error))
            return false;
        return WriteFiles(outputFolder, summary, error);
    }

private:
    // `@name` as the objects made so far name it.
    ContentReferenceResolver Resolver() const
    {
        // Looks the name up at the time of the call, so a resolver also finds objects made after
        // it was taken. It holds `this` and must not outlive the builder. An unknown name returns
        // false and leaves the reference untouched.
        return [this](const std::string& name, ContentReference& outReference)
        {
            auto found = m_Names.find(name);
            if (found == m_Names.end())
                return false;
            outReference = found->second;
            return true;
        };
    }

    static std::string Where(const ContentObject& object) { return ContentLocation(object.source, object.line) + ": "; }

    // Makes one object of the described class, enters it in the three tables and returns it, or
    // null with `error` set. The caller sets m_InGameObject first, as that decides whether a
    // component is expected.
    Object* Make(const std::string& path, const ContentObject& description, std::string& error)
    {
        const int32_t classID = Object::StringToClassID(description.className.c_str());
        if (classID < 0)
        {
            error = Where(description) + "no class is named '" + description.className + "'";
            return nullptr;
        }
        const bool isComponent = Object::IsDerivedFrom(classID, ClassID::Component);
        // A script behaviour of a scriptable object's class is an asset of
        // its own (a skin, a table): it stands alone. Its script is checked
        // once its fields are set.
        const bool standsAlone = classID == ClassID::TrellisBehaviour && !m_InGameObject;
        // Refuses a component outside a game object and anything else inside one. A
        // TrellisBehaviour outside passes for now; SetFields checks its script's class later.
        if (isComponent != m_InGameObject && !standsAlone)
        {
            error = Where(description) + (isComponent ? "a " + description.className + " is a component: give it to a gameobject"
                                                      : "a " + description.className + " is not a component");
            return nullptr;
        }
        PathNamePersistentManager& manager = *GetPersistentManager();
        // The instance ID is derived from the file and the path ID, so it ties the object to its
        // place in the file before anything is written.
        const int32_t instanceID = manager.GetInstanceIDFromPathAndFileID(path, description.pathID);
        Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            error = Where(description) + "a " + description.className + " cannot be made (an abstract class?)";
            return nullptr;
        }
        // Runs before the described fields are applied, so they land on top of whatever it sets.
        object->Reset();
        // Recorded at once: if a later step fails, the destructor still finds the object and
        // deletes it.
        m_Objects.push_back(BuiltObject{object, &description, standsAlone});
        // An object without a name gets no entry and so cannot be the target of a reference.
        if (!description.name.empty())
            m_Names[description.name] = ContentReference{instanceID, classID};
        m_ByFile[path][description.pathID] = object;
        return object;
    }

    // Makes every object of every file before any field is set, so a reference may point forwards,
    // backwards or into another file.
    bool MakeObjects(std::string& error)
    {
        for (const ContentFile& file : m_Description.files)
        {
            for (const ContentObject& description : file.objects)
            {
                // The game object itself is not a component, so the flag is cleared for it and
                // raised for its components only.
                m_InGameObject = false;
                Object* object = Make(file.path, description, error);
                if (object == nullptr)
                    return false;
                if (!description.isGameObject)
                    continue;
                GameObject& gameObject = static_cast<GameObject&>(*object);
                m_InGameObject = true;
                for (size_t i = 0; i < description.components.size(); ++i)
                {
                    const ContentObject& componentDescription = description.components[i];
                    Object* component = Make(file.path, componentDescription, error);
                    if (component == nullptr)
                        return false;
                    // Tested by derivation, so a class derived from Transform passes as well.
                    if (i == 0 && !Object::IsDerivedFrom(component->GetClassID(), ClassID::Transform))
                    {
                        error = Where(componentDescription) + "the first component of game object \"" + description.gameObjectName +
                                "\" must be its Transform";
                        return false;
                    }
                    gameObject.AddComponentEntry(static_cast<Component*>(component));
                }
                // Without this check an empty component list would slip past the Transform test,
                // which sits inside the loop.
                if (description.components.empty())
                {
                    error = Where(description) + "game object \"" + description.gameObjectName + "\" needs a Transform component";
                    return false;
                }
            }
        }
        return true;
    }

    // Applies the described fields to the objects in three passes, then settles script references
    // that could not be completed on the way.
    bool SetFields(std::string& error)
    {
        const ContentReferenceResolver resolve = Resolver();
        // A script component binds its script's class as its script
        // reference is set: by then the scripting manager must be awake (it
        // knows the engine's script classes) and the script asset must know
        // its class. So the manager comes first, the other assets next and
        // the components last.
        auto passOf = [](const Object* object)
        {
            if (dynamic_cast<const TrellisManager*>(object) != nullptr)
                return 0;
            return dynamic_cast<const Component*>(object) != nullptr ? 2 : 1;
        };
        // Within a pass the objects keep the order in which they were made. Game objects are not
        // components and fall into the middle pass.
        std::vector<const BuiltObject*> order;
        for (int pass = 0; pass < 3; ++pass)
        {
            for (const BuiltObject& built : m_Objects)
            {
                if (passOf(built.object) == pass)
                    order.push_back(&built);
            }
        }
        for (const BuiltObject* entry : order)
        {
            const BuiltObject& built = *entry;
            const ContentObject& description = *built.description;
            std::vector<const ContentField*> fields;
            // Declared outside the branch below because `fields` keeps pointers to them until
            // ApplyContentFields has run.
            ContentField name, active;
            if (description.isGameObject)
            {
                // A game object is named by its header and stored active
                // unless its fields say otherwise.
                name.path = "m_Name";
                name.line = description.line;
                name.value.kind = ContentValue::kString;
                name.value.text = description.gameObjectName;
                name.value.line = description.line;
                active.path = "m_IsActive";
                active.line = description.line;
                active.value.kind = ContentValue::kBool;
                active.value.boolean = true;
                active.value.line = description.line;
                for (const ContentField* implicit : {&name, &active})
                {
                    // The default steps aside for a field given in the description, so the same
                    // path is not set twice.
                    const bool given = std::any_of(description.fields.begin(), description.fields.end(),
                                                   [&](const ContentField& field) { return field.path == implicit->path; });
                    if (!given)
                        fields.push_back(implicit);
                }
            }
            // A mesh's skyline is built with the meshes, not stored.
            // So is a controller's state machine, once its clips are baked.
            for (const ContentField& field : description.fields)
                if ((!IsBuiltMeshField(field) || description.className != "Mesh") && !IsAnimatorControllerRecipeField(description, field) &&
                    !IsProceduralPackageRecipeField(description, field))
                    fields.push_back(&field);
            // The recipe fields left out above are not lost: BuildMeshes, BuildProceduralPackages
            // and BuildControllers read them from the description later.
            if (!ApplyContentFields(*built.object, fields, description.source, resolve, error))
                return false;
            // Done in the assets' pass, so the script knows its class before a component of the
            // last pass binds to it.
            if (TrellisScript* script = dynamic_cast<TrellisScript*>(built.object))
                script->RebuildCache();
            // The script type can be asked only now, since the behaviour's m_Script was among the
            // fields just applied.
            if (built.standsAlone)
                if (const TrellisBehaviour* behaviour = dynamic_cast<const TrellisBehaviour*>(built.object))
                {
                    const int kind = behaviour->GetScriptType();
                    if (kind != kScriptKindScriptableObject && kind != kScriptKindScriptableObjectOther)
                    {
                        error = Where(description) + "a TrellisBehaviour outside a game object needs a script of a ScriptableObject class";
                        return false;
                    }
                }
            if (TrellisManager* manager = dynamic_cast<TrellisManager*>(built.object))
            {
                // Happens in the first pass, straight after the manager's own fields are set, so
                // that assets and components find it awake. The flag tells DestroyObjects to empty
                // the slot again before the manager is deleted.
                SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
                m_ManagerInContext = true;
                manager->AwakeAfterLoad(kAwakeLoadedFromFile);
            }
        }
        // A script field naming a script component set later in the loop
        // found it without its script object: it is filled in now.
        for (const BuiltObject& built : m_Objects)
            if (dynamic_cast<TrellisBehaviour*>(built.object) != nullptr)
                ResolveDeferredScriptReferences(built.object->GetInstanceID());
        return true;
    }

    // A script asset must name a class the player has.
    // Meshes described without geometry and named after a built-in shape;
    // a mesh with `skyline = [tiles, @texture, ...]` is cut to the skyline
    // of those textures (made from recipes), tiled that often across. Drawn
    // in two parts, `skylineBody = [...]` is the opaque body all of them
    // fill and `skylineCutOut = [...]` the rest. The built-in plane with
    // `cells = N` has N x N cells instead of its 10 x 10.
    bool BuildMeshes(std::string& error)
    {
        // One source of geometry per mesh, tried in this order: cells, a skyline, a slant or u
        // span, then the built-in shape. The last applies only to a mesh without vertices, so
        // geometry given in the description is kept.
        for (const BuiltObject& built : m_Objects)
        {
            if (built.object->GetClassID() != ClassID::Mesh)
                continue;
            Mesh& mesh = *static_cast<Mesh*>(built.object);
            const auto skyline = std::find_if(built.description->fields.begin(), built.description->fields.end(), IsSkylineField);
            const auto slant = std::find_if(built.description->fields.begin(), built.description->fields.end(),
                                            [](const ContentField& field) { return field.path == kSlantField || field.path == kUSpanField; });
            const auto cells = std::find_if(built.description->fields.begin(), built.description->fields.end(),
                                            [](const ContentField& field) { return field.path == kCellsField; });
            if (cells != built.description->fields.end())
            {
                // `cells = N`: the built-in plane in N x N cells.
                const double n = cells->value.kind == ContentValue::kNumber ? std::strtod(cells->value.text.c_str(), nullptr) : 0.0;
                // A value that is not a number was read as 0 and fails the range. The range is
                // written as a negated test so that NaN fails too, and it comes before the cast to
                // int, which is then defined. 2.5 fails the last test, as int(2.5) is 2.
                if (mesh.GetName() != std::string("New-Plane.fbx") || !(n >= 1.0 && n <= 100.0) || n != double(int(n)))
                {
                    error = ContentLocation(built.description->source, cells->line) +
                            ": cells are the built-in plane's (New-Plane.fbx) cells a side, a whole number from 1 to 100";
                    return false;
                }
                BuildPlane(mesh, int(n));
            }
            else if (skyline != built.description->fields.end())
            {
                if (!BuildSkyline(mesh, *built.description, *skyline, error))
                    return false;
            }
            else if (slant != built.description->fields.end())
            {
                // Slant and u span, with the values used when only one of them is given: `slant =
                // 0.5` alone builds the quad with 0.5 and 1.
                float values[2] = {0.0f, 1.0f};
                for (const ContentField& field : built.description->fields)
                {
                    const int which = field.path == kSlantField ? 0 : field.path == kUSpanField ? 1 : -1;
                    if (which < 0)
                        continue;
                    values[which] = field.value.kind == ContentValue::kNumber ? float(std::strtod(field.value.text.c_str(), nullptr)) : -1.0f;
                    // A slant may be zero or negative; only the u span has to be above 0.
                    if (field.value.kind != ContentValue::kNumber || (which == 1 && !(values[1] > 0.0f)))
                    {
                        error = ContentLocation(built.description->source, field.line) + ": a slant is a number, a u span a number above 0";
                        return false;
                    }
                }
                BuildSlantedQuad(mesh, values[0], values[1]);
            }
            else if (mesh.GetVertexCount() == 0)
                BuildBuiltinMesh(mesh);
        }
        return true;
    }

    // Fills each package that has a sampleGraph field with generated data; the other packages keep
    // what SetFields gave them.
    bool BuildProceduralPackages(std::string& error)
    {
        for (const BuiltObject& built : m_Objects)
        {
            if (built.object->GetClassID() != ClassID::ProctexArchive)
                continue;
            for (const ContentField& field : built.description->fields)
            {
                if (!IsProceduralPackageRecipeField(*built.description, field))
                    continue;
                const double size = field.value.kind == ContentValue::kNumber ? std::strtod(field.value.text.c_str(), nullptr) : -1.0;
                // The size is an exponent: 0 stands for one texel a side and 3 for eight. A value
                // that is not a number became -1 and is refused here, like a fraction.
                if (!(size >= 0.0 && size <= double(Texgen::kMaxSizeLog2)) || size != double(int(size)))
                {
                    error = ContentLocation(built.description->source, field.line) + ": a sample graph's size is a whole log2 from 0 to " +
                            std::to_string(Texgen::kMaxSizeLog2);
                    return false;
                }
                static_cast<ProctexArchive*>(built.object)->SetPackageData(Texgen::WritePackage(Texgen::MakeSamplePackage(uint32_t(size))));
            }
        }
        return true;
    }

    // Reads [tiles, @texture, ...], takes the pixels of each texture from its recipe and cuts the
    // mesh to their outline. The pictures are used together, so they must agree in size.
    bool BuildSkyline(Mesh& mesh, const ContentObject& description, const ContentField& skyline, std::string& error)
    {
        const std::vector<ContentValue>& items = skyline.value.items;
        const int tiles = items.empty() || items[0].kind != ContentValue::kNumber ? 0 : std::atoi(items[0].text.c_str());
        std::vector<std::vector<uint8_t>> pictures;
        int width = 0, height = 0;
        for (size_t i = 1; i < items.size(); ++i)
        {
            const ContentObject* texture =
                items[i].kind == ContentValue::kReference ? FindSpriteTexture(m_Description, items[i].text) : nullptr;
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            // The first texture sets the size, and those from the second on are compared with it.
            if (texture == nullptr || !GeneratedTextureLevel0(*texture, w, h, rgba) || (i > 1 && (w != width || h != height)))
            {
                error = ContentLocation(description.source, skyline.line) +
                        ": a skyline's textures are RGBA32 textures of one size made from recipes";
                return false;
            }
            width = w;
            height = h;
            pictures.push_back(std::move(rgba));
        }
        // Also catches an empty list and a first item that is not a number, both of which left
        // `tiles` at 0.
        if (tiles < 1 || pictures.empty())
        {
            error = ContentLocation(description.source, skyline.line) +
                    ": a skyline is [tiles, @texture, ...] with at least one tile and texture";
            return false;
        }
        SkylineBody body;
        // A plain skyline keeps the default body. The two-part forms need the height of one texel
        // as a share of the picture (1 / 256 for 256 rows) and the heights up to which the
        // pictures count as opaque. Both parts compute the same body, so they meet at the same
        // edge.
        if (skyline.path != kSkylineField)
            body = SkylineBody{1.0f / float(height), SkylineBodyHeights(pictures, width, height, kSkylineCutoff)};
        for (const ContentField& field : description.fields)
        {
            if (field.path != kSkylineSkirtField)
                continue;
            // Anything but a number becomes -1 and fails the range below. A skirt next to a plain
            // `skyline` is refused too, as there is no separate body for it.
            body.skirt = field.value.kind == ContentValue::kNumber ? float(std::strtod(field.value.text.c_str(), nullptr)) : -1.0f;
            if (skyline.path == kSkylineField || !(body.skirt > 0.0f && body.skirt <= 1.0f))
            {
                error = ContentLocation(description.source, field.line) +
                        ": a skirt is a share of the height above 0 and at most 1, on a skyline's body and its cut-out part";
                return false;
            }
        }
        // Only `skylineBody` asks for the body; `skyline` and `skylineCutOut` both build the
        // cut-out part and differ in the body data passed along.
        BuildSkylineMesh(mesh, SkylineHeights(pictures, width, height), tiles, body,
                         skyline.path == kSkylineBodyField ? SkylinePart::kBody : SkylinePart::kCutOut);
        return true;
    }

    // Clips described by their animator curves get their muscle clips.
    void BakeAnimationClips()
    {
        for (const BuiltObject& built : m_Objects)
            if (AnimationClip* clip = dynamic_cast<AnimationClip*>(built.object))
                BakeMuscleClipFromCurves(*clip);
    }

    // Needs all names known and the clips baked. Stops at the first controller whose recipe fails.
    bool BuildControllers(std::string& error)
    {
        const ContentReferenceResolver resolve = Resolver();
        for (const BuiltObject& built : m_Objects)
            if (AnimatorController* controller = dynamic_cast<AnimatorController*>(built.object))
                if (!BuildAnimatorControllerFromRecipe(*controller, *built.description, resolve, error))
                    return false;
        return true;
    }

    // Completes the manager's script list and then checks every described script asset: its class
    // must exist and something must use it. It runs after SetFields because it reads the script
    // references from the live objects.
    bool CheckScripts(std::string& error)
    {
        // The player loads only the script assets its scripting manager
        // lists; a behaviour whose script is left out loads without it. So
        // every script a described behaviour uses joins the list, and the
        // description lists only the ones code alone adds.
        TrellisManager* manager = nullptr;
        // Stays null when no manager is described; the class check below still runs then, while
        // the list check is skipped.
        for (const BuiltObject& built : m_Objects)
            if (TrellisManager* found = dynamic_cast<TrellisManager*>(built.object))
                manager = found;
        // The instance IDs in the manager's list, kept for a quick lookup in the second loop. Each
        // script found in use goes into both, so they stay in step.
        std::set<int32_t> listed;
        if (manager != nullptr)
        {
            for (const auto& reference : manager->GetScripts())
                listed.insert(reference.GetInstanceID());
            for (const BuiltObject& built : m_Objects)
                if (const TrellisBehaviour* behaviour = dynamic_cast<const TrellisBehaviour*>(built.object);
                    behaviour != nullptr && behaviour->GetScript().GetInstanceID() != 0)
                {
                    listed.insert(behaviour->GetScript().GetInstanceID());
                    manager->GetScripts().insert(behaviour->GetScript());
                }
        }
        for (const BuiltObject& built : m_Objects)
        {
            TrellisScript* script = dynamic_cast<TrellisScript*>(built.object);
            // A script asset that names no class is passed over.
            if (script == nullptr || script->GetScriptClassName().empty())
                continue;
            const Trellis::ScriptImage* image = Trellis::FindImage(script->GetAssemblyName().c_str());
            if (image == nullptr ||
                Trellis::FindClass(image, script->GetNameSpace().c_str(), script->GetScriptClassName().c_str()) == nullptr)
            {
                error = Where(*built.description) + "no script class '" + script->GetScriptFullClassName() + "' is in the assembly '" +
                        script->GetAssemblyName() + "'";
                return false;
            }
            if (manager != nullptr && listed.count(script->GetInstanceID()) == 0)
            {
                error = Where(*built.description) + "the script '" + script->GetScriptFullClassName() +
                        "' is used by no described behaviour and not in the TrellisManager's m_Scripts (the scripts code alone "
                        "adds), so a behaviour made of it would load without it";
                return false;
            }
        }
        return true;
    }

    // A game object's m_Tag and m_Layer may name the tag or layer: the
    // engine's names and the described tag manager's, numbered as the
    // player's tag manager numbers them when it reads them.
    bool NameTagsAndLayers(std::string& error)
    {
        // Index 0 holds the tags and 1 the layers, matching the field names below and the `tag ? 0
        // : 1` in the error message.
        std::vector<std::string> vocabulary[2];
        const char* const kVocabularyFields[2] = {"tags", "layers"};
        for (const ContentFile& file : m_Description.files)
            for (const ContentObject& object : file.objects)
                for (const ContentField& field : object.fields)
                    for (int which = 0; which < 2; ++which)
                        if (object.className == "TagManager" && field.path == kVocabularyFields[which])
                            for (const ContentValue& item : field.value.items)
                                vocabulary[which].push_back(item.text);
        // Made at the first name that needs looking up, so a description that uses only numbers
        // does without it. It belongs to this method and not to m_Objects, so each way out has to
        // delete it.
        TagManager* names = nullptr;
        for (ContentFile& file : m_Description.files)
            for (ContentObject& object : file.objects)
            {
                if (!object.isGameObject)
                    continue;
                for (ContentField& field : object.fields)
                {
                    const bool tag = field.path == "m_Tag";
                    // A tag or layer already given as a number is left as it is.
                    if ((!tag && field.path != "m_Layer") || field.value.kind != ContentValue::kString)
                        continue;
                    if (names == nullptr)
                    {
                        names = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
                        names->ApplyStoredVocabulary(vocabulary[0], vocabulary[1], {});
                    }
                    long long number = names->StringToLayer(field.value.text);
                    if (tag)
                    {
                        const uint32_t found = names->StringToTag(field.value.text);
                        // The undefined tag is mapped to -1 so that one test below covers both a
                        // missing tag and a missing layer.
                        number = found == TagManager::kUndefinedTag ? -1 : static_cast<long long>(found);
                    }
                    if (number < 0)
                    {
                        error = ContentLocation(object.source, field.line) + ": " + field.path + ": no " + (tag ? "tag" : "layer") +
                                " is named \"" + field.value.text + "\" (the engine's and the TagManager's " +
                                kVocabularyFields[tag ? 0 : 1] + ")";
                        DeleteObjectUnderLock(names);
                        return false;
                    }
                    // The value is rewritten in place, so SetFields later sees a plain number.
                    field.value.kind = ContentValue::kNumber;
                    field.value.text = std::to_string(number);
                }
            }
        if (names != nullptr)
            DeleteObjectUnderLock(names);
        return true;
    }

    // A script field of an enum type may name its member: the builder
    // writes the member's value.
    bool NameEnumMembers(std::string& error)
    {
        // Objects and components by reference name, to find the script asset a behaviour refers
        // to. The pointers stay good because this method changes field values only and adds
        // nothing to the description.
        std::map<std::string, const ContentObject*> described;
        for (const ContentFile& file : m_Description.files)
            for (const ContentObject& object : file.objects)
            {
                described.emplace(object.name, &object);
                for (const ContentObject& component : object.components)
                    described.emplace(component.name, &component);
            }
        // Gives an empty string when the field is absent or is not a string.
        auto text = [](const ContentObject& object, const char* path)
        {
            for (const ContentField& field : object.fields)
                if (field.path == path && field.value.kind == ContentValue::kString)
                    return field.value.text;
            return std::string();
        };
        // Handles one behaviour. When its script is not described, or the class cannot be found,
        // it reports success and leaves the strings alone; CheckScripts is the step that complains
        // about missing classes.
        auto name = [&](ContentObject& behaviour)
        {
            const ContentObject* script = nullptr;
            for (const ContentField& field : behaviour.fields)
                if (field.path == "m_Script" && field.value.kind == ContentValue::kReference && described.count(field.value.text) != 0)
                    script = described[field.value.text];
            if (script == nullptr)
                return true;
            const Trellis::ScriptImage* image = Trellis::FindImage(text(*script, "m_AssemblyName").c_str());
            const Trellis::ScriptClass* klass = image == nullptr ? nullptr
                                                                 : Trellis::FindClass(image, text(*script, "m_Namespace").c_str(),
                                                                                      text(*script, "m_ClassName").c_str());
            for (ContentField& field : behaviour.fields)
            {
                // Only string values are candidates. A string field of a type that is not an enum
                // falls out at the next test and stays a string.
                const Trellis::ScriptField* member = klass == nullptr || field.value.kind != ContentValue::kString
                                                         ? nullptr
                                                         : klass->GetFieldFromName(field.path.c_str());
                const Trellis::ScriptClass* type = member != nullptr ? member->GetType()->GetClass() : nullptr;
                if (type == nullptr || !type->IsEnum())
                    continue;
                std::string members;
                for (const Trellis::ScriptField* constant : type->GetFields())
                {
                    // An enum's members are its static constants; the instance field that holds an
                    // enum's value is skipped here.
                    if (!constant->IsStatic() || constant->GetStaticAddress() == nullptr)
                        continue;
                    if (field.value.text != constant->GetName())
                    {
                        // Names that do not match are gathered for the error message, which lists
                        // all members when none fits.
                        members += (members.empty() ? "" : ", ") + std::string(constant->GetName());
                        continue;
                    }
                    // The value in the enum's own width.
                    int64_t value = 0;
                    // The constant occupies only as many bytes as the enum's underlying type, so
                    // reading it wider would take in neighbouring memory.
                    const int32_t size = type->GetValueSize();
                    if (size == 1)
                        value = *static_cast<const int8_t*>(constant->GetStaticAddress());
                    else if (size == 2)
                        value = *static_cast<const int16_t*>(constant->GetStaticAddress());
                    else if (size == 4)
                        value = *static_cast<const int32_t*>(constant->GetStaticAddress());
                    else
                        value = *static_cast<const int64_t*>(constant->GetStaticAddress());
                    field.value.kind = ContentValue::kNumber;
                    field.value.text = std::to_string(value);
                    break;
                }
                // A match has changed the kind to a number, so a value that is still a string had
                // no member of that name.
                if (field.value.kind == ContentValue::kString)
                {
                    error = ContentLocation(behaviour.source, field.line) + ": " + field.path + ": the enum " + type->GetFullName() +
                            " has no member \"" + field.value.text + "\" (its members: " + members + ")";
                    return false;
                }
            }
            return true;
        };
        for (ContentFile& file : m_Description.files)
            for (ContentObject& object : file.objects)
            {
                // Behaviours occur both as assets standing alone and as components of a game
                // object, so both levels are searched.
                if (object.className == "TrellisBehaviour" && !name(object))
                    return false;
                for (ContentObject& component : object.components)
                    if (component.className == "TrellisBehaviour" && !name(component))
                        return false;
            }
        return true;
    }

    // The network prefabs the recipes named join the described network
    // manager's prefab table, after the entries it lists itself.
    bool ListNetworkPrefabs(std::string& error)
    {
        // Without network blocks no NetworkManager is required.
        if (m_Description.networkPrefabs.empty())
            return true;
        for (ContentFile& file : m_Description.files)
        {
            for (ContentObject& object : file.objects)
            {
                if (object.className != "NetworkManager")
                    continue;
                auto table = std::find_if(object.fields.begin(), object.fields.end(),
                                          [](const ContentField& field) { return field.path == "m_AssetToPrefab"; });
                // A manager described without a table gets an empty one. Its line is the manager's
                // own, so a fault in it points there.
                if (table == object.fields.end())
                {
                    ContentField field;
                    field.path = "m_AssetToPrefab";
                    field.line = object.line;
                    field.value.kind = ContentValue::kList;
                    field.value.line = object.line;
                    object.fields.push_back(std::move(field));
                    // push_back may move the fields, which invalidates the earlier iterator.
                    table = std::prev(object.fields.end());
                }
                for (const auto& [number, reference] : m_Description.networkPrefabs)
                {
                    auto value = [&](ContentValue::Kind kind, const std::string& text)
                    {
                        ContentValue made;
                        made.kind = kind;
                        made.text = text;
                        made.line = table->line;
                        return made;
                    };
                    // Each entry is [[number, 0, 0, 0], @prefab]: the block's number is the first
                    // of the four numbers that make up its key. Number 7 for @orchard_entrance01
                    // becomes [[7, 0, 0, 0], @orchard_entrance01]. The reference is still a name
                    // here and is resolved in SetFields.
                    ContentValue guid = value(ContentValue::kList, "");
                    guid.items = {value(ContentValue::kNumber, std::to_string(number)), value(ContentValue::kNumber, "0"),
                                  value(ContentValue::kNumber, "0"), value(ContentValue::kNumber, "0")};
                    ContentValue entry = value(ContentValue::kList, "");
                    entry.items = {std::move(guid), value(ContentValue::kReference, reference)};
                    table->value.items.push_back(std::move(entry));
                }
                // The first NetworkManager found takes all entries. Emptying the list keeps a
                // second build of the same description from adding them twice.
                m_Description.networkPrefabs.clear();
                return true;
            }
        }
        // Reached only when no file describes a NetworkManager.
        error = "the network blocks (" + m_Description.networkPrefabs.front().second + " first) need a NetworkManager to list them";
        return false;
    }

    // Each transform's children are stored with it, in the order of the
    // file: a prefab loaded alone from another scene's file (a network block
    // named by the multiplayer level) then loads its children with it.
    // Children of a whole file join their parents on load anyway.
    void ListChildren()
    {
        for (auto& [path, objects] : m_ByFile)
        {
            // The inner map is sorted by path ID, so the transforms are visited in that order.
            for (auto& [pathID, object] : objects)
            {
                if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::Transform))
                    object->CheckConsistency();
            }
        }
    }

    // Writes one file per described file. A failure stops the loop, and files written before it
    // stay on disk.
    bool WriteFiles(const std::string& outputFolder, ContentBuildSummary& summary, std::string& error)
    {
        PathNamePersistentManager& manager = *GetPersistentManager();
        for (const ContentFile& file : m_Description.files)
        {
            // Two names are in play: `writtenAs` is the place under the output folder, while
            // `path` is the name the persistent manager knows the file by and under which the
            // instance IDs were taken.
            const std::filesystem::path target = std::filesystem::path(outputFolder) / file.writtenAs;
            std::error_code failure;
            std::filesystem::create_directories(target.parent_path(), failure);
            // A described file without objects gets an empty map here and is still written.
            const std::map<int64_t, Object*>& objects = m_ByFile[file.path];
            if (failure || !WriteObjectsToFile(manager, file.path, target.string(), objects))
            {
                error = ContentLocation(file.source, file.line) + ": \"" + target.string() + "\" could not be written";
                return false;
            }
            // Added to what the caller passed in, not reset first.
            summary.files += 1;
            summary.objects += int(objects.size());
        }
        return true;
    }

    // Components before their game objects, so that nothing is left
    // pointing at a deleted object while it is deleted. As in the engine's
    // batch deletion, every component is cleaned up before any is freed: a
    // component's clean-up may still look at its siblings.
    void DestroyObjects()
    {
        // A manager the caller put there stays.
        if (m_ManagerInContext)
            SetManagerPtrInContext(ManagerContext::kTrellisManager, nullptr);
        // Components are moved out of m_Objects into a list of their own, and the entries they
        // leave become null so that the last loop passes over them.
        std::vector<Object*> components;
        for (BuiltObject& built : m_Objects)
        {
            if (built.object != nullptr && dynamic_cast<Component*>(built.object) != nullptr)
            {
                components.push_back(built.object);
                built.object = nullptr;
            }
        }
        {
            // Held across both loops, so the clean-up and the freeing happen under one lock.
            ObjectCreationAutoLock lock;
            for (Object* component : components)
                PrepareObjectForDeletion(component);
            for (Object* component : components)
                Object::DeleteObject(component);
        }
        for (BuiltObject& built : m_Objects)
        {
            if (built.object != nullptr)
                DeleteObjectUnderLock(built.object);
            built.object = nullptr;
        }
        m_Objects.clear();
    }

    // Rewritten by the naming steps and later pointed into by m_Objects.
    ContentDescription& m_Description;
    std::vector<BuiltObject> m_Objects;
    // Reference name to instance and class; filled by Make and read through Resolver.
    std::map<std::string, ContentReference> m_Names;
    // File path, then path ID, to object. The bakes, ListChildren and WriteFiles work from this
    // table, but it owns nothing: m_Objects does.
    std::map<std::string, std::map<int64_t, Object*>> m_ByFile;
    // Set by MakeObjects just before each call of Make, which reads it to tell what kind of object
    // may stand there.
    bool m_InGameObject = false;
    // A built scripting manager is in the context slot.
    bool m_ManagerInContext = false;
};
} // namespace

// The player's modules: the builder writes what the player reads.
std::span<const EngineModule* const> GetContentEngineModules()
{
    return GetEngineModuleList();
}

bool BuildTestMovie(const std::string& outputFolder, std::string& error)
{
    const std::filesystem::path target = std::filesystem::path(outputFolder) / "Movies" / "testclip.mkv";
    std::error_code failure;
    std::filesystem::create_directories(target.parent_path(), failure);
    std::string why;
    // `why` stays empty when it was the folder that could not be made, and the message then ends
    // without a reason.
    if (failure || !Media::WriteTestClip(target.string(), 320, 240, 60, 30, true, why))
    {
        error = "\"" + target.string() + "\" could not be written" + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    return true;
}

namespace
{
// An RGBA canvas with y running downwards from the top. Shapes are painted over one another
// without blending, so later calls cover earlier ones.
struct LaunchPicture
{
    int width, height;
    std::vector<uint8_t> rgba;

    void Put(int x, int y, float r, float g, float b)
    {
        // Clipping happens here, per pixel, so shapes may reach over the edges without checks of
        // their own.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        // The encoder takes rows bottom-up, as a frame's are.
        uint8_t* p = &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
        // Converting a float outside 0 to 255 to a byte is undefined, and the sky's gradient does
        // pass 255 near the bottom, hence the clamp.
        p[0] = uint8_t(std::clamp(r, 0.0f, 255.0f));
        p[1] = uint8_t(std::clamp(g, 0.0f, 255.0f));
        p[2] = uint8_t(std::clamp(b, 0.0f, 255.0f));
        p[3] = 255;
    }
    // Fills the ellipse (centre, radii) in a colour.
    void Ellipse(float cx, float cy, float rx, float ry, float r, float g, float b)
    {
        // Visits the bounding box and keeps the pixels whose distance, measured in radii, is at
        // most 1. Both radii must be above 0, as they are divided by.
        for (int y = int(cy - ry); y <= int(cy + ry); ++y)
            for (int x = int(cx - rx); x <= int(cx + rx); ++x)
            {
                const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f)
                    Put(x, y, r, g, b);
            }
    }
    // A thick line from (x0, y0) to (x1, y1).
    void Stroke(float x0, float y0, float x1, float y1, float thickness, float r, float g, float b)
    {
        // Stamps discs along the line, at most a pixel apart on its longer axis. From (0, 0) to
        // (10, 4) that is 11 steps and 12 discs. The added 1 also keeps a line of no length from
        // dividing by 0.
        const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i)
        {
            const float t = float(i) / float(steps);
            Ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, thickness * 0.5f, r, g, b);
        }
    }
};
} // namespace

namespace
{
// Paints from back to front: sky, sun, far hill, near hill, deer. The order does the hiding, so
// the hills cut off the lower part of the sun.
bool DrawLaunchImage(std::string& png)
{
    LaunchPicture picture{1136, 640, std::vector<uint8_t>(size_t(1136) * 640 * 4, 255)};
    const float w = float(picture.width), h = float(picture.height);
    // A dusk sky, deep blue above to amber at the horizon, and a low sun.
    for (int y = 0; y < picture.height; ++y)
    {
        // Reaches 1 at 0.72 of the height, about row 461. The far hill starts at row 439 or above
        // in every column, so the rows where t passes 1 are painted over.
        const float t = float(y) / (h * 0.72f);
        for (int x = 0; x < picture.width; ++x)
            picture.Put(x, y, 24 + 206 * t, 30 + 110 * t, 70 + 10 * t);
    }
    picture.Ellipse(w * 0.68f, h * 0.60f, 70, 70, 250, 205, 120);
    // Two hills, the far one paler; the deer stands on the near one.
    for (int x = 0; x < picture.width; ++x)
    {
        const float far = h * 0.64f + 30.0f * std::sin(float(x) * 0.006f + 1.0f);
        // A bell-shaped rise centred at 0.36 of the width: about row 474 far from the centre and
        // 50 rows higher, near 424, at the top. The deer's anchor below repeats these numbers, so
        // the two must change together.
        const float near = h * 0.74f - 50.0f * std::exp(-std::pow((float(x) - w * 0.36f) / 260.0f, 2.0f));
        for (int y = int(far); y < picture.height; ++y)
            picture.Put(x, y, 52, 74, 60);
        for (int y = int(near); y < picture.height; ++y)
            picture.Put(x, y, 24, 40, 30);
    }
    // The deer, dark against the sky: body, legs, neck, head, ear and antlers.
    const float gx = w * 0.36f, gy = h * 0.74f - 50.0f;
    const float r = 16, g = 20, b = 18;
    picture.Ellipse(gx, gy - 70, 62, 26, r, g, b);
    // The feet end 2 rows below the hilltop. The outermost ones stand about 52 columns from the
    // centre, where the hill has dropped by just under 2 rows, so all four touch the ground.
    for (float leg : {-46.0f, -30.0f, 32.0f, 48.0f})
        picture.Stroke(gx + leg, gy - 60, gx + leg + (leg < 0 ? -4.0f : 4.0f), gy + 2, 9, r, g, b);
    picture.Stroke(gx + 44, gy - 80, gx + 70, gy - 128, 18, r, g, b);
    picture.Ellipse(gx + 82, gy - 134, 20, 11, r, g, b);
    picture.Ellipse(gx + 64, gy - 146, 5, 10, r, g, b);
    picture.Stroke(gx + 72, gy - 142, gx + 62, gy - 184, 4, r, g, b);
    picture.Stroke(gx + 66, gy - 166, gx + 50, gy - 178, 4, r, g, b);
    picture.Stroke(gx + 78, gy - 142, gx + 92, gy - 182, 4, r, g, b);
    picture.Stroke(gx + 88, gy - 168, gx + 104, gy - 174, 4, r, g, b);
    picture.Ellipse(gx - 60, gy - 84, 9, 6, r, g, b);

    std::vector<uint8_t> encoded;
    if (!EncodeScreenshotPNG(picture.rgba.data(), picture.width, picture.height, encoded))
        return false;
    png.assign(encoded.begin(), encoded.end());
    return true;
}
} // namespace

// The output folder must exist already, as it is not made here. A failure before the move leaves
// an earlier image in place.
bool BuildLaunchImage(const std::string& outputFolder, std::string& error)
{
    std::string png;
    const std::string target = (std::filesystem::path(outputFolder) / "LaunchImage-700.png").string();
    // Written beside the target and moved over it, as the builder's other files.
    const std::string written = target + ".part";
    // Drawn from nothing but the builder's own code.
    bool ok = ReuseOrMakeStep("launch image", "", png, DrawLaunchImage);
    if (ok)
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Flushed before the test so that a failed write shows up here. The stream closes at the
        // end of this block, before the file is renamed.
        ok = bool(out.flush());
    }
    std::error_code failure;
    if (ok)
        std::filesystem::rename(written, target, failure);
    if (!ok || failure)
    {
        // Drops the partial file. The result of the removal is ignored, since the build has failed
        // either way.
        std::filesystem::remove(written, failure);
        error = "\"" + target + "\" could not be written";
        return false;
    }
    return true;
}

// The persistent manager comes up after the engine and goes down before it. Builders use both,
// even in their destructors, so none may outlive StopContentEngine.
void StartContentEngine()
{
    StartEngine(GetEngineModuleList());
    InitPersistentManager();
}

void StopContentEngine()
{
    CleanupPersistentManager();
    StopEngine();
}

// Fills in the stored facts of each AudioClip whose resource is a synthesized sound, so the
// description need not repeat what the recipe says.
bool ExpandClipRecipes(ContentDescription& description, const std::string& folder, std::string& error)
{
    std::vector<SoundRecipeHead> heads;
    if (!ListSoundRecipes(folder, heads, error))
        return false;
    // Keyed by the path BuildAudioContent writes to. The pointers reach into `heads`, which is
    // complete by now and no longer grows. Of two sounds with the same path the later one counts,
    // just as its file is written over the earlier one.
    std::map<std::string, const SoundRecipeHead*> byResource;
    for (const SoundRecipeHead& head : heads)
        byResource["audio/" + head.name + "." + head.format] = &head;
    for (ContentFile& file : description.files)
        for (ContentObject& clip : file.objects)
        {
            if (clip.className != "AudioClip")
                continue;
            auto resource = std::find_if(clip.fields.begin(), clip.fields.end(), [](const ContentField& f) { return f.path == "m_Resource"; });
            if (resource == clip.fields.end() || resource->value.kind != ContentValue::kList || resource->value.items.empty())
                continue;
            const auto made = byResource.find(resource->value.items[0].text);
            // A resource that no recipe makes is left to its own description.
            if (made == byResource.end())
                continue;
            const SoundRecipeHead& head = *made->second;
            // For "sound meadow_theme 8 ogg" this gives one channel, 44100 Hz, 16 bits, length 8
            // and compression format 1. The frequency is read from SynthesizedSound's default, so
            // it follows a change there. For wav the format's text is empty, which makes the loop
            // below leave that field out.
            const std::pair<const char*, std::string> implied[] = {
                {"m_Channels", "1"},
                {"m_Frequency", std::to_string(SynthesizedSound().frequency)},
                {"m_BitsPerSample", "16"},
                {"m_Length", head.seconds},
                {"m_CompressionFormat", head.format == "ogg" ? "1" : ""},
            };
            for (const auto& entry : implied)
            {
                const std::string path = entry.first;
                // A field the description gives itself wins over the implied one.
                if (entry.second.empty() ||
                    std::any_of(clip.fields.begin(), clip.fields.end(), [&](const ContentField& f) { return f.path == path; }))
                    continue;
                ContentField field;
                field.path = path;
                field.line = field.value.line = clip.line;
                field.value.kind = ContentValue::kNumber;
                field.value.text = entry.second;
                clip.fields.push_back(std::move(field));
            }
        }
    return true;
}

bool ReadAndExpandContent(const std::string& folder, ContentDescription& description, std::string& error)
{
    return ReadContentDescriptions(folder, description, error) && ExpandContent(description, folder, error);
}

bool ExpandContent(ContentDescription& description, const std::string& folder, std::string& error)
{
    // Runs in this order and stops at the first failure, so each step sees what the earlier ones
    // added and `error` comes from the one that failed.
    return ExpandTextureRecipes(description, folder, error) && ExpandSpriteOutlines(description, error) &&
           ExpandSpriteAtlases(description, error) && ExpandFontFiles(description, error) &&
           ExpandVexoRecipes(description, folder, error) && ExpandUIKitRecipes(description, folder, error) &&
           ExpandTerrainRecipes(description, folder, error) && ExpandClipRecipes(description, folder, error);
}

// Parses every ".content" and ".blocks" file below the folder into one description, which may
// already hold files from elsewhere.
bool ReadContentDescriptions(const std::string& folder, ContentDescription& description, std::string& error)
{
    std::error_code failure;
    std::filesystem::path root = std::filesystem::path(folder).lexically_normal();
    // "content/" with its trailing slash has no file name part; its parent path is "content",
    // which the source names below depend on.
    if (!root.has_filename())
        root = root.parent_path();
    if (!std::filesystem::is_directory(root, failure))
    {
        error = "the content folder \"" + folder + "\" does not exist";
        return false;
    }
    std::vector<std::filesystem::path> sources;
    // The loop also ends when listing fails, so the error code is tested after it; otherwise a
    // partly read folder would pass as a whole one.
    for (std::filesystem::recursive_directory_iterator it(root, failure), end; !failure && it != end; it.increment(failure))
    {
        if (it->is_regular_file() && (it->path().extension() == ".content" || it->path().extension() == ".blocks"))
            sources.push_back(it->path());
    }
    if (failure)
    {
        error = "the content folder \"" + folder + "\" could not be listed: " + failure.message();
        return false;
    }
    // Listing order is unspecified, and the order of parsing decides the order of the files in the
    // description.
    std::sort(sources.begin(), sources.end());
    // Sources are named from the folder's parent: "content/managers.content".
    const std::filesystem::path base = root.has_parent_path() ? root.parent_path() : std::filesystem::path(".");
    for (const std::filesystem::path& path : sources)
    {
        std::ifstream stream(path, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        // Catches a file that did not open. An empty file passes, since inserting no characters
        // marks `text` as failed and not `stream`.
        if (!stream)
        {
            error = "\"" + path.string() + "\" could not be read";
            return false;
        }
        const std::string source = std::filesystem::relative(path, base, failure).string();
        const auto parse = path.extension() == ".blocks" ? &ParseBlockRecipes : &ParseContentDescription;
        // If no relative path could be worked out, the full path names the source in error
        // messages.
        if (!parse(text.str(), failure ? path.string() : source, description, error))
            return false;
    }
    if (description.files.empty())
    {
        error = "the content folder \"" + folder + "\" describes no file";
        return false;
    }
    // Scene files get their names here for the steps that follow the reading; Build calls
    // NameContentSceneFiles again at its start, on the same description.
    return NameContentSceneFiles(description, error) && AddBuiltinShaderContent(root.string(), description, error);
}

bool BuildContent(ContentDescription& description, const std::string& outputFolder, ContentBuildSummary& summary, std::string& error)
{
    // Local, so all built objects are gone when this returns, whether or not the build succeeded.
    // The description comes back changed: names are turned into numbers and the network prefabs
    // are moved into their table.
    Builder builder(description);
    return builder.Build(outputFolder, summary, error);
}
