#pragma once
// A table keyed by one column that enumerates in file order. Records keep
// their addresses once the table is built.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

template <class K, class T>
class KeyedTable {
public:
    void Reserve(size_t n) {
        entries_.reserve(n);
        keys_.reserve(n);
        index_.reserve(n);
    }
    // Adds a row; false (and nothing added) when the key is present already.
    bool Add(const K& key, T record) {
        if (index_.count(key)) return false;
        index_.emplace(key, entries_.size());
        keys_.push_back(key);
        entries_.emplace_back(key, std::move(record));
        return true;
    }
    T* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const T* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    const std::vector<K>& Keys() const { return keys_; }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<K, T>> entries_;
    std::vector<K> keys_;
    std::unordered_map<K, size_t> index_;
};

}  // namespace game
