/*
 * Implements the script-side records a sprite collection is built from, by way of plain C++ models
 * that hold the actual rules. A record method converts its record and the other one into models,
 * runs the model's method of the same purpose and, if that changed something, stores the result
 * back into the record. One mirror function per record lists the field pairs, and a compile-time
 * direction decides which side is written, so reading and storing share a list. The platform
 * record is the exception and works on its own fields. The class registrations and the method rows
 * close the unit.
 */
#include "kits/sprite/components/vexoSpriteCollectionSourceComponents.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// ---- the records, through the model's records ------------------------------------

namespace
{
using VexoKit::vexoAssetRef;
using ModelDefinition = VexoKit::vexoSpriteCollectionDefinition;

// Null becomes an empty string, so after conversion the two can no longer be told apart.
std::string SourceText(Trellis::ScriptString* text)
{
    return text != nullptr ? Trellis::StringToUTF8(text) : std::string();
}

// The points are copied, so the model can be changed or outlive the call without touching the
// script array. A null array leaves the model's points as they were constructed.
VexoKit::vexoSpriteColliderIsland IslandModel(const vexoSpriteColliderIsland& island)
{
    VexoKit::vexoSpriteColliderIsland model;
    model.connected = island.connected;
    if (island.points != nullptr)
        model.points.assign(island.points->Data(), island.points->Data() + island.points->Length());
    return model;
}

// Writes into an existing island but gives it a new points array, so a script still holding the
// old array keeps the old points.
void StoreIsland(const VexoKit::vexoSpriteColliderIsland& model, vexoSpriteColliderIsland& island)
{
    island.connected = model.connected;
    // The array is made at its final length before the copy, which writes straight into its
    // storage. A model without points yields an array of length zero, not null.
    island.points = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector2>*>(
        Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector2>(), intptr_t(model.points.size())));
    std::copy(model.points.begin(), model.points.end(), island.points->Data());
}

VexoKit::vexoIslandArray IslandsModel(Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>* islands)
{
    // Null is kept apart from empty: a null array becomes an unset optional, an array of length
    // zero becomes a list without islands. StoreIslands keeps the same distinction on the way
    // back.
    if (islands == nullptr)
        return std::nullopt;
    std::vector<VexoKit::vexoSpriteColliderIsland> models;
    // A null entry turns into a default island instead of being skipped, so positions are kept: A,
    // null, B gives three models with B still at index 2.
    for (size_t i = 0; i < islands->Length(); ++i)
        models.push_back(islands->At(i) != nullptr ? IslandModel(*islands->At(i)) : VexoKit::vexoSpriteColliderIsland());
    return models;
}

// Builds a new array with new island objects. Islands that scripts took from the record earlier
// are no longer part of it after a store.
Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>* StoreIslands(const VexoKit::vexoIslandArray& models)
{
    if (!models.has_value())
        return nullptr;
    auto* islands = static_cast<Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoSpriteColliderIsland>(), intptr_t(models->size())));
    for (size_t i = 0; i < models->size(); ++i)
    {
        // A new array of references holds no islands yet, so a slot is filled first and
        // StoreIsland then writes through it. The array also holds the island while its points are
        // being allocated.
        islands->Data()[i] = Trellis::New<vexoSpriteColliderIsland>();
        StoreIsland((*models)[i], *islands->Data()[i]);
    }
    return islands;
}

