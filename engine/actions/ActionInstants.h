#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

/// Sets the position at once.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    explicit Place(const Vec2& position) : m_position(position) {}
    Vec2 m_position;
};

/// Calls a member function of an object. The object is retained until the action is gone, so a
/// scene that was replaced meanwhile still receives its call-back; stopping the action (or all
/// actions of the node running it) cancels the call.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, CallFn fn);
    void update(float t) override;
    Ref* getCallTarget() const { return m_callTarget.get(); }

protected:
    explicit CallFunc(Ref* target);
    RefPtr<Ref> m_callTarget;

private:
    CallFn m_fn = nullptr;
};

/// Calls a member function with the node that runs the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, CallNodeFn fn);
    void update(float t) override;

private:
    CallFuncN(Ref* target, CallNodeFn fn) : CallFunc(target), m_fn(fn) {}
    CallNodeFn m_fn;
};

/// Calls a member function with the node that runs the action and a data pointer.
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, CallNodeDataFn fn, void* data);
    void update(float t) override;

private:
    CallFuncND(Ref* target, CallNodeDataFn fn, void* data) : CallFunc(target), m_fn(fn), m_data(data) {}
    CallNodeDataFn m_fn;
    void* m_data;
};

}  // namespace engine
