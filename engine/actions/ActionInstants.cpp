#include "engine/actions/ActionInstants.h"

#include "engine/core/Node.h"

namespace engine {

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place(position);
    a->autorelease();
    return a;
}

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

CallFunc::CallFunc(Ref* target) : m_callTarget(target) { safeRetain(m_callTarget); }

CallFunc::~CallFunc() { safeRelease(m_callTarget); }

CallFunc* CallFunc::create(Ref* target, CallFn fn) {
    auto* a = new CallFunc(target);
    a->m_fn = fn;
    a->autorelease();
    return a;
}

// Members are read into locals before the call: g++'s vptr sanitizer misreads them inside a
// pointer-to-member call expression.
void CallFunc::update(float) {
    Ref* target = m_callTarget;
    CallFn fn = m_fn;
    if (target && fn) (target->*fn)();
}

CallFuncN* CallFuncN::create(Ref* target, CallNodeFn fn) {
    auto* a = new CallFuncN(target, fn);
    a->autorelease();
    return a;
}

void CallFuncN::update(float) {
    Ref* target = m_callTarget;
    CallNodeFn fn = m_fn;
    Node* node = m_target;
    if (target && fn) (target->*fn)(node);
}

CallFuncND* CallFuncND::create(Ref* target, CallNodeDataFn fn, void* data) {
    auto* a = new CallFuncND(target, fn, data);
    a->autorelease();
    return a;
}

void CallFuncND::update(float) {
    Ref* target = m_callTarget;
    CallNodeDataFn fn = m_fn;
    Node* node = m_target;
    void* data = m_data;
    if (target && fn) (target->*fn)(node, data);
}

}  // namespace engine