// One field between a record and its model, either way: values as they
// are, enumerations as integers, asset references, texts, island arrays and
// attach point lists.
template <class T> void Convert(T& to, const T& from)
{
    // Takes both sides as the same type T, so a pair of fields whose types differ must match one
    // of the overloads below or it does not compile.
    to = from;
}
// The script records keep enumerations as 32-bit integers and the models use the enumeration
// types; this overload and the next are the two directions of that change.
template <class E>
requires std::is_enum_v<E>
void Convert(E& to, const int32_t& from)
{
    to = E(from);
}
template <class E>
requires std::is_enum_v<E>
void Convert(int32_t& to, const E& from)
{
    to = int32_t(from);
}
// The reference itself is passed on, so record and model name the same asset. The constraint
// limits this to classes derived from ScriptObject, with plain ScriptObject pointers left out.
template <class P>
requires(std::is_base_of_v<Trellis::ScriptObject, P> && !std::is_same_v<P, Trellis::ScriptObject>) void Convert(vexoAssetRef& to,
                                                                                                                P* const& from)
{
    to = from;
}
// The pointer type comes from the record's field, so the fields of a record can name different
// asset classes while the models hold them all as one reference type.
template <class P>
requires(std::is_base_of_v<Trellis::ScriptObject, P> && !std::is_same_v<P, Trellis::ScriptObject>) void Convert(P*& to,
                                                                                                                const vexoAssetRef& from)
{
    to = static_cast<P*>(from);
}
void Convert(std::string& to, Trellis::ScriptString* const& from)
{
    to = SourceText(from);
}
// Makes a new script string even for empty text. A record whose text was null therefore comes back
// from a store with an empty string in its place.
void Convert(Trellis::ScriptString*& to, const std::string& from)
{
    to = Trellis::NewString(from.c_str());
}
void Convert(VexoKit::vexoIslandArray& to, Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>* const& from)
{
    to = IslandsModel(from);
}
void Convert(Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>*& to, const VexoKit::vexoIslandArray& from)
{
    to = StoreIslands(from);
}
void Convert(std::vector<VexoKit::vexoSpriteDefinition::AttachPoint>& to,
             Trellis::ScriptListOf<vexoSpriteDefinitionAttachPoint*>* const& from)
{
    // Cleared first because the target may already hold entries, and the loop below appends.
    to.clear();
    // The null test on the list sits in the loop condition, so a null list simply gives no points.
    // Null entries are dropped and later ones move up: A, null, B becomes A, B, unlike the island
    // arrays, which keep their positions.
    for (int32_t i = 0; from != nullptr && i < from->_size; ++i)
        if (const vexoSpriteDefinitionAttachPoint* point = ScriptListAt(from, i))
            to.push_back({SourceText(point->name), point->position, point->angle});
}
// Creates new point objects and a new list, leaving the old list to whoever still holds it.
// Without points the result is an empty list, not null, so a null list does not survive a round
// trip.
void Convert(Trellis::ScriptListOf<vexoSpriteDefinitionAttachPoint*>*& to,
             const std::vector<VexoKit::vexoSpriteDefinition::AttachPoint>& from)
{
    std::vector<vexoSpriteDefinitionAttachPoint*> points;
    for (const VexoKit::vexoSpriteDefinition::AttachPoint& model : from)
    {
        auto* point = Trellis::New<vexoSpriteDefinitionAttachPoint>();
        point->name = Trellis::NewString(model.name.c_str());
        point->position = model.position;
        point->angle = model.angle;
        points.push_back(point);
    }
    // The list is built in one go from the finished points, so its size is right from the start
    // and its version counter is not touched.
    to = ScriptListOfRange<vexoSpriteDefinitionAttachPoint*>(points);
}

// Walks the record's fields beside the model's, copying toward the model or
// from it.
template <bool kToModel> struct Mirror
{
    // The script field comes first and the model field second in both directions; the template
    // flag alone decides which is written. With Mirror<true>, field(d.pad, m.pad) sets m.pad from
    // d.pad, and with Mirror<false> it sets d.pad from m.pad. The branch not taken is discarded at
    // compile time, so it needs no matching Convert.
    template <class S, class M> void operator()(S& script, M& model) const
    {
        if constexpr (kToModel)
            Convert(model, script);
        else
            Convert(script, model);
    }
};

// A record's model, read field by field through its mirror.
template <class Model, class Record, class MirrorFields> Model ModelThrough(const Record& record, MirrorFields mirror)
{
    // Starts from the model's defaults, which remain in those model fields that the mirror does
    // not list.
    Model m;
    // The mirror functions take the record as non-const because they also serve for storing. With
    // Mirror<true> the record is just read, so the cast does not lead to a write.
    mirror(const_cast<Record&>(record), m, Mirror<true>());
    return m;
}

