#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/content/ContentBuilder.h"
#include "tools/content/ShaderContent.h"

namespace
{
const ContentFile* FindContentFile(const ContentDescription& description, const std::string& path)
{
    for (const ContentFile& file : description.files)
        if (file.path == path)
            return &file;
    return nullptr;
}
} // namespace

TEST(ShaderContent, BuiltinFileCarriesEveryShaderAndTheSpriteAndSkyMaterials)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ReadContentDescriptions(VELKO_CONTENT_FOLDER, description, error)) << error;
    const ContentFile* file = FindContentFile(description, "Library/velko default resources");
    ASSERT_NE(file, nullptr);
    const auto count = [&](const std::string& className)
    { return std::count_if(file->objects.begin(), file->objects.end(), [&](const ContentObject& o) { return o.className == className; }); };
    EXPECT_GE(count("Shader"), 8) << "the error shader and the texts under content/shaders";
    EXPECT_EQ(count("Material"), 2);
    const auto named = [&](const std::string& name)
    { return std::any_of(file->objects.begin(), file->objects.end(), [&](const ContentObject& o) { return o.name == name; }); };
    EXPECT_TRUE(named("builtinShader:Internal-ErrorShader"));
    EXPECT_TRUE(named("builtinShader:Internal-Clear"));
    EXPECT_TRUE(named("builtinMaterial:Sprites-Default"));
    EXPECT_TRUE(named("skyboxMaterial")) << "the scenes' sky";
}

TEST(ShaderContent, RefusesADescriptionWithoutTheBuiltinFile)
{
    ContentDescription description;
    description.files.push_back(ContentFile{"mainData", "mainData", {}, "test", 1});
    std::string error;
    EXPECT_FALSE(AddBuiltinShaderContent(VELKO_CONTENT_FOLDER, description, error));
    EXPECT_NE(error.find("velko default resources"), std::string::npos);
}
