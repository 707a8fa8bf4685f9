#pragma once

#include <functional>
#include <string>

class GameObject;

namespace UI
{
// The kit's errors and warnings go to the engine's log; tests may route
// them to themselves for their duration.
void UIKitError(const std::string& message);
void UIKitWarning(const std::string& message);
// With the object the warning is about as the log entry's context.
void UIKitWarning(const std::string& message, GameObject* context);
void UIKitLog(const std::string& message);
using UIKitLogSink = std::function<void(int level, const std::string& message)>;
// Sets the sink (none: the engine's log) and answers the previous one.
UIKitLogSink SetUIKitLogSink(UIKitLogSink sink);
} // namespace UI
