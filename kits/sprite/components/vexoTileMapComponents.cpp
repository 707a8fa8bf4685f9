/*
 * Registers the stored records of a tile map with the scripting runtime, so that their C++ members
 * can be reached under fixed script names. Each record has one static object whose constructor
 * takes the assembly, a namespace, a class name and a lambda that binds the fields. The records
 * form two trees: a layer leads through its sprite channel to chunks of sprite ids, and a colour
 * channel leads to chunks of colours. The one function at the end ties this unit to those of the
 * tile map and its settings asset.
 */
#include "kits/sprite/components/vexoTileMapComponents.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTileMapMesh.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSystem.h"
#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// ---- registrations -------------------------------------------------------------------

namespace
{
// Shared by the eight records registered directly in this namespace; the prefab instance passes an
// empty one instead. It is part of a class's registered identity, so a change here renames all
// eight at once.
constexpr const char* kTileMapNamespace = "vexoRuntime.TileMap";

// The static is not named again: constructing it is what registers the class, so it has an effect
// although nothing reads it. Each binding pairs a script name, given as text, with a member
// pointer that carries the C++ type. Renaming a member therefore leaves the script name alone,
// while editing the text changes it.
const Trellis::ClassRegistrationOf<vexoTileMapLayerInfo> s_VexoTileMapLayerInfo(kVexoAssemblyName, kTileMapNamespace, "LayerInfo", [](auto& c) {
    c.Serializable();
    c.Field("name", &vexoTileMapLayerInfo::name);
    c.Field("hash", &vexoTileMapLayerInfo::hash);
    c.Field("useColor", &vexoTileMapLayerInfo::useColor);
    c.Field("generateCollider", &vexoTileMapLayerInfo::generateCollider);
    c.Field("z", &vexoTileMapLayerInfo::z);
    c.Field("velkoLayer", &vexoTileMapLayerInfo::velkoLayer);
    c.Field("sortingLayerName", &vexoTileMapLayerInfo::sortingLayerName);
    c.Field("sortingOrder", &vexoTileMapLayerInfo::sortingOrder);
    c.Field("skipMeshGeneration", &vexoTileMapLayerInfo::skipMeshGeneration);
    // The member is declared as a plain Object pointer, so its type does not tell a physics
    // material from another object; the 2D material after it has a class of its own.
    c.Field("physicMaterial", &vexoTileMapLayerInfo::physicMaterial);
    c.Field("physicsMaterial2D", &vexoTileMapLayerInfo::physicsMaterial2D);
});

// The class name carries its owner before the slash, as a type nested in vexoTileMap, so the
// namespace stays empty. The tile map keeps these records in tilePrefabsList, where x, y and layer
// tell which tile an object was placed for.
const Trellis::ClassRegistrationOf<vexoTileMapPrefabInstance> s_VexoTileMapPrefabInstance(kVexoAssemblyName, "", "vexoTileMap/TilemapPrefabInstance",
                                                                                          [](auto& c) {
                                                                                              c.Serializable();
                                                                                              c.Field("x", &vexoTileMapPrefabInstance::x);
                                                                                              c.Field("y", &vexoTileMapPrefabInstance::y);
                                                                                              c.Field("layer", &vexoTileMapPrefabInstance::layer);
                                                                                              c.Field("instance", &vexoTileMapPrefabInstance::instance);
                                                                                          });

// A fresh record holds null text, zero numbers and no prefab offset, so an untouched entry looks
// the same as one set to those values.
const Trellis::ClassRegistrationOf<vexoTileMapTileInfo> s_VexoTileMapTileInfo(kVexoAssemblyName, kTileMapNamespace, "TileInfo", [](auto& c) {
    c.Serializable();
    c.Field("stringVal", &vexoTileMapTileInfo::stringVal);
    c.Field("intVal", &vexoTileMapTileInfo::intVal);
    c.Field("floatVal", &vexoTileMapTileInfo::floatVal);
    c.Field("enablePrefabOffset", &vexoTileMapTileInfo::enablePrefabOffset);
});

// Only spriteIds is tile data; the other five fields refer to objects of a built scene and start
// as null. Collision has two forms here: a mesh collider with a mesh apart from the rendered one,
// and a list of 2D edge colliders.
const Trellis::ClassRegistrationOf<vexoTileMapSpriteChunk> s_VexoTileMapSpriteChunk(kVexoAssemblyName, kTileMapNamespace, "SpriteChunk",
                                                                                    [](auto& c) {
                                                                                        c.Serializable();
                                                                                        c.Field("spriteIds", &vexoTileMapSpriteChunk::spriteIds);
                                                                                        c.Field("gameObject", &vexoTileMapSpriteChunk::gameObject);
                                                                                        c.Field("mesh", &vexoTileMapSpriteChunk::mesh);
                                                                                        c.Field("meshCollider", &vexoTileMapSpriteChunk::meshCollider);
                                                                                        c.Field("colliderMesh", &vexoTileMapSpriteChunk::colliderMesh);
                                                                                        c.Field("edgeColliders", &vexoTileMapSpriteChunk::edgeColliders);
                                                                                    });

// Holds the ids alone, with no width, height or chunk layout beside them, so a reader has to take
// the layout from elsewhere.
const Trellis::ClassRegistrationOf<vexoTileMapLayerSprites> s_VexoTileMapLayerSprites(kVexoAssemblyName, kTileMapNamespace, "LayerSprites",
                                                                                      [](auto& c) {
                                                                                          c.Serializable();
                                                                                          c.Field("spriteIds", &vexoTileMapLayerSprites::spriteIds);
                                                                                      });

// Statics of one unit are constructed from top to bottom. The chunk class is thus registered
// before this array of chunks is bound, and this class before the layer that points to it.
const Trellis::ClassRegistrationOf<vexoTileMapSpriteChannel> s_VexoTileMapSpriteChannel(kVexoAssemblyName, kTileMapNamespace, "SpriteChannel",
                                                                                        [](auto& c) {
                                                                                            c.Serializable();
                                                                                            c.Field("chunks", &vexoTileMapSpriteChannel::chunks);
                                                                                        });

// The size numbers are bound apart from the chunks they describe, and nothing here compares the
// two. A layer can carry sizes while spriteChannel is still null, so the numbers do not prove that
// chunks exist.
const Trellis::ClassRegistrationOf<vexoTileMapLayer> s_VexoTileMapLayer(kVexoAssemblyName, kTileMapNamespace, "Layer", [](auto& c) {
    c.Serializable();
    c.Field("hash", &vexoTileMapLayer::hash);
    c.Field("spriteChannel", &vexoTileMapLayer::spriteChannel);
    c.Field("width", &vexoTileMapLayer::width);
    c.Field("height", &vexoTileMapLayer::height);
    c.Field("numColumns", &vexoTileMapLayer::numColumns);
    c.Field("numRows", &vexoTileMapLayer::numRows);
    c.Field("divX", &vexoTileMapLayer::divX);
    c.Field("divY", &vexoTileMapLayer::divY);
    c.Field("gameObject", &vexoTileMapLayer::gameObject);
});

const Trellis::ClassRegistrationOf<vexoTileMapColorChunk> s_VexoTileMapColorChunk(kVexoAssemblyName, kTileMapNamespace, "ColorChunk",
                                                                                  [](auto& c) {
                                                                                      c.Serializable();
                                                                                      c.Field("colors", &vexoTileMapColorChunk::colors);
                                                                                  });

// Unlike a layer, a colour channel stores no width or height, only its columns, rows and
// divisions. clearColor is a Color and starts as opaque white (1, 1, 1, 1), while the chunks hold
// Color32 values, so moving a colour between them needs a conversion.
const Trellis::ClassRegistrationOf<vexoTileMapColorChannel> s_VexoTileMapColorChannel(kVexoAssemblyName, kTileMapNamespace, "ColorChannel",
                                                                                      [](auto& c) {
                                                                                          c.Serializable();
                                                                                          c.Field("clearColor", &vexoTileMapColorChannel::clearColor);
                                                                                          c.Field("chunks", &vexoTileMapColorChannel::chunks);
                                                                                          c.Field("numColumns", &vexoTileMapColorChannel::numColumns);
                                                                                          c.Field("numRows", &vexoTileMapColorChannel::numRows);
                                                                                          c.Field("divX", &vexoTileMapColorChannel::divX);
                                                                                          c.Field("divY", &vexoTileMapColorChannel::divY);
                                                                                      });

} // namespace

// A reference to this function makes the linker take this unit out of a static library, and with
// it the static registrations above, which nothing else names. The two calls pass the same pull on
// to the units they are defined in.
void RegisterTileMapKitScripts()
{
    RegisterTileMapKitScript();
    RegisterTileMapDataKitScript();
}
} // namespace VexoScripts
