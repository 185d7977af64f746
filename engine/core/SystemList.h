#pragma once
// The components of one kind that a system visits: they join while enabled and leave when
// disabled, whether or not their system exists yet, so a system installed after the objects
// were built finds every one of them.
//
// Walk-safe: an entry removed during each() (a callback that disables or destroys a component)
// is blanked and swept when the walk ends; an entry added during a walk waits for the next one.
// Order is the order of joining.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class SystemList {
  public:
    // The run's one list of T, shared by a system and the components that join it.
    static SystemList& shared() {
        static SystemList list;
        return list;
    }

    void add(T* p) {
        if (!p || contains(p)) return;
        items_.push_back(p);
        ++live_;
    }
    void remove(T* p) {
        auto it = std::find(items_.begin(), items_.end(), p);
        if (!p || it == items_.end()) return;
        --live_;
        if (walking_)
            *it = nullptr;
        else
            items_.erase(it);
    }
    bool contains(const T* p) const { return std::find(items_.begin(), items_.end(), p) != items_.end(); }

    template <class F>
    void each(F&& f) {
        ++walking_;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* p = items_[i]) f(p);
        if (--walking_ == 0 && live_ != items_.size()) std::erase(items_, nullptr);
    }

    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    T* first() const {
        for (T* p : items_)
            if (p) return p;
        return nullptr;
    }
    // The entries for a plain loop that calls no component code; they hold no blanks outside
    // an each() walk.
    const std::vector<T*>& items() const { return items_; }
    // The members now, for code that sorts or keeps them.
    std::vector<T*> snapshot() const {
        std::vector<T*> out;
        out.reserve(live_);
        for (T* p : items_)
            if (p) out.push_back(p);
        return out;
    }

  private:
    std::vector<T*> items_;
    size_t live_ = 0;
    int walking_ = 0;
};

}  // namespace engine