// The one list of field pairs behind CopyFrom, Clear, CompareTo and the constructor. A field
// missing here would reach the model as its default and would be left untouched by a store, so
// copying and comparing would both pass over it. A new field needs a line here and one in the
// class registration below.
template <class F> void MirrorDefinition(vexoSpriteCollectionDefinition& d, ModelDefinition& m, F field)
{
    field(d.name, m.name);
    field(d.disableTrimming, m.disableTrimming);
    field(d.additive, m.additive);
    field(d.scale, m.scale);
    field(d.texture, m.texture);
    field(d.thumbnailTexture, m.thumbnailTexture);
    field(d.materialId, m.materialId);
    field(d.anchor, m.anchor);
    field(d.anchorX, m.anchorX);
    field(d.anchorY, m.anchorY);
    field(d.overrideMesh, m.overrideMesh);
    field(d.doubleSidedSprite, m.doubleSidedSprite);
    field(d.customSpriteGeometry, m.customSpriteGeometry);
    field(d.geometryIslands, m.geometryIslands);
    field(d.dice, m.dice);
    field(d.diceUnitX, m.diceUnitX);
    field(d.diceUnitY, m.diceUnitY);
    field(d.diceFilter, m.diceFilter);
    field(d.pad, m.pad);
    field(d.extraPadding, m.extraPadding);
    field(d.source, m.source);
    field(d.fromSpriteSheet, m.fromSpriteSheet);
    field(d.hasSpriteSheetId, m.hasSpriteSheetId);
    field(d.spriteSheetId, m.spriteSheetId);
    field(d.spriteSheetX, m.spriteSheetX);
    field(d.spriteSheetY, m.spriteSheetY);
    field(d.extractRegion, m.extractRegion);
    field(d.regionX, m.regionX);
    field(d.regionY, m.regionY);
    field(d.regionW, m.regionW);
    field(d.regionH, m.regionH);
    field(d.regionId, m.regionId);
    field(d.colliderType, m.colliderType);
    field(d.boxColliderMin, m.boxColliderMin);
    field(d.boxColliderMax, m.boxColliderMax);
    field(d.polyColliderIslands, m.polyColliderIslands);
    field(d.polyColliderCap, m.polyColliderCap);
    field(d.colliderConvex, m.colliderConvex);
    field(d.colliderSmoothSphereCollisions, m.colliderSmoothSphereCollisions);
    field(d.colliderColor, m.colliderColor);
    field(d.attachPoints, m.attachPoints);
}

ModelDefinition DefinitionModel(const vexoSpriteCollectionDefinition& d)
{
    // The lambda is there because a function template cannot be handed over as an argument by name
    // alone; it passes the record, the model and the direction on to the mirror.
    return ModelThrough<ModelDefinition>(d, [](auto&&... a) { MirrorDefinition(a...); });
}

void StoreDefinition(const ModelDefinition& m, vexoSpriteCollectionDefinition& d)
{
    // The reverse case of ModelThrough: with Mirror<false> the writes go to the record, so the
    // const model is just read despite the cast.
    MirrorDefinition(d, const_cast<ModelDefinition&>(m), Mirror<false>());
}

// Does for sheets what MirrorDefinition does for definitions. The version is among the pairs, so
// the model works with the version stored in the record and a store writes the model's version
// back.
template <class F> void MirrorSheet(vexoSpriteSheetSource& s, VexoKit::vexoSpriteSheetSource& m, F field)
{
    field(s.texture, m.texture);
    field(s.tilesX, m.tilesX);
    field(s.tilesY, m.tilesY);
    field(s.numTiles, m.numTiles);
    field(s.anchor, m.anchor);
    field(s.pad, m.pad);
    field(s.scale, m.scale);
    field(s.additive, m.additive);
    field(s.active, m.active);
    field(s.tileWidth, m.tileWidth);
    field(s.tileHeight, m.tileHeight);
    field(s.tileMarginX, m.tileMarginX);
    field(s.tileMarginY, m.tileMarginY);
    field(s.tileSpacingX, m.tileSpacingX);
    field(s.tileSpacingY, m.tileSpacingY);
    field(s.splitMethod, m.splitMethod);
    field(s.version, m.version);
    field(s.colliderType, m.colliderType);
}

