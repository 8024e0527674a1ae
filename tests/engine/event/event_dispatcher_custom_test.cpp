/*
 * Sends custom events and key events through the dispatcher and checks which listeners hear them,
 * in what order and with what data. Callbacks append to the fixture's log, and each test compares
 * that log with the expected calls. Custom events go by name and registration order, whereas key
 * events follow priorities. Two tests change the listeners while a dispatch is running, including
 * a case where releasing one listener destroys a node that has another. The last test checks that
 * key codes and their names convert both ways.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/event/event_custom.hpp"
#include "engine/event/event_keyboard.hpp"
#include "engine/event/event_listener_custom.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "event_test_support.hpp"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using CustomEvents = EventFixture;

// Sent by address, so the receiver gets the sender's own instance back and not a copy.
struct Payload {
    int value = 0;
};

// What one listener saw of one event's user data.
struct SeenData {
    EventCustom::DataKind kind = EventCustom::DataKind::None;
    int integer = 0;
    std::string text;
    void* object = nullptr;
    // Good only for comparing once the dispatch is over, since it may point into an event that no
    // longer exists.
    void* raw = nullptr;
};

// Calls just the typed getter that fits the kind; the other fields keep their defaults. The text
// is copied, so it outlives the event.
SeenData readData(EventCustom* e)
{
    SeenData seen;
    seen.kind = e->getDataKind();
    seen.raw = e->getUserData();
    switch (seen.kind) {
        case EventCustom::DataKind::Integer:
            seen.integer = e->getIntData();
            break;
        case EventCustom::DataKind::Text:
            seen.text = e->getTextData();
            break;
        case EventCustom::DataKind::Object:
            seen.object = e->getObjectData();
            break;
        case EventCustom::DataKind::None:
            break;
    }
    return seen;
}

TEST_F(CustomEvents, CarryNoneAnIntegerATextOrAnObject)
{
    // Has to outlive the dispatches below, because the event carries its address.
    Payload payload{42};
    std::vector<SeenData> seen;
    // The callback refers to locals of this test, which works because every dispatch happens
    // before the test returns.
    dispatcher().addCustomEventListener("data", [&](EventCustom* e) {
        EXPECT_EQ(e->getEventName(), "data");
        EXPECT_EQ(e->getType(), Event::Type::Custom);
        seen.push_back(readData(e));
        // The untyped form points at the value itself.
        switch (e->getDataKind()) {
            case EventCustom::DataKind::Integer:
                EXPECT_EQ(*static_cast<int*>(e->getUserData()), e->getIntData());
                break;
            case EventCustom::DataKind::Text:
                EXPECT_EQ(*static_cast<std::string*>(e->getUserData()), e->getTextData());
                break;
            case EventCustom::DataKind::Object:
                EXPECT_EQ(e->getObjectDataAs<Payload>()->value, 42);
                break;
            case EventCustom::DataKind::None:
                EXPECT_FALSE(e->hasUserData());
                break;
        }
    });

    dispatcher().dispatchCustomEvent("data");
    dispatcher().dispatchCustomEvent("data", 0);  // an integer zero, not a null object
    dispatcher().dispatchCustomEvent("data", -7);
    // A string literal has to arrive as text; its pointer must not be taken for an object.
    dispatcher().dispatchCustomEvent("data", "テキスト");
    dispatcher().dispatchCustomEvent("data", std::string("text"));
    dispatcher().dispatchCustomEvent("data", &payload);
    // An event built by the caller goes through dispatchEvent and must reach the same listener as
    // those built by dispatchCustomEvent.
    EventCustom manual("data", EventUserData{std::string("by hand")});
    dispatcher().dispatchEvent(&manual);

    using K = EventCustom::DataKind;
    // Stops here on a wrong count, since the lines below index up to seen[6].
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].kind, K::None);
    EXPECT_EQ(seen[0].raw, nullptr);
    EXPECT_EQ(seen[1].kind, K::Integer);
    EXPECT_EQ(seen[1].integer, 0);
    EXPECT_NE(seen[1].raw, nullptr);
    EXPECT_EQ(seen[2].integer, -7);
    EXPECT_EQ(seen[3].kind, K::Text);
    EXPECT_EQ(seen[3].text, "テキスト");
    EXPECT_EQ(seen[4].text, "text");
    EXPECT_EQ(seen[5].kind, K::Object);
    EXPECT_EQ(seen[5].object, &payload);
    EXPECT_EQ(seen[5].raw, &payload);
    EXPECT_EQ(seen[6].text, "by hand");
}

TEST_F(CustomEvents, GoToTheirNameInOrderOfRegistration)
{
    Node* node = addBox({0, 0, 10, 10});
    dispatcher().addCustomEventListener("go", [this](EventCustom*) { m_log.push_back("first"); });
    dispatcher().addCustomEventListener("other",
                                        [this](EventCustom*) { m_log.push_back("other"); });
    // A listener tied to a node sees that node as the current target while it is called.
    auto onNode = EventListenerCustom::create("go", [this](EventCustom* e) {
        m_log.push_back(e->getCurrentTarget() != nullptr ? "node" : "no node");
    });
    dispatcher().addEventListenerWithSceneGraphPriority(onNode, node);
    auto fixed =
        EventListenerCustom::create("go", [this](EventCustom*) { m_log.push_back("fixed"); });
    // For custom events the priority does not decide the order: -10 is still called third, where
    // it was registered.
    dispatcher().addEventListenerWithFixedPriority(fixed, -10);
    dispatcher().addCustomEventListener("go", [this](EventCustom*) { m_log.push_back("last"); });

    // No draw() is needed first, as draw order plays no part here.
    dispatcher().dispatchCustomEvent("go");

    EXPECT_THAT(m_log, ElementsAre("first", "node", "fixed", "last"));
}

TEST_F(CustomEvents, SkipListenersOfPausedOrDetachedNodes)
{
    // The references keep the nodes alive; without one, the detached node could be destroyed when
    // its parent lets go.
    RefPtr<Node> paused(addBox({0, 0, 10, 10}));
    RefPtr<Node> detached(addBox({0, 0, 10, 10}));
    for (Node* node : {paused.get(), detached.get()}) {
        auto l = EventListenerCustom::create("go", [this](EventCustom*) { m_log.push_back("x"); });
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    }
    paused->pause();
    // Passing false leaves out the cleanup, so the node keeps its listener and is skipped merely
    // for being out of the scene.
    detached->removeFromParentAndCleanup(false);
    paused->setVisible(false);  // visibility does not matter to custom events

    dispatcher().dispatchCustomEvent("go");
    EXPECT_THAT(m_log, IsEmpty());

    paused->resume();
    dispatcher().dispatchCustomEvent("go");
    // One entry and not two: the resumed node hears the event although it is invisible, while the
    // detached one stays silent.
    EXPECT_THAT(m_log, ElementsAre("x"));
}

// What a listener may touch while it is being called.
struct InsideCall {
    EventDispatcher& dispatcher;
    EventCustom* event;
    // The three listeners in the order they were registered; b is the one whose callback is
    // running.
    EventListener* a;
    EventListener* b;
    EventListener* c;
    CallLog& log;
};

TEST_F(CustomEvents, ChangesDuringADispatchAreSafe)
{
    const struct {
        const char* what;
        // Runs inside the second of three listeners "a", "b", "c" the first time it is called.
        std::function<void(InsideCall&)> insideB;
        // `first` is the log of the dispatch in which b acts, `second` that of the next one.
        // Comparing both separates the effect on a running dispatch from the lasting one: an added
        // listener is missing from the first and present in the second.
        std::vector<std::string> first;
        std::vector<std::string> second;
    } cases[] = {
        {"b removes itself",
         [](InsideCall& in) { in.dispatcher.removeEventListener(in.b); },
         {"a", "b", "c"},
         {"a", "c"}},
        {"b removes c",
         [](InsideCall& in) { in.dispatcher.removeEventListener(in.c); },
         {"a", "b"},
         {"a", "b"}},
        {"b removes a and c",
         [](InsideCall& in) {
             in.dispatcher.removeEventListener(in.a);
             in.dispatcher.removeEventListener(in.c);
         },
         {"a", "b"},
         {"b"}},
        {"b removes every listener of the name",
         [](InsideCall& in) { in.dispatcher.removeCustomEventListeners("go"); },
         {"a", "b"},
         {}},
        {"b removes everything",
         [](InsideCall& in) { in.dispatcher.removeAllEventListeners(); },
         {"a", "b"},
         {}},
        {"b adds a listener",
         [](InsideCall& in) {
             // The new listener outlives this call and with it `in`, so it captures a copy of the
             // log's address and not a reference to `in`.
             CallLog* log = &in.log;
             in.dispatcher.addCustomEventListener("go",
                                                  [log](EventCustom*) { log->push_back("new"); });
         },
         {"a", "b", "c"},
         {"a", "b", "c", "new"}},
        {"b stops the event",
         [](InsideCall& in) { in.event->stopPropagation(); },
         {"a", "b"},
         {"a", "b", "c"}},
        {"b dispatches another event that removes c",
         [](InsideCall& in) {
             // Copied out of `in` for the nested listener. Its dispatch starts and ends inside the
             // outer one, which must then notice that c is gone and stop after b.
             EventDispatcher* d = &in.dispatcher;
             EventListener* c = in.c;
             d->addCustomEventListener("nested",
                                       [d, c](EventCustom*) { d->removeEventListener(c); });
             d->dispatchCustomEvent("nested");
         },
         {"a", "b"},
         {"a", "b"}},
    };
    for (const auto& c : cases) {
        restart();
        EventListener* listeners[3] = {};
        // Limits the action to the first dispatch. Otherwise b would add another listener or stop
        // the event again, and the second log would show more than the lasting effect.
        bool acted = false;
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            // `name` and `i` are copied because they change or end with each turn of the loop. The
            // array is captured by reference, so b finds all three pointers filled in when it
            // runs.
            listeners[i] = dispatcher().addCustomEventListener("go", [&, name, i](EventCustom* e) {
                m_log.push_back(name);
                if (i == 1 && !acted) {
                    acted = true;
                    InsideCall in{dispatcher(), e, listeners[0], listeners[1], listeners[2], m_log};
                    c.insideB(in);
                }
            });
        }

        dispatcher().dispatchCustomEvent("go");
        EXPECT_THAT(m_log, ::testing::ElementsAreArray(c.first)) << c.what;
        m_log.clear();
        dispatcher().dispatchCustomEvent("go");
        EXPECT_THAT(m_log, ::testing::ElementsAreArray(c.second)) << c.what;
    }
}

TEST_F(CustomEvents, ReleasingAListenerThatAloneOwnsANodeIsSafe)
{
    // The node lives only in the first listener's callback; releasing that listener destroys the
    // node, whose destructor comes back to the dispatcher to remove the node's own listener.
    const struct {
        const char* what;
        bool removeFromInsideTheCallback;
    } cases[] = {{"removed in its own callback", true}, {"removed from outside", false}};
    for (const auto& c : cases) {
        restart();
        RefPtr<Node> node = Node::create();
        Node* raw = node.get();
        EventListener* self = nullptr;
        // Copying `node` into the callback gives the callback a reference of its own, which is
        // what keeps the node alive from here on.
        auto owner = EventListenerCustom::create("go", [&, node](EventCustom*) {
            m_log.push_back("owner");
            if (c.removeFromInsideTheCallback) {
                dispatcher().removeAllEventListeners();
            }
        });
        // Kept for the removal after the dispatch, when `owner` has already been cleared.
        self = owner.get();
        // Drops the test's own reference, leaving the callback as sole owner. `raw` stays valid as
        // long as that callback exists.
        node = nullptr;
        dispatcher().addEventListenerWithFixedPriority(owner, 1);
        auto onNode =
            EventListenerCustom::create("go", [this](EventCustom*) { m_log.push_back("node"); });
        dispatcher().addEventListenerWithSceneGraphPriority(onNode, raw);
        // Both listeners are released only after registration, so the dispatcher is what keeps
        // them alive and its removal really destroys them.
        owner = nullptr;
        onNode = nullptr;
        ASSERT_EQ(dispatcher().getListenerCount(), 2u);

        dispatcher().dispatchCustomEvent("go");
        if (!c.removeFromInsideTheCallback) {
            dispatcher().removeEventListener(self);
        }
        // Zero shows that the node's listener went too, though the second case removes just
        // `self`.
        EXPECT_EQ(dispatcher().getListenerCount(), 0u) << c.what;
        dispatcher().dispatchCustomEvent("go");
        // "node" never appears because its node was not added to the scene, and the single "owner"
        // shows that the second dispatch reached nobody.
        EXPECT_THAT(m_log, ElementsAre("owner")) << c.what;
    }
}

// --- keyboard

using KeyboardEvents = EventFixture;

TEST_F(KeyboardEvents, GoToTheKeyboardListenersInPriorityOrder)
{
    Node* node = addBox({0, 0, 10, 10});
    Node* paused = addBox({0, 0, 10, 10});
    // Builds a listener that logs lines such as "node down Back". `who` is copied into both
    // callbacks, since they run long after this call has returned.
    auto record = [this](const std::string& who) {
        auto l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, who](KeyCode key, Event* e) {
            EXPECT_TRUE(static_cast<EventKeyboard*>(e)->isPressed());
            m_log.push_back(who + " down " + std::string(keyCodeName(key)));
        };
        l->onKeyReleased = [this, who](KeyCode key, Event* e) {
            EXPECT_FALSE(static_cast<EventKeyboard*>(e)->isPressed());
            m_log.push_back(who + " up " + std::string(keyCodeName(key)));
        };
        return l;
    };
    dispatcher().addEventListenerWithFixedPriority(record("after"), 5);
    dispatcher().addEventListenerWithSceneGraphPriority(record("node"), node);
    dispatcher().addEventListenerWithSceneGraphPriority(record("paused"), paused);
    // Registered last and called first: negative priorities come before the nodes and positive
    // ones after them.
    dispatcher().addEventListenerWithFixedPriority(record("before"), -5);
    paused->pause();
    node->setVisible(false);  // hidden nodes still hear keys
    draw();

    dispatcher().keyPressed(KeyCode::Back);
    // Releases a key that was never pressed; the release is passed on all the same.
    dispatcher().keyReleased(KeyCode::GamepadStart);

    EXPECT_THAT(m_log, ElementsAre("before down Back", "node down Back", "after down Back",
                                   "before up GamepadStart", "node up GamepadStart",
                                   "after up GamepadStart"));
}

TEST(KeyCodeNames, RoundTripForEveryCode)
{
    // Starts at 1, leaving the code with value 0 out of the round trip, and stops before Count,
    // which marks the end.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto code = static_cast<KeyCode>(i);
        const std::string_view name = keyCodeName(code);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_EQ(keyCodeFromName(name), code) << name;
    }
    // A second name for the same key. The way back is not symmetric, as Back is written as "Back"
    // in the log above.
    EXPECT_EQ(keyCodeFromName("Escape"), KeyCode::Back);
    EXPECT_EQ(keyCodeName(KeyCode::Digit7), "Digit7");
    EXPECT_EQ(keyCodeName(KeyCode::GamepadDpadLeft), "GamepadDpadLeft");
    EXPECT_EQ(keyCodeFromName(""), std::nullopt);
    EXPECT_EQ(keyCodeFromName("space"), std::nullopt);  // names are case-sensitive
}

}  // namespace
}  // namespace engine::test
