#pragma once

// Once per frame on the main thread: every message the native plug-ins
// queued before the call goes, in queue order, to the script components of
// the active game object its name finds (the GameObject.Find lookup), with
// its text as the one argument. What a receiver queues meanwhile waits for
// the next frame.
void DeliverPluginSendMessages();
