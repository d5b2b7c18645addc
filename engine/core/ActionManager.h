#pragma once

#include <cstddef>
#include <unordered_map>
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
    struct Element {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;  // null marks a removed action until the next compaction
        size_t live = 0;
        size_t slot;  // its index in m_elements
        bool paused = false;
        bool hasHoles = false;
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
    std::unordered_map<Node*, Element*> m_byTarget;
    size_t m_freedSlots = 0;  // null entries in m_elements
    bool m_stepping = false;  // also while a target's actions stop one by one
    bool m_updating = false;  // inside update()
    bool m_elementsDirty = false;
};

}  // namespace engine
