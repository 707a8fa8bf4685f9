/*
 * Reads the text of a content description into files, objects, components and fields, then settles
 * the names and numbers that need the whole description. Parser is a recursive descent over one
 * current token: each reading method starts on its first token and, when it succeeds, leaves the
 * token after its last one. Several texts can be parsed into the same ContentDescription. Scenes
 * get their final file names from NameContentSceneFiles, which may merge two files into one;
 * AssignContentPathIDs must therefore run after it, or merged objects could share a number.
 */
#include "tools/content/ContentDescription.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "Core/Strings/PathUtilities.h"

namespace
{
// The text of a string is already unescaped and without its quotes, while a colour keeps its '#'.
// A token made by default is the end of the text.
struct Token
{
    enum Kind
    {
        kEnd,
        kWord,
        kString,
        kNumber,
        kPunctuation,
        kColour,
    };
    Kind kind = kEnd;
    std::string text;
    int line = 0;
};

// The casts to unsigned char here and below are needed because the cctype functions are undefined
// for negative values, which a plain char can hold for bytes above 127.
bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// A dot continues a word, so a path such as position.x is one token. Brackets do not, so a field
// path that contains them has to be written as a string.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

class Parser
{
public:
    Parser(const std::string& text, const std::string& source, ContentDescription& description)
        : m_Text(text), m_Source(source), m_Description(description)
    {
    }

    // Statements go into the description as they complete. After a failure the ones before the
    // error are still there, so the description is to be used only when this returns true.
    bool Parse(std::string& error)
    {
        if (!Advance())
            return Failed(error);
        while (m_Token.kind != Token::kEnd)
        {
            if (!Statement())
                return Failed(error);
        }
        return true;
    }

private:
    bool Failed(std::string& error)
    {
        error = m_Error;
        return false;
    }

    bool Fail(int line, const std::string& what)
    {
        // Keeps the first message, the one nearest to the cause, should a caller report again
        // while the failure travels up.
        if (m_Error.empty())
            m_Error = ContentLocation(m_Source, line) + ": " + what;
        return false;
    }

    std::string Describe(const Token& token) const
    {
        switch (token.kind)
        {
        case Token::kEnd:
            return "the end of the text";
        case Token::kString:
            return "\"" + token.text + "\"";
        default:
            return "'" + token.text + "'";
        }
    }

    bool Expected(const std::string& what) { return Fail(m_Token.line, "expected " + what + ", found " + Describe(m_Token)); }

    // --- Tokens ---

    bool Advance()
    {
        // Blanks go first so that the line noted is the one the token starts on, not the one the
        // previous token ended on.
        SkipSpaceAndComments();
        m_Token = Token();
        m_Token.line = m_Line;
        // The fresh token is already kEnd. Advancing again at the end gives the same result, so no
        // caller can run past the text.
        if (m_Position >= m_Text.size())
            return true;
        const char c = m_Text[m_Position];
        if (c == '"')
            return ReadString();
        if (IsWordStart(c))
        {
            const size_t start = m_Position;
            while (m_Position < m_Text.size() && IsWordChar(m_Text[m_Position]))
                ++m_Position;
            m_Token.kind = Token::kWord;
            m_Token.text = m_Text.substr(start, m_Position - start);
            return true;
        }
        // A number must start with a digit or a sign: "0.5" is one, ".5" is an unexpected
        // character. What follows is taken loosely, letters included, and judged where the number
        // is used.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+')
        {
            const size_t start = m_Position;
            ++m_Position;
            while (m_Position < m_Text.size())
            {
                const char d = m_Text[m_Position];
                // A sign belongs to the number only right after an 'e' or 'E': "1e-5" is one
                // token, "1-5" is the two tokens "1" and "-5". Looking back one character is
                // possible because the first was already stepped over.
                const bool exponentSign = (d == '-' || d == '+') && (m_Text[m_Position - 1] == 'e' || m_Text[m_Position - 1] == 'E');
                if (!std::isalnum(static_cast<unsigned char>(d)) && d != '.' && !exponentSign)
                    break;
                ++m_Position;
            }
            m_Token.kind = Token::kNumber;
            m_Token.text = m_Text.substr(start, m_Position - start);
            return true;
        }
        if (c == '#')
            return ReadColour();
        if (std::string("{}[]=@,").find(c) != std::string::npos)
        {
            ++m_Position;
            m_Token.kind = Token::kPunctuation;
            m_Token.text = std::string(1, c);
            return true;
        }
        return Fail(m_Line, std::string("unexpected character '") + c + "'");
    }

