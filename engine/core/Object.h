#pragma once
// Base of everything that lives in a world (game objects and components) and a
// weak reference that reads as null once its object has been destroyed.
#include <memory>

namespace engine {

class Object;

struct ObjectToken {
    Object* object = nullptr;
    bool destroyPending = false;  // Destroy was called; the object goes at the end of the frame
};

class Object {
public:
    Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
    // A copy is a new object with its own identity.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { token_->object = nullptr; }

    const std::shared_ptr<ObjectToken>& Token() const { return token_; }
    bool IsDestroyPending() const { return token_->destroyPending; }

private:
    std::shared_ptr<ObjectToken> token_;
};

// Non-owning reference to an Object-derived T. Get() is null once the object
// is gone, so callbacks that outlive their target do nothing instead of crashing.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->Token();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    // True when this once referred to an object that is now destroyed.
    bool IsDangling() const { return token_ && !token_->object; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectToken> token_;
};

}  // namespace engine
