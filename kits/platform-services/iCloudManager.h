#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"

// A value of the cloud key-value store as an answer carries it.
class iCloudData
{
public:
    iCloudData(std::string key, std::string val);

    const std::string& key() const { return _key; }
    bool IsEmpty() const { return _IsEmpty; }
    // Null when empty.
    const std::string* stringValue() const { return _IsEmpty ? nullptr : &_val; }
    // 0 when empty; a text that is no number raises the runtime's format error.
    float floatValue() const;
    // Null when empty; a part that is no byte raises the runtime's format error.
    std::unique_ptr<std::vector<uint8_t>> bytesValue() const;

private:
    std::string _key;
    std::string _val;
    bool _IsEmpty = false;
};

// The cloud key-value store: the one component on "iCloudManager".
struct iCloudManager : PAV_Singleton<iCloudManager>
{
    static PAV_Event<const PAV_Result&> OnCloundInitAction;
    static PAV_Event<const iCloudData&> OnCloudDataReceivedAction;

    void init();
    void setString(const std::string& key, const std::string& val);
    void setFloat(const std::string& key, float val);
    void setData(const std::string& key, const std::vector<uint8_t>& val);
    void requestDataForKey(const std::string& key);

    void Awake();
    // Changes other processes make to the store are looked for once a frame.
    void Update();

    void OnCloudInit(Trellis::ScriptString* data);
    void OnCloudInitFail(Trellis::ScriptString* data);
    void OnCloudData(Trellis::ScriptString* data);
    void OnCloudDataEmpty(Trellis::ScriptString* data);
    void OnCloudDataChanged(Trellis::ScriptString* data);

    static void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();
};