    void SkipSpaceAndComments()
    {
        while (m_Position < m_Text.size())
        {
            const char c = m_Text[m_Position];
            if (c == '\n')
            {
                // Lines are counted only here. That is enough because no token that reads
                // successfully spans a line break.
                ++m_Line;
                ++m_Position;
            }
            else if (std::isspace(static_cast<unsigned char>(c)))
                ++m_Position;
            else if (c == '#' && StartsComment(m_Position))
            {
                // Stops in front of the line break, so the next turn of the outer loop counts it.
                while (m_Position < m_Text.size() && m_Text[m_Position] != '\n')
                    ++m_Position;
            }
            else
                break;
        }
    }

    // A '#' before a blank, another '#' or the line's end starts a comment;
    // before anything else it starts a colour.
    bool StartsComment(size_t at) const
    {
        // "# note" and "## note" are comments, "#ff8000" is a colour, and "#note" is read as a
        // colour and refused.
        return at + 1 >= m_Text.size() || std::isspace(static_cast<unsigned char>(m_Text[at + 1])) || m_Text[at + 1] == '#';
    }

    // "#rrggbb" or "#rrggbbaa".
    bool ReadColour()
    {
        // The start stays on the '#' while reading goes on behind it, so the token's text includes
        // it.
        const size_t start = m_Position++;
        while (m_Position < m_Text.size() && IsWordChar(m_Text[m_Position]))
            ++m_Position;
        m_Token.kind = Token::kColour;
        m_Token.text = m_Text.substr(start, m_Position - start);
        const size_t digits = m_Token.text.size() - 1;
        // The loop above takes every word character, so "#12345g" arrives whole and is refused
        // here with its full text in the message.
        const bool hex = std::all_of(m_Token.text.begin() + 1, m_Token.text.end(),
                                     [](char d) { return std::isxdigit(static_cast<unsigned char>(d)) != 0; });
        if ((digits != 6 && digits != 8) || !hex)
            return Fail(m_Line, "'" + m_Token.text + "' is no colour: a colour is #rrggbb or #rrggbbaa");
        return true;
    }

    bool ReadString()
    {
        ++m_Position;
        m_Token.kind = Token::kString;
        while (m_Position < m_Text.size())
        {
            const char c = m_Text[m_Position++];
            if (c == '"')
                return true;
            // A raw line break ends the attempt, so a forgotten quote is reported on its own line
            // instead of swallowing the lines below. A break inside a string is written \n.
            if (c == '\n')
                break;
            if (c != '\\')
            {
                m_Token.text += c;
                continue;
            }
            if (m_Position >= m_Text.size())
                break;
            // A backslash right before a line break ends up in the default case, as an unknown
            // escape.
            const char escaped = m_Text[m_Position++];
            switch (escaped)
            {
            case 'n':
                m_Token.text += '\n';
                break;
            case 't':
                m_Token.text += '\t';
                break;
            case '"':
            case '\\':
                m_Token.text += escaped;
                break;
            default:
                return Fail(m_Line, std::string("unknown escape '\\") + escaped + "' in a string");
            }
        }
        return Fail(m_Token.line, "a string is not closed on its line");
    }

    bool IsPunctuation(const char* text) const { return m_Token.kind == Token::kPunctuation && m_Token.text == text; }
    bool IsWord(const char* text) const { return m_Token.kind == Token::kWord && m_Token.text == text; }

    // Checks the current token and steps past it; on a mismatch the token stays, to be named in
    // the message.
    bool Take(const char* punctuation)
    {
        if (!IsPunctuation(punctuation))
            return Expected(std::string("'") + punctuation + "'");
        return Advance();
    }

    // --- Statements ---

    bool Statement()
    {
        if (IsWord("file"))
            return FileStatement();
        if (IsWord("object") || IsWord("gameobject"))
        {
            // The index starts at -1 for each parser, so every text needs its own 'file' line
            // before its first object, even when an earlier text opened the same file.
            if (m_File < 0)
                return Fail(m_Token.line, "an object comes before any 'file' line");
            // Built aside and moved in when complete, so a broken object never enters the
            // description. The file is reached by index because adding files can move the vector's
            // elements.
            ContentObject object;
            if (!Object(object))
                return false;
            m_Description.files[size_t(m_File)].objects.push_back(std::move(object));
            return true;
        }
        return Expected("'file', 'object' or 'gameobject'");
    }

