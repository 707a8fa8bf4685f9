/*
 * Turns recipe files named in a content description into the fields stored in its objects.
 * ExpandKitRecipeFields rewrites one field of a TextAsset through a caller's callback, while
 * ExpandVexoRecipes swaps a script component's recipe field for fields built from the parsed
 * model. Both get their text through ReadKitRecipe and stop at the first failure, with the
 * description possibly changed up to that point. On the component route a maker lambda parses the
 * recipe, VexoFieldValues converts the model to ContentValue trees, and ExpandVexoComponentRecipes
 * merges the result into the object.
 */
#include "tools/content/ContentVexo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kits/sprite/vexoRecipes.h"

bool ReadKitRecipe(const std::string& contentFolder, const std::string& name, const std::string& location, std::string& text,
                   std::string& error)
{
    // Binary mode keeps the file's bytes as they are, line endings included.
    std::ifstream stream(std::filesystem::path(contentFolder) / name, std::ios::binary);
    text.assign((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Two dots in a row are refused wherever they stand in the name, so "a..b.txt" fails like
    // "../b.txt". An empty file that opens is accepted and gives empty text.
    if (!stream.is_open() || name.find("..") != std::string::npos || std::filesystem::path(name).is_absolute())
    {
        error = location + ": \"" + name + "\" could not be read";
        return false;
    }
    return true;
}

// Looks at the top-level objects of each file and not at their components. One recipe field is
// handled per object: the first in the object's own order, whatever the order of `fields`. It is
// rewritten in place, so the object's field count and order stay the same.
bool ExpandKitRecipeFields(ContentDescription& description, const std::string& contentFolder, std::initializer_list<const char*> fields,
                           const KitRecipeExpander& expand, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "TextAsset")
                continue;
            auto named =
                std::find_if(object.fields.begin(), object.fields.end(),
                             [&](const ContentField& f)
                             { return std::any_of(fields.begin(), fields.end(), [&](const char* field) { return f.path == field; }); });
            if (named == object.fields.end())
                continue;
            const std::string location = ContentLocation(object.source, named->line);
            const std::string name = named->value.text;
            if (!IsContentRelativePath(named->value))
            {
                error = location + ": " + named->path + " wants a recipe file under content/";
                return false;
            }
            std::string text, script;
            // The order of the two calls matters: `expand` works on the text ReadKitRecipe has
            // filled. When either fails, the field is left as written.
            if (!ReadKitRecipe(contentFolder, name, location, text, error) || !expand(named->path, name, text, script, error))
                return false;
            named->path = "m_Script";
            named->value.text = std::move(script);
        }
    return true;
}

namespace
{
// The kit's model as the values of its stored fields.
struct VexoFieldValues
{
    // Line of the recipe field in the description, stamped on the values made here so that they
    // carry the place they were asked for.
    int line = 0;

    // Numbers travel as text. Nine significant digits are enough to bring a 32-bit float back
    // exactly: 0.1f is printed as 0.100000001.
    ContentValue Number(double v) const
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", v);
        ContentValue value;
        value.kind = ContentValue::kNumber;
        value.text = text;
        value.line = line;
        return value;
    }
    ContentValue Text(const std::string& text) const
    {
        ContentValue value;
        value.kind = ContentValue::kString;
        value.text = text;
        value.line = line;
        return value;
    }
    // Script fields store a bool as a byte.
    ContentValue Bool(bool b) const { return Number(b ? 1 : 0); }
    // A list stands for a nested structure as well as for an array, so an item is known by its
    // position and the order given must be kept.
    ContentValue List(std::vector<ContentValue> items) const
    {
        ContentValue value;
        value.kind = ContentValue::kList;
        value.items = std::move(items);
        value.line = line;
        return value;
    }
    ContentValue Of(const VexoKit::Vector2& v) const { return List({Number(v.x), Number(v.y)}); }
    ContentValue Of(const VexoKit::Vector3& v) const { return List({Number(v.x), Number(v.y), Number(v.z)}); }
    ContentValue Of(const VexoKit::Vector4& v) const { return List({Number(v.x), Number(v.y), Number(v.z), Number(v.w)}); }
    ContentValue Of(int32_t v) const { return Number(v); }
    // Converts a vector item by item through `each`; the overload below picks the matching Of by
    // element type. An empty vector gives an empty list, not a null value.
    template <class T, class Each> ContentValue ListOf(const std::vector<T>& values, Each&& each) const
    {
        std::vector<ContentValue> items;
        items.reserve(values.size());
        for (const T& v : values)
            items.push_back(each(v));
        return List(std::move(items));
    }
    template <class T> ContentValue ListOf(const std::vector<T>& values) const
    {
        return ListOf(values, [&](const T& v) { return Of(v); });
    }

