#pragma once
// Class-level multicast events owned by the declaring class, and RAII subscriptions.
//
//   class LevelHandler : public engine::Behaviour {
//   public:
//       using LevelType = engine::Event<LevelHandler, int>;
//       static inline LevelType SetLevelType;   // only LevelHandler can raise it
//   };
//
// The subscriber list is copy-on-write and swapped atomically: a raise walks the list as it was
// when the raise began, so callbacks may subscribe or unsubscribe anything during it.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class Owner, class... Args>
class Event {
  public:
    using Callback = std::function<void(Args...)>;
    using Id = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The id is the only way to take the callback off again: dropping it leaves the callback
    // subscribed for the rest of the run. Prefer Subscriptions, which keeps it.
    [[nodiscard]] Id subscribe(Callback fn) { return insert(Entry{0, nullptr, {}, std::move(fn)}); }

    // Add one callback bound to a subscriber object and one of its operations; remove() with
    // the same pair (or unsubscribe with the id) takes it off.
    template <class T>
    Id add(T* target, void (T::*method)(Args...)) {
        Entry e{0, target, keyOf(method), [target, method](Args... a) { (target->*method)(a...); }};
        return insert(std::move(e));
    }

    // Remove the first callback bound to this object and operation; nothing if there is none.
    template <class T>
    void remove(T* target, void (T::*method)(Args...)) {
        auto key = keyOf(method);
        replace([&](List& l) {
            for (auto it = l.begin(); it != l.end(); ++it)
                if (it->target == target && it->key == key) {
                    l.erase(it);
                    return;
                }
        });
    }

    void unsubscribe(Id id) {
        replace([&](List& l) { std::erase_if(l, [id](const Entry& e) { return e.id == id; }); });
    }

    bool empty() const { return size() == 0; }
    size_t size() const {
        auto l = list_.load();
        return l ? l->size() : 0;
    }

  private:
    friend Owner;

    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Id id;
        const void* target;
        Key key;
        Callback fn;
    };
    using List = std::vector<Entry>;

    template <class M>
    static Key keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    Id insert(Entry e) {
        Id id = nextId_.fetch_add(1);
        e.id = id;
        replace([&](List& l) { l.push_back(e); });
        return id;
    }

    template <class Edit>
    void replace(Edit edit) {
        auto old = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            edit(*next);
            std::shared_ptr<const List> fresh = next->empty() ? nullptr : std::move(next);
            if (list_.compare_exchange_weak(old, fresh)) return;
        }
    }

    // Call every subscriber in subscription order; with none, nothing happens.
    void raise(Args... args) const {
        auto l = list_.load();
        if (!l) return;
        for (const Entry& e : *l) e.fn(args...);
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> nextId_{1};
};

// Holds the subscriptions of one subscriber; clear() (or destruction) removes them all. A
// behaviour fills one in onEnable and clears it in onDisable, so the pairs always match.
class Subscriptions {
  public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { clear(); }

    template <class E, class T, class M>
    void add(E& event, T* target, M method) {
        auto id = event.add(target, method);
        undo_.push_back([&event, id] { event.unsubscribe(id); });
    }
    template <class E>
    void add(E& event, typename E::Callback fn) {
        auto id = event.subscribe(std::move(fn));
        undo_.push_back([&event, id] { event.unsubscribe(id); });
    }
    void clear() {
        auto undo = std::move(undo_);
        undo_.clear();
        for (auto& u : undo) u();
    }
    size_t size() const { return undo_.size(); }

  private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace engine
