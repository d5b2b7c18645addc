#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

/// Steps every running action once a frame. A target is retained while it has actions; actions
/// are retained until they finish or are stopped. Actions may stop themselves, other actions or
/// their own target's actions, and remove their target, from inside a step.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);  // the first one with that tag
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// Scheduled as the scheduler's first per-frame callback.
    void update(float dt);

private:
    /// A target and its actions. Allocated in one block with room for a few actions, so that the
    /// step reads a target's list where it reads the target; more than that move to the heap.
    struct Element {
        static constexpr uint32_t INLINE_ACTIONS = 5;
        RefPtr<Node> target;
        Action** actions;  // retained; null marks a removed action until the next compaction
        uint32_t count = 0, capacity = INLINE_ACTIONS;
        uint32_t live = 0;
        uint32_t slot;  // its index in m_elements
        bool paused = false;
        bool hasHoles = false;
        Action* inlineActions[INLINE_ACTIONS];

        Element(Node* node, uint32_t index, bool isPaused)
            : target(node), actions(inlineActions), slot(index), paused(isPaused) {}
        ~Element();
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;
        void push(Action* action);  // takes a reference
        // Beside the actions they list.
        static void* operator new(size_t size);
        static void operator delete(void* block, size_t size);
    };

    /// Elements by target in one open-addressed array, away from the blocks the step reads.
    class TargetIndex {
    public:
        Element* find(const Node* target) const;
        void insert(const Node* target, Element* element);  // target not yet in
        void erase(const Node* target);

    private:
        struct Slot {
            const Node* key;  // null: never used; tombstone(): erased
            Element* value;
        };
        static const Node* tombstone() { return reinterpret_cast<const Node*>(uintptr_t{8}); }
        size_t home(const Node* target) const;
        void rehash(size_t capacity);
        std::vector<Slot> m_slots;
        size_t m_used = 0;  // slots not null, tombstones too
        size_t m_live = 0;
    };

    Element* find(Node* target) const;
    void removeAt(Element* element, size_t index);
    void compact(Element* element);
    void purgeElements();
    void purgeElement(Element* element);  // when it has no live actions left
    void releaseStopped();

    std::vector<Element*> m_elements;                    // null where a target was let go of outside the step
    std::vector<RefPtr<Action>> m_stoppedWhileStepping;  // released when the step ends
    std::vector<Element*> m_holedWhileStepping;          // compacted when the step ends
    TargetIndex m_byTarget;
    size_t m_freedSlots = 0;  // null entries in m_elements
    bool m_stepping = false;  // also while a target's actions stop one by one
    bool m_updating = false;  // inside update()
    bool m_elementsDirty = false;
};

}  // namespace engine
