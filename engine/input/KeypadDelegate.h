#pragma once

namespace engine {

/// Receives the device's back and menu keys. Mixed into a class that also derives from Ref.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
