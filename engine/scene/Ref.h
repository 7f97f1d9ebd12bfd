#pragma once
// Safe references between scene objects and components: a slot index and a generation. Once the
// target is destroyed its slot's generation moves on, and every old handle reads as empty. That is
// how an observer list or a holder notices that its target is gone. Raw pointers are for the
// duration of a call only.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Trackable;

namespace detail {
struct Slot {
    Trackable* target = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

inline SlotTable& slotTable() {
    static SlotTable t;
    return t;
}

std::uint32_t acquireSlot(Trackable* target, std::uint32_t& generation);
void releaseSlot(std::uint32_t slot);
// Every handle reads through here, many times a frame: kept inline.
inline Trackable* resolveSlot(std::uint32_t slot, std::uint32_t generation) {
    const SlotTable& t = slotTable();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.target : nullptr;
}
} // namespace detail

// Anything a Ref can point at: scene objects and components.
class Trackable {
public:
    Trackable() { slot_ = detail::acquireSlot(this, generation_); }
    virtual ~Trackable() {
        if (!retired_) detail::releaseSlot(slot_);
    }
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

protected:
    // Every handle to this reads as empty from now on, as if it were gone, though it lives on
    // until its owner frees it (the scene frees what a frame destroyed in one sweep).
    void retire() {
        if (retired_) return;
        retired_ = true;
        detail::releaseSlot(slot_);
    }
    bool retired() const { return retired_; }

private:
    std::uint32_t slot_ = 0;       // index in the process-wide slot table
    std::uint32_t generation_ = 0; // the slot's generation while this lives
    bool retired_ = false;         // handles already read as empty
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            slot_ = target->slot();
            generation_ = target->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(detail::resolveSlot(slot_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // These two need no complete type, so a registry can test a handle to a class it only names.
    explicit operator bool() const {
        return generation_ != 0 && detail::resolveSlot(slot_, generation_) != nullptr;
    }
    bool empty() const { return !static_cast<bool>(*this); }
    void reset() { slot_ = generation_ = 0; }

    // The same target, seen as a more derived type; empty when it is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0; // 0 never names a live target
};

} // namespace engine