    // file [scene|sharedassets|bundle [scene|sharedassets]] "name" [as "written as"]
    bool FileStatement()
    {
        const int line = m_Token.line;
        if (!Advance())
            return false;
        std::string kind;
        // Joins the words before the name with single blanks: file bundle scene "demo" gives the
        // kind "bundle scene". ContentFileNamed decides which kinds exist.
        while (m_Token.kind == Token::kWord)
        {
            kind += (kind.empty() ? "" : " ") + m_Token.text;
            if (!Advance())
                return false;
        }
        if (m_Token.kind != Token::kString || m_Token.text.empty())
            return Expected("the file's name as a string");
        ContentFile file;
        std::string what;
        if (!ContentFileNamed(kind, m_Token.text, file, what))
            return Fail(line, what);
        if (!Advance())
            return false;
        if (IsWord("as"))
        {
            if (!kind.empty())
                return Fail(line, "a file named by its scene or bundle is written under that name, not 'as' another");
            if (!Advance())
                return false;
            if (m_Token.kind != Token::kString || m_Token.text.empty())
                return Expected("the name to write the file as");
            file.writtenAs = m_Token.text;
            if (!Advance())
                return false;
        }
        // Neither name can be empty by now, so the first character exists. The test for ".." is on
        // the text, so a name like "a..b" is refused too.
        if (file.writtenAs[0] == '/' || file.writtenAs.find("..") != std::string::npos)
            return Fail(line, "file \"" + file.writtenAs + "\" must stay inside the output folder");

        for (const ContentFile& existing : m_Description.files)
        {
            // A file may be opened many times, also from different texts, but always with the same
            // written name. After file "a" as "b", a plain file "a" fails, because it would be
            // written as "a"; the 'as' part has to be repeated.
            if (existing.path == file.path && existing.writtenAs != file.writtenAs)
                return Fail(line, "file \"" + file.path + "\" is written as \"" + existing.writtenAs + "\" at " +
                                      ContentLocation(existing.source, existing.line) + ", not as \"" + file.writtenAs + "\"");
        }
        // These count only when the file is new: for a known path UseContentFile drops this entry,
        // and the first mention's source and line stay.
        file.source = m_Source;
        file.line = line;
        m_File = int(UseContentFile(m_Description, std::move(file)));
        return true;
    }

    // object Class [name] [at N] { fields }
    // gameobject "Name" [name] [at N] { fields and components }
    // component Class [name] [at N] { fields }
    bool Object(ContentObject& object)
    {
        // Copied because the token is replaced by the next Advance, while the keyword is needed
        // for the choice below and for the message about an unclosed '{'.
        const std::string keyword = m_Token.text;
        object.source = m_Source;
        object.line = m_Token.line;
        if (!Advance())
            return false;
        if (keyword == "gameobject")
        {
            if (m_Token.kind != Token::kString)
                return Expected("the game object's name as a string");
            object.isGameObject = true;
            object.className = "GameObject";
            object.gameObjectName = m_Token.text;
        }
        else
        {
            if (m_Token.kind != Token::kWord)
                return Expected("a class name");
            object.className = m_Token.text;
        }
        if (!Advance())
            return false;
        // The word "at" is reserved here: it introduces the pathID, so it cannot be an object's
        // name.
        if (m_Token.kind == Token::kWord && m_Token.text != "at")
        {
            object.name = m_Token.text;
            if (!Advance())
                return false;
        }
        if (IsWord("at"))
        {
            if (!Advance())
                return false;
            if (!PathID(object.pathID))
                return false;
        }
        if (!Take("{"))
            return false;
        while (!IsPunctuation("}"))
        {
            // Reported at the line where the object starts, which helps more than the last line of
            // the text.
            if (m_Token.kind == Token::kEnd)
                return Fail(object.line, "the '{' of this " + keyword + " is not closed");
            // Tested before fields, so a field called component must be written in quotes.
            if (IsWord("component"))
            {
                // A component is read by this same method but never gets isGameObject, so
                // components cannot hold components and the recursion ends after one level.
                if (!object.isGameObject)
                    return Fail(m_Token.line, "only a game object has components");
                ContentObject component;
                if (!Object(component))
                    return false;
                object.components.push_back(std::move(component));
                continue;
            }
            ContentField field;
            if (!Field(field))
                return false;
            object.fields.push_back(std::move(field));
        }
        return Advance();
    }

