#pragma once
// Topic messages: listeners subscribe to a topic by name; publishing calls every listener
// subscribed at that moment, synchronously on the publishing thread, with the named values.
// A message on a topic without listeners is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

namespace topics {

using Value = std::variant<std::int64_t, std::string>;
using Values = std::map<std::string, Value>;
using Listener = std::function<void(const Values&)>;
using SubscriptionId = std::uint64_t;

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

SubscriptionId subscribe(const std::string& topic, Listener listener);
// Throws Error when `id` is not subscribed to `topic`.
void unsubscribe(const std::string& topic, SubscriptionId id);
void publish(const std::string& topic, const Values& values = {});

// How many listeners `topic` has now.
std::size_t listener_count(const std::string& topic);

// A subscription that ends with its owner: the destructor unsubscribes, so a window that is
// deleted or destroyed leaves no listener behind that would call into it.
class Subscription {
public:
    Subscription() = default;
    Subscription(const std::string& topic, Listener listener);
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Unsubscribes now; throws Error when the listener was no longer subscribed. Either way the
    // destructor has nothing left to do.
    void cancel();
    const std::string& topic() const { return topic_; }
    SubscriptionId id() const { return id_; }

private:
    std::string topic_;
    SubscriptionId id_ = 0;  // 0: nothing to unsubscribe
};

// Drops every subscription (a fresh start for tests).
void reset();

// The named value a listener was given; Error when it is missing or of another type.
const std::string& text_arg(const Values& values, const std::string& name);
std::int64_t int_arg(const Values& values, const std::string& name);

}  // namespace topics
