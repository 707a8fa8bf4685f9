#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Async/AsyncOperationNative.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "scripting-api/Resources/Resources.h"
#include "tests/Support/CollectorFinalizer.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"

namespace AsyncOperationAPITestsFile
{

namespace
{
// An operation that keeps the base class's answers for priority and
// activation.
class PlainOperation : public AsyncOperation
{
public:
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.25f; }
};

class ScriptAsyncOperationAPITest : public ScriptAPIWorldTest
{
};

TEST_F(ScriptAsyncOperationAPITest, PropertiesReadAndWriteTheEngineOperation)
{
    TestOperation* operation = new TestOperation();
    VelkoEngine::AsyncOperation* script = ScriptOperationFor(operation);
    operation->m_Progress = 0.5f;
    EXPECT_FALSE(script->isDone());
    EXPECT_EQ(script->progress(), 0.5f);
    script->set_priority(3);
    EXPECT_EQ(operation->m_Priority, 3);
    EXPECT_EQ(script->priority(), 3);
    script->set_allowSceneActivation(false);
    EXPECT_FALSE(operation->m_AllowSceneActivation);
    EXPECT_FALSE(script->allowSceneActivation());
    operation->m_Done = true;
    operation->m_Progress = 1.0f;
    EXPECT_TRUE(script->isDone());
    EXPECT_EQ(script->progress(), 1.0f);
    script->InternalDestroy();
    operation->Release();
}

TEST_F(ScriptAsyncOperationAPITest, AnOperationWithoutPriorityOrActivationIgnoresTheSetters)
{
    PlainOperation* operation = new PlainOperation();
    VelkoEngine::AsyncOperation* script = ScriptOperationFor(operation);
    script->set_priority(7);
    script->set_allowSceneActivation(false);
    EXPECT_EQ(script->priority(), 0);
    EXPECT_TRUE(script->allowSceneActivation());
    EXPECT_EQ(script->progress(), 0.25f);
    script->Finalize();
    operation->Release();
}

TEST_F(ScriptAsyncOperationAPITest, DestroyReleasesOnceAndThenRaises)
{
    const int deleted = TestOperation::s_Deleted;
    TestOperation* operation = new TestOperation();
    VelkoEngine::AsyncOperation* script = ScriptOperationFor(operation);
    ASSERT_EQ(operation->GetRefCount(), 2);
    script->InternalDestroy();
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(script->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { script->InternalDestroy(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { script->Finalize(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    EXPECT_EQ(TestOperation::s_Deleted, deleted + 1);
}

// Made apart, so that no pointer to the wrappers stays in the test's frame.
__attribute__((noinline)) void DropWrappers(std::vector<TestOperation*>& operations, CollectorWatch& watch)
{
    for (size_t i = 0; i < watch.Size(); ++i)
    {
        operations.push_back(new TestOperation());
        watch.Watch(i, ScriptOperationFor(operations.back()));
    }
}

TEST_F(ScriptAsyncOperationAPITest, AWrapperDroppedWithoutDestroyLetsGoOfItsOperationWhenCollected)
{
    // Many, not one: the scan is conservative, and a stale word may keep any
    // single wrapper alive.
    constexpr int kDropped = 16;
    constexpr int kStaleAllowance = 2;
    std::vector<TestOperation*> operations;
    CollectorWatch watch(kDropped);
    DropWrappers(operations, watch);
    // Only the test's own reference left.
    auto released = [&] { return std::count_if(operations.begin(), operations.end(), [](TestOperation* o) { return o->GetRefCount() == 1; }); };
    ASSERT_EQ(released(), 0);
    CollectUntil([&] { return released() >= kDropped - kStaleAllowance; });
    EXPECT_GE(released(), kDropped - kStaleAllowance);
    // What a stale word kept lets go now.
    for (size_t i = 0; i < watch.Size(); ++i)
    {
        if (auto* kept = static_cast<VelkoEngine::AsyncOperation*>(watch.Get(i)); kept != nullptr && kept->m_Ptr != nullptr)
            kept->InternalDestroy();
    }
    for (TestOperation* operation : operations)
    {
        EXPECT_EQ(operation->GetRefCount(), 1);
        operation->Release();
    }
}

TEST_F(ScriptAsyncOperationAPITest, TheCollectorsCleanUpOfADestroyedWrapperRaisesNothing)
{
    TestOperation* operation = new TestOperation();
    VelkoEngine::AsyncOperation* script = ScriptOperationFor(operation);
    script->InternalDestroy();
    // Where the script's own finaliser raises "GetRef", the collector's drops
    // nothing and raises nothing.
    EXPECT_EQ(RaisedBy([&] { EXPECT_TRUE(RunCollectorFinalizerNow(script)); }), "");
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
}

TEST_F(ScriptAsyncOperationAPITest, AnOperationAScriptBuiltHasNoEngineSide)
{
    VelkoEngine::AsyncOperation* built = Trellis::New<VelkoEngine::AsyncOperation>();
    const std::function<void()> calls[] = {
        [&] { built->isDone(); },
        [&] { built->progress(); },
        [&] { built->priority(); },
        [&] { built->set_priority(1); },
        [&] { built->allowSceneActivation(); },
        [&] { built->set_allowSceneActivation(true); },
        [&] { built->InternalDestroy(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(RaisedBy(call), "System.NullReferenceException: GetRef");

    // Yielded, it is any object: the coroutine resumes the next frame.
    EXPECT_EQ(CreateScriptAsyncOperation(nullptr, Trellis::ClassOf<VelkoEngine::AsyncOperation>()), nullptr);
}

TEST_F(ScriptAsyncOperationAPITest, ResourceRequestLoadsItsPathAtEveryRead)
{
    VelkoEngine::ResourceRequest* request = Trellis::New<VelkoEngine::ResourceRequest>();
    request->m_Path = ScriptingStringNew("missing");
    request->m_Type = Trellis::GetSystemType(Trellis::ClassOf<ScriptingObjectWrapper>());
    EXPECT_EQ(request->asset(), nullptr);
    request->m_Type = nullptr;
    EXPECT_EQ(RaisedBy([&] { request->asset(); }), "System.NullReferenceException: (null)");
}

TEST_F(ScriptAsyncOperationAPITest, AssetBundleCreateRequestReadsItsOperation)
{
    VelkoEngine::AssetBundleCreateRequest* empty = Trellis::New<VelkoEngine::AssetBundleCreateRequest>();
    EXPECT_EQ(empty->assetBundle(), nullptr);
    empty->DisableCompatibilityChecks();

    AssetBundleCreateRequestOperation* operation = new AssetBundleCreateRequestOperation();
    operation->Retain();
    auto* request = static_cast<VelkoEngine::AssetBundleCreateRequest*>(
        CreateScriptAsyncOperation(operation, Trellis::ClassOf<VelkoEngine::AssetBundleCreateRequest>()));
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    request->DisableCompatibilityChecks();
    EXPECT_FALSE(operation->m_CompatibilityChecks);

    // Any engine object stands for the bundle here.
    Object* bundle = Object::Produce(ClassID::TextAsset);
    operation->m_AssetBundle = PPtr<Object>(bundle);
    EXPECT_TRUE(request->isDone());
    ScriptingObjectWrapper* wrapper = request->assetBundle();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_CachedPtr, bundle);
    DeleteObjectUnderLock(bundle);
    EXPECT_EQ(request->assetBundle(), nullptr);
    request->InternalDestroy();
    operation->Release();
}

// ---- The internal-call table ---------------------------------------------------

// Every internal call these classes resolve, as the script side spells it.
// Those with a native function in a header name it.
const struct
{
    const char* signature;
    const void* function;
} kSignatures[] = {
    {"VelkoEngine.AsyncOperation::InternalDestroy()", nullptr},
    {"VelkoEngine.AsyncOperation::get_isDone()", nullptr},
    {"VelkoEngine.AsyncOperation::get_progress()", nullptr},
    {"VelkoEngine.AsyncOperation::get_priority()", nullptr},
    {"VelkoEngine.AsyncOperation::set_priority(System.Int32)", nullptr},
    {"VelkoEngine.AsyncOperation::get_allowSceneActivation()", nullptr},
    {"VelkoEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)", nullptr},
    {"VelkoEngine.Resources::Load(System.String,System.Type)", nullptr},
    {"VelkoEngine.Resources::FindObjectsOfTypeAll(System.Type)", nullptr},
    {"VelkoEngine.Resources::UnloadAsset(VelkoEngine.Object)", nullptr},
    {"VelkoEngine.Resources::UnloadUnusedAssets()", nullptr},
    {"VelkoEngine.TextAsset::get_text()", nullptr},
    {"VelkoEngine.TextAsset::get_bytes()", nullptr},
    {"VelkoEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)", nullptr},
    {"VelkoEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)", nullptr},
    {"VelkoEngine.AssetBundleCreateRequest::get_assetBundle()", nullptr},
    {"VelkoEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()", nullptr},
};

// Every row of both areas' tables, by its full name.
std::vector<std::pair<std::string, const void*>> AllRows()
{
    std::vector<std::pair<std::string, const void*>> all;
    for (auto get : {&GetAsyncOperationInternalCallTables, &GetResourcesInternalCallTables})
    {
        int count = 0;
        const InternalCallTable* tables = get(count);
        for (int t = 0; t < count; ++t)
            for (int i = 0; i < tables[t].count; ++i)
                all.emplace_back(InternalCallName(tables[t], tables[t].entries[i]), tables[t].entries[i].function);
    }
    return all;
}

TEST(ScriptAsyncResourceInternalCalls, EverySignatureAndItsBareNameResolve)
{
    const std::vector<std::pair<std::string, const void*>> rows = AllRows();
    EXPECT_EQ(rows.size(), sizeof(kSignatures) / sizeof(kSignatures[0]));
    for (const auto& expected : kSignatures)
    {
        const void* function = Trellis::LookupInternalCall(expected.signature);
        ASSERT_NE(function, nullptr) << expected.signature;
        const std::string bare(expected.signature, std::strchr(expected.signature, '('));
        EXPECT_EQ(Trellis::LookupInternalCall(bare.c_str()), function) << bare;
        if (expected.function != nullptr)
        {
            EXPECT_EQ(function, expected.function) << expected.signature;
        }
        bool listed = false;
        for (const auto& row : rows)
            listed = listed || (row.first == bare && row.second == function);
        EXPECT_TRUE(listed) << expected.signature;
    }
}

// ---- Each entry point with null objects ------------------------------------------

template <class F> F CallOf(const char* signature)
{
    return reinterpret_cast<F>(const_cast<void*>(Trellis::LookupInternalCall(signature)));
}

typedef void (*SelfCall)(ScriptingObjectPtr);
typedef ScriptingObjectPtr (*LoadCall)(ICallString, ScriptingSystemTypeObjectPtr);
typedef ScriptingObjectPtr (*BundleLoadCall)(ScriptingObjectPtr, ICallString, ScriptingSystemTypeObjectPtr);
typedef ScriptingArrayPtr (*BundleLoadAllCall)(ScriptingObjectPtr, ICallString, ScriptingSystemTypeObjectPtr);
const char* const kLoad = "VelkoEngine.Resources::Load";
const std::string kOperation = "VelkoEngine.AsyncOperation::";
const std::string kCreateRequest = "VelkoEngine.AssetBundleCreateRequest::";

TEST_F(ScriptAsyncOperationAPITest, EveryEntryPointWithNullObjects)
{
    ScriptingSystemTypeObjectPtr objectType = Trellis::GetSystemType(Trellis::ClassOf<ScriptingObjectWrapper>());
    ICallString name{ScriptingStringNew("name")};
    const char* const kNullObject = "System.NullReferenceException";
    const char* const kGetRef = "System.NullReferenceException: GetRef";
    const struct
    {
        const char* entry;
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"AsyncOperation::InternalDestroy", [] { CallOf<SelfCall>((kOperation + "InternalDestroy").c_str())(nullptr); }, kGetRef},
        {"AsyncOperation::get_isDone", [] { CallOf<bool (*)(ScriptingObjectPtr)>((kOperation + "get_isDone").c_str())(nullptr); }, kGetRef},
        {"AsyncOperation::get_progress", [] { CallOf<float (*)(ScriptingObjectPtr)>((kOperation + "get_progress").c_str())(nullptr); },
         kGetRef},
        {"AsyncOperation::get_priority", [] { CallOf<int32_t (*)(ScriptingObjectPtr)>((kOperation + "get_priority").c_str())(nullptr); },
         kGetRef},
        {"AsyncOperation::set_priority",
         [] { CallOf<void (*)(ScriptingObjectPtr, int32_t)>((kOperation + "set_priority").c_str())(nullptr, 1); }, kGetRef},
        {"AsyncOperation::get_allowSceneActivation",
         [] { CallOf<bool (*)(ScriptingObjectPtr)>((kOperation + "get_allowSceneActivation").c_str())(nullptr); }, kGetRef},
        {"AsyncOperation::set_allowSceneActivation",
         [] { CallOf<void (*)(ScriptingObjectPtr, bool)>((kOperation + "set_allowSceneActivation").c_str())(nullptr, true); }, kGetRef},
        {"Coroutine::ReleaseCoroutine", [] { CallOf<SelfCall>("VelkoEngine.Coroutine::ReleaseCoroutine()")(nullptr); }, ""},
        {"Resources::Load (null type)", [&] { CallOf<LoadCall>(kLoad)(name, nullptr); }, "System.NullReferenceException: (null)"},
        {"Resources::Load (null path)", [&] { EXPECT_EQ(CallOf<LoadCall>(kLoad)(ICallString{nullptr}, objectType), nullptr); }, ""},
        {"Resources::FindObjectsOfTypeAll",
         []
         {
             EXPECT_EQ(CallOf<ScriptingArrayPtr (*)(ScriptingSystemTypeObjectPtr)>("VelkoEngine.Resources::FindObjectsOfTypeAll")(nullptr),
                       nullptr);
         },
         ""},
        {"Resources::UnloadAsset", [] { CallOf<SelfCall>("VelkoEngine.Resources::UnloadAsset")(nullptr); }, ""},
        {"TextAsset::get_text", [] { CallOf<ScriptingStringPtr (*)(ScriptingObjectPtr)>("VelkoEngine.TextAsset::get_text")(nullptr); },
         kNullObject},
        {"TextAsset::get_bytes", [] { CallOf<ScriptingArrayPtr (*)(ScriptingObjectPtr)>("VelkoEngine.TextAsset::get_bytes")(nullptr); },
         kNullObject},
        {"AssetBundle::LoadAsset_Internal",
         [&] { CallOf<BundleLoadCall>("VelkoEngine.AssetBundle::LoadAsset_Internal")(nullptr, name, objectType); }, kNullObject},
        {"AssetBundle::LoadAssetWithSubAssets_Internal",
         [&] { CallOf<BundleLoadAllCall>("VelkoEngine.AssetBundle::LoadAssetWithSubAssets_Internal")(nullptr, name, objectType); },
         kNullObject},
        {"AssetBundleCreateRequest::get_assetBundle",
         []
         { EXPECT_EQ(CallOf<ScriptingObjectPtr (*)(ScriptingObjectPtr)>((kCreateRequest + "get_assetBundle").c_str())(nullptr), nullptr); },
         ""},
        {"AssetBundleCreateRequest::DisableCompatibilityChecks",
         [] { CallOf<SelfCall>((kCreateRequest + "DisableCompatibilityChecks").c_str())(nullptr); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy(c.call), c.raised) << c.entry;
    // Only the search over all objects reports its refusal.
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"FindAllObjectsOfType: Invalid Type"});
}
} // namespace

} // namespace AsyncOperationAPITestsFile
