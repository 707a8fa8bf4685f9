#pragma once

#include <cstdint>
#include <vector>

// Native plug-ins report to the game's scripts by naming an object, a method
// and a text argument, from any thread. The messages wait in one process-wide
// queue until the main thread delivers them (DeliverPluginSendMessages, in
// the scripting bridge).

// One owned copy of a caller's text: its length and a NUL-terminated heap
// copy (a null text is stored as the empty one).
class PluginMessageText
{
public:
    PluginMessageText() = default;
    explicit PluginMessageText(const char* text);
    PluginMessageText(PluginMessageText&& other) noexcept;
    PluginMessageText& operator=(PluginMessageText&& other) noexcept;
    PluginMessageText(const PluginMessageText&) = delete;
    PluginMessageText& operator=(const PluginMessageText&) = delete;
    ~PluginMessageText();

    const char* c_str() const { return m_Text != nullptr ? m_Text : ""; }
    uint32_t size() const { return m_Length; }

private:
    uint32_t m_Length = 0;
    char* m_Text = nullptr;
};

struct PluginMessage
{
    PluginMessageText m_ObjectName;
    PluginMessageText m_MethodName;
    PluginMessageText m_Argument;
};

// Takes every queued message, in queue order, and empties the queue; the
// lock is held only while they are moved out, so plug-in threads that queue
// meanwhile wait no longer than that, and what they queue goes to the next
// delivery.
void TakePluginMessages(std::vector<PluginMessage>& outMessages);
// Number of messages waiting.
size_t GetPluginMessageCount();

// The C entry point of the native plug-ins, callable from any thread. Null
// texts are taken as empty ones; the caller may free its texts at once.
extern "C" void PluginSendMessage(const char* objectName, const char* methodName, const char* argument);
