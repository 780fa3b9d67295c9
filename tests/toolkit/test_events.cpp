// Events: registration and subscription, firing order and handled counts, bubbling through
// parents to the host's event map, sender references, and the notify centre.
#include <gtest/gtest.h>
#include <thread>
#include "souistd.h"
#include "test_support.h"

using namespace SOUI;

namespace {

// The inherited constructors take the sender, which may be null when an event set is fired
// directly. x is a payload that lets a test tell one firing from another.
class EventProbe : public TplEventArgs<EventProbe> {
    SEVT_CLASS_INFO(10000051, L"on_EventProbe")
public:
    using TplEventArgs::TplEventArgs;
    int x = 0;
};

class EventOther : public TplEventArgs<EventOther> {
    SEVT_CLASS_INFO(10000058, L"on_EventOther")
public:
    using TplEventArgs::TplEventArgs;
};

// Writes down each call in order, so that one comparison checks both who ran and in what sequence.
// `answer` is what OnA returns, and a true return is what raises the event's handled count.
struct Listener {
    std::vector<std::string> calls;
    bool answer = true;
    SEventSet* set = nullptr;
    bool OnA(SEvtArgs* e)
    {
        // The cast is unchecked: OnA may be subscribed only to EventProbe's id.
        calls.push_back("A" + std::to_string(static_cast<EventProbe*>(e)->x));
        return answer;
    }
    bool OnB(SEvtArgs*)
    {
        calls.push_back("B");
        return false;
    }
    bool OnRemovesB(SEvtArgs*)
    {
        calls.push_back("R");
        // `set` must be assigned before the event is fired, since it starts as null.
        set->UnsubscribeEvent(EventProbe::EventID, &Listener::OnB, this);
        return false;
    }
};

// A parent that can stop events on their way up.
class StopperWindow : public SWindow {
    SOUI_CLASS_NAME(StopperWindow, SWindow, L"stopper")
public:
    bool stop = false;
    int seen = 0;
    void OnRelayEvent(SEvtArgs& evt) override
    {
        // Counted before the decision to stop, so a stopped event is included in `seen`.
        ++seen;
        if (stop) evt.bubbleUp = false;
    }
};

// The end of the bubbling path. Its handlers share one log, which therefore shows the order in
// which events arrived as well as which map entry each one matched.
class MapHost : public SHostWnd {
public:
    std::vector<std::string> log;
    void OnOk() { log.push_back("cmd ok"); }
    void OnTool(int id) { log.push_back("tool " + std::to_string(id)); }
    void OnProbe(EventProbe* e)
    {
        log.push_back("probe " + std::to_string(e->x) + " from " + std::to_string(e->IdFrom()));
    }
    void OnOther(EventOther*) { log.push_back("other"); }
    // Entries match by the sender's name or id. The button with id 33 falls in the range 30 to 38
    // and logs "tool 33", while btn_ok has id 44 and is found by name alone.
    EVENT_MAP_BEGIN()
    EVENT_NAME_COMMAND(L"btn_ok", OnOk)
    EVENT_ID_COMMAND_RANGE(30, 38, OnTool)
    EVENT_NAME_HANDLER(L"snapshot", EventProbe, OnProbe)
    EVENT_ID_HANDLER(77, EventOther, OnOther)
    EVENT_MAP_END()
};

}  // namespace

TEST(EventSet, OnlyRegisteredEventsCanBeSubscribed)
{
    SEventSet set;
    Listener l;
    // Refused because the event has not been added to the set yet.
    EXPECT_FALSE(set.SubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));
    set.AddEvent(EventProbe::EventID);
    EXPECT_TRUE(set.SubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));
    EXPECT_FALSE(set.SubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));  // once only
    // A subscription is the pair of method and object, so a second method of the same listener is
    // not a duplicate.
    EXPECT_TRUE(set.SubscribeEvent(EventProbe::EventID, &Listener::OnB, &l));
    EventProbe e(nullptr);
    e.x = 3;
    set.FireEvent(e);
    EXPECT_EQ((std::vector<std::string>{"A3", "B"}), l.calls);
    EXPECT_EQ(1, e.handled);  // only A answered true
    EXPECT_TRUE(set.UnsubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));
    EXPECT_FALSE(set.UnsubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));
    EventOther other(nullptr);
    set.FireEvent(other);  // not registered: nobody runs
    EXPECT_EQ(2u, l.calls.size());
}

TEST(EventSet, HandlersMayUnsubscribeOthersWhileFiring)
{
    SEventSet set;
    Listener l;
    l.set = &set;
    set.AddEvent(EventProbe::EventID);
    // The order of these two subscriptions is the point of the test. OnRemovesB runs first and
    // takes OnB out in the middle of the firing, and OnB must then be skipped in that same round,
    // leaving one subscriber.
    set.SubscribeEvent(EventProbe::EventID, &Listener::OnRemovesB, &l);
    set.SubscribeEvent(EventProbe::EventID, &Listener::OnB, &l);
    EventProbe e(nullptr);
    set.FireEvent(e);
    EXPECT_EQ((std::vector<std::string>{"R"}), l.calls);
    EXPECT_EQ(1u, set.SubscriberCount(EventProbe::EventID));
}