    // Zero is refused because in ContentObject it stands for a pathID not given. Negative numbers
    // are allowed.
    bool PathID(int64_t& pathID)
    {
        if (m_Token.kind != Token::kNumber)
            return Expected("a pathID");
        size_t used = 0;
        long long value = 0;
        try
        {
            value = std::stoll(m_Token.text, &used, 10);
        }
        catch (...)
        {
            // stoll throws on text without digits and on values beyond 64 bits. The token is never
            // empty, so 0 used characters always fails the length test below, just as "12ab" does
            // with 2 of 4.
            used = 0;
        }
        if (used != m_Token.text.size() || value == 0)
            return Fail(m_Token.line, "pathID '" + m_Token.text + "' is not a whole number other than 0");
        pathID = value;
        return Advance();
    }

    bool Field(ContentField& field)
    {
        field.line = m_Token.line;
        if (m_Token.kind != Token::kWord && m_Token.kind != Token::kString)
            return Expected("a field name, 'component' or '}'");
        // The path is only stored here; whether the object has such a field is not this parser's
        // concern.
        field.path = m_Token.text;
        if (!Advance() || !Take("="))
            return false;
        return Value(field.value);
    }

    // Lists nest by recursion: a bound keeps a hostile text from
    // overflowing the stack (here and in the values' destructors).
    static constexpr int kMaxListDepth = 64;

    // Numbers keep their written text, so nothing is rounded before the reader of the value picks
    // a type. The depth counts the lists around this value: 64 nested lists are accepted, the 65th
    // is refused.
    bool Value(ContentValue& value, int depth = 0)
    {
        value.line = m_Token.line;
        if (m_Token.kind == Token::kNumber)
        {
            value.kind = ContentValue::kNumber;
            value.text = m_Token.text;
            return Advance();
        }
        if (m_Token.kind == Token::kString)
        {
            value.kind = ContentValue::kString;
            value.text = m_Token.text;
            return Advance();
        }
        // A colour is its four channels from 0 to 1, alpha 1 unless given.
        if (m_Token.kind == Token::kColour)
        {
            value.kind = ContentValue::kList;
            // The channels' digits start at 1, 3, 5 and 7. In "#ff8000" they give 1, 128 / 255
            // (about 0.502) and 0; position 7 is past the text's 7 characters, so alpha becomes
            // 255 / 255 = 1.
            for (size_t at = 1; at < 9; at += 2)
            {
                ContentValue channel;
                channel.kind = ContentValue::kNumber;
                channel.line = value.line;
                const int byte = at < m_Token.text.size() ? std::stoi(m_Token.text.substr(at, 2), nullptr, 16) : 255;
                char text[32];
                // Seventeen significant digits bring back exactly the same double when the text is
                // read again.
                std::snprintf(text, sizeof(text), "%.17g", byte / 255.0);
                channel.text = text;
                value.items.push_back(std::move(channel));
            }
            return Advance();
        }
        // Only the bare words are booleans; "true" in quotes was already taken as a string above.
        if (IsWord("true") || IsWord("false"))
        {
            value.kind = ContentValue::kBool;
            value.boolean = m_Token.text == "true";
            return Advance();
        }
        if (IsWord("null"))
        {
            value.kind = ContentValue::kNull;
            return Advance();
        }
        if (IsPunctuation("@"))
        {
            if (!Advance())
                return false;
            // A quoted name reaches objects named with other characters
            // ("builtinShader:Standard").
            if (m_Token.kind != Token::kWord && m_Token.kind != Token::kString)
                return Expected("the name of an object after '@'");
            // Only the name is stored. The object may come later or in another text, so it is
            // looked up after parsing.
            value.kind = ContentValue::kReference;
            value.text = m_Token.text;
            return Advance();
        }
        if (IsPunctuation("["))
        {
            if (depth >= kMaxListDepth)
                return Fail(value.line, "lists are nested more than " + std::to_string(kMaxListDepth) + " deep");
            value.kind = ContentValue::kList;
            if (!Advance())
                return false;
            while (!IsPunctuation("]"))
            {
                if (m_Token.kind == Token::kEnd)
                    return Fail(value.line, "the '[' of this list is not closed");
                ContentValue item;
                if (!Value(item, depth + 1))
                    return false;
                value.items.push_back(std::move(item));
                // The comma is optional and may also trail: [1 2], [1, 2] and [1, 2,] are the same
                // list. A comma with no value before it fails, as it is no value itself.
                if (IsPunctuation(",") && !Advance())
                    return false;
            }
            return Advance();
        }
        return Expected("a value");
    }

