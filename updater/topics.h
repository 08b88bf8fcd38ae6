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

// Drops every subscription (a fresh start for tests).
void reset();

// The named value a listener was given; Error when it is missing or of another type.
const std::string& text_arg(const Values& values, const std::string& name);
std::int64_t int_arg(const Values& values, const std::string& name);

}  // namespace topics
