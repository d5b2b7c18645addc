#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/KeypadDelegate.h"

namespace engine {

/// Hands the back and menu keys to every registered delegate, in registration order. Used on the
/// GL thread only. Delegates are retained while registered; additions and removals asked for
/// while a key is being dispatched take effect when it ends, and a removed delegate is not called
/// again from that moment on.
class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;
    ~KeypadDispatcher();

    void addDelegate(KeypadDelegate* delegate);  // a registered delegate is left as it is
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    /// Registered, or about to be once the running dispatch ends.
    bool hasDelegate(KeypadDelegate* delegate) const;

    void dispatchBack();
    void dispatchMenu();

private:
    struct Entry {
        KeypadDelegate* delegate;
        RefPtr<Ref> ref;
        bool removed;
    };
    enum class OpType { Add, Remove, RemoveAll };
    struct Op {
        OpType type;
        KeypadDelegate* delegate;
        RefPtr<Ref> ref;  // null but for an addition
    };

    void dispatch(void (KeypadDelegate::*key)());
    void add(KeypadDelegate* delegate, RefPtr<Ref> ref);
    void remove(KeypadDelegate* delegate);
    void removeAll();
    bool contains(KeypadDelegate* delegate) const;

    std::vector<Entry> m_delegates;
    std::vector<Op> m_pending;
    int m_dispatchDepth = 0;
};

}  // namespace engine