    // The text and its source name are borrowed, so both must live as long as the parser.
    const std::string& m_Text;
    const std::string& m_Source;
    ContentDescription& m_Description;
    size_t m_Position = 0;
    int m_Line = 1;
    Token m_Token;
    // Index into the description's files of the last 'file' line; it stays valid because parsing
    // only appends files.
    int m_File = -1;
    std::string m_Error;
};

// Hands out the lowest free numbers from 1 for one file. With 1 and 3 taken it gives 2, 4, 5.
struct FileNumbering
{
    std::set<int64_t> taken;
    int64_t next = 1;

    int64_t Next()
    {
        while (taken.count(next) != 0)
            ++next;
        taken.insert(next);
        return next;
    }
};
} // namespace

std::string ContentLocation(const std::string& source, int line)
{
    return source + ":" + std::to_string(line);
}

// Adds to what the description already holds, so one description can collect many texts.
bool ParseContentDescription(const std::string& text, const std::string& source, ContentDescription& description, std::string& error)
{
    Parser parser(text, source, description);
    return parser.Parse(error);
}

bool ContentFileNamed(const std::string& kind, const std::string& name, ContentFile& file, std::string& error)
{
    // Cleared for every kind, since NameContentSceneFiles takes a file with a scene name as one
    // still to be named.
    file.scene.clear();
    file.sceneSharedAssets = false;
    if (kind.empty())
    {
        file.path = file.writtenAs = name;
        return true;
    }
    // Only scenes and bundles are limited this way; a plain file returned above and may name
    // folders. The message has no location, which FileStatement puts in front.
    if (name.find_first_of("/\\") != std::string::npos)
    {
        error = "a scene or bundle is named without a folder: \"" + name + "\"";
        return false;
    }
    // Until the build list names them, a scene's files go by these.
    if (kind == "scene" || kind == "sharedassets")
    {
        // The scene's name is kept beside the provisional path, as it is what the build list is
        // searched for. The two kinds give different paths, so a scene and its shared assets stay
        // two files until then.
        file.scene = name;
        file.sceneSharedAssets = kind == "sharedassets";
        file.path = file.writtenAs = kind + " \"" + name + "\"";
        return true;
    }
    // A bundle's files, named as the player registers them when it opens one.
    const std::string folder = "archive:/CAB-" + name + "/";
    // The bundle "demo" gets archive:/CAB-demo/CAB-demo, and its scene
    // archive:/CAB-demo/BuildPlayer-demo. The first is named like its folder, which
    // BuildContentBundles requires of every bundle, so a bundle with only scene files fails there.
    if (kind == "bundle")
        file.path = folder + "CAB-" + name;
    else if (kind == "bundle scene")
        file.path = folder + "BuildPlayer-" + name;
    else if (kind == "bundle sharedassets")
        file.path = folder + "BuildPlayer-" + name + ".sharedAssets";
    else
    {
        error = "expected 'file \"name\"', 'file scene', 'file sharedassets', 'file bundle', 'file bundle scene' or 'file bundle "
                "sharedassets' and a name, found 'file " +
                kind + "'";
        return false;
    }
    file.writtenAs = file.path;
    return true;
}

// The path alone identifies a file. When it is known, the given entry is dropped, objects
// included. The index holds until a file is erased, as NameContentSceneFiles does when it merges.
size_t UseContentFile(ContentDescription& description, ContentFile file)
{
    for (size_t i = 0; i < description.files.size(); ++i)
    {
        if (description.files[i].path == file.path)
            return i;
    }
    description.files.push_back(std::move(file));
    return description.files.size() - 1;
}

