// The monkey: random gestures of the kinds a child (or a cat) makes, drawn from one seed.
#include <algorithm>
#include <random>
#include <vector>

#include "shell/headless/script/TouchScript.h"

namespace headless {
namespace {

using engine::Vec2;

/// The engine's output is fixed by the standard but the standard distributions are not, so the
/// ranges are cut here: the same seed plays the same gestures with any standard library.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    /// 0 to n - 1.
    int below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }
    /// lo to hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(m_engine() >> 8) / static_cast<float>(1 << 24);
    }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 m_engine;
};

class Monkey {
public:
    Monkey(uint32_t seed, ScriptTarget& target) : m_dice(seed), m_target(target), m_screen(target.screen()) {}

    void gesture() {
        const int roll = m_dice.below(100);
        if (roll < 24) {
            tap();
        } else if (roll < 48) {
            shortDrag();
        } else if (roll < 62) {
            longDrag();
        } else if (roll < 70) {
            dragOffEdge();
        } else if (roll < 80) {
            fingers(2);
        } else if (roll < 85) {
            fingers(3);
        } else if (roll < 90) {
            cancelled();
        } else if (roll < 96) {
            frames(m_dice.between(1, 12));
        } else if (roll < 99) {
            m_target.key(m_dice.chance(70) ? "back" : "menu");
            m_target.frame();
        } else {
            m_target.background(m_dice.uniform(0.5f, 40));
            m_target.frame();
        }
    }

private:
    static constexpr int FINGER = MONKEY_FIRST_FINGER;

    Vec2 anywhere() {
        return Vec2(m_dice.uniform(m_screen.getMinX(), m_screen.getMaxX()),
                    m_dice.uniform(m_screen.getMinY(), m_screen.getMaxY()));
    }
    /// Up to 150 points past one of the four edges.
    Vec2 beyondEdge() {
        Vec2 p = anywhere();
        const float past = m_dice.uniform(1, 150);
        switch (m_dice.below(4)) {
            case 0:
                p.x = m_screen.getMinX() - past;
                break;
            case 1:
                p.x = m_screen.getMaxX() + past;
                break;
            case 2:
                p.y = m_screen.getMinY() - past;
                break;
            default:
                p.y = m_screen.getMaxY() + past;
                break;
        }
        return p;
    }
    /// A step from `p`; it may leave the screen.
    Vec2 near(const Vec2& p, float reach) {
        return p + Vec2(m_dice.uniform(-reach, reach), m_dice.uniform(-reach, reach));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) m_target.frame();
    }

    /// Devices hand over several touch events in one frame now and then; so does the monkey.
    void sometimesFrame() {
        if (m_dice.chance(50)) m_target.frame();
    }

    void tap() {
        const Vec2 p = anywhere();
        m_target.touchDown(FINGER, p);
        // Mostly a quick tap, at times within one frame; now and then the finger stays: a long press.
        if (m_dice.chance(3)) {
            frames(m_dice.between(20, 40));
        } else {
            sometimesFrame();
        }
        m_target.touchUp(FINGER, p);
        m_target.frame();
    }
    void shortDrag() { wander(2, 6, false); }
    /// A finger that moves a few small steps and is lifted, or cancelled by the system.
    void wander(int fewest, int most, bool cancel) {
        Vec2 p = anywhere();
        m_target.touchDown(FINGER, p);
        sometimesFrame();
        for (int steps = m_dice.between(fewest, most); steps > 0; --steps) {
            p = near(p, 40);
            m_target.touchMove(FINGER, p);
            sometimesFrame();
        }
        if (cancel) {
            m_target.touchCancel(FINGER, p);
        } else {
            m_target.touchUp(FINGER, p);
        }
        m_target.frame();
    }
    void longDrag() { slide(anywhere(), anywhere(), m_dice.between(4, 14), m_dice.chance(20)); }
    void dragOffEdge() { slide(anywhere(), beyondEdge(), m_dice.between(4, 12), false); }
    /// From `a` to `b` in `steps` moves, each a little off the straight line.
    void slide(const Vec2& a, const Vec2& b, int steps, bool holdAtTheEnd) {
        m_target.touchDown(FINGER, a);
        m_target.frame();
        Vec2 p = a;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            p = i == steps ? b : near(a + (b - a) * t, 6);
            m_target.touchMove(FINGER, p);
            sometimesFrame();
        }
        if (holdAtTheEnd) frames(m_dice.between(10, 30));
        m_target.touchUp(FINGER, p);
        m_target.frame();
    }
    /// Several fingers down one after another (sometimes within one frame), moving in turns,
    /// lifted in any order.
    void fingers(int count) {
        std::vector<Vec2> at;
        for (int f = 0; f < count; ++f) {
            at.push_back(anywhere());
            m_target.touchDown(FINGER + f, at.back());
            sometimesFrame();
        }
        for (int rounds = m_dice.between(2, 6); rounds > 0; --rounds) {
            for (int f = 0; f < count; ++f) {
                if (m_dice.chance(25)) continue;  // this finger rests this round
                at[f] = near(at[f], 30);
                m_target.touchMove(FINGER + f, at[f]);
            }
            m_target.frame();
        }
        std::vector<int> order;
        for (int f = 0; f < count; ++f) order.push_back(f);
        for (int i = count - 1; i > 0; --i) std::swap(order[i], order[m_dice.below(i + 1)]);
        for (int f : order) {
            m_target.touchUp(FINGER + f, at[f]);
            sometimesFrame();
        }
        m_target.frame();
    }
    void cancelled() { wander(0, 5, true); }

    Dice m_dice;
    ScriptTarget& m_target;
    engine::Rect m_screen;
};

}  // namespace

void playMonkey(int count, uint32_t seed, ScriptTarget& target) {
    Monkey monkey(seed, target);
    for (int i = 0; i < count; ++i) monkey.gesture();
}

}  // namespace headless
