#pragma once
// Base of everything a scene holds (objects and components), and Ref<T>, the non-owning handle
// that reads as null once its target is destroyed.

#include <memory>

namespace engine {

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<int>& lifeToken() const { return token_; }  // expires with the object

  private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// T is GameObject, Transform or a component type; each offers lifeToken().
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->lifeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<int> token_;
};

}  // namespace engine