    ContentValue Glyph(const VexoKit::vexoFontChar& g) const
    {
        // The list carries no names, so swapping two items here would put a value into the wrong
        // field without an error.
        return List(
            {Of(g.p0), Of(g.p1), Of(g.uv0), Of(g.uv1), Bool(g.flipped), ListOf(g.gradientUv), Number(g.advance), Number(g.channel)});
    }

    ContentValue Outlines(const std::vector<VexoKit::vexoCollider2DData>& outlines) const
    {
        // The inner List is needed because an outline is itself a structure with one field, its
        // points. Two outlines of three points give [[[p, p, p]], [[p, p, p]]].
        return ListOf(outlines, [&](const VexoKit::vexoCollider2DData& o) { return List({ListOf(o.points)}); });
    }

    // `material` is the description's reference for the definition's
    // material id, or null.
    ContentValue Definition(const VexoKit::vexoSpriteDefinition& d, const ContentValue& material) const
    {
        auto point = [&](const VexoKit::vexoSpriteDefinition::AttachPoint& a) {
            return List({Text(a.name), Of(a.position), Number(a.angle)});
        };
        // Position carries the meaning here as well: the material reference is the tenth item,
        // just before the id it was looked up by. Enums are cast to int32_t and written as their
        // numbers.
        return List({Text(d.name),
                     ListOf(d.boundsData),
                     ListOf(d.untrimmedBoundsData),
                     Of(d.texelSize),
                     ListOf(d.positions),
                     ListOf(d.normals),
                     ListOf(d.tangents),
                     ListOf(d.uvs),
                     ListOf(d.indices),
                     material,
                     Number(d.materialId),
                     Text(d.sourceTextureGUID),
                     Bool(d.extractRegion),
                     Number(d.regionX),
                     Number(d.regionY),
                     Number(d.regionW),
                     Number(d.regionH),
                     Number(static_cast<int32_t>(d.flipped)),
                     Bool(d.complexGeometry),
                     Number(static_cast<int32_t>(d.physicsEngine)),
                     Number(static_cast<int32_t>(d.colliderType)),
                     ListOf(d.colliderVertices),
                     ListOf(d.colliderIndicesFwd),
                     ListOf(d.colliderIndicesBack),
                     Bool(d.colliderConvex),
                     Bool(d.colliderSmoothSphereCollisions),
                     Outlines(d.polygonCollider2D),
                     Outlines(d.edgeCollider2D),
                     ListOf(d.attachPoints, point)});
    }

    // The materials are the description's own (`materials`, references):
    // each definition names the one at its material id.
    std::vector<std::pair<const char*, ContentValue>> Collection(const VexoKit::vexoSpriteCollectionData& c,
                                                                 const ContentValue* materials) const
    {
        ContentValue none;
        none.line = line;
        // Ids below zero, ids past the end and lookups without a list give `none`. With two
        // materials, ids 0 and 1 find one and id 2 does not. The result refers into `materials` or
        // to the local `none`, so it must not outlive this method.
        auto materialAt = [&](int32_t id) -> const ContentValue& {
            return materials != nullptr && id >= 0 && static_cast<size_t>(id) < materials->items.size() ? materials->items[size_t(id)]
                                                                                                        : none;
        };
        // Holds when every definition's id finds an item that is a reference. A collection without
        // definitions counts as valid, because all_of is true for an empty range.
        const bool idsValid =
            std::all_of(c.spriteDefinitions.begin(), c.spriteDefinitions.end(),
                        [&](const VexoKit::vexoSpriteDefinition& d) { return materialAt(d.materialId).kind == ContentValue::kReference; });
        // In contrast to the definition lists these fields have names, which lets
        // ExpandVexoComponentRecipes compare them by path with what the object sets itself. The
        // collection's own material is the one at id 0.
        return {
            {"version", Number(c.version)},
            {"materialIdsValid", Bool(idsValid)},
            {"needMaterialInstance", Bool(c.needMaterialInstance)},
            {"spriteDefinitions",
             ListOf(c.spriteDefinitions, [&](const VexoKit::vexoSpriteDefinition& d) { return Definition(d, materialAt(d.materialId)); })},
            {"premultipliedAlpha", Bool(c.premultipliedAlpha)},
            {"material", materialAt(0)},
            {"textureFilterMode", Number(c.textureFilterMode)},
            {"textureMipMaps", Bool(c.textureMipMaps)},
            {"allowMultipleAtlases", Bool(c.allowMultipleAtlases)},
            {"spriteCollectionGUID", Text(c.spriteCollectionGUID)},
            {"spriteCollectionName", Text(c.spriteCollectionName)},
            {"assetName", Text(c.assetName)},
            {"loadable", Bool(c.loadable)},
            {"invOrthoSize", Number(c.invOrthoSize)},
            {"halfTargetHeight", Number(c.halfTargetHeight)},
            {"buildKey", Number(c.buildKey)},
            {"dataGuid", Text(c.dataGuid)},
            {"managedSpriteCollection", Bool(c.managedSpriteCollection)},
        };
    }

