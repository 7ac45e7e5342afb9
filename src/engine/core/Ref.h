#pragma once
// Weak handles to scene objects and components. A handle reads as empty once its
// target has been destroyed, so game code tests "still exists" with `if (ref)`.
// All of it runs on the main thread; the counts are plain integers.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace ember {

// Shared between an object and the handles to it; outlives the object while handles remain.
struct Lifeline {
    bool alive = true;
    std::uint32_t handles = 0;

    static void retain(Lifeline* l) {
        if (l) ++l->handles;
    }
    static void release(Lifeline* l) {
        if (l && --l->handles == 0 && !l->alive) destroy(l);
    }
    // Out of line: the optimiser cannot see that live handles keep the count above zero,
    // and warns of a use after free that cannot happen.
    static void destroy(Lifeline* l);
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(new Lifeline) {}
    virtual ~Object() {
        life_->alive = false;
        if (life_->handles == 0) Lifeline::destroy(life_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Lifeline* lifeline() const { return life_; }

private:
    Lifeline* life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->lifeline() : nullptr) {
        Lifeline::retain(life_);
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.get()), life_(ptr_ ? other.lifeline() : nullptr) {
        Lifeline::retain(life_);
    }
    Ref(const Ref& other) : ptr_(other.ptr_), life_(other.life_) { Lifeline::retain(life_); }
    Ref(Ref&& other) noexcept
        : ptr_(std::exchange(other.ptr_, nullptr)), life_(std::exchange(other.life_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(ptr_, other.ptr_);
        std::swap(life_, other.life_);
        return *this;
    }
    ~Ref() { Lifeline::release(life_); }

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    Lifeline* lifeline() const { return life_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    Lifeline* life_ = nullptr;
};

}  // namespace ember
