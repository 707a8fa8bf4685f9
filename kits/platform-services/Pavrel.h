#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Trellis
{
struct ScriptObject;
struct ScriptString;
} // namespace Trellis

// What every platform-services wrapper shares: the payload separators, the
// array texts, the result and error records, and events.
namespace Pavrel
{
inline constexpr const char* DATA_SPLITTER = "|";
inline constexpr const char* DATA_SPLITTER2 = "|%|";
inline constexpr const char* DATA_EOF = "endofline";

// Null or empty: the empty text; else the elements joined by "|".
std::string SerializeArray(const std::vector<std::string>* array);
inline std::string SerializeArray(const std::vector<std::string>& array)
{
    return SerializeArray(&array);
}
// The fields of `arrayData` split at "|", up to the first "endofline".
std::vector<std::string> ParseArray(std::string_view arrayData);

// `text` split at every `separator` (the empty text gives one empty field).
std::vector<std::string> Split(std::string_view text, std::string_view separator);
// Decimal numbers of an answer, surrounding white space allowed; false for
// anything else (a sign alone, trailing text, out of range).
bool ParseInt32(std::string_view text, int32_t& value);
bool ParseInt64(std::string_view text, int64_t& value);
bool ParseUInt8(std::string_view text, uint8_t& value);
bool ParseFloat(std::string_view text, float& value);
// The script runtime's general number format of a float (up to seven
// significant digits), as the offline cache writes it.
std::string FloatToText(float value);
// The answer's text, for handlers that take a script string.
std::string AnswerText(Trellis::ScriptString* payload);
// The wrappers' informational log, skipped when the settings disable it.
void PluginLog(const std::string& message);
// A log line the Parts keep whatever the settings say.
void AlwaysLog(const std::string& message);
} // namespace Pavrel

class PAV_Error
{
public:
    PAV_Error(int32_t code, std::string description) : _Code(code), _Description(std::move(description)) {}
    // Parsed from "code|description"; a code that does not parse is 0.
    explicit PAV_Error(std::string_view errorData);

    int32_t Code() const { return _Code; }
    const std::string& Description() const { return _Description; }

private:
    int32_t _Code = 0;
    std::string _Description;
};

class PAV_Result
{
public:
    explicit PAV_Result(bool IsResultSucceeded) : _IsSucceeded(IsResultSucceeded) {}
    explicit PAV_Result(std::shared_ptr<PAV_Error> error) : _Error(std::move(error)), _IsSucceeded(false) {}
    explicit PAV_Result(std::string_view errorData) : _Error(std::make_shared<PAV_Error>(errorData)), _IsSucceeded(false) {}
    virtual ~PAV_Result() = default;

    const std::shared_ptr<PAV_Error>& Error() const { return _Error; }
    bool IsSucceeded() const { return _IsSucceeded; }
    bool IsFailed() const { return !_IsSucceeded; }
    void SetError(std::shared_ptr<PAV_Error> error)
    {
        _Error = std::move(error);
        _IsSucceeded = false;
    }

protected:
    PAV_Result() = default;

    std::shared_ptr<PAV_Error> _Error;
    bool _IsSucceeded = true;
};

// An event that starts with one empty handler, so raising it never meets an
// empty list. `Add` returns a key that `Remove` takes.
template <class... Args> class PAV_Event
{
public:
    using Handler = std::function<void(Args...)>;

    PAV_Event()
    {
        m_Handlers.push_back({0, [](Args...) {}});
    }
    int Add(Handler handler)
    {
        m_Handlers.push_back({++m_NextKey, std::move(handler)});
        return m_NextKey;
    }
    void Remove(int key)
    {
        for (size_t i = 0; i < m_Handlers.size(); ++i)
            if (m_Handlers[i].key == key && key != 0)
            {
                m_Handlers.erase(m_Handlers.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    // Every handler but the empty one.
    void Clear() { m_Handlers.resize(1); }
    size_t Count() const { return m_Handlers.size(); }
    void Invoke(Args... args) const
    {
        // A copy: a handler may add or remove handlers while it runs.
        const std::vector<Entry> handlers = m_Handlers;
        for (const Entry& entry : handlers)
            entry.handler(args...);
    }

private:
    struct Entry
    {
        int key;
        Handler handler;
    };
    std::vector<Entry> m_Handlers;
    int m_NextKey = 0;
};

// A script object kept alive from native memory by a pinned handle.
class PAV_Pinned
{
public:
    PAV_Pinned() = default;
    explicit PAV_Pinned(Trellis::ScriptObject* object);
    ~PAV_Pinned();
    PAV_Pinned(const PAV_Pinned&) = delete;
    PAV_Pinned& operator=(const PAV_Pinned&) = delete;

    void Reset(Trellis::ScriptObject* object);
    Trellis::ScriptObject* Get() const;

private:
    uint32_t m_Handle = 0;
};
