#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Misc/Hook.h"

// The cloud web services: a handler gathers events (JSON texts) into data
// blocks kept on disk and posts them as JSON documents to its service, and
// fetches files, telling a script when each download is done. The manager
// drives the handlers once a frame. Nothing in the game makes a handler, so
// the manager's lists stay empty; the handler's data path is complete so a
// start-up can be added without changing it.

class JobQueue;

namespace VelkoEngine::CloudWebService
{
// A copy in which only the ASCII letters a to z become A to Z.
std::string StringToUpperCopy(const std::string& text);
// A monotonic absolute clock value (nanosecond ticks here: numerator and
// denominator 1) in nanoseconds; 0 when the denominator is 0.
uint64_t AbsoluteTimeToNanoseconds(uint64_t value, uint32_t numerator = 1, uint32_t denominator = 1);

class ICloudJobScheduler
{
public:
    typedef void (*JobFunction)(void* data);
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // Queue 0 runs the disk work, queue 1 the web requests.
    virtual void Schedule(int queue, JobFunction job, void* data) = 0;
    virtual ~ICloudJobScheduler() = default;
};

// Two queues of one worker each.
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    bool Start() override;
    bool Stop() override;
    void Schedule(int queue, JobFunction job, void* data) override;
    ~CloudJobScheduler() override;

private:
    JobQueue* m_Queues[2] = {nullptr, nullptr};
    bool m_Started = false;
};

// One event: a JSON text and its marker (bit 0: counted apart). Shared by
// the blocks that hold it; the count is atomic.
struct CloudEvent
{
    std::string text;
    uint32_t marker = 0;
};
typedef std::shared_ptr<const CloudEvent> SharedCloudEvent;

class DataProducer;

struct DataBlock
{
    std::string folder;
    // "%llu.%08x": the number and the low 32 bits of the header's hash.
    std::string id;
    DataProducer* producer = nullptr;
    std::string header;
    std::vector<SharedCloudEvent> events;
    uint32_t counted = 0;
    uint64_t number = 0;
    uint32_t created = 0;
    uint16_t counter = 0;
    bool dirty = false;
    bool keep = false;
    bool filled = false;
    bool ready = false;
    bool busy = false;
    int slotIndex = 0;

    void AddEvent(const std::string& text, uint32_t marker);
    // Forgets the id, header, events, flags and number.
    void Clear();
    // Writes the events file "e" and the header file "s" into the block's
    // folder (made with its id first); false when either fails.
    bool Persist();
    // Reads the block of that id back from the folder through the buffer.
    bool ReadBack(const std::string& blockId, std::vector<char>& readBuffer);
};

class IDataProducerListener
{
public:
    virtual void CurrentBlockIdChanged(const std::string& id) = 0;
    virtual void BlockReady(DataBlock& block) = 0;
    virtual ~IDataProducerListener() = default;
};

struct WebRequest;
class IWebRequestJobListener
{
public:
    virtual void RequestDone(WebRequest& request) = 0;
    virtual ~IWebRequestJobListener() = default;
};

// How a request reaches the network; made by the handler's start-up.
class IWebRequestBackend
{
public:
    virtual bool Send(const std::string& address, const std::map<std::string, std::string>& headers, const char* body, size_t length) = 0;
    // True once the transfer is over.
    virtual bool Poll() = 0;
    // Fills the status and the response headers and data; true for a good answer.
    virtual bool Response(int32_t& status, std::map<std::string, std::string>& headers, std::vector<char>& data) = 0;
    virtual void Reset() = 0;
    virtual ~IWebRequestBackend() = default;
};

// Runs requests: its state (0 stopped, else running) ends every wait.
struct WebRequestExecutor
{
    std::atomic<int> state{0};
    IWebRequestBackend* backend = nullptr;
    bool knownReachable = false;
    // Seams of the waits: the reachability (0 not reachable) and a sleep.
    std::function<int()> reachability;
    std::function<void(double seconds)> sleep;

    void Execute(WebRequest& request);

private:
    // Waits more than `seconds` in steps of 0.25 s; false when stopped meanwhile.
    bool Wait(double seconds);
};

struct WebRequest
{
    IWebRequestJobListener* listener = nullptr;
    std::string address;
    const char* body = nullptr;
    size_t length = 0;
    std::map<std::string, std::string> headers;
    WebRequestExecutor* executor = nullptr;
    std::vector<uint32_t> retryTable;
    size_t retryIndex = 0;
    bool failed = false;
    int32_t status = 0;
    std::map<std::string, std::string> responseHeaders;
    std::vector<char> response;
};

struct DownloadJob : WebRequest
{
    std::string fileName;
    std::string secondText;
    // A pinned handle of the script object told of the result; 0 for none.
    uint32_t scriptTarget = 0;
    std::string methodName;
    bool result = false;
    std::atomic<int> done{0};
};

class DataProducer
{
public:
    std::atomic<int> state{0};
    uint32_t flushInterval = 0;
    ICloudJobScheduler* scheduler = nullptr;
    IDataProducerListener* listener = nullptr;
    DataBlock slots[4];
    std::atomic<int> slotIndex{4};
    std::atomic<bool> unsentData{false};
    std::atomic<uint64_t> changeWord{0};
    uint64_t lastSeenChange = 0;
    double lastChangeTime = 0.0;

