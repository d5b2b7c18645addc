#include "engine/core/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element{target, {}, 0, m_elements.size(), paused, false};
        // Most targets run a few actions: their list is made with the element, next to it.
        element->actions.reserve(4);
        m_elements.push_back(element);
        m_byTarget.emplace(target, element);
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) return;
    element->actions.emplace_back(action);
    ++element->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* element, size_t index) {
    if (!element->actions[index]) return;
    RefPtr<Action> action = std::move(element->actions[index]);
    if (!element->hasHoles && m_updating) m_holedWhileStepping.push_back(element);
    element->hasHoles = true;
    --element->live;
    action->stop();
    // An action stopped from inside a step may be the one running: it lives until the step ends.
    if (m_stepping) m_stoppedWhileStepping.push_back(std::move(action));
    action.reset();
    if (element->live == 0) m_elementsDirty = true;
    if (!m_stepping) {
        compact(element);
        purgeElement(element);
    }
}

void ActionManager::compact(Element* element) {
    if (!element->hasHoles) return;
    element->hasHoles = false;
    auto& a = element->actions;
    a.erase(std::remove(a.begin(), a.end(), nullptr), a.end());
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
                                        m_byTarget.erase(e->target.get());
                                        released.push_back(std::move(e->target));
                                        delete e;
                                        return true;
                                    }),
                     m_elements.end());
    for (size_t i = 0; i < m_elements.size(); ++i) m_elements[i]->slot = i;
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
    if (m_freedSlots * 2 >= m_elements.size()) purgeElements();
    target.reset();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    bool stepping = m_stepping;
    m_stepping = true;  // keep the element while its actions stop
    for (size_t i = 0; i < element->actions.size(); ++i) removeAt(element, i);
    m_stepping = stepping;
    if (!m_stepping) {
        compact(element);
        releaseStopped();
        purgeElement(element);
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (Element* e : m_elements)
        if (e) targets.push_back(e->target.get());
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) removeAt(element, static_cast<size_t>(it - element->actions.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeAt(element, i);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* element = find(target);
    if (!element) return nullptr;
    for (const RefPtr<Action>& action : element->actions)
        if (action && action->getTag() == tag) return action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Element* element = find(target);
    return element ? element->live : 0;
}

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
    size_t count = m_elements.size();
    for (size_t e = 0; e < count; ++e) {
        Element* element = m_elements[e];
        if (!element || element->paused || element->live == 0) continue;
        // Actions added during the step sit past `actionCount` and wait; removed ones leave a null.
        const size_t actionCount = element->actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            Action* action = element->actions[i].get();
            if (!action) continue;
            action->step(dt);
            // The step may have stopped this action (or all of the target's) already.
            if (action->isDone() && element->actions[i] == action) removeAt(element, i);
        }
    }
    m_stepping = false;
    m_updating = false;
    for (Element* element : m_holedWhileStepping) compact(element);
    m_holedWhileStepping.clear();
    releaseStopped();
    purgeElements();
}

void ActionManager::releaseStopped() {
    while (!m_stoppedWhileStepping.empty()) {
        std::vector<RefPtr<Action>> stopped;
        stopped.swap(m_stoppedWhileStepping);
        stopped.clear();
    }
}

}  // namespace engine