VexoKit::vexoSpriteSheetSource SheetModel(const vexoSpriteSheetSource& s)
{
    return ModelThrough<VexoKit::vexoSpriteSheetSource>(s, [](auto&&... a) { MirrorSheet(a...); });
}

void StoreSheet(const VexoKit::vexoSpriteSheetSource& m, vexoSpriteSheetSource& s)
{
    MirrorSheet(s, const_cast<VexoKit::vexoSpriteSheetSource&>(m), Mirror<false>());
}

// Fonts have no separate store function; CopyFrom is the single place that writes one and calls
// this mirror with Mirror<false> itself.
template <class F> void MirrorFont(vexoSpriteCollectionFont& f, VexoKit::vexoSpriteCollectionFont& m, F field)
{
    field(f.active, m.active);
    field(f.bmFont, m.bmFont);
    field(f.texture, m.texture);
    field(f.dupeCaps, m.dupeCaps);
    field(f.flipTextureY, m.flipTextureY);
    field(f.charPadX, m.charPadX);
    field(f.data, m.data);
    field(f.editorData, m.editorData);
    field(f.materialId, m.materialId);
    field(f.useGradient, m.useGradient);
    field(f.gradientTexture, m.gradientTexture);
    field(f.gradientCount, m.gradientCount);
}

VexoKit::vexoSpriteCollectionFont FontModel(const vexoSpriteCollectionFont& f)
{
    return ModelThrough<VexoKit::vexoSpriteCollectionFont>(f, [](auto&&... a) { MirrorFont(a...); });
}

using ModelTestSprite = VexoKit::vexoSpriteCollection::AttachPointTestSprite;

// The field pairs of a test sprite, used by its CopyFrom in both directions and by its CompareTo
// for reading.
template <class F> void MirrorTestSprite(vexoSpriteCollectionAttachPointTestSprite& t, ModelTestSprite& m, F field)
{
    field(t.attachPointName, m.attachPointName);
    field(t.spriteCollection, m.spriteCollection);
    field(t.spriteId, m.spriteId);
}

ModelTestSprite TestSpriteModel(const vexoSpriteCollectionAttachPointTestSprite& t)
{
    return ModelThrough<ModelTestSprite>(t, [](auto&&... a) { MirrorTestSprite(a...); });
}
} // namespace

vexoSpriteCollectionDefinition::vexoSpriteCollectionDefinition()
{
    // The defaults come from a newly made model, so they are set in one place and a changed model
    // default reaches new records too. Storing also creates the objects behind the attach point
    // list, so a new definition starts with an empty one.
    StoreDefinition(ModelDefinition(), *this);
}

// The points are copied into a model for the test, so a call costs time in proportion to their
// number.
bool vexoSpriteColliderIsland::IsValid()
{
    return IslandModel(*this).IsValid();
}

// Starts from a blank model, as the whole island is replaced. The result is stored into an array
// of its own, so changing the points of one island later does not change the other.
void vexoSpriteColliderIsland::CopyFrom(vexoSpriteColliderIsland* other)
{
    VexoKit::vexoSpriteColliderIsland model;
    model.CopyFrom(IslandModel(*other));
    StoreIsland(model, *this);
}

// Compares two temporary models by their contents, so islands with separate but equal arrays are
// not told apart by the identity of those arrays.
bool vexoSpriteColliderIsland::CompareTo(vexoSpriteColliderIsland* other)
{
    return IslandModel(*this).CompareTo(IslandModel(*other));
}

