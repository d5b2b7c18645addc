// Design points and device pixels, angles and bounding boxes.
#include <cmath>
#include <cstdarg>

#include "engine/base/MathConstants.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsFormat.h"

using namespace engine;

namespace {

// The defaults describe the identity mapping, so without a GL view design units equal pixels and
// the divisions in runtime2DesignW and runtime2DesignH still have a divisor of 1.
struct ViewFactors {
    float sx = 1, sy = 1, vx = 0, vy = 0;
};

ViewFactors viewFactors() {
    ViewFactors f;
    if (const GLView* view = Director::getInstance().getOpenGLView()) {
        f.sx = view->getScaleX();
        f.sy = view->getScaleY();
        f.vx = view->getViewportRect().origin.x;
        f.vy = view->getViewportRect().origin.y;
    }
    return f;
}

// Works on top of the viewport origin that the callers have already added. With a scale of 2, x =
// 100 and an origin of 30, the default alignment gives 230, Near cancels the origin to give 200,
// and Far adds it twice to give 260.
float alignmentOffset(float v, ZKAlignment alignment) {
    switch (alignment) {
        case ZKAlignmentFar:
            return v;
        case ZKAlignmentNear:
            return -v;
        default:
            return 0;
    }
}

}  // namespace

// ---- coordinates

int ZKUtils::design2RuntimeX(float x, ZKAlignment alignment) {
    ViewFactors f = viewFactors();
    return zkutils::truncate(f.sx * x + f.vx + alignmentOffset(f.vx, alignment));
}

int ZKUtils::design2RuntimeY(float y, ZKAlignment alignment) {
    ViewFactors f = viewFactors();
    return zkutils::truncate(f.sy * y + f.vy + alignmentOffset(f.vy, alignment));
}

// Lengths only scale. The viewport origin shifts points, so it must stay out of widths and
// heights.
int ZKUtils::design2RuntimeW(float w) { return zkutils::truncate(viewFactors().sx * w); }
int ZKUtils::design2RuntimeH(float h) { return zkutils::truncate(viewFactors().sy * h); }
float ZKUtils::runtime2DesignW(float w) { return w / viewFactors().sx; }
float ZKUtils::runtime2DesignH(float h) { return h / viewFactors().sy; }

// ---- angles

float ZKUtils::twoPointRadian(const Vec2& p, const Vec2& q) {
    float dx = p.x - q.x;
    float dy = p.y - q.y;
    // Tested before dx, so two equal points give 0 instead of PI / 2. The result stays between -PI
    // / 2 and PI / 2 and does not tell opposite directions apart; twoPointRadianNormal adds the
    // quadrant.
    if (dy == 0) return 0;
    if (dx == 0) return PI / 2;
    return std::atan(dy / dx);
}

// Gives the direction from q to p in the range from 0 up to, but not including, 2 * PI. For p =
// (0, 0) and q = (1, 1) twoPointRadian yields PI / 4, and as p lies left of and below q, PI is
// added for 5 * PI / 4. Equal points give PI.
float ZKUtils::twoPointRadianNormal(const Vec2& p, const Vec2& q) {
    float r = twoPointRadian(p, q);
    if (p.x > q.x) {
        if (p.y > q.y) return r;
        return r < 0 ? r + 2 * PI : r;
    }
    if (p.y <= q.y) return r + PI;
    return r < 0 ? r + PI : r;
}

// Smallest angle between two directions, without sign: 10 and 350 differ by -340, which becomes
// 20. Only one turn is corrected, so the inputs must lie within 360 degrees of each other.
float ZKUtils::subDegree(float a, float b) {
    float d = a - b;
    if (d < -180) return d + 360;
    if (d < 0) return -d;
    if (d > 180) return 360 - d;
    return d;
}

// ---- rectangles and nodes

Rect ZKUtils::zoomRect(const Rect& rect, float factor) {
    // Half of the growth goes to each side, which keeps the centre in place: a width of 100 with
    // factor 1.5 becomes 150 and the origin moves left by 25.
    Vec2 origin(rect.origin.x - rect.size.width * (factor - 1) / 2,
                rect.origin.y - rect.size.height * (factor - 1) / 2);
    return Rect(origin, rect.size * factor);
}

void ZKUtils::ccpAdd(Vec2& p, const Vec2& q) { p += q; }

Rect ZKUtils::calculateAABBInWorld(const Node* node) {
    if (!node) return Rect();
    // The bounding box is in the parent's space, so the parent's transform takes it to the world.
    // A node without a parent has its box there already.
    Rect box = node->getBoundingBox();
    if (const Node* parent = node->getParent()) return parent->nodeToWorldTransform().apply(box);
    return box;
}

Rect ZKUtils::combineAABBInWorld(const Rect& rect, const Node* node) {
    return rect.unionWithRect(calculateAABBInWorld(node));
}

// The list must end with a null Node pointer, as the loop has no other way to find its end. A
// plain 0 is passed as an int and need not have the width of a pointer.
Rect ZKUtils::combineAABBInWorld(const Node* first, ...) {
    if (!first) return Rect();
    Rect box = calculateAABBInWorld(first);
    va_list args;
    va_start(args, first);
    while (const Node* next = va_arg(args, const Node*)) box = combineAABBInWorld(box, next);
    va_end(args);
    return box;
}

void ZKUtils::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
    if (!node) return;
    const Vec2& old = node->getAnchorPoint();
    const Size& size = node->getContentSize();
    Vec2 position = node->getPosition();
    // Moves the position by as much as the anchor moves, so the picture stays where it was. Going
    // from anchor 0 to 0.5 with width 100 and scale 2 adds 100 to x. The old anchor is needed
    // here, so setAnchorPoint comes last.
    position.x -= (old.x - anchor.x) * size.width * node->getScaleX();
    position.y -= (old.y - anchor.y) * size.height * node->getScaleY();
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

bool ZKUtils::isVisibleInParent(const Node* node) {
    // One hidden ancestor is enough to hide the node. A null node skips the loop and counts as
    // visible.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