    // The frame's flush tick at `now` seconds of the monotonic clock.
    void FlushTick(double now);
    // The hand-over of a filled and ready block (queue 0).
    void HandOver(DataBlock& block);
};

struct UploadConfiguration
{
    uint32_t eventsPerRequest = 1;
    std::string headerName = "header";
    std::string eventsName = "events";
};

// The upload document of a header and the first `count` events: no white
// space, empty events left out but counted.
std::string BuildUploadDocument(const UploadConfiguration& configuration, const std::string& header,
                                const std::vector<SharedCloudEvent>& events, size_t count);

class DataDispatcher : public IDataProducerListener, public IWebRequestJobListener
{
public:
    std::atomic<int> state{0};
    UploadConfiguration configuration;
    std::string folder;
    std::string currentBlockId;
    std::vector<char> readBuffer;
    bool idle = true;
    size_t requestEvents = 0;
    size_t requestCounted = 0;
    WebRequest request;
    std::string requestBody;
    DataBlock* block = nullptr;
    DataBlock readBlock;
    ICloudJobScheduler* scheduler = nullptr;
    const DataProducer* producer = nullptr;

    void CurrentBlockIdChanged(const std::string& id) override;
    void BlockReady(DataBlock& ready) override;
    void RequestDone(WebRequest& done) override;
    // Step 1: the next block on disk, read back, or idle when none.
    void ChooseNextBlock();
    // Steps 2 and 3: the next events of the block as a request.
    void SendBlock(DataBlock& sending);
    // Step 4.
    void EndBlock();
    // What the request's completion does on queue 0.
    void AfterRequest();

private:
    void BuildRequest();
};

struct CloudHandlerTexts
{
    std::string texts[5];
    // The fourth text: where downloads are saved.
    const std::string& DownloadFolder() const { return texts[3]; }
};
} // namespace VelkoEngine::CloudWebService

class CloudServiceHandlerBehaviour : public Behaviour, public VelkoEngine::CloudWebService::IWebRequestJobListener
{
    VELKO_DECLARE_OBJECT_CLASS(CloudServiceHandlerBehaviour, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(CloudServiceHandlerBehaviour)

public:
    CloudServiceHandlerBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CloudServiceHandlerBehaviour() override;

    void Reset() override {}
    void CleanupBeforeDestroy() override;

    // False: take the handler out of the manager's list.
    bool FrameUpdate();
    void Stop();
    // The download's completion (queue 1).
    void RequestDone(VelkoEngine::CloudWebService::WebRequest& request) override;

    uint32_t m_Key = 0;
    VelkoEngine::CloudWebService::CloudHandlerTexts m_Texts;
    VelkoEngine::CloudWebService::UploadConfiguration m_Upload;
    std::string m_UploadExtra;
    std::vector<uint32_t> m_UploadValues;
    std::unique_ptr<VelkoEngine::CloudWebService::ICloudJobScheduler> m_Scheduler;
    VelkoEngine::CloudWebService::DataProducer m_Producer;
    VelkoEngine::CloudWebService::DataDispatcher m_Dispatcher;
    std::unique_ptr<VelkoEngine::CloudWebService::IWebRequestBackend> m_Backend;
    VelkoEngine::CloudWebService::WebRequestExecutor m_Executor;
    int32_t m_Initialised = 0;
    bool m_Started = false;
    std::vector<std::unique_ptr<VelkoEngine::CloudWebService::DownloadJob>> m_Jobs;

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class CloudWebServicesManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(CloudWebServicesManager)

public:
    CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CloudWebServicesManager() override;

    // The frame's step: every handler's frame update, in order.
    void Update();
    // Stops every handler of the map, in key order.
    void StopAll();
    // What a handler's start-up does once it is configured.
    void AddHandler(CloudServiceHandlerBehaviour& handler);
    // Out of the frame's list (a stopped handler); the map keeps its key.
    void RemoveFromList(CloudServiceHandlerBehaviour& handler);
    // Out of both (a handler about to be destroyed).
    void RemoveKey(uint32_t key, CloudServiceHandlerBehaviour& handler);
    size_t GetHandlerCount() const { return m_HandlerList.size(); }
    size_t GetKeyCount() const { return m_Handlers.size(); }

private:
    std::map<uint32_t, CloudServiceHandlerBehaviour*> m_Handlers;
    std::vector<CloudServiceHandlerBehaviour*> m_HandlerList;
};

// The player loop's step: the manager of the game data, when there is one,
// drives its handlers.
void UpdateCloudWebServices();

// A finished download's script call: the method of the target (a pinned
// handle) by name with the file name, the second text, the result and the
// status code. The scripting module fills it.
extern Hook<void(uint32_t target, const std::string& method, const std::string& fileName, const std::string& secondText, bool result,
                 int32_t status)>
    g_CloudDownloadScriptCall;

VELKO_DECLARE_CLASS_CALLBACKS(CloudWebServicesManager)
VELKO_DECLARE_CLASS_CALLBACKS(CloudServiceHandlerBehaviour)