void vexoSpriteCollectionDefinition::CopyFrom(vexoSpriteCollectionDefinition* other)
{
    // Starts from this record's own values, not from a blank model: whatever the model's CopyFrom
    // leaves alone is then stored back unchanged.
    ModelDefinition mine = DefinitionModel(*this);
    mine.CopyFrom(DefinitionModel(*other));
    // Stores the full list of fields, not just the changed ones, so text, island and attach point
    // objects are replaced by new ones even where their contents stayed the same.
    StoreDefinition(mine, *this);
}

void vexoSpriteCollectionDefinition::Clear()
{
    // The current values are loaded before clearing, so that a field the model's Clear does not
    // reset keeps its value in the record.
    ModelDefinition mine = DefinitionModel(*this);
    mine.Clear();
    StoreDefinition(mine, *this);
}

// Both records are read into temporaries, and neither is changed by the comparison.
bool vexoSpriteCollectionDefinition::CompareTo(vexoSpriteCollectionDefinition* other)
{
    return DefinitionModel(*this).CompareTo(DefinitionModel(*other));
}

void vexoSpriteSheetSource::CopyFrom(vexoSpriteSheetSource* other)
{
    // As with definitions, the sheet's own values are loaded first, so those that the model's
    // CopyFrom passes over survive the store.
    VexoKit::vexoSpriteSheetSource mine = SheetModel(*this);
    mine.CopyFrom(SheetModel(*other));
    StoreSheet(mine, *this);
}

bool vexoSpriteSheetSource::CompareTo(vexoSpriteSheetSource* other)
{
    return SheetModel(*this).CompareTo(SheetModel(*other));
}

Trellis::ScriptString* vexoSpriteSheetSource::Name()
{
    // The model works out the name from the sheet's current fields, and the result is a new script
    // string on each call. Nothing is cached, so a change to the fields shows at the next call.
    return Trellis::NewString(SheetModel(*this).Name().c_str());
}

void vexoSpriteCollectionFont::CopyFrom(vexoSpriteCollectionFont* other)
{
    // Unlike definitions and sheets, this begins with a blank model. A field that the model's
    // CopyFrom did not take over would end up with the model's default, not with this font's old
    // value.
    VexoKit::vexoSpriteCollectionFont mine;
    mine.CopyFrom(FontModel(*other));
    MirrorFont(*this, mine, Mirror<false>());
}

Trellis::ScriptString* vexoSpriteCollectionFont::Name()
{
    // Converts the whole font to ask for its name, so a caller that needs the name repeatedly does
    // better to keep the string.
    return Trellis::NewString(FontModel(*this).Name().c_str());
}

bool vexoSpriteCollectionFont::InUse()
{
    return FontModel(*this).InUse();
}

void vexoSpriteCollectionAttachPointTestSprite::CopyFrom(vexoSpriteCollectionAttachPointTestSprite* other)
{
    // Tested before the record is touched, so a null argument leaves it unchanged. The throw gives
    // scripts their usual exception; dereferencing null here in native code would be undefined
    // behaviour.
    if (other == nullptr)
        throw Trellis::NullReferenceException();
    // A blank model is enough as a start, since the three mirrored fields are then written from it
    // in one pass.
    ModelTestSprite mine;
    mine.CopyFrom(TestSpriteModel(*other));
    MirrorTestSprite(*this, mine, Mirror<false>());
}

bool vexoSpriteCollectionAttachPointTestSprite::CompareTo(vexoSpriteCollectionAttachPointTestSprite* other)
{
    // A null argument is an error here, not simply unequal: the caller gets an exception instead
    // of false.
    if (other == nullptr)
        throw Trellis::NullReferenceException();
    return TestSpriteModel(*this).CompareTo(TestSpriteModel(*other));
}

bool vexoSpriteCollectionPlatform::Valid()
{
    // The null test has to come before the length is read. A platform needs both parts: a name
    // without a collection gives false, and so does a collection with a null or empty name.
    return name != nullptr && name->m_Length > 0 && spriteCollection != nullptr;
}