    // Each frame shows `collection`, the description's reference to the
    // component the frames' collection recipe makes.
    std::vector<std::pair<const char*, ContentValue>> Animation(const VexoKit::vexoSpriteAnimation& library,
                                                                const ContentValue& collection) const
    {
        ContentValue none;
        none.line = line;
        // Null frames, null clips and a null frame list become `none` at their place, so the
        // positions of the others do not shift.
        auto frame = [&](const std::unique_ptr<VexoKit::vexoSpriteAnimationFrame>& f) {
            return f == nullptr ? none
                                : List({collection, Number(f->spriteId), Bool(f->triggerEvent), Text(f->eventInfo), Number(f->eventInt),
                                        Number(f->eventFloat)});
        };
        auto clip = [&](const std::unique_ptr<VexoKit::vexoSpriteAnimationClip>& c) {
            return c == nullptr ? none
                                : List({Text(c->name), c->frames != nullptr ? ListOf(*c->frames, frame) : none, Number(c->fps),
                                        Number(c->loopStart), Number(static_cast<int32_t>(c->wrapMode))});
        };
        return {{"clips", ListOf(library.clips, clip)}};
    }

    std::vector<std::pair<const char*, ContentValue>> Font(const VexoKit::vexoFontData& font) const
    {
        // Both glyph lists go through this lambda, which gives their items the same layout.
        auto glyph = [&](const VexoKit::vexoFontChar& g) { return Glyph(g); };
        auto pair = [&](const VexoKit::vexoFontKerning& k) { return List({Number(k.c0), Number(k.c1), Number(k.amount)}); };
        return {
            {"version", Number(font.version)},
            {"lineHeight", Number(font.lineHeight)},
            {"chars", ListOf(font.chars, glyph)},
            {"charDictKeys", ListOf(font.charDictKeys)},
            {"charDictValues", ListOf(font.charDictValues, glyph)},
            {"isPacked", Bool(font.isPacked)},
            {"premultipliedAlpha", Bool(font.premultipliedAlpha)},
            {"useDictionary", Bool(font.useDictionary)},
            {"kerning", ListOf(font.kerning, pair)},
            {"largestWidth", Number(font.largestWidth)},
            {"textureGradients", Bool(font.textureGradients)},
            {"gradientCount", Number(font.gradientCount)},
            {"texelSize", Of(font.texelSize)},
            {"invOrthoSize", Number(font.invOrthoSize)},
            {"halfTargetHeight", Number(font.halfTargetHeight)},
        };
    }
};

// A script component's `<recipeField> = "<recipe>"` replaced by the stored
// fields `make` gives for the recipe's text; a field the description sets
// itself keeps its value.
using VexoFieldMaker =
    std::function<bool(const std::string& name, const std::string& text, const ContentObject& object, const VexoFieldValues& values,
                       std::vector<std::pair<const char*, ContentValue>>& fields, std::string& error)>;

// Works depth first: the components below are expanded before the object itself, and the first
// failure ends the walk. An object of a class other than TrellisBehaviour, or one without the
// recipe field, counts as a success and keeps its own fields.
bool ExpandVexoComponentRecipes(ContentObject& object, const std::string& contentFolder, const char* recipeField,
                                const VexoFieldMaker& make, std::string& error)
{
    for (ContentObject& component : object.components)
        if (!ExpandVexoComponentRecipes(component, contentFolder, recipeField, make, error))
            return false;
    if (object.className != "TrellisBehaviour")
        return true;
    auto named = std::find_if(object.fields.begin(), object.fields.end(), [&](const ContentField& f) { return f.path == recipeField; });
    if (named == object.fields.end())
        return true;
    const std::string location = ContentLocation(object.source, named->line);
    const std::string name = named->value.text;
    if (!IsContentRelativePath(named->value))
    {
        error = location + ": " + named->path + " wants a recipe file under content/";
        return false;
    }
    std::string text;
    VexoFieldValues values;
    // Taken before the erase below, after which `named` is no longer valid. The new fields carry
    // this line too.
    values.line = named->line;
    std::vector<std::pair<const char*, ContentValue>> made;
    // `make` sees the object with its recipe field still in place. The object's fields change
    // after both calls have succeeded, so a failed recipe leaves them whole.
    if (!ReadKitRecipe(contentFolder, name, location, text, error) || !make(name, text, object, values, made, error))
        return false;
    object.fields.erase(named);
    for (auto& entry : made)
    {
        const std::string path = entry.first;
        // The object's own setting wins over the recipe: with "version" written in the
        // description, the made one is dropped. The recipe field has been erased by now, so it
        // takes no part in this comparison.
        if (std::any_of(object.fields.begin(), object.fields.end(), [&](const ContentField& f) { return f.path == path; }))
            continue;
        ContentField field;
        field.path = path;
        field.line = values.line;
        field.value = std::move(entry.second);
        object.fields.push_back(std::move(field));
    }
    return true;
}
// The named components that make a collection from a recipe: the recipe's
// path and the component's name, in the description's order.
void CollectionComponents(const ContentObject& object, std::vector<std::pair<std::string, std::string>>& made)
{
    // Nested components are gathered before the object that holds them, so their entries come
    // earlier in `made`.
    for (const ContentObject& component : object.components)
        CollectionComponents(component, made);
    // Without a name a component cannot be referred to, so it is passed over, but its own
    // components have been searched by then.
    if (object.name.empty())
        return;
    // The path is kept as written, because the animation maker compares it character by character
    // with the path its recipe gives.
    for (const ContentField& f : object.fields)
        if (f.path == "vexoCollection" && f.value.kind == ContentValue::kString)
            made.emplace_back(f.value.text, object.name);
}
} // namespace

bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    const VexoFieldMaker collection = [](const std::string& name, const std::string& text, const ContentObject& object,
                                         const VexoFieldValues& values, std::vector<std::pair<const char*, ContentValue>>& fields,
                                         std::string& fail)
    {
        VexoKit::vexoSpriteCollectionData model;
        if (!VexoKit::ParseCollectionRecipe(text, name, model, fail))
            return false;
        // `materials` is read from the object itself, so it has to be written in the description
        // beside the recipe field. A value that is not a list counts as absent and leaves the
        // definitions without materials.
        auto materials =
            std::find_if(object.fields.begin(), object.fields.end(), [](const ContentField& f) { return f.path == "materials"; });
        fields = values.Collection(
            model, materials != object.fields.end() && materials->value.kind == ContentValue::kList ? &materials->value : nullptr);
        return true;
    };
    const VexoFieldMaker font = [](const std::string& name, const std::string& text, const ContentObject&, const VexoFieldValues& values,
                                   std::vector<std::pair<const char*, ContentValue>>& fields, std::string& fail)
    {
        VexoKit::vexoFontData model;
        if (!VexoKit::ParseFontRecipe(text, name, model, fail))
            return false;
        fields = values.Font(model);
        return true;
    };
    // The frames show the collection that a component of the description
    // makes from the recipe the animation names.
    std::vector<std::pair<std::string, std::string>> collectionComponents;
    // This has to run before the expansion below, which erases the `vexoCollection` fields it
    // looks for. Going over the whole description first also lets an animation refer to a
    // collection that stands in a later file.
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            CollectionComponents(object, collectionComponents);
    const VexoFieldMaker animation = [&](const std::string& name, const std::string& text, const ContentObject&,
                                         const VexoFieldValues& values, std::vector<std::pair<const char*, ContentValue>>& fields,
                                         std::string& fail)
    {
        std::string collectionPath, collectionText;
        VexoKit::vexoSpriteCollectionData frames;
        VexoKit::vexoSpriteAnimation library;
        // Four steps feed each other: the animation text gives the collection's path, the path
        // gives that recipe's text, the text gives the frames, and the frames are needed to parse
        // the animation itself. A collection that cannot be read is reported with the animation's
        // name as its location.
        if (!VexoKit::AnimationRecipeCollection(text, name, collectionPath, fail) ||
            !ReadKitRecipe(contentFolder, collectionPath, name, collectionText, fail) ||
            !VexoKit::ParseCollectionRecipe(collectionText, collectionPath, frames, fail) ||
            !VexoKit::ParseAnimationRecipe(text, name, frames, library, fail))
            return false;
        // When several components use the same recipe, the first one gathered is shown.
        auto made = std::find_if(collectionComponents.begin(), collectionComponents.end(),
                                 [&](const auto& entry) { return entry.first == collectionPath; });
        if (made == collectionComponents.end())
        {
            fail = name + ": no named component of the description makes its collection \"" + collectionPath + "\"";
            return false;
        }
        ContentValue reference;
        reference.kind = ContentValue::kReference;
        reference.text = made->second;
        reference.line = values.line;
        fields = values.Animation(library, reference);
        return true;
    };
    // An object may hold more than one of the three fields, as a pass erases just its own. Fields
    // made by one pass count as already set for the next: with a collection and a font on one
    // object, the collection's "version" stays.
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
            if (!ExpandVexoComponentRecipes(object, contentFolder, "vexoAnimation", animation, error) ||
                !ExpandVexoComponentRecipes(object, contentFolder, "vexoCollection", collection, error) ||
                !ExpandVexoComponentRecipes(object, contentFolder, "vexoFont", font, error))
                return false;
    return true;
}
