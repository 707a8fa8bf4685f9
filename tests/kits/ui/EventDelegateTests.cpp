#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    // A name the component lacks runs nothing and says so.
    list[0]->set_methodName("OnNothing");
    EXPECT_FALSE(list[0]->Execute());
    EXPECT_FALSE(log.empty());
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

TEST_F(EventDelegateScene, ListRunsWhatItHeldAtTheStart)
{
    EventDelegate::List list;
    std::vector<std::string> ran;
    // A callback that adds itself again does not make the run endless; the
    // entry it added runs next time.
    std::function<void()> again = [&] {
        ran.push_back("again");
        EventDelegate::Add(&list, again);
    };
    EventDelegate::Add(&list, again);
    EventDelegate::Execute(&list);
    EXPECT_EQ(ran, std::vector<std::string>({"again"}));
    EXPECT_EQ(list.size(), 2u);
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
} // namespace EventDelegateTestsFile
