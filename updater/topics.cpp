/*
 * Keeps one mutex-guarded table from topic name to listeners and hands published values to them.
 * Subscribing returns an id which, together with the topic, is the key for removal. Subscription
 * holds that pair, so whoever owns the object decides when the listener goes.
 */
#include "topics.h"

#include <mutex>
#include <utility>
#include <vector>

namespace topics {
namespace {

struct Entry {
    SubscriptionId id;
    Listener listener;
};

struct Registry {
    std::mutex mutex;
    // Starts at 1, which leaves 0 free to mark a Subscription that holds nothing.
    SubscriptionId next_id = 1;
    std::map<std::string, std::vector<Entry>> by_topic;
};

// Never destroyed: a queued message may still be published while the program ends.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

template <typename T>
const T& arg(const Values& values, const std::string& name) {
    // The result refers into `values`, so it must not be used after that map is gone.
    auto it = values.find(name);
    if (it == values.end()) throw Error("missing value '" + name + "'");
    const T* v = std::get_if<T>(&it->second);
    if (!v) throw Error("value '" + name + "' has another type");
    return *v;
}

}  // namespace

SubscriptionId subscribe(const std::string& topic, Listener listener) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    SubscriptionId id = r.next_id++;
    r.by_topic[topic].push_back({id, std::move(listener)});
    return id;
}

void unsubscribe(const std::string& topic, SubscriptionId id) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // An unknown topic gets an empty list here, so the loop finds nothing and the throw below
    // follows.
    auto& subs = r.by_topic[topic];
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        if (it->id == id) {
            subs.erase(it);
            return;
        }
    }
    throw Error("listener " + std::to_string(id) + " is not subscribed to topic '" + topic + "'");
}

void publish(const std::string& topic, const Values& values) {
    std::vector<Entry> current;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.by_topic.find(topic);
        if (it == r.by_topic.end()) return;
        // The copy fixes who is called: a listener removed after this point still gets this
        // message, and one added waits for the next. A listener that throws ends the round for
        // those behind it.
        current = it->second;
    }
    // Called outside the lock, so a listener may subscribe or unsubscribe while it runs.
    for (const auto& s : current) s.listener(values);
}

std::size_t listener_count(const std::string& topic) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.by_topic.find(topic);
    return it == r.by_topic.end() ? 0 : it->second.size();
}

Subscription::Subscription(const std::string& topic, Listener listener)
    : topic_(topic), id_(subscribe(topic, std::move(listener))) {}

Subscription::~Subscription() {
    try {
        cancel();
    } catch (const Error&) {
        // Already gone (a reset, or removed by hand): nothing is left behind either way.
    }
}

Subscription::Subscription(Subscription&& other) noexcept
    : topic_(std::move(other.topic_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // `old` takes over the present subscription, and its destructor cancels it at the end of
        // this block, after the new id is in place.
        Subscription old(std::move(*this));
        topic_ = std::move(other.topic_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::cancel() {
    if (id_ == 0) return;
    // The id becomes 0 before unsubscribe runs, so even a throw leaves nothing to cancel a second
    // time.
    unsubscribe(topic_, std::exchange(id_, 0));
}

void reset() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // next_id is not reset, so an id handed out earlier cannot match a listener added later.
    r.by_topic.clear();
}

const std::string& text_arg(const Values& values, const std::string& name) {
    return arg<std::string>(values, name);
}

std::int64_t int_arg(const Values& values, const std::string& name) { return arg<std::int64_t>(values, name); }

}  // namespace topics
