#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/ui/EventDelegate.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace EventDelegateTestsFile
{
using namespace UIKitTestSupport;

// A component with methods entries can name.
class Counter : public UIBehaviour
{
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
    void OnReset() { clicks = 0; }
    // Not registered: entries cannot name it.
    void Twice() { clicks += 2; }
};

// Has its parent's methods.
class LoudCounter : public Counter
{
};

struct EventDelegateScene : UIScene
{
    void SetUp() override
    {
        UIScene::SetUp();
        EventDelegate::RegisterMethod<Counter>("OnClick", &Counter::OnClick);
        EventDelegate::RegisterMethod<Counter>("OnReset", &Counter::OnReset);
    }
};

TEST_F(EventDelegateScene, NamedEntriesBindByNameAndCompareByTargetAndName)
{
    GameObject& go = Make("button");
    Counter* counter = UIBehaviour::Add<Counter>(go);
    EventDelegate::List list;
    EventDelegate::Add(&list, EventDelegate(counter, "OnClick"));
    EventDelegate::Add(&list, EventDelegate(counter, "OnClick"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(EventDelegate::IsValid(&list));
    EventDelegate::Execute(&list);
    EventDelegate::Execute(&list);
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_NE(list[0]->ToString().find("Counter.OnClick"), std::string::npos);
    // A new name binds again at the next run.
    list[0]->set_methodName("OnReset");
    EventDelegate::Execute(&list);
    EXPECT_EQ(counter->clicks, 0);
    // A name the component lacks fails at binding, raised to the caller of
    // the run: the entries after it do not run.
    list[0]->set_methodName("OnNothing");
    EventDelegate::Add(&list, EventDelegate(counter, "OnClick"));
    std::string raised;
    try
    {
        EventDelegate::Execute(&list);
    }
    catch (const Trellis::ScriptException& e)
    {
        raised = e.GetException()->m_Class->GetFullName();
    }
    EXPECT_EQ(raised, "System.ArgumentException");
    EXPECT_EQ(counter->clicks, 0);
    list.pop_back();
    // Set keeps the given entry, Add a copy.
    auto entry = std::make_shared<EventDelegate>(counter, "OnClick");
    EventDelegate::Set(&list, entry);
    EXPECT_EQ(list[0], entry);
    EventDelegate::List other;
    EventDelegate::Add(&other, *entry);
    EXPECT_NE(other[0], entry);
    EXPECT_TRUE(EventDelegate::Remove(&other, *entry));
    EXPECT_TRUE(other.empty());
    // A destroyed target is no target.
    UIBehaviour::Destroy(counter);
    EXPECT_FALSE(EventDelegate::IsValid(&list));
    EXPECT_FALSE(entry->isEnabled());
}

TEST_F(EventDelegateScene, ListRunsEntriesAddedDuringTheRun)
{
    EventDelegate::List list;
    std::vector<std::string> ran;
    // An entry a callback adds runs in the same pass; a callback that adds
    // itself again finds itself there and adds nothing.
    EventDelegate::Callback again;
    again = [&] {
        ran.push_back("again");
        EventDelegate::Add(&list, again);
        EventDelegate::Add(&list, [&] { ran.push_back("added"); }, true);
    };
    EventDelegate::Add(&list, again);
    EventDelegate::Execute(&list);
    EXPECT_EQ(ran, std::vector<std::string>({"again", "added"}));
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    ran.clear();

    // One-shot entries go after their run; one that removes itself is not
    // removed twice, and the entry after it still runs.
    EventDelegate::Add(&list, [&] { ran.push_back("once"); }, true);
    auto self = std::make_shared<EventDelegate>();
    EventDelegate* selfEntry = self.get();
    self->Set([&] {
        ran.push_back("self");
        list.erase(std::find_if(list.begin(), list.end(), [&](const EventDelegate::Ptr& p) { return p.get() == selfEntry; }));
    });
    self->oneShot = true;
    list.push_back(self);
    EventDelegate::Add(&list, [&] { ran.push_back("last"); });
    EventDelegate::Execute(&list);
    EXPECT_EQ(ran, std::vector<std::string>({"once", "self", "last"}));
    ASSERT_EQ(list.size(), 1u);
    ran.clear();
    // A callback removing the entry before it: the one after it still runs.
    list.clear();
    EventDelegate::Add(&list, [&] { ran.push_back("first"); });
    EventDelegate::Add(&list, [&] {
        ran.push_back("second");
        list.erase(list.begin());
    });
    EventDelegate::Add(&list, [&] { ran.push_back("third"); });
    EventDelegate::Execute(&list);
    EXPECT_EQ(ran, std::vector<std::string>({"first", "second", "third"}));
    // Null lists: a warning when adding, nothing otherwise.
    EventDelegate::Add(nullptr, [] {});
    EXPECT_FALSE(EventDelegate::IsValid(nullptr));
    EventDelegate::Execute(nullptr);
    // An empty callback adds nothing to a list that holds an invalid entry.
    EventDelegate::List withEmpty{std::make_shared<EventDelegate>()};
    EventDelegate::Add(&withEmpty, EventDelegate::Callback());
    EXPECT_EQ(withEmpty.size(), 1u);
}
TEST_F(EventDelegateScene, CallbacksChainCompareAndKnowTheirMethod)
{
    GameObject& go = Make("button");
    Counter* counter = UIBehaviour::Add<Counter>(go);
    LoudCounter* loud = UIBehaviour::Add<LoudCounter>(go);
    // A component's method is named as it was registered, on that target.
    const EventDelegate::Callback click(counter, &Counter::OnClick);
    EXPECT_EQ(EventDelegate::GetMethodName(click), "OnClick");
    EXPECT_EQ(click.component(), counter);
    EXPECT_TRUE(EventDelegate::IsValid(click));
    EXPECT_FALSE(EventDelegate::IsValid(EventDelegate::Callback()));
    EXPECT_EQ(click, EventDelegate::Callback(counter, &Counter::OnClick));
    EXPECT_EQ(click, EventDelegate::Callback::Create(counter, "OnClick"));
    EXPECT_NE(click, EventDelegate::Callback(counter, &Counter::OnReset));
    EXPECT_NE(click, EventDelegate::Callback(static_cast<Counter*>(loud), &Counter::OnClick));
    // A subclass binds its parent's registered method by name.
    EXPECT_TRUE(EventDelegate(loud, "OnClick").Execute());
    EXPECT_EQ(loud->clicks, 1);
    // Code's own callable: copies are equal, two callables are not.
    std::vector<std::string> ran;
    const EventDelegate::Callback a = [&] { ran.push_back("a"); };
    const EventDelegate::Callback b = [&] { ran.push_back("b"); };
    EXPECT_EQ(a, EventDelegate::Callback(a));
    EXPECT_NE(a, b);
    EXPECT_NE(EventDelegate::GetMethodName(a), "");
    EXPECT_EQ(a.component(), nullptr);

    // Chained: called in the order combined; equal by the whole chain;
    // taking one off leaves the rest.
    EventDelegate::Callback chain = a;
    chain += b;
    chain += click;
    chain();
    EXPECT_EQ(ran, std::vector<std::string>({"a", "b"}));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(chain.count(), 3u);
    EXPECT_EQ(EventDelegate::GetMethodName(chain), "OnClick");
    EXPECT_EQ(chain, a + b + click);
    EXPECT_NE(chain, b + a + click);
    chain -= b;
    ran.clear();
    chain();
    EXPECT_EQ(ran, std::vector<std::string>({"a"}));
    chain -= b;
    EXPECT_EQ(chain.count(), 2u);

    // An entry made from a component's method is a named entry; from any
    // other callback a wrapped one.
    EventDelegate named(click);
    EXPECT_EQ(named.target(), counter);
    EXPECT_EQ(named.methodName(), "OnClick");
    EXPECT_EQ(named.ToString(), "Counter.OnClick");
    EXPECT_TRUE(named.Equals(click));
    EXPECT_FALSE(named.Equals(a));
    EventDelegate raw(a);
    EXPECT_EQ(raw.target(), nullptr);
    EXPECT_EQ(raw.ToString(), "[delegate]");
    EXPECT_TRUE(raw.Equals(a));
    EXPECT_FALSE(raw.Equals(b));
    EXPECT_FALSE(raw.Equals(nullptr));
    EXPECT_TRUE(EventDelegate().Equals(nullptr));
    EXPECT_EQ(named.GetHashCode(), raw.GetHashCode());

    // A method entries cannot bind by name, or a chain, stays wrapped and
    // runs as it is.
    counter->clicks = 0;
    EventDelegate unnamed(EventDelegate::Callback(counter, &Counter::Twice));
    EXPECT_EQ(unnamed.target(), nullptr);
    EXPECT_TRUE(unnamed.Execute());
    EXPECT_EQ(counter->clicks, 2);
    EventDelegate chained(click + EventDelegate::Callback(counter, &Counter::OnClick));
    EXPECT_EQ(chained.target(), nullptr);
    EXPECT_TRUE(chained.Execute());
    EXPECT_EQ(counter->clicks, 4);

    // Lists add once and remove by callback.
    EventDelegate::List list;
    EventDelegate::Add(&list, click);
    EventDelegate::Add(&list, EventDelegate(counter, "OnClick"));
    EventDelegate::Add(&list, a);
    EventDelegate::Add(&list, a);
    EventDelegate::Add(&list, b);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(EventDelegate::Remove(&list, EventDelegate::Callback(counter, &Counter::OnReset)));
    EXPECT_TRUE(EventDelegate::Remove(&list, EventDelegate::Callback(counter, &Counter::OnClick)));
    EXPECT_TRUE(EventDelegate::Remove(&list, b));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->Equals(a));
    EXPECT_FALSE(EventDelegate::Remove(nullptr, a));
    // Two wrapped entries are told apart by what they call.
    EXPECT_FALSE(EventDelegate(a).Equals(EventDelegate(b)));
    EXPECT_TRUE(EventDelegate(a).Equals(EventDelegate(a)));
}
} // namespace EventDelegateTestsFile
