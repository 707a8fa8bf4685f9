/*
 * Runs the content description text through the three calls that handle it and compares the
 * results and error strings. ParseContentDescription turns text into files, objects, components
 * and values. The other two calls change that parsed description in place: NameContentSceneFiles
 * turns scene and bundle names into file paths, merging entries that end up with the same path,
 * and AssignContentPathIDs numbers the objects. A refused input gives false and an error that
 * starts with the source name and line, such as "test.content:2:". The tests compare whole
 * messages, so rewording one means changing the tables here too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tools/content/ContentDescription.h"

namespace
{
// Uses EXPECT_TRUE because the ASSERT macros return without a value and can't be used in a
// function that returns one. A parse error is therefore reported and the test goes on with
// whatever was read so far.
ContentDescription Parse(const std::string& text)
{
    ContentDescription description;
    std::string error;
    EXPECT_TRUE(ParseContentDescription(text, "test.content", description, error)) << error;
    return description;
}
} // namespace

TEST(ContentDescriptionTest, ReadsFilesObjectsGameObjectsAndEveryKindOfValue)
{
    const ContentDescription description = Parse(R"(# comment
file "mainData"
object TimeManager { "Fixed Timestep" = 0.02 }   # trailing comment
file "Library/velko default resources" as "velko default resources"
object TrellisScript boot at 11998 {
    m_Name = "a \"quoted\" name"
    m_Flag = true
    m_None = null
    m_List = [1, -2.5e-3 3]
    m_Reference = @other
    m_Quoted = @"builtinShader:Sky-LightRay"
}
file "mainData"
gameobject "World" world {
    m_Layer = 5
    component Transform { m_LocalPosition = [[0] 1, 2] }
    component TrellisBehaviour script { }
}
)");
    // Three 'file' lines give two entries, since "mainData" is named twice. The size is asserted
    // because the code below indexes both entries.
    ASSERT_EQ(2u, description.files.size());
    const ContentFile& mainData = description.files[0];
    EXPECT_EQ("mainData", mainData.path);
    // Without an 'as', writtenAs is the same as the path.
    EXPECT_EQ("mainData", mainData.writtenAs);
    // A file named again collects the later objects too.
    ASSERT_EQ(2u, mainData.objects.size());
    EXPECT_EQ("TimeManager", mainData.objects[0].className);
    EXPECT_EQ("Fixed Timestep", mainData.objects[0].fields[0].path);
    EXPECT_EQ(ContentValue::kNumber, mainData.objects[0].fields[0].value.kind);
    // A number keeps its spelling as text, so nothing is rounded while parsing.
    EXPECT_EQ("0.02", mainData.objects[0].fields[0].value.text);

    const ContentObject& world = mainData.objects[1];
    EXPECT_TRUE(world.isGameObject);
    EXPECT_EQ("GameObject", world.className);
    EXPECT_EQ("World", world.gameObjectName);
    EXPECT_EQ("world", world.name);
    EXPECT_EQ(14, world.line);
    ASSERT_EQ(2u, world.components.size());
    EXPECT_EQ("Transform", world.components[0].className);
    // The source is [[0] 1, 2]: commas between items are optional, and the inner list counts as
    // one item, which makes three.
    EXPECT_EQ(3u, world.components[0].fields[0].value.items.size());
    EXPECT_EQ(ContentValue::kList, world.components[0].fields[0].value.items[0].kind);
    EXPECT_EQ("script", world.components[1].name);

    const ContentFile& resources = description.files[1];
    // With an 'as', path keeps the first name and writtenAs takes the second.
    EXPECT_EQ("Library/velko default resources", resources.path);
    EXPECT_EQ("velko default resources", resources.writtenAs);
    const ContentObject& boot = resources.objects[0];
    EXPECT_EQ("boot", boot.name);
    EXPECT_EQ(11998, boot.pathID);
    ASSERT_EQ(6u, boot.fields.size());
    EXPECT_EQ("a \"quoted\" name", boot.fields[0].value.text);
    EXPECT_EQ(ContentValue::kBool, boot.fields[1].value.kind);
    EXPECT_TRUE(boot.fields[1].value.boolean);
    EXPECT_EQ(ContentValue::kNull, boot.fields[2].value.kind);
    ASSERT_EQ(3u, boot.fields[3].value.items.size());
    // The sign and the exponent belong to the number's text. No comma follows this item in the
    // source, yet the 3 after it is still read as an item of its own.
    EXPECT_EQ("-2.5e-3", boot.fields[3].value.items[1].text);
    EXPECT_EQ(ContentValue::kReference, boot.fields[4].value.kind);
    EXPECT_EQ("other", boot.fields[4].value.text);
    EXPECT_EQ(10, boot.fields[4].line);
    // A quoted name reaches an object named with other characters.
    EXPECT_EQ(ContentValue::kReference, boot.fields[5].value.kind);
    EXPECT_EQ("builtinShader:Sky-LightRay", boot.fields[5].value.text);
}

TEST(ContentDescriptionTest, FaultsNameTheSourceLineAndWhatWasWrong)
{
    struct Case
    {
        const char* text;
        // Compared with a std::string below, so the characters are compared and not the pointers.
        const char* error;
    };
    const Case cases[] = {
        {"object TimeManager {}", "test.content:1: an object comes before any 'file' line"},
        {"file \"a\"\nobject TimeManager {\n  x = 1\n", "test.content:2: the '{' of this object is not closed"},
        {"file \"a\"\nobject TimeManager { x = [1, 2 }", "test.content:2: expected a value, found '}'"},
        {"file \"a\"\nobject TimeManager { x 1 }", "test.content:2: expected '=', found '1'"},
        {"file \"a\"\nobject TimeManager { x = \"open }\n", "test.content:2: a string is not closed on its line"},
        {"file \"a\"\nobject TimeManager { x = \"\\q\" }", "test.content:2: unknown escape '\\q' in a string"},
        {"file \"a\"\nobject TimeManager { x = @ }", "test.content:2: expected the name of an object after '@', found '}'"},
        {"file \"a\"\nobject TimeManager at 0 {}", "test.content:2: pathID '0' is not a whole number other than 0"},
        {"file \"a\"\nobject TimeManager at 1.5 {}", "test.content:2: pathID '1.5' is not a whole number other than 0"},
        {"file \"a\"\nobject TimeManager { component Transform {} }", "test.content:2: only a game object has components"},
        {"file \"a\"\ngameobject World {}", "test.content:2: expected the game object's name as a string, found 'World'"},
        {"file \"../outside\"", "test.content:1: file \"../outside\" must stay inside the output folder"},
        {"file \"/abs\"", "test.content:1: file \"/abs\" must stay inside the output folder"},
        {"file \"a\" as \"b\"\nfile \"a\" as \"c\"", "test.content:2: file \"a\" is written as \"b\" at test.content:1, not as \"c\""},
        {"file \"a\"\n$", "test.content:2: unexpected character '$'"},
        {"scene \"a\"", "test.content:1: expected 'file', 'object' or 'gameobject', found 'scene'"},
        {"file level \"a\"", "test.content:1: expected 'file \"name\"', 'file scene', 'file sharedassets', 'file bundle', 'file bundle "
                              "scene' or 'file bundle sharedassets' and a name, found 'file level'"},
        {"file scene \"a\" as \"b\"",
         "test.content:1: a file named by its scene or bundle is written under that name, not 'as' another"},
        {"file scene \"Scenes/a\"", "test.content:1: a scene or bundle is named without a folder: \"Scenes/a\""},
        {"file scene", "test.content:1: expected the file's name as a string, found the end of the text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new description for each case keeps files read by one text from affecting the next, as
        // with the two different 'as' names for "a".
        ContentDescription description;
        std::string error;
        EXPECT_FALSE(ParseContentDescription(c.text, "test.content", description, error));
        EXPECT_EQ(c.error, error);
    }
}

// A colour is #rrggbb or #rrggbbaa: its channels from 0 to 1, alpha 1
// unless given. A '#' before a blank, another '#' or the line's end still
// starts a comment.
TEST(ContentDescriptionTest, AColourIsWrittenAsHexAndReadAsItsFourChannels)
{
    // Has a '#' in each of its roles: "# a" starts a comment although 'a' is a hex digit, "##" and
    // the '#' at the line's end do too, while "#ff8000" is a value.
    const ContentDescription description = Parse("file \"a\"\nobject Material { # a comment\n"
                                                 "  a = #ff8000 ##\n  b = [#00000080, #FFFFFF]\n  c = 1 #\n}");
    const std::vector<ContentField>& fields = description.files[0].objects[0].fields;
    ASSERT_EQ(3u, fields.size());
    // Turns the items' text back into doubles, checking on the way that a colour is stored as a
    // plain list of numbers.
    auto channels = [](const ContentValue& value)
    {
        std::vector<double> numbers;
        for (const ContentValue& item : value.items)
        {
            EXPECT_EQ(ContentValue::kNumber, item.kind);
            numbers.push_back(std::strtod(item.text.c_str(), nullptr));
        }
        return numbers;
    };
    // ff is 255/255 = 1, 80 is 128/255, 00 is 0, and alpha defaults to 1. The doubles are compared
    // exactly, so the channel text must carry enough digits to read back as the same double.
    EXPECT_EQ((std::vector<double>{1, 128 / 255.0, 0, 1}), channels(fields[0].value));
    EXPECT_EQ(3, fields[0].value.line);
    ASSERT_EQ(2u, fields[1].value.items.size());
    EXPECT_EQ((std::vector<double>{0, 0, 0, 128 / 255.0}), channels(fields[1].value.items[0]));
    EXPECT_EQ((std::vector<double>{1, 1, 1, 1}), channels(fields[1].value.items[1]));
    EXPECT_EQ("1", fields[2].value.text);

    // In turn: four digits, seven digits, six characters that are not all hex, ten digits, and a
    // stray letter after six good digits. The message quotes the whole word, so reading must not
    // stop at the first bad character.
    for (const char* colour : {"#ff80", "#ff8000f", "#gg0000", "#ff8000ff00", "#ff8000x"})
    {
        SCOPED_TRACE(colour);
        ContentDescription refused;
        std::string error;
        EXPECT_FALSE(ParseContentDescription(std::string("file \"a\"\nobject Material {\n  a = ") + colour + " }", "test.content", refused,
                                             error));
        EXPECT_EQ(std::string("test.content:3: '") + colour + "' is no colour: a colour is #rrggbb or #rrggbbaa", error);
    }
}

// Nested lists are bounded: 64 levels parse, a hostile text of 100,000
// levels is refused at the line of the list that goes too deep instead of
// overflowing the stack.
TEST(ContentDescriptionTest, ListsNestedBeyondSixtyFourLevelsAreRefusedNamingTheLine)
{
    // Depth 3 gives "[[[]]]".
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    ContentDescription description;
    std::string error;
    EXPECT_TRUE(
        ParseContentDescription("file \"a\"\nobject TimeManager {\n  x = " + nested(64) + "\n}", "test.content", description, error))
        << error;
    for (int depth : {65, 100000})
    {
        ContentDescription refused;
        EXPECT_FALSE(ParseContentDescription("file \"a\"\nobject TimeManager {\n  x = [\n" + nested(depth - 1) + "]\n}", "test.content",
                                             refused, error));
        EXPECT_EQ("test.content:4: lists are nested more than 64 deep", error);
    }
}

// IDs given with 'at' are reserved for the whole file before any are handed out. In "a" the last
// component holds 1 and TagManager holds 2, so TimeManager gets 3 although it comes first; the
// game object then gets 4 and its first component 5.
TEST(ContentDescriptionTest, PathIDsFillTheGapsAroundTheGivenOnesInEachFile)
{
    ContentDescription description = Parse(R"(
file "a"
object TimeManager {}
object TagManager at 2 {}
gameobject "World" { component Transform {} component Transform at 1 {} }
file "b"
object TimeManager {}
)");
    std::string error;
    ASSERT_TRUE(AssignContentPathIDs(description, error)) << error;
    const ContentFile& a = description.files[0];
    EXPECT_EQ(3, a.objects[0].pathID);
    EXPECT_EQ(2, a.objects[1].pathID);
    EXPECT_EQ(4, a.objects[2].pathID);
    EXPECT_EQ(5, a.objects[2].components[0].pathID);
    EXPECT_EQ(1, a.objects[2].components[1].pathID);
    // Numbering starts again at 1, since IDs need to be unique only within one file.
    EXPECT_EQ(1, description.files[1].objects[0].pathID);
}

// The two rules differ in reach: the pathIDs clash inside one file, while the names clash although
// their objects are in different files.
TEST(ContentDescriptionTest, ANameOrAPathIDGivenTwiceIsRefused)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"file \"a\"\nobject TimeManager at 3 {}\nobject TagManager at 3 {}",
         "test.content:3: pathID 3 of \"a\" is taken by the object at test.content:2"},
        {"file \"a\"\nobject TimeManager one {}\nfile \"b\"\nobject TagManager one {}",
         "test.content:4: the name 'one' is taken by the object at test.content:2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Both texts parse without error; the clash is found when IDs are assigned.
        ContentDescription description = Parse(c.text);
        std::string error;
        EXPECT_FALSE(AssignContentPathIDs(description, error));
        EXPECT_EQ(c.error, error);
    }
}

// A scene's files are named from its place in the build list, so a scene
// put in the middle of the list renames the later ones and no description;
// a file named both ways is one file, its objects in the order read.
TEST(ContentDescriptionTest, ASceneFileIsNamedFromItsPlaceInTheBuildList)
{
    // By position, boot is 0, title 1 and play 2. Scene 0 is written to mainData and a later scene
    // n to level(n-1), so play becomes level1, while its shared assets keep the position itself:
    // sharedassets2.assets.
    ContentDescription description = Parse(R"(
file "mainData"
object BuildSettings { scenes = ["Assets/Scenes/boot.scene", "Assets/Scenes/title.scene", "Assets/Scenes/play.scene"] }
file scene "play"
object TimeManager first {}
file sharedassets "play"
object TimeManager second {}
file "level1"
object TimeManager third {}
file sharedassets "boot"
file scene "boot"
object TimeManager fourth {}
file bundle "demo"
file bundle scene "demo"
file bundle sharedassets "demo"
)");
    std::string error;
    ASSERT_TRUE(NameContentSceneFiles(description, error)) << error;
    struct Expected
    {
        const char* path;
        std::vector<std::string> objects;
    };
    // The nine 'file' lines shrink to seven entries: "level1" joins the scene file of play, and
    // the scene file of boot joins mainData. The unnamed object in mainData is the BuildSettings.
    const Expected expected[] = {
        {"mainData", {"", "fourth"}},
        {"level1", {"first", "third"}},
        {"sharedassets2.assets", {"second"}},
        {"sharedassets0.assets", {}},
        {"archive:/CAB-demo/CAB-demo", {}},
        {"archive:/CAB-demo/BuildPlayer-demo", {}},
        {"archive:/CAB-demo/BuildPlayer-demo.sharedAssets", {}},
    };
    ASSERT_EQ(std::size(expected), description.files.size());
    for (size_t i = 0; i < description.files.size(); ++i)
    {
        const ContentFile& file = description.files[i];
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(expected[i].path, file.path);
        EXPECT_EQ(expected[i].path, file.writtenAs);
        // The scene name is used up once the file has its path.
        EXPECT_TRUE(file.scene.empty());
        std::vector<std::string> names;
        for (const ContentObject& object : file.objects)
            names.push_back(object.name);
        EXPECT_EQ(expected[i].objects, names);
    }
    // Named already: a second pass changes nothing.
    ASSERT_TRUE(NameContentSceneFiles(description, error)) << error;
    EXPECT_EQ(std::size(expected), description.files.size());
}

// A missing scene gives the same message whether a build list lacks it or the description has no
// BuildSettings at all. Both texts put the faulty line at 4.
TEST(ContentDescriptionTest, ASceneTheBuildListDoesNotHaveIsRefusedAtItsFileLine)
{
    const char* const texts[] = {
        "file \"mainData\"\nobject BuildSettings { scenes = [\"Assets/Scenes/boot.scene\"] }\n\nfile sharedassets \"nowhere\"",
        "file \"mainData\"\n\n\nfile scene \"nowhere\"",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        ContentDescription description = Parse(text);
        std::string error;
        EXPECT_FALSE(NameContentSceneFiles(description, error));
        EXPECT_EQ("test.content:4: the scene \"nowhere\" is not in the build list (the BuildSettings' scenes)", error);
    }
}
