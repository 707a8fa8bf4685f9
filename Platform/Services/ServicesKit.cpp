#include "Platform/Services/ServicesKit.h"

#include <memory>

#include "Platform/Services/ServicesStore.h"
#include "Runtime/Core/Files/ApplicationFolders.h"

namespace Services
{
namespace
{
std::unique_ptr<ServicesStore> s_ServicesStore;
std::string s_ServicesPlayer;
} // namespace

ServicesSettings& GetServicesSettings()
{
    static ServicesSettings s_ServicesSettings;
    return s_ServicesSettings;
}

ServicesStore* GetServicesStore(std::string& error)
{
    if (s_ServicesStore != nullptr)
        return s_ServicesStore.get();
    std::string path = GetServicesSettings().databasePath;
    if (path.empty())
    {
        const std::string folder = GetPersistentDataPath();
        if (folder.empty())
        {
            error = "The services database has no folder: the persistent data folder is unknown";
            return nullptr;
        }
        path = folder + "/services.sqlite";
    }
    auto store = std::make_unique<ServicesStore>();
    if (!store->Open(path, error))
        return nullptr;
    s_ServicesStore = std::move(store);
    return s_ServicesStore.get();
}

void CloseServicesStore()
{
    s_ServicesStore.reset();
    s_ServicesPlayer.clear();
}

const std::string& GetSignedInPlayer()
{
    return s_ServicesPlayer;
}

void SetSignedInPlayer(const std::string& playerId)
{
    s_ServicesPlayer = playerId;
}

std::string EscapeAnswerField(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        if (c == '%')
            escaped += "%25";
        else if (c == ',')
            escaped += "%2C";
        else if (c == '|')
            escaped += "%7C";
        else
            escaped += c;
    }
    return escaped;
}

bool IsAnswerIdentifier(const std::string& text)
{
    if (text.empty() || text.size() > 256 || text == "endofline")
        return false;
    for (const char c : text)
        if (c == ',' || c == '|' || c == '&' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}
} // namespace Services
