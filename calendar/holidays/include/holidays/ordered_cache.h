#pragma once
// A map that remembers the order in which its keys were first stored. The holiday caches evict
// first in, first out, and the cache file keeps that order across restarts.
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <utility>

namespace holidays {

template <class K, class V>
class OrderedCache {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::list<Entry>::const_iterator;

    OrderedCache() = default;
    // The index points into the list: a copy would point into the original.
    OrderedCache(const OrderedCache&) = delete;
    OrderedCache& operator=(const OrderedCache&) = delete;
    OrderedCache(OrderedCache&&) = default;
    OrderedCache& operator=(OrderedCache&&) = default;

    // Replacing a value keeps the key's place; a new key goes last.
    void store(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            it->second->second = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(entries_.end()));
    }

    // Stores `value` unless one that `same` finds equal is there already; with `renew` the key
    // also goes last, as a key removed and stored again would. Answers whether the cache changed.
    template <class Same>
    bool store_if_changed(const K& key, V value, bool renew, Same same) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            store(key, std::move(value));
            return true;
        }
        const bool moves = renew && it->second != std::prev(entries_.end());
        if (!moves && same(it->second->second, value)) return false;
        if (moves) entries_.splice(entries_.end(), entries_, it->second);
        it->second->second = std::move(value);
        return true;
    }

    bool erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

    bool contains(const K& key) const { return index_.count(key) != 0; }

    // A copy of the value: callers use it after they have let go of the cache's lock.
    std::optional<V> find(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        return it->second->second;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The key stored first of those present; the cache must not be empty.
    const K& oldest_key() const { return entries_.front().first; }

    void clear() {
        index_.clear();
        entries_.clear();
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::list<Entry> entries_;
    std::map<K, typename std::list<Entry>::iterator> index_;
};

}  // namespace holidays
