#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The descriptions under content/: which files to write and the objects in
// them, with field values by serialized field name. The text form:
//
//   # a comment
//   file "mainData"
//   file "Library/velko default resources" as "velko default resources"
//   file scene "mainMenu"             # the scene's level file
//   file sharedassets "mainMenu"      # the assets its objects use
//   file bundle "bundleDemo"          # a bundle's files: its bundle object,
//   file bundle scene "bundleDemo"    # its scene
//   file bundle sharedassets "bundleDemo"   # and the scene's assets
//   object TimeManager { "Fixed Timestep" = 0.02 }
//   object TrellisScript bootScript at 11 { m_ClassName = "worldBoot" }
//   gameobject "Boot" {
//       m_Layer = 0
//       component Transform { m_LocalPosition = [0, 1, 0] }
//       component TrellisBehaviour { m_Script = @bootScript }
//   }
//
// A scene's files are named by the scene's name in the build list
// (BuildSettings' `scenes`, without folder and extension): the builder gives
// them their names from its place there (NameContentSceneFiles), so adding a
// scene renames nothing by hand. Objects belong to the file named last. An object may carry a name (for
// references, `@name`, from any file) and a pathID (`at N`); without one it
// takes the next free pathID of its file. Values are numbers, "strings",
// true, false, null (no reference), @name, [lists] and colours: a list fills
// an array element by element or a compound value field by field, and a
// colour #rrggbb or #rrggbbaa is the list of its four channels from 0 to 1
// (alpha 1 unless given). A '#' before a blank, another '#' or the line's
// end starts a comment. A rotation (a quaternion field) also takes three
// numbers, its Euler angles in degrees; a game object's m_Tag and m_Layer
// take the tag's or layer's name (the builder numbers them), and a clip of a
// recipe's sound leaves out what the recipe says (ExpandClipRecipes).
// A few fields are built rather than stored: a Mesh's `skyline`,
// `skylineCutOut`, `skylineBody` with its `skylineSkirt`, and `slant` (a
// quad's upright sides under a sloping top, ContentMeshes.h), and an
// AnimatorController's
// `parameters` and `states` (ContentControllers.h).

struct ContentValue
{
    enum Kind
    {
        kNumber,
        kString,
        kBool,
        kReference,
        kNull,
        kList,
    };
    Kind kind = kNull;
    // The number as written, the string, or the referenced name.
    std::string text;
    bool boolean = false;
    std::vector<ContentValue> items;
    int line = 0;
};

struct ContentField
{
    // Dotted path from the object's root: "m_LocalPosition.x".
    std::string path;
    ContentValue value;
    int line = 0;
};

struct ContentObject
{
    std::string className;
    // Empty when nothing refers to it.
    std::string name;
    // 0 until given or assigned.
    int64_t pathID = 0;
    std::vector<ContentField> fields;
    // A game object's components, in order; empty for other objects.
    bool isGameObject = false;
    std::string gameObjectName;
    std::vector<ContentObject> components;
    std::string source;
    int line = 0;
};

struct ContentFile
{
    // The name the player opens it by (references between files use it).
    std::string path;
    // Where it is written, relative to the output folder.
    std::string writtenAs;
    std::vector<ContentObject> objects;
    std::string source;
    int line = 0;
    // A file named by its scene: the scene's name, and whether this is its
    // shared assets rather than its level file. Empty once named.
    std::string scene;
    bool sceneSharedAssets = false;
};

struct ContentDescription
{
    std::vector<ContentFile> files;
    // Prefabs a host may make on every peer, by their number in the network
    // manager's prefab table: the builder adds them to the described
    // manager's table.
    std::vector<std::pair<long long, std::string>> networkPrefabs;
};

// Parses one description text into `description`, adding to what is there
// (a file named again gets the new objects appended). False with
// "<source>:<line>: <what>" in `error` on the first fault.
bool ParseContentDescription(const std::string& text, const std::string& source, ContentDescription& description, std::string& error);

// The file a 'file' line names: `kind` is the words between 'file' and the
// quoted name ("", "scene", "sharedassets", "bundle", "bundle scene",
// "bundle sharedassets"). False with what is wrong in `error`.
bool ContentFileNamed(const std::string& kind, const std::string& name, ContentFile& file, std::string& error);
// The index of the described file with `file`'s path, `file` added when
// there is none.
size_t UseContentFile(ContentDescription& description, ContentFile file);

// Names the files given by their scene from the described build list: the
// scene at index i is "level<i-1>" ("mainData" for the first), its shared
// assets "sharedassets<i>.assets"; a file named both ways is one file. False
// with "<source>:<line>: ..." for a scene the list does not have.
bool NameContentSceneFiles(ContentDescription& description, std::string& error);

// Gives every object without a pathID the next one not taken in its file
// (game objects before their components). False with an error when two
// objects of a file share a pathID or two objects share a name.
bool AssignContentPathIDs(ContentDescription& description, std::string& error);

// A string value naming a file by a relative path that cannot leave the
// folder it is read from (no "..", not absolute, not empty).
bool IsContentRelativePath(const ContentValue& value);

// "<source>:<line>", where messages about an object or field point.
std::string ContentLocation(const std::string& source, int line);
