/*
 * Exercises the publish and subscribe table by topic name, first with plain ids and then with
 * owning handles. The table is shared by the whole process, so tests that subscribe begin with a
 * reset to drop listeners left by others. Listeners run inside publish, which is why results can
 * be checked right after it.
 */
#include <gtest/gtest.h>

#include "topics.h"

TEST(Topics, PublishReachesTheListenersSubscribedAtThatMoment) {
    topics::reset();
    std::vector<std::string> seen;
    auto a = topics::subscribe("t", [&](const topics::Values& v) { seen.push_back("a:" + topics::text_arg(v, "msg")); });
    topics::subscribe("t", [&](const topics::Values& v) { seen.push_back("b:" + std::to_string(topics::int_arg(v, "n"))); });
    topics::subscribe("other", [&](const topics::Values&) { seen.push_back("other"); });
    topics::publish("t", {{"msg", "hi"}, {"n", std::int64_t{7}}});
    EXPECT_EQ(seen, (std::vector<std::string>{"a:hi", "b:7"}));

    topics::unsubscribe("t", a);
    seen.clear();
    topics::publish("t", {{"msg", "again"}, {"n", std::int64_t{8}}});
    EXPECT_EQ(seen, (std::vector<std::string>{"b:8"}));
    // An id is good for one removal; using it again is an error, not a silent no-op.
    EXPECT_THROW(topics::unsubscribe("t", a), topics::Error);

    topics::reset();
    seen.clear();
    topics::publish("t", {{"msg", "dropped"}});
    topics::publish("nobody");
    EXPECT_TRUE(seen.empty());
}

TEST(Topics, ListenerMayUnsubscribeItselfWhileCalled) {
    topics::reset();
    int calls = 0;
    topics::SubscriptionId id = 0;
    // `id` is captured by reference because it gets its value only once subscribe returns, before
    // the first publish. The removal happens while publish is still going through the listeners,
    // so that walk must survive a change to the list.
    id = topics::subscribe("t", [&](const topics::Values&) {
        ++calls;
        topics::unsubscribe("t", id);
    });
    topics::publish("t");
    topics::publish("t");
    EXPECT_EQ(calls, 1);
}

TEST(Topics, MissingOrMistypedValueIsAnError) {
    topics::Values v{{"n", std::int64_t{1}}};
    // "n" exists but holds an integer, while "m" below is absent; both raise the same error type.
    EXPECT_THROW(topics::text_arg(v, "n"), topics::Error);
    EXPECT_THROW(topics::int_arg(v, "m"), topics::Error);
}

TEST(Topics, SubscriptionEndsWithItsOwnerAndMovesWithoutDoubling) {
    topics::reset();
    int calls = 0;
    {
        topics::Subscription held("t", [&](const topics::Values&) { ++calls; });
        std::vector<topics::Subscription> owners;
        owners.push_back(std::move(held));  // the moved-from handle removes nothing
        topics::publish("t");
        EXPECT_EQ(topics::listener_count("t"), 1u);
    }
    EXPECT_EQ(topics::listener_count("t"), 0u);
    topics::publish("t");
    EXPECT_EQ(calls, 1);

    // Removed now: a second removal reports that nothing was left; the destructor stays quiet.
    topics::Subscription early("t", [](const topics::Values&) {});
    topics::unsubscribe("t", early.id());
    // The handle gives up its subscription even though this call throws, so the next one finds
    // nothing to do.
    EXPECT_THROW(early.cancel(), topics::Error);
    EXPECT_NO_THROW(early.cancel());
}
