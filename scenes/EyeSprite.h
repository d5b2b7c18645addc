#pragma once

#include "engine/base/RefPtr.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteAni.h"

/// A worn eye: an invisible, touchable sprite that owns the visible three-frame blink animation,
/// built from "snow/P006/eye/eye/NNN/001.png" to "003.png" for the eye picture ".../NNN.png". The
/// animation is the eye's sibling (drawn where the eye's parent draws it), not its child, so the
/// hidden eye does not hide it.
class EyeSprite : public ZKSprite {
public:
    /// Null when the picture cannot be loaded.
    static EyeSprite* create(const char* picture);
    ~EyeSprite() override;

    /// Builds the animation at the eye's position, mirrored when the eye is, and adds it to the
    /// eye's parent with the eye's z-order; an animation built before is taken away first. Nothing
    /// for a picture name without a folder, or without the first frame on disk.
    void creatEyeAni();
    /// Plays the blink once from the open eye; nothing while the animation is off stage.
    void playEyeAni();
    ZKSpriteAni* getEyeAni() const { return m_eyeAni.get(); }

private:
    engine::RefPtr<ZKSpriteAni> m_eyeAni;  // held so the eye never points at a freed sibling
};
