#include "Core/Misc/PluginMessageQueue.h"

#include <cstring>
#include <limits>
#include <utility>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Threads/Mutex.h"

PluginMessageText::PluginMessageText(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // A text longer than a 32-bit length is cut there rather than wrapped.
    m_Length = uint32_t(length < std::numeric_limits<uint32_t>::max() ? length : std::numeric_limits<uint32_t>::max() - 1);
    m_Text = static_cast<char*>(VELKO_MALLOC(kMemString, size_t(m_Length) + 1));
    if (m_Length != 0)
        std::memcpy(m_Text, text, m_Length);
    m_Text[m_Length] = '\0';
}

PluginMessageText::PluginMessageText(PluginMessageText&& other) noexcept
    : m_Length(std::exchange(other.m_Length, 0)), m_Text(std::exchange(other.m_Text, nullptr))
{
}

PluginMessageText& PluginMessageText::operator=(PluginMessageText&& other) noexcept
{
    if (this != &other)
    {
        if (m_Text != nullptr)
            VELKO_FREE(kMemString, m_Text);
        m_Length = std::exchange(other.m_Length, 0);
        m_Text = std::exchange(other.m_Text, nullptr);
    }
    return *this;
}

PluginMessageText::~PluginMessageText()
{
    if (m_Text != nullptr)
        VELKO_FREE(kMemString, m_Text);
}

namespace
{
struct PluginMessageQueue
{
    Mutex m_Mutex;
    std::vector<PluginMessage> m_Messages;
};

// Made at first use by whichever thread comes first (a function-local static
// is made once even when two threads race to it) and never destroyed, so a
// plug-in thread still running at exit finds it.
PluginMessageQueue& GetPluginMessageQueue()
{
    static PluginMessageQueue* queue = new PluginMessageQueue();
    return *queue;
}
} // namespace

extern "C" void PluginSendMessage(const char* objectName, const char* methodName, const char* argument)
{
    PluginMessage message{PluginMessageText(objectName), PluginMessageText(methodName), PluginMessageText(argument)};
    PluginMessageQueue& queue = GetPluginMessageQueue();
    MutexAutoLock lock(queue.m_Mutex);
    queue.m_Messages.push_back(std::move(message));
}

void TakePluginMessages(std::vector<PluginMessage>& outMessages)
{
    outMessages.clear();
    PluginMessageQueue& queue = GetPluginMessageQueue();
    MutexAutoLock lock(queue.m_Mutex);
    outMessages.swap(queue.m_Messages);
}

size_t GetPluginMessageCount()
{
    PluginMessageQueue& queue = GetPluginMessageQueue();
    MutexAutoLock lock(queue.m_Mutex);
    return queue.m_Messages.size();
}