// Works without a model because there is nothing to convert. Both platforms then refer to the same
// string object and the same collection.
void vexoSpriteCollectionPlatform::CopyFrom(vexoSpriteCollectionPlatform* other)
{
    name = other->name;
    spriteCollection = other->spriteCollection;
}

namespace
{
// Shared by the registrations below, so the record classes stay in one script namespace.
const char* const kSourceNamespace = "";

// Points are registered as a field like the flag, which lets the collector see the array that
// StoreIsland allocates.
const Trellis::ClassRegistrationOf<vexoSpriteColliderIsland>
    s_VexoColliderIsland(kVexoAssemblyName, kSourceNamespace, "vexoSpriteColliderIsland",
                         [](auto& c)
                         {
                             c.Serializable();
                             c.Field("connected", &vexoSpriteColliderIsland::connected);
                             c.Field("points", &vexoSpriteColliderIsland::points);
                             AddScriptApiMethods<vexoSpriteColliderIsland>(c);
                         });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionDefinition>
    s_VexoCollectionDefinition(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollectionDefinition",
                               [](auto& c)
                               {
                                   using D = vexoSpriteCollectionDefinition;
                                   c.Serializable();
                                   c.Field("name", &D::name);
                                   c.Field("disableTrimming", &D::disableTrimming);
                                   c.Field("additive", &D::additive);
                                   c.Field("scale", &D::scale);
                                   c.Field("texture", &D::texture);
                                   // The flags keep the thumbnail public to scripts but out of the
                                   // saved data. It is still among the mirrored pairs, so it
                                   // reaches the model like the other fields while the record is
                                   // in memory.
                                   c.Field("thumbnailTexture", &D::thumbnailTexture,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   c.Field("materialId", &D::materialId);
                                   c.Field("anchor", &D::anchor);
                                   c.Field("anchorX", &D::anchorX);
                                   c.Field("anchorY", &D::anchorY);
                                   c.Field("overrideMesh", &D::overrideMesh);
                                   c.Field("doubleSidedSprite", &D::doubleSidedSprite);
                                   c.Field("customSpriteGeometry", &D::customSpriteGeometry);
                                   c.Field("geometryIslands", &D::geometryIslands);
                                   c.Field("dice", &D::dice);
                                   c.Field("diceUnitX", &D::diceUnitX);
                                   c.Field("diceUnitY", &D::diceUnitY);
                                   c.Field("diceFilter", &D::diceFilter);
                                   c.Field("pad", &D::pad);
                                   c.Field("extraPadding", &D::extraPadding);
                                   c.Field("source", &D::source);
                                   c.Field("fromSpriteSheet", &D::fromSpriteSheet);
                                   c.Field("hasSpriteSheetId", &D::hasSpriteSheetId);
                                   c.Field("spriteSheetId", &D::spriteSheetId);
                                   c.Field("spriteSheetX", &D::spriteSheetX);
                                   c.Field("spriteSheetY", &D::spriteSheetY);
                                   c.Field("extractRegion", &D::extractRegion);
                                   c.Field("regionX", &D::regionX);
                                   c.Field("regionY", &D::regionY);
                                   c.Field("regionW", &D::regionW);
                                   c.Field("regionH", &D::regionH);
                                   c.Field("regionId", &D::regionId);
                                   c.Field("colliderType", &D::colliderType);
                                   c.Field("boxColliderMin", &D::boxColliderMin);
                                   c.Field("boxColliderMax", &D::boxColliderMax);
                                   c.Field("polyColliderIslands", &D::polyColliderIslands);
                                   c.Field("polyColliderCap", &D::polyColliderCap);
                                   c.Field("colliderConvex", &D::colliderConvex);
                                   c.Field("colliderSmoothSphereCollisions", &D::colliderSmoothSphereCollisions);
                                   c.Field("colliderColor", &D::colliderColor);
                                   c.Field("attachPoints", &D::attachPoints);
                                   // Adds the methods listed for this class in the rows at the end
                                   // of the unit.
                                   AddScriptApiMethods<vexoSpriteCollectionDefinition>(c);
                               });

// Plain data without script methods: it has no rows below and adds none here, and it takes no part
// in the mirroring.
const Trellis::ClassRegistrationOf<vexoSpriteCollectionDefault> s_VexoCollectionDefault(kVexoAssemblyName, kSourceNamespace,
                                                                                        "vexoSpriteCollectionDefault",
                                                                                        [](auto& c)
                                                                                        {
                                                                                            using D = vexoSpriteCollectionDefault;
                                                                                            c.Serializable();
                                                                                            c.Field("additive", &D::additive);
                                                                                            c.Field("scale", &D::scale);
                                                                                            c.Field("anchor", &D::anchor);
                                                                                            c.Field("pad", &D::pad);
                                                                                            c.Field("colliderType", &D::colliderType);
                                                                                        });

const Trellis::ClassRegistrationOf<vexoSpriteSheetSource> s_VexoSpriteSheetSource(kVexoAssemblyName, kSourceNamespace,
                                                                                  "vexoSpriteSheetSource",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      using S = vexoSpriteSheetSource;
                                                                                      c.Serializable();
                                                                                      // The constant belongs to the model class, so
                                                                                      // scripts and the model's own code read the same
                                                                                      // value and it cannot drift apart from a second
                                                                                      // copy.
                                                                                      c.StaticField("CURRENT_VERSION",
                                                                                                    &VexoKit::vexoSpriteSheetSource::CURRENT_VERSION,
                                                                                                    kKitConstant);
                                                                                      c.Field("texture", &S::texture);
                                                                                      c.Field("tilesX", &S::tilesX);
                                                                                      c.Field("tilesY", &S::tilesY);
                                                                                      c.Field("numTiles", &S::numTiles);
                                                                                      c.Field("anchor", &S::anchor);
                                                                                      c.Field("pad", &S::pad);
                                                                                      c.Field("scale", &S::scale);
                                                                                      c.Field("additive", &S::additive);
                                                                                      c.Field("active", &S::active);
                                                                                      c.Field("tileWidth", &S::tileWidth);
                                                                                      c.Field("tileHeight", &S::tileHeight);
                                                                                      c.Field("tileMarginX", &S::tileMarginX);
                                                                                      c.Field("tileMarginY", &S::tileMarginY);
                                                                                      c.Field("tileSpacingX", &S::tileSpacingX);
                                                                                      c.Field("tileSpacingY", &S::tileSpacingY);
                                                                                      c.Field("splitMethod", &S::splitMethod);
                                                                                      // This is the version stored with a sheet, as
                                                                                      // opposed to the class constant registered above.
                                                                                      c.Field("version", &S::version);
                                                                                      c.Field("colliderType", &S::colliderType);
                                                                                      AddScriptApiMethods<vexoSpriteSheetSource>(c);
                                                                                  });

// The names given here match the members one for one; a member added to the font needs a line here
// to be saved and one in MirrorFont to be copied.
const Trellis::ClassRegistrationOf<vexoSpriteCollectionFont> s_VexoCollectionFont(kVexoAssemblyName, kSourceNamespace,
                                                                                  "vexoSpriteCollectionFont",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      using F = vexoSpriteCollectionFont;
                                                                                      c.Serializable();
                                                                                      c.Field("active", &F::active);
                                                                                      c.Field("bmFont", &F::bmFont);
                                                                                      c.Field("texture", &F::texture);
                                                                                      c.Field("dupeCaps", &F::dupeCaps);
                                                                                      c.Field("flipTextureY", &F::flipTextureY);
                                                                                      c.Field("charPadX", &F::charPadX);
                                                                                      c.Field("data", &F::data);
                                                                                      c.Field("editorData", &F::editorData);
                                                                                      c.Field("materialId", &F::materialId);
                                                                                      c.Field("useGradient", &F::useGradient);
                                                                                      c.Field("gradientTexture", &F::gradientTexture);
                                                                                      c.Field("gradientCount", &F::gradientCount);
                                                                                      AddScriptApiMethods<vexoSpriteCollectionFont>(c);
                                                                                  });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionPlatform>
    s_VexoCollectionPlatform(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollectionPlatform",
                             [](auto& c)
                             {
                                 c.Serializable();
                                 c.Field("name", &vexoSpriteCollectionPlatform::name);
                                 c.Field("spriteCollection", &vexoSpriteCollectionPlatform::spriteCollection);
                                 AddScriptApiMethods<vexoSpriteCollectionPlatform>(c);
                             });