TEST(EventArgs, IdentityAndSender)
{
    SAutoRefPtr<SWindow> w;
    w.Attach(new SWindow());
    w->SetName(L"snapshot");
    w->SetID(9);
    // AddRef returns the new count, so one less is the count before the call. The Release that
    // follows undoes the probe.
    long before = w->AddRef() - 1;
    w->Release();
    {
        EventProbe e(w);
        EXPECT_EQ(before + 1, w->AddRef() - 1);  // the event holds the sender
        w->Release();
        EXPECT_EQ(10000051, e.GetID());
        EXPECT_STREQ(L"on_EventProbe", e.GetName());
        EXPECT_STREQ(L"snapshot", e.NameFrom());
        EXPECT_EQ(9, e.IdFrom());
        EXPECT_TRUE(e.bubbleUp);
        EXPECT_EQ(0, e.handled);
        EXPECT_TRUE(e.IsClass(L"on_EventProbe"));
        EXPECT_TRUE(e.IsClass(L"event"));
        EXPECT_TRUE(e.IsClass(L"IEvtArgs"));
        EXPECT_FALSE(e.IsClass(L"on_EventOther"));
    }
    // The inner block has ended and destroyed the event, so its reference must be gone.
    EXPECT_EQ(before, w->AddRef() - 1);  // released with the event
    // Balances the AddRef in the check above; the smart pointer still holds its own reference.
    w->Release();
}

TEST(EventBubbling, ThroughParentsToTheHostEventMap)
{
    // The tag must be registered before the layout is built, or stopper would be skipped as
    // unknown together with its children.
    SApplication::getSingleton().RegisterWindowClass<StopperWindow>();
    MapHost host;
    host.SetLayoutXml(
        L"<SOUI width='200' height='100'><root>"
        L"<stopper name='bar'><button name='btn_ok' id='44'/><button name='tool' id='33'/>"
        L"<window name='snapshot' id='3'/><window name='w77' id='77'/></stopper>"
        L"</root></SOUI>");
    ASSERT_NE(nullptr, host.Create(nullptr, WS_POPUP));
    auto* bar = host.FindChildByName2<StopperWindow>(L"bar");
    ASSERT_NE(nullptr, bar);

    SWindow* ok = bar->FindChildByName(L"btn_ok");
    EXPECT_TRUE(ok->FireCommand());
    bar->FindChildByName(L"tool")->FireCommand();
    SWindow* snap = bar->FindChildByName(L"snapshot");
    // Only subscribing needs the event to be registered. EventOther is never added to w77's set
    // and still reaches the host's map below.
    snap->GetEventSet()->AddEvent(EventProbe::EventID);
    Listener l;
    snap->SubscribeEvent(EventProbe::EventID, &Listener::OnA, &l);
    EventProbe p(snap);
    p.x = 5;
    snap->FireEvent(p);
    EventOther o(bar->FindChildByName(L"w77"));
    bar->FindChildByName(L"w77")->FireEvent(o);
    // Subscribers first, then the parent, then the host's map (matched by name or id).
    EXPECT_EQ((std::vector<std::string>{"A5"}), l.calls);
    EXPECT_EQ((std::vector<std::string>{"cmd ok", "tool 33", "probe 5 from 3", "other"}), host.log);
    // One for each of the two commands, the probe and the other event.
    EXPECT_EQ(4, bar->seen);
    // One for the subscriber, which answered true, and one for the host's map entry.
    EXPECT_EQ(2, p.handled);

    bar->stop = true;
    // The click is still fired and the parent still sees it, but clearing bubbleUp keeps it from
    // the host, whose log stays at four entries.
    ok->FireCommand();
    EXPECT_EQ(4u, host.log.size());  // stopped at the parent
    host.DestroyWindow();
}

TEST(NotifyCenter, SyncAndQueuedFiring)
{
    SNotifyCenter* nc = SNotifyCenter::getSingletonPtr();
    ASSERT_NE(nullptr, nc);
    Listener l;
    EXPECT_FALSE(nc->SubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));
    nc->AddEvent(EventProbe::EventID);
    ASSERT_TRUE(nc->SubscribeEvent(EventProbe::EventID, &Listener::OnA, &l));
    EventProbe sync(nullptr);
    sync.x = 1;
    nc->FireEventSync(&sync);
    EXPECT_EQ((std::vector<std::string>{"A1"}), l.calls);

    DWORD uiThread = GetCurrentThreadId();
    std::thread worker([nc] {
        // Made on the heap because it has to outlive the worker: delivery comes only after the
        // thread has ended. The test does not touch it again once it is handed over.
        auto* e = new EventProbe(nullptr);
        e->x = 2;
        nc->FireEventAsync(e);
    });
    // Joining first means the event is surely queued before the next check, so a count still at 1
    // proves that queueing alone delivers nothing.
    worker.join();
    EXPECT_EQ(1u, l.calls.size());  // not delivered on the worker, nor at once
    // Delivery needs this thread's messages to be pumped; without that the second call would never
    // arrive.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return l.calls.size() == 2; }));
    EXPECT_EQ("A2", l.calls.back());
    EXPECT_EQ(uiThread, GetCurrentThreadId());
    // The centre outlives this test while the listener is a local, so a subscription left behind
    // would point at a dead object. Removing the event as well lets the first check, which expects
    // it to be unregistered, hold when the test is repeated in the same process.
    nc->UnsubscribeEvent(EventProbe::EventID, &Listener::OnA, &l);
    nc->RemoveEvent(EventProbe::EventID);
}
