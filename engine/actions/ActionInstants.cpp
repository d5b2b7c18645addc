/*
 * Instant actions do their whole work in update and ignore the progress passed in. Show, Hide and
 * Place change the node, while the call-back kinds call a member function on the object they
 * retain, and do nothing if that object or the function is null.
 */
#include "engine/actions/ActionInstants.h"

#include "engine/core/Node.h"

namespace engine {

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

Place* Place::create(const Vec2& position) { return autoreleased(new Place(position)); }

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

CallFunc::CallFunc(Ref* target) : m_callTarget(target) {}

CallFunc* CallFunc::create(Ref* target, CallFn fn) {
    // m_fn is set here, not in the constructor, because the derived classes share that constructor
    // and keep a function of their own type; in them this m_fn stays null.
    return autoreleased(new CallFunc(target), [fn](CallFunc* a) {
        a->m_fn = fn;
        return true;
    });
}

// Members are read into locals before the call: g++'s vptr sanitizer misreads them inside a
// pointer-to-member call expression.
void CallFunc::update(float) {
    Ref* target = m_callTarget.get();
    CallFn fn = m_fn;
    if (target && fn) (target->*fn)();
}

CallFuncN* CallFuncN::create(Ref* target, CallNodeFn fn) { return autoreleased(new CallFuncN(target, fn)); }

void CallFuncN::update(float) {
    Ref* target = m_callTarget.get();
    CallNodeFn fn = m_fn;
    Node* node = m_target;
    if (target && fn) (target->*fn)(node);
}

CallFuncND* CallFuncND::create(Ref* target, CallNodeDataFn fn, void* data) {
    return autoreleased(new CallFuncND(target, fn, data));
}

void CallFuncND::update(float) {
    Ref* target = m_callTarget.get();
    CallNodeDataFn fn = m_fn;
    Node* node = m_target;
    // The pointer is handed on as it came and never freed here, so what it points to must stay
    // valid until the call.
    void* data = m_data;
    if (target && fn) (target->*fn)(node, data);
}

}  // namespace engine