// The slash in the name marks a class nested in vexoSpriteCollection on the script side, while the
// C++ struct stands on its own under a joined name.
const Trellis::ClassRegistrationOf<vexoSpriteCollectionAttachPointTestSprite>
    s_VexoAttachPointTestSprite(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollection/AttachPointTestSprite",
                                [](auto& c)
                                {
                                    using A = vexoSpriteCollectionAttachPointTestSprite;
                                    c.Serializable();
                                    c.Field("attachPointName", &A::attachPointName);
                                    c.Field("spriteCollection", &A::spriteCollection);
                                    c.Field("spriteId", &A::spriteId);
                                    AddScriptApiMethods<A>(c);
                                });

} // namespace

// A call to this keeps two units in the program: this one with the record classes, and the one of
// the collection component, whose function it calls in turn.
void RegisterSpriteCollectionSourceKitScripts()
{
    RegisterSpriteCollectionKitScript();
}

// The strings are the names scripts call, the template arguments the C++ methods behind them.
// Renaming a C++ method needs no change to its string, whereas changing a string breaks the
// scripts that use it.
static const ScriptApiRows<vexoSpriteColliderIsland> s_VexoSpriteColliderIslandRows{
    ScriptApiRow::Method<&vexoSpriteColliderIsland::IsValid>("IsValid"),
    ScriptApiRow::Method<&vexoSpriteColliderIsland::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteColliderIsland::CompareTo>("CompareTo"),
};