// Works on the complete description, since the build list may be in a different text from the
// scenes. A file loses its scene name once it is named, so a second call skips it.
bool NameContentSceneFiles(ContentDescription& description, std::string& error)
{
    // The player names a scene so too (BuildSettings::GetSceneIndex).
    std::vector<std::string> scenes;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
        {
            if (object.className != "BuildSettings")
                continue;
            // The first list with entries is used, and later ones are ignored because scenes is no
            // longer empty. Only the files' own objects are searched, not components.
            for (const ContentField& field : object.fields)
                if (field.path == "scenes" && field.value.kind == ContentValue::kList && scenes.empty())
                    for (const ContentValue& item : field.value.items)
                        scenes.push_back(DeletePathNameExtension(GetLastPathNameComponent(item.text)));
        }
    for (ContentFile& file : description.files)
    {
        if (file.scene.empty())
            continue;
        // A name listed twice resolves to its first position.
        const auto found = std::find(scenes.begin(), scenes.end(), file.scene);
        if (found == scenes.end())
        {
            error = ContentLocation(file.source, file.line) + ": the scene \"" + file.scene +
                    "\" is not in the build list (the BuildSettings' scenes)";
            return false;
        }
        const int index = int(found - scenes.begin());
        // Scene files are one behind the index, shared assets are not: the first scene is mainData
        // with sharedassets0.assets, the third is level1 with sharedassets2.assets.
        file.path = file.sceneSharedAssets ? "sharedassets" + std::to_string(index) + ".assets"
                    : index == 0           ? std::string("mainData")
                                           : "level" + std::to_string(index - 1);
        file.writtenAs = file.path;
        file.scene.clear();
    }
    // A file also named by its written name is one file, where it came first.
    for (size_t i = 1; i < description.files.size(); ++i)
    {
        for (size_t first = 0; first < i; ++first)
        {
            ContentFile& kept = description.files[first];
            ContentFile& again = description.files[i];
            // Equal paths can arise here although UseContentFile keeps them apart, for example
            // from file "level0" beside the second scene of the list.
            if (kept.path != again.path)
                continue;
            if (kept.writtenAs != again.writtenAs)
            {
                error = ContentLocation(again.source, again.line) + ": file \"" + again.path + "\" is written as \"" + kept.writtenAs +
                        "\" at " + ContentLocation(kept.source, kept.line);
                return false;
            }
            // Appended behind the kept file's own objects, so the order of first mention decides
            // the later numbering.
            std::move(again.objects.begin(), again.objects.end(), std::back_inserter(kept.objects));
            description.files.erase(description.files.begin() + long(i));
            // The erase moves the next file into this position, so the loop has to visit it again.
            // Both references above are invalid from here on, hence the break.
            --i;
            break;
        }
    }
    return true;
}

bool AssignContentPathIDs(ContentDescription& description, std::string& error)
{
    // Names are collected across all files, because a reference gives only a name. PathIDs are
    // compared within one file, so different files may use the same number.
    std::map<std::string, const ContentObject*> names;
    for (ContentFile& file : description.files)
    {
        // Given pathIDs first, so that the numbering walks around them.
        FileNumbering numbering;
        std::map<int64_t, const ContentObject*> given;
        std::vector<ContentObject*> objects;
        for (ContentObject& object : file.objects)
        {
            // Each game object is followed directly by its components and numbered in that order.
            // The pointers stay valid because no list of objects changes size in this function.
            objects.push_back(&object);
            for (ContentObject& component : object.components)
                objects.push_back(&component);
        }
        for (ContentObject* object : objects)
        {
            if (!object->name.empty())
            {
                auto named = names.emplace(object->name, object);
                if (!named.second)
                {
                    error = ContentLocation(object->source, object->line) + ": the name '" + object->name + "' is taken by the object at " +
                            ContentLocation(named.first->second->source, named.first->second->line);
                    return false;
                }
            }
            if (object->pathID == 0)
                continue;
            auto placed = given.emplace(object->pathID, object);
            if (!placed.second)
            {
                error = ContentLocation(object->source, object->line) + ": pathID " + std::to_string(object->pathID) + " of \"" +
                        file.path + "\" is taken by the object at " +
                        ContentLocation(placed.first->second->source, placed.first->second->line);
                return false;
            }
            numbering.taken.insert(object->pathID);
        }
        // Of three objects where only the second has a pathID, namely 2, the first gets 1 and the
        // third gets 3. Given numbers are never changed, so calling this again changes nothing.
        for (ContentObject* object : objects)
        {
            if (object->pathID == 0)
                object->pathID = numbering.Next();
        }
    }
    return true;
}

// Accepts "audio/tone.wav"; refuses an empty string, an absolute path, any value that is not a
// string, and any text with two dots in a row, even inside a file name.
bool IsContentRelativePath(const ContentValue& value)
{
    return value.kind == ContentValue::kString && !value.text.empty() && value.text.find("..") == std::string::npos &&
           !std::filesystem::path(value.text).is_absolute();
}
