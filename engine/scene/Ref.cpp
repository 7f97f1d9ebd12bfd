/*
 * Hands out the slots that handles resolve through, reusing the last one freed before growing the
 * table.
 */
#include "engine/scene/Ref.h"

namespace engine::detail {

std::uint32_t acquireSlot(Trackable* target, std::uint32_t& generation) {
    SlotTable& t = slotTable();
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

void releaseSlot(std::uint32_t index) {
    SlotTable& t = slotTable();
    Slot& s = t.slots[index];
    s.target = nullptr;
    // Old handles stop matching: a slot released at generation 1 serves its next target as 2, and
    // 0xFFFFFFFF wraps to 1.
    if (++s.generation == 0) s.generation = 1; // 0 is the empty handle's generation
    t.freeSlots.push_back(index);
}

} // namespace engine::detail