static const ScriptApiRows<vexoSpriteCollectionDefinition> s_VexoSpriteCollectionDefinitionRows{
    ScriptApiRow::Method<&vexoSpriteCollectionDefinition::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteCollectionDefinition::Clear>("Clear"),
    ScriptApiRow::Method<&vexoSpriteCollectionDefinition::CompareTo>("CompareTo"),
};

// Name is listed with the get_ prefix, so scripts read it as a property, while the other two are
// called as ordinary methods.
static const ScriptApiRows<vexoSpriteSheetSource> s_VexoSpriteSheetSourceRows{
    ScriptApiRow::Method<&vexoSpriteSheetSource::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteSheetSource::CompareTo>("CompareTo"),
    ScriptApiRow::Method<&vexoSpriteSheetSource::Name>("get_Name"),
};

static const ScriptApiRows<vexoSpriteCollectionFont> s_VexoSpriteCollectionFontRows{
    ScriptApiRow::Method<&vexoSpriteCollectionFont::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteCollectionFont::Name>("get_Name"),
    ScriptApiRow::Method<&vexoSpriteCollectionFont::InUse>("get_InUse"),
};

static const ScriptApiRows<vexoSpriteCollectionAttachPointTestSprite> s_VexoSpriteCollectionAttachPointTestSpriteRows{
    ScriptApiRow::Method<&vexoSpriteCollectionAttachPointTestSprite::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteCollectionAttachPointTestSprite::CompareTo>("CompareTo"),
};

// Valid is a property for scripts and is worked out anew at each read, so it follows later changes
// to the name or the collection.
static const ScriptApiRows<vexoSpriteCollectionPlatform> s_VexoSpriteCollectionPlatformRows{
    ScriptApiRow::Method<&vexoSpriteCollectionPlatform::Valid>("get_Valid"),
    ScriptApiRow::Method<&vexoSpriteCollectionPlatform::CopyFrom>("CopyFrom"),
};

} // namespace VexoScripts
