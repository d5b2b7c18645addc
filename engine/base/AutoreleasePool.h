#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// Holds the references handed over by `autorelease` until the end of the current frame.
/// Used on the GL thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    /// Releases every object added so far; objects autoreleased while draining wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
