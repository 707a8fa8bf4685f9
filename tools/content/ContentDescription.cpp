#include "tools/content/ContentDescription.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace
{
struct Token
{
    enum Kind
    {
        kEnd,
        kWord,
        kString,
        kNumber,
        kPunctuation,
    };
    Kind kind = kEnd;
    std::string text;
    int line = 0;
};

bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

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
        SkipSpaceAndComments();
        m_Token = Token();
        m_Token.line = m_Line;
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
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+')
        {
            const size_t start = m_Position;
            ++m_Position;
            while (m_Position < m_Text.size())
            {
                const char d = m_Text[m_Position];
                const bool exponentSign = (d == '-' || d == '+') && (m_Text[m_Position - 1] == 'e' || m_Text[m_Position - 1] == 'E');
                if (!std::isalnum(static_cast<unsigned char>(d)) && d != '.' && !exponentSign)
                    break;
                ++m_Position;
            }
            m_Token.kind = Token::kNumber;
            m_Token.text = m_Text.substr(start, m_Position - start);
            return true;
        }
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
                ++m_Line;
                ++m_Position;
            }
            else if (std::isspace(static_cast<unsigned char>(c)))
                ++m_Position;
            else if (c == '#')
            {
                while (m_Position < m_Text.size() && m_Text[m_Position] != '\n')
                    ++m_Position;
            }
            else
                break;
        }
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
            if (c == '\n')
                break;
            if (c != '\\')
            {
                m_Token.text += c;
                continue;
            }
            if (m_Position >= m_Text.size())
                break;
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
            if (m_File < 0)
                return Fail(m_Token.line, "an object comes before any 'file' line");
            ContentObject object;
            if (!Object(object))
                return false;
            m_Description.files[size_t(m_File)].objects.push_back(std::move(object));
            return true;
        }
        return Expected("'file', 'object' or 'gameobject'");
    }

    bool FileStatement()
    {
        const int line = m_Token.line;
        if (!Advance())
            return false;
        if (m_Token.kind != Token::kString || m_Token.text.empty())
            return Expected("the file's name as a string");
        const std::string path = m_Token.text;
        if (!Advance())
            return false;
        std::string writtenAs = path;
        if (IsWord("as"))
        {
            if (!Advance())
                return false;
            if (m_Token.kind != Token::kString || m_Token.text.empty())
                return Expected("the name to write the file as");
            writtenAs = m_Token.text;
            if (!Advance())
                return false;
        }
        if (writtenAs[0] == '/' || writtenAs.find("..") != std::string::npos)
            return Fail(line, "file \"" + writtenAs + "\" must stay inside the output folder");

        for (size_t i = 0; i < m_Description.files.size(); ++i)
        {
            ContentFile& file = m_Description.files[i];
            if (file.path != path)
                continue;
            if (file.writtenAs != writtenAs)
                return Fail(line, "file \"" + path + "\" is written as \"" + file.writtenAs + "\" at " +
                                      ContentLocation(file.source, file.line) + ", not as \"" + writtenAs + "\"");
            m_File = int(i);
            return true;
        }
        ContentFile file;
        file.path = path;
        file.writtenAs = writtenAs;
        file.source = m_Source;
        file.line = line;
        m_Description.files.push_back(std::move(file));
        m_File = int(m_Description.files.size() - 1);
        return true;
    }

    // object Class [name] [at N] { fields }
    // gameobject "Name" [name] [at N] { fields and components }
    // component Class [name] [at N] { fields }
    bool Object(ContentObject& object)
    {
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
            if (m_Token.kind == Token::kEnd)
                return Fail(object.line, "the '{' of this " + keyword + " is not closed");
            if (IsWord("component"))
            {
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
        field.path = m_Token.text;
        if (!Advance() || !Take("="))
            return false;
        return Value(field.value);
    }

    // Lists nest by recursion: a bound keeps a hostile text from
    // overflowing the stack (here and in the values' destructors).
    static constexpr int kMaxListDepth = 64;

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
                if (IsPunctuation(",") && !Advance())
                    return false;
            }
            return Advance();
        }
        return Expected("a value");
    }

    const std::string& m_Text;
    const std::string& m_Source;
    ContentDescription& m_Description;
    size_t m_Position = 0;
    int m_Line = 1;
    Token m_Token;
    int m_File = -1;
    std::string m_Error;
};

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

bool ParseContentDescription(const std::string& text, const std::string& source, ContentDescription& description, std::string& error)
{
    Parser parser(text, source, description);
    return parser.Parse(error);
}

bool AssignContentPathIDs(ContentDescription& description, std::string& error)
{
    std::map<std::string, const ContentObject*> names;
    for (ContentFile& file : description.files)
    {
        // Given pathIDs first, so that the numbering walks around them.
        FileNumbering numbering;
        std::map<int64_t, const ContentObject*> given;
        std::vector<ContentObject*> objects;
        for (ContentObject& object : file.objects)
        {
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
        for (ContentObject* object : objects)
        {
            if (object->pathID == 0)
                object->pathID = numbering.Next();
        }
    }
    return true;
}

bool IsContentRelativePath(const ContentValue& value)
{
    return value.kind == ContentValue::kString && !value.text.empty() && value.text.find("..") == std::string::npos &&
           !std::filesystem::path(value.text).is_absolute();
}
