/*
 * Wraps the platform's cloud store in script-friendly calls. Setters and requests pass straight to
 * the plugin as C strings or numbers, and none of them returns a result. Answers arrive as named
 * messages, and HandleAnswer turns them into a PAV_Result or an iCloudData and raises the matching
 * static event. Listeners must therefore subscribe before they make a request.
 */
#include "kits/platform-services/iCloudManager.h"

#include "Platform/Services/CloudPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

PAV_Event<const PAV_Result&> iCloudManager::OnCloundInitAction;
PAV_Event<const iCloudData&> iCloudManager::OnCloudDataReceivedAction;

iCloudData::iCloudData(std::string key, std::string val) : _key(std::move(key)), _val(std::move(val))
{
    // The text "null" marks a record without a value; HandleAnswer passes it for OnCloudDataEmpty.
    if (_val == "null")
    {
        _IsEmpty = true;
        Pavrel::PluginLog("empty set");
    }
}

float iCloudData::floatValue() const
{
    if (_IsEmpty)
        return 0.0f;
    float value = 0.0f;
    // Text that does not parse throws instead of giving 0, so a caller can tell it from an empty
    // value.
    if (!Pavrel::ParseFloat(_val, value))
        throw Trellis::ArgumentException(("The cloud value of '" + _key + "' is no number").c_str());
    return value;
}

// Reverses the text form written by setData: "104,105" becomes the two bytes 104 and 105. One bad
// piece throws and the bytes read so far are discarded.
std::unique_ptr<std::vector<uint8_t>> iCloudData::bytesValue() const
{
    if (_IsEmpty)
        return nullptr;
    auto bytes = std::make_unique<std::vector<uint8_t>>();
    for (const std::string& piece : Pavrel::Split(_val, ","))
    {
        uint8_t value = 0;
        if (!Pavrel::ParseUInt8(piece, value))
            throw Trellis::ArgumentException(("The cloud value of '" + _key + "' is no list of bytes").c_str());
        bytes->push_back(value);
    }
    return bytes;
}

void iCloudManager::init()
{
    _initCloud();
}

void iCloudManager::setString(const std::string& key, const std::string& val)
{
    _setString(key.c_str(), val.c_str());
}

void iCloudManager::setFloat(const std::string& key, float val)
{
    // The plugin takes a double; widening a float to it loses nothing.
    _setDouble(key.c_str(), double(val));
}

void iCloudManager::setData(const std::string& key, const std::vector<uint8_t>& val)
{
    std::string text;
    // Bytes are written as decimal numbers with a comma before each one except the first, so {104,
    // 105} becomes "104,105". An empty vector gives empty text.
    for (size_t i = 0; i < val.size(); ++i)
        text += (i != 0 ? "," : "") + std::to_string(val[i]);
    _setData(key.c_str(), text.c_str());
}

// The answer comes through OnCloudDataReceivedAction, which serves all keys, so a listener has to
// check key() to know which request it belongs to.
void iCloudManager::requestDataForKey(const std::string& key)
{
    _requestDataForKey(key.c_str());
}

void iCloudManager::Awake()
{
    // The component has to survive scene changes to keep receiving answers and running Update.
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void iCloudManager::Update()
{
    Services::PumpCloudChanges();
}

void iCloudManager::HandleAnswer(const std::string& method, const std::string& payload)
{
    if (method == "OnCloudInit")
        OnCloundInitAction.Invoke(PAV_Result(true));
    else if (method == "OnCloudInitFail")
        OnCloundInitAction.Invoke(PAV_Result(false));
    else if (method == "OnCloudData" || method == "OnCloudDataEmpty")
    {
        // Keys hold no "|"; the value is all that follows the first one, so
        // a text holding "|" comes back whole.
        const size_t bar = payload.find('|');
        // Without a bar the key cannot be told from the value, so the answer is logged and no
        // event is raised.
        if (bar == std::string::npos)
            return Pavrel::PluginLog("iCloudManager: the answer " + method + " is malformed and was skipped");
        // "Name|a|b" gives the key "Name" and the value "a|b". For OnCloudDataEmpty, whatever
        // follows the bar is ignored.
        OnCloudDataReceivedAction.Invoke(iCloudData(payload.substr(0, bar), method == "OnCloudData" ? payload.substr(bar + 1) : "null"));
    }
}

// The method's name doubles as the text HandleAnswer compares, so the two have to be changed
// together.
#define VELKO_CLOUD_ANSWER(name)                                                                                                           \
    void iCloudManager::name(Trellis::ScriptString* payload)                                                                               \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(payload));                                                                                  \
    }
VELKO_CLOUD_ANSWER(OnCloudInit)
VELKO_CLOUD_ANSWER(OnCloudInitFail)
VELKO_CLOUD_ANSWER(OnCloudData)
VELKO_CLOUD_ANSWER(OnCloudDataEmpty)
VELKO_CLOUD_ANSWER(OnCloudDataChanged)
#undef VELKO_CLOUD_ANSWER

void iCloudManager::ResetForTests()
{
    // The events are static and would otherwise carry one test's listeners into the next.
    ResetSingletonForTests();
    OnCloundInitAction.Clear();
    OnCloudDataReceivedAction.Clear();
}

namespace
{
const ScriptBehaviourRegistration<iCloudManager>
    s_iCloudManagerScript("KitScripts.dll", "", "iCloudManager",
                          [](auto& c)
                          {
                              // The singleton's own messages are registered along with the answer
                              // methods, each under the name it has in the class.
                              iCloudManager::AddSingletonMessages(c);
                              c.template Method<&iCloudManager::OnCloudInit>("OnCloudInit");
                              c.template Method<&iCloudManager::OnCloudInitFail>("OnCloudInitFail");
                              c.template Method<&iCloudManager::OnCloudData>("OnCloudData");
                              c.template Method<&iCloudManager::OnCloudDataEmpty>("OnCloudDataEmpty");
                              c.template Method<&iCloudManager::OnCloudDataChanged>("OnCloudDataChanged");
                          });
} // namespace
