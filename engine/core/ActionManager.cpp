/*
 * Keeps one element per target, holding its actions in the order they were added, and reaches it
 * either through a hash table keyed by the target's address or by walking the element list. The
 * frame step walks that list by index, so nothing may move or be freed while it runs: a removal
 * only leaves a null hole and parks the action's reference. When the step ends, holes are closed,
 * parked actions released and empty elements deleted, in that order. Outside a step a removal does
 * all this at once. Releases can call back into the manager, so they come after the bookkeeping.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::Element::~Element() {
    for (uint32_t i = 0; i < count; ++i) safeRelease(actions[i]);
    if (actions != inlineActions) delete[] actions;
}

void* ActionManager::Element::operator new(size_t size) { return action_memory::allocate(size); }
void ActionManager::Element::operator delete(void* block, size_t size) {
    action_memory::release(block, size);
}

// Stores the pointer without retaining it; addAction has already taken the list's reference. The
// array starts inside the element and doubles when full: the sixth action moves five pointers to a
// heap array of ten.
void ActionManager::Element::push(Action* action) {
    if (count == capacity) {
        auto* grown = new Action*[capacity * 2];
        std::copy(actions, actions + count, grown);
        if (actions != inlineActions) delete[] actions;
        actions = grown;
        capacity *= 2;
    }
    actions[count++] = action;
}

size_t ActionManager::TargetIndex::home(const Node* target) const {
    // Fibonacci hashing of the address without its always-zero low bits.
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target) >> 3) * 0x9E3779B97F4A7C15ull;
    // The mask works as a modulo only because the table size is a power of two. It also needs a
    // table that is not empty, which is why find and erase return early when nothing is live.
    return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

ActionManager::Element* ActionManager::TargetIndex::find(const Node* target) const {
    if (m_live == 0 || !target) return nullptr;
    for (size_t i = home(target);; i = (i + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[i];
        if (slot.key == target) return slot.value;
        // A slot never used ends the probe: insert would have filled it before going further.
        if (!slot.key) return nullptr;
    }
}

// Precondition: the target is not in the table, as duplicates are not looked for. With 16 slots
// and 12 used, 13 * 4 = 52 exceeds 48 and the table is rebuilt: for 12 live entries at 32 slots,
// for 3 live ones at 16 again, which just clears the tombstones.
void ActionManager::TargetIndex::insert(const Node* target, Element* element) {
    // At most three quarters used, tombstones counted, so that every probe meets an empty slot.
    if ((m_used + 1) * 4 > m_slots.size() * 3) rehash(std::max<size_t>(16, (m_live + 1) * 2));
    size_t i = home(target);
    while (m_slots[i].key && m_slots[i].key != tombstone()) i = (i + 1) & (m_slots.size() - 1);
    // A reused tombstone is already counted in m_used.
    if (!m_slots[i].key) ++m_used;
    m_slots[i] = {target, element};
    ++m_live;
}

void ActionManager::TargetIndex::erase(const Node* target) {
    if (m_live == 0 || !target) return;
    for (size_t i = home(target);; i = (i + 1) & (m_slots.size() - 1)) {
        Slot& slot = m_slots[i];
        if (!slot.key) return;
        if (slot.key == target) {
            // A null here would cut off entries that had probed past this slot. m_used stays as it
            // is, since the tombstone still lengthens probes.
            slot = {tombstone(), nullptr};
            --m_live;
            return;
        }
    }
}

void ActionManager::TargetIndex::rehash(size_t capacity) {
    size_t size = 16;
    while (size < capacity) size *= 2;
    std::vector<Slot> old(size, Slot{nullptr, nullptr});
    old.swap(m_slots);
    // The insert calls below count the live entries again. They cannot rehash in turn, because the
    // new table is at least twice as large as their number.
    m_used = m_live = 0;
    for (const Slot& slot : old)
        if (slot.key && slot.key != tombstone()) insert(slot.key, slot.value);
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(Node* target) const { return m_byTarget.find(target); }

// The paused flag counts only when the target gets a new element; an existing one keeps its own
// state. An action already listed for this target is neither retained again nor restarted.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element(target, static_cast<uint32_t>(m_elements.size()), paused);
        m_elements.push_back(element);
        m_byTarget.insert(target, element);
    }
    if (std::find(element->actions, element->actions + element->count, action) !=
        element->actions + element->count)
        return;
    action->retain();
    element->push(action);
    ++element->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* element, size_t index) {
    if (!element->actions[index]) return;
    // Takes over the reference addAction made and empties the entry before stop() runs, so a
    // nested removal of the same action finds a hole and returns.
    RefPtr<Action> action = RefPtr<Action>::adopt(std::exchange(element->actions[index], nullptr));
    // Listed on its first hole only, so each element is compacted once after the step.
    if (!element->hasHoles && m_updating) m_holedWhileStepping.push_back(element);
    element->hasHoles = true;
    --element->live;
    action->stop();
    // An action stopped from inside a step may be the one running: it lives until the step ends.
    if (m_stepping) m_stoppedWhileStepping.push_back(std::move(action));
    action.reset();
    if (element->live == 0) m_elementsDirty = true;
    // Compacting shifts later actions down and purging may delete the element, so callers must not
    // use their index or element after this unless m_stepping is set.
    if (!m_stepping) {
        compact(element);
        purgeElement(element);
    }
}

// Closes the holes and keeps the order: A, null, B, C with count 4 becomes A, B, C with count 3.
void ActionManager::compact(Element* element) {
    if (!element->hasHoles) return;
    element->hasHoles = false;
    Action** end = element->actions + element->count;
    element->count = static_cast<uint32_t>(std::remove(element->actions, end, nullptr) - element->actions);
}

void ActionManager::purgeElements() {
    if (!m_elementsDirty && m_freedSlots == 0) return;
    m_elementsDirty = false;
    m_freedSlots = 0;
    // Released last: a target's destruction may call back into this manager.
    std::vector<RefPtr<Node>> released;
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [&](Element* e) {
                                        if (!e) return true;
                                        if (e->live > 0) return false;
                                        // The index entry goes first, while the element still
                                        // holds the key.
                                        m_byTarget.erase(e->target.get());
                                        released.push_back(std::move(e->target));
                                        delete e;
                                        return true;
                                    }),
                     m_elements.end());
    // purgeElement writes through this number, so it must match the position after the sweep.
    for (size_t i = 0; i < m_elements.size(); ++i) m_elements[i]->slot = static_cast<uint32_t>(i);
    for (RefPtr<Node>& target : released) target.reset();
}

void ActionManager::purgeElement(Element* element) {
    if (element->live > 0) return;
    // Its slot is left empty, so no other element moves: letting go of many targets one by one
    // costs each one its own. The empty slots are swept once they are half of them.
    if (element->slot + 1 == m_elements.size()) {
        m_elements.pop_back();
    } else {
        m_elements[element->slot] = nullptr;
        ++m_freedSlots;
    }
    m_byTarget.erase(element->target.get());
    RefPtr<Node> target = std::move(element->target);
    delete element;
    // With eight elements, emptying slots 0 to 3 triggers the sweep at the fourth, as 4 * 2
    // reaches 8.
    if (m_freedSlots * 2 >= m_elements.size()) purgeElements();
    target.reset();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Saved rather than simply cleared afterwards: inside update() the flag must stay set, and the
    // cleanup below is then left to the end of the step.
    bool stepping = m_stepping;
    m_stepping = true;  // keep the element while its actions stop
    // The count is read on each pass, so an action added to this target by a stop() is removed
    // too.
    for (size_t i = 0; i < element->count; ++i) removeAt(element, i);
    m_stepping = stepping;
    if (!m_stepping) {
        compact(element);
        releaseStopped();
        purgeElement(element);
    }
}

void ActionManager::removeAllActions() {
    // The targets are copied first because each removal can null, pop or sweep entries of
    // m_elements.
    std::vector<Node*> targets;
    for (Element* e : m_elements)
        if (e) targets.push_back(e->target.get());
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto removeFrom = [&](Element* element) {
        Action** end = element->actions + element->count;
        Action** it = std::find(element->actions, end, action);
        if (it == end) return false;
        removeAt(element, static_cast<size_t>(it - element->actions));
        return true;
    };
    // The action's own target narrows the search to one element; if it is not listed there,
    // nothing happens.
    if (Node* target = action->getTarget()) {
        if (Element* element = find(target)) removeFrom(element);
        return;
    }
    // Stopped by hand while it was still listed: it no longer knows its target.
    for (size_t e = 0; e < m_elements.size(); ++e)
        if (m_elements[e] && removeFrom(m_elements[e])) return;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->count; ++i)
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            // Outside a step this may delete the element, so the loop must not go on.
            removeAt(element, i);
            return;
        }
}

// Returns the earliest added match, or null. The caller gets no reference of its own.
Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* element = find(target);
    if (!element) return nullptr;
    for (uint32_t i = 0; i < element->count; ++i)
        if (element->actions[i] && element->actions[i]->getTag() == tag) return element->actions[i];
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Element* element = find(target);
    // The live count, since the array's count includes holes during a step.
    return element ? element->live : 0;
}

// Does nothing for a target without actions, so a pause is not remembered for actions added later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    m_stepping = true;
    m_updating = true;
    // Targets added during the step are appended and first stepped next frame; elements with no
    // live actions stay in place (and keep their target) until the step ends.
    const size_t count = m_elements.size();
    for (size_t e = 0; e < count; ++e) {
        // Read by index each time, since adding a target may reallocate the list. The pause flag
        // is checked once per target: an action that pauses its own target does not hold back the
        // rest of its list this frame.
        Element* element = m_elements[e];
        if (!element || element->paused || element->live == 0) continue;
        // Actions added during the step sit past `actionCount` and wait; removed ones leave a null.
        const uint32_t actionCount = element->count;
        for (uint32_t i = 0; i < actionCount; ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            // The pointer stays valid even if the step removes this action, because removeAt parks
            // the reference.
            action->step(dt);
            // The step may have stopped this action (or all of the target's) already.
            if (action->isDone() && element->actions[i] == action) removeAt(element, i);
        }
    }
    // Cleared before anything is released, so that removals made by destructors take effect at
    // once instead of being parked.
    m_stepping = false;
    m_updating = false;
    for (Element* element : m_holedWhileStepping) compact(element);
    m_holedWhileStepping.clear();
    releaseStopped();
    purgeElements();
}

void ActionManager::releaseStopped() {
    while (!m_stoppedWhileStepping.empty()) {
        // The batch is swapped out because destroying an action may park more; the loop goes on
        // until none are left.
        std::vector<RefPtr<Action>> stopped;
        stopped.swap(m_stoppedWhileStepping);
        stopped.clear();
    }
}

}  // namespace engine
