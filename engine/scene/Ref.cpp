/*
 * One process-wide table of slots stands between handles and their targets. A handle resolves only
 * while its generation equals its slot's, so a reused slot doesn't revive old handles.
 */
#include "engine/scene/Ref.h"

#include <vector>

namespace engine::detail {

namespace {
struct Slot {
    Trackable* target = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

SlotTable& table() {
    // Built on first use, so it exists even for a Trackable constructed during static
    // initialisation.
    static SlotTable t;
    return t;
}
} // namespace

std::uint32_t acquireSlot(Trackable* target, std::uint32_t& generation) {
    SlotTable& t = table();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].target = target;
    generation = t.slots[index].generation;
    return index;
}

// Call once per acquire: a second release would list the index twice and give two targets one
// slot. Trackable's retired_ flag prevents that.
void releaseSlot(std::uint32_t index) {
    SlotTable& t = table();
    Slot& s = t.slots[index];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1; // 0 is the empty handle's generation
    t.freeSlots.push_back(index);
}

Trackable* resolveSlot(std::uint32_t index, std::uint32_t generation) {
    const SlotTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.target : nullptr;
}

} // namespace engine::detail
