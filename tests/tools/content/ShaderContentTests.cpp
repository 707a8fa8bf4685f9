/*
 * Reads the content descriptions under VELKO_CONTENT_FOLDER and checks the shader objects in them:
 * their path IDs, dependencies, names in the shader map and preloading. The tests that read the
 * folder each fill a ContentDescription of their own and stop if that fails, then walk its files,
 * objects and fields. Objects refer to one another by text such as "builtinShader:Diffuse", so
 * links are followed by comparing strings. The last test instead makes a small description by hand
 * and expects it to be refused. No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/ContentBuilder.h"
#include "tools/content/ShaderContent.h"

namespace
{
// The first file with this path, or null when there is none. The pointer leads into
// `description.files`, so it holds only while the description lives and that vector is not
// changed.
const ContentFile* FindContentFile(const ContentDescription& description, const std::string& path)
{
    for (const ContentFile& file : description.files)
        if (file.path == path)
            return &file;
    return nullptr;
}
} // namespace

TEST(ShaderContent, BuiltinFileCarriesEveryShaderAtItsPlaceAndTheSpriteAndSkyMaterials)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ReadContentDescriptions(VELKO_CONTENT_FOLDER, description, error)) << error;
    const ContentFile* file = FindContentFile(description, "Library/velko default resources");
    // Must be an ASSERT: the lambdas below dereference `file` without a check of their own.
    ASSERT_NE(file, nullptr);
    const auto count = [&](const std::string& className)
    { return std::count_if(file->objects.begin(), file->objects.end(), [&](const ContentObject& o) { return o.className == className; }); };
    // A lower bound, so a further shader text does not break the test. The material count below is
    // exact: a third material in this file fails it.
    EXPECT_GE(count("Shader"), 8) << "the error shader and the texts under content/shaders";
    EXPECT_EQ(count("Material"), 2);
    const auto named = [&](const std::string& name)
    { return std::any_of(file->objects.begin(), file->objects.end(), [&](const ContentObject& o) { return o.name == name; }); };
    EXPECT_TRUE(named("builtinShader:Internal-ErrorShader"));
    EXPECT_TRUE(named("builtinShader:Internal-Clear"));
    EXPECT_TRUE(named("builtinMaterial:Sprites-Default"));
    EXPECT_TRUE(named("skyboxMaterial")) << "the scenes' sky";

    // The shaders the engine looks up in the built-in resource table sit at
    // the table's places.
    const struct
    {
        // The object's name within the descriptions, not the name a shader is looked up by:
        // "builtinShader:BlitCopy" here is "Hidden/BlitCopy" in the shader map.
        const char* name;
        int64_t pathID;
    } places[] = {
        {"builtinShader:Internal-ErrorShader", 17},
        {"builtinShader:Camera-DepthNormalTexture", 62},
        {"builtinShader:BlitCopy", 66},
        {"builtinShader:Internal-Clear", 68},
        {"builtinShader:Internal-GUITextureClip", 9000},
        {"builtinShader:Internal-GUITextureClipText", 9001},
        {"builtinShader:Internal-GUITexture", 9002},
        {"builtinShader:Internal-GUITextureBlit", 9003},
        {"builtinShader:Font", 10101},
    };
    for (const auto& place : places)
    {
        const auto found =
            std::find_if(file->objects.begin(), file->objects.end(), [&](const ContentObject& o) { return o.name == place.name; });
        // Stops the test before `found` is dereferenced when no object has the name. A wrong path
        // ID only fails its own entry, and the loop goes on to the next.
        ASSERT_NE(found, file->objects.end()) << place.name;
        EXPECT_EQ(place.pathID, found->pathID) << place.name;
    }
}

// A baked shader finds its fallback and dependencies only among the shaders
// it lists: each terrain shader lists those its text names.
TEST(ShaderContent, EachShaderListsTheShadersItFallsBackToAndDependsOn)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ReadContentDescriptions(VELKO_CONTENT_FOLDER, description, error)) << error;
    const ContentFile* file = FindContentFile(description, "Library/velko default resources");
    ASSERT_NE(file, nullptr);
    // Collects the text of each item in the shader's "m_Dependencies". `shader` comes without the
    // "builtinShader:" prefix, but the names returned keep theirs. A name that no object carries
    // gives an empty list, just as a shader without dependencies does.
    const auto listed = [&](const std::string& shader)
    {
        std::vector<std::string> names;
        for (const ContentObject& object : file->objects)
            if (object.name == "builtinShader:" + shader)
                for (const ContentField& field : object.fields)
                    if (field.path == "m_Dependencies")
                        for (const ContentValue& item : field.value.items)
                            names.push_back(item.text);
        // Makes the result independent of the order in the description. The expected lists below
        // must therefore be written in sorted order: "Terrain-Specular-AddPass" comes before
        // "Terrain-Specular-Base".
        std::sort(names.begin(), names.end());
        return names;
    };
    const struct
    {
        const char* shader;
        std::vector<std::string> dependencies;
    } cases[] = {
        {"Terrain-Diffuse", {"builtinShader:Diffuse", "builtinShader:Terrain-Diffuse-AddPass"}},
        {"Terrain-Specular", {"builtinShader:Terrain-Specular-AddPass", "builtinShader:Terrain-Specular-Base"}},
        {"Terrain-Specular-Base", {"builtinShader:Diffuse"}},
        {"Nature-TerrainTree", {"builtinShader:TerrainEngine-BillboardTree"}},
        {"Diffuse", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.shader), c.dependencies) << c.shader;
}

// "Standard", the copy shader, the camera's depth-normals shader and the halo
// and flare shaders are found by name alone,
// so the shader map lists them under the names asked for.
TEST(ShaderContent, TheShaderMapListsTheShadersFoundByNameAlone)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ReadContentDescriptions(VELKO_CONTENT_FOLDER, description, error)) << error;
    // Points into `description`. Should several fields match, the last one found is used.
    const ContentField* map = nullptr;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            if (object.className == "ScriptMapper")
                for (const ContentField& field : object.fields)
                    if (field.path == "m_Shaders.m_ObjectToName")
                        map = &field;
    ASSERT_NE(map, nullptr);
    // Each pair is the shader's reference and the name it is asked for by. Entries are compared by
    // position, so a shader added to the map must be added here at the same place.
    const std::pair<const char*, const char*> expected[] = {{"builtinShader:Standard", "Standard"},
                                                            {"builtinShader:BlitCopy", "Hidden/BlitCopy"},
                                                            {"builtinShader:Camera-DepthNormalTexture", "Hidden/Camera-DepthNormalTexture"},
                                                            {"builtinShader:Internal-Halo", "Hidden/Internal-Halo"},
                                                            {"builtinShader:Internal-Flare", "Hidden/Internal-Flare"},
                                                            {"builtinShader:Internal-PrePassCollectShadows", "Hidden/Internal-PrePassCollectShadows"},
                                                            {"builtinShader:CubeBlur", "Hidden/CubeBlur"},
                                                            {"builtinShader:CubeCopy", "Hidden/CubeCopy"},
                                                            {"builtinShader:CubeBlend", "Hidden/CubeBlend"},
                                                            {"builtinShader:Unlit-Color", "Unlit/Color"},
                                                            {"builtinShader:GIDebug-TextureUV", "Hidden/GIDebug/TextureUV"},
                                                            {"builtinShader:GIDebug-UV1sAsPositions", "Hidden/GIDebug/UV1sAsPositions"}};
    // Equal sizes keep the index below within both lists, and also make an extra entry in the map
    // a failure.
    ASSERT_EQ(map->value.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const ContentValue& pair = map->value.items[i];
        // An entry is itself a list of two values, the reference and the name; both are indexed
        // below, so a shorter entry must stop the test here.
        ASSERT_EQ(pair.items.size(), 2u);
        // The text alone would also match a plain string, so the kind is checked to make sure that
        // the entry refers to the shader object.
        EXPECT_EQ(pair.items[0].kind, ContentValue::kReference);
        EXPECT_EQ(pair.items[0].text, expected[i].first);
        EXPECT_EQ(pair.items[1].text, expected[i].second);
    }
}

// The light ray is first drawn 1.5 s into the play scene: its shader is in a
// collection the graphics settings preload.
TEST(ShaderContent, TheGraphicsSettingsPreloadTheLightRaysShader)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ReadContentDescriptions(VELKO_CONTENT_FOLDER, description, error)) << error;
    // Filled in two passes: first the names of the preloaded collections, then the shaders of the
    // collections with those names. In a single pass, a collection that comes before the graphics
    // settings would be missed.
    std::vector<std::string> preloaded, shaders;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            for (const ContentField& field : object.fields)
                if (object.className == "GraphicsSettings" && field.path == "m_PreloadedShaders")
                    for (const ContentValue& item : field.value.items)
                        preloaded.push_back(item.text);
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            for (const ContentField& field : object.fields)
                if (object.className == "ShaderVariantCollection" && field.path == "m_Shaders" &&
                    std::find(preloaded.begin(), preloaded.end(), object.name) != preloaded.end())
                    for (const ContentValue& entry : field.value.items)
                        if (!entry.items.empty())
                            shaders.push_back(entry.items[0].text);
    // Also fails when the settings preload nothing, or name only collections that are not found,
    // because `shaders` then stays empty.
    EXPECT_NE(std::find(shaders.begin(), shaders.end(), "builtinShader:Sky-LightRay"), shaders.end());
}

TEST(ShaderContent, RefusesADescriptionWithoutTheBuiltinFile)
{
    ContentDescription description;
    // The only file is "mainData", so there is no built-in resources file for the shaders to go
    // into.
    description.files.push_back(ContentFile{"mainData", "mainData", {}, "test", 1, {}, false});
    std::string error;
    EXPECT_FALSE(AddBuiltinShaderContent(VELKO_CONTENT_FOLDER, description, error));
    // Looks only for the file's name, so the rest of the message can be reworded without breaking
    // the test.
    EXPECT_NE(error.find("velko default resources"), std::string::npos);
}
