// Shader sprites drawn headless into a render texture and compared with the formulas computed here on
// the CPU; blend equations; a shader that does not build; batching of equal draws.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSpriteBlendEquation.h"
#include "framework/nodes/ZKSpriteShader.h"
#include "framework/nodes/ZKSpriteShaderColorHSL.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// One column per test colour, so both colour tables in the fixture need exactly W entries.
constexpr int W = 16, H = 4;

// ---- The formulas, on doubles

struct Rgb {
    double r, g, b;
};
struct Hsl {
    double h, s, l;
};

// Gives hue, saturation and lightness, each in [0, 1]. For (230, 40, 40) / 255, hi is 0.902 and lo
// 0.157, so l is 0.529, d 0.745, s 0.745 / 0.941 = 0.792 and h 0.
Hsl toHsl(Rgb c) {
    double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    double l = (hi + lo) / 2;
    // For a grey, d is 0 and the hue below would divide by it, so hue and saturation are set to 0.
    if (hi == lo) return {0, 0, l};
    double d = hi - lo;
    // The divisor is the widest spread possible at this lightness, which keeps s within 1 on both
    // halves.
    double s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    // Hue is counted in sixths of the circle from the largest channel. The 6 keeps reds that lean
    // to blue from going negative: (240, 20, 200) gives -180 / 220 + 6 = 5.18, which is 0.864
    // after the division.
    double h = hi == c.r   ? (c.g - c.b) / d + (c.g < c.b ? 6 : 0)
               : hi == c.g ? (c.b - c.r) / d + 2
                           : (c.r - c.g) / d + 4;
    return {h / 6, s, l};
}

// Inverse of toHsl. q is the largest channel and p the smallest; the hue decides which channel
// gets which. With h 0, s 0.792 and l 0.529, q is 0.902 and p 0.157, so red takes q while green
// and blue take p: (230, 40, 40) again.
Rgb toRgb(Hsl c) {
    if (c.s == 0) return {c.l, c.l, c.l};
    double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s, p = 2 * c.l - q;
    auto channel = [&](double t) {
        // Adding or subtracting a third can leave [0, 1], so t is wrapped once around the circle.
        t = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    return {channel(c.h + 1.0 / 3), channel(c.h), channel(c.h - 1.0 / 3)};
}

// A texel as the shader reads it: premultiplied, in [0, 1].
struct Texel {
    double r, g, b, a;
    // Divides the alpha back out, since the HSL and per-channel formulas work on straight colour.
    // A transparent texel has no colour to recover and counts as black, which also avoids dividing
    // by zero.
    Rgb straight() const {
        if (a == 0) return {0, 0, 0};
        return {std::min(1.0, r / a), std::min(1.0, g / a), std::min(1.0, b / a)};
    }
};

// Reads the 8-bit premultiplied pixel, so the formulas start from the same rounded values as a
// texture holds.
Texel texel(const Image& premultiplied, int x, int y) {
    Color4B c = premultiplied.getPixel(x, y);
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

// Straight colour and alpha back to a premultiplied texel.
Texel withAlpha(Rgb c, double a) { return {c.r * a, c.g * a, c.b * a, a}; }

using Formula = std::function<Texel(const Texel& t, const Texel& m)>;

// Builds a formula that mixes in HSL and keeps the texture's alpha. The mask's alpha matters only
// when it is 0: then the texel passes through unchanged, as in mask columns 2 and 13. The mix is
// captured by value because the returned function outlives the argument.
Formula hslMix(std::function<Hsl(Hsl t, Hsl m)> mix) {
    return [mix](const Texel& t, const Texel& m) {
        if (t.a == 0 || m.a == 0) return t;
        return withAlpha(toRgb(mix(toHsl(t.straight()), toHsl(m.straight()))), t.a);
    };
}

// Applies f to each straight channel and keeps the texture's alpha. Unlike hslMix it has no way
// out for a transparent mask, which enters f as black: 1 - (1 - t) * (1 - 0) leaves t, while the
// overlay formula turns t = 0.3 into 0.
Formula perChannel(std::function<double(double t, double m)> f) {
    return [f](const Texel& t, const Texel& m) {
        Rgb a = t.straight(), b = m.straight();
        return withAlpha({f(a.r, b.r), f(a.g, b.g), f(a.b, b.b)}, t.a);
    };
}

// ---- Fixture

class ZKSpriteShaderTest : public ::testing::Test {
protected:
    ZKSpriteShaderTest() {
        // The GL context has to exist before the textures below are created.
        testing_gl::sharedContext(64, 64);
        // Every kind of texel: saturated and grey colours, dark and light, translucent and transparent.
        const Color4B textureColors[W] = {
            {230, 40, 40, 255},   {40, 200, 60, 255}, {30, 60, 220, 255},   {128, 128, 128, 255},
            {250, 240, 200, 255}, {20, 10, 40, 255},  {200, 120, 30, 180},  {90, 200, 220, 90},
            {255, 255, 255, 255}, {0, 0, 0, 255},     {120, 60, 160, 255},  {0, 0, 0, 0},
            {240, 20, 200, 40},   {60, 90, 30, 255},  {180, 180, 250, 255}, {250, 100, 100, 128}};
        const Color4B maskColors[W] = {
            {20, 40, 230, 255},  {250, 200, 0, 255},   {0, 0, 0, 0},         {200, 30, 30, 255},
            {30, 180, 90, 200},  {250, 250, 250, 255}, {40, 40, 40, 255},    {200, 0, 200, 255},
            {10, 120, 240, 255}, {255, 220, 40, 255},  {128, 128, 128, 255}, {200, 100, 50, 255},
            {60, 255, 60, 255},  {0, 0, 0, 0},         {90, 60, 20, 120},    {230, 230, 60, 255}};
        m_textureImage = stripes(textureColors);
        m_maskImage = stripes(maskColors);
        m_texture = TextureCache::getInstance().addImage(m_textureImage.get(), "shader-test-texture");
        m_mask = TextureCache::getInstance().addImage(m_maskImage.get(), "shader-test-mask");
        // Cloned because premultiply changes an image in place, and the straight mask image is
        // copied again by the test that updates a texture.
        m_texturePremultiplied = m_textureImage->clone();
        m_texturePremultiplied->premultiply();
        m_maskPremultiplied = m_maskImage->clone();
        m_maskPremultiplied->premultiply();
    }
    ~ZKSpriteShaderTest() override {
        // Pooled objects are released first, while the textures they may still use exist.
        AutoreleasePool::getInstance().drain();
        TextureCache::getInstance().removeAllTextures();
    }

    // Each column its own colour, rows alike (so rows read back upside down would not matter, but the
    // read-back is upright anyway).
    static RefPtr<Image> stripes(const Color4B (&colors)[W]) {
        RefPtr<Image> image = Image::make(W, H, nullptr, false);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) image->setPixel(x, y, colors[x]);
        return image;
    }

    // Puts the anchor at the corner, so an unscaled sprite at the origin covers the target and
    // texture column x lands on pixel column x. Comparing pixels with texels depends on this.
    template <class T>
    RefPtr<T> make(Texture2D* texture) {
        RefPtr<T> sprite = RefPtr<T>::adopt(new T());
        EXPECT_TRUE(sprite->initWithTexture(texture));
        sprite->setAnchorPoint(Vec2(0, 0));
        return sprite;
    }

    /// Draws the nodes in order into a W × H target cleared to `clear` and reads it back upright.
    RefPtr<Image> render(const std::vector<Node*>& nodes, Color4F clear = Color4F(0, 0, 0, 0),
                         unsigned* drawCalls = nullptr) {
        RefPtr<RenderTexture> target = RenderTexture::create(W, H);
        target->beginWithClear(clear.r, clear.g, clear.b, clear.a);
        // Reset after the clear, so that the count covers just the nodes drawn here.
        Renderer::getInstance().resetDrawCalls();
        for (Node* node : nodes) target->drawNode(node);
        // Equal draws are gathered into batches, so the queue must be flushed before the count is
        // complete and before the target ends.
        Renderer::getInstance().flush();
        if (drawCalls) *drawCalls = Renderer::getInstance().getDrawCalls();
        target->end();
        return target->readImage(true);
    }

    /// Every pixel within 2 levels of the formula applied to texture and mask texels.
    void expectFormula(const Image& out, const Formula& formula, const std::string& what) {
        for (int x = 0; x < W; ++x) {
            // Row 0 stands for the whole column, as all rows of the sources are alike.
            Texel want = formula(texel(*m_texturePremultiplied, x, 0), texel(*m_maskPremultiplied, x, 0));
            for (int y = 0; y < H; ++y) {
                Color4B got = out.getPixel(x, y);
                const double channels[4][2] = {{want.r, double(got.r)},
                                               {want.g, double(got.g)},
                                               {want.b, double(got.b)},
                                               {want.a, double(got.a)}};
                for (const auto& c : channels) {
                    // Two levels of slack cover 8-bit rounding in the sources and the result, and
                    // the shader's lower precision compared with the doubles used here.
                    EXPECT_NEAR(c[0] * 255, c[1], 2.0)
                        << what << " at x " << x << " y " << y << ": got " << int(got.r) << "," << int(got.g)
                        << "," << int(got.b) << "," << int(got.a);
                }
            }
        }
    }

    RefPtr<Image> m_textureImage, m_maskImage, m_texturePremultiplied, m_maskPremultiplied;
    // Plain pointers to textures kept by TextureCache; they must not be used once the destructor
    // has emptied it.
    Texture2D* m_texture = nullptr;
    Texture2D* m_mask = nullptr;
};

template <class T>
RefPtr<ZKSpriteShader> masked(Texture2D* texture, Texture2D* mask) {
    // Like make, but returns the base type, so that every instantiation has the same signature and
    // fits one function pointer in the case table.
    RefPtr<T> sprite = RefPtr<T>::adopt(new T());
    sprite->initWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setMaskTexture(mask);
    // The new RefPtr takes its own reference before the local one lets go, so the sprite survives
    // the return.
    return RefPtr<ZKSpriteShader>(sprite.get());
}

// A shader that cannot compile.
class BrokenShader : public ZKSpriteShader {
public:
    // The name nope is declared nowhere, so compilation fails.
    const char* getShader_frag() const override {
        return "#version 100\nvoid main() { gl_FragColor = nope; }\n";
    }
};

}  // namespace

// Draws each mode once over all 16 pairs of texture and mask colours and compares every pixel with
// the CPU formula. Together the pairs cover greys, translucent texels and transparency on either
// side.
TEST_F(ZKSpriteShaderTest, EachModeMatchesItsFormula) {
    using Make = RefPtr<ZKSpriteShader> (*)(Texture2D*, Texture2D*);
    struct Case {
        const char* name;
        Make make;
        Formula formula;
    };
    const Case cases[] = {
        {"hue", masked<ZKSpriteShaderHue>, hslMix([](Hsl t, Hsl m) {
             return Hsl{m.h, t.s, t.l};
         })},
        {"color", masked<ZKSpriteShaderColor>, hslMix([](Hsl t, Hsl m) {
             return Hsl{m.h, m.s, t.l};
         })},
        {"saturation", masked<ZKSpriteShaderSaturation>, hslMix([](Hsl t, Hsl m) {
             return Hsl{t.h, m.s, t.l};
         })},
        {"luminosity", masked<ZKSpriteShaderLuminosity>, hslMix([](Hsl t, Hsl m) {
             return Hsl{t.h, t.s, m.l};
         })},
        // Named the other way round: "screen" multiplies, alpha included, and "multiply" screens.
        {"screen", masked<ZKSpriteShaderScreen>,
         [](const Texel& t, const Texel& m) {
             // Works on premultiplied values directly, alpha too, so a transparent mask erases the
             // texel where the other modes keep its alpha. In column 0, red becomes 230 * 20 /
             // 255, about 18.
             return Texel{t.r * m.r, t.g * m.g, t.b * m.b, t.a * m.a};
         }},
        {"multiply", masked<ZKSpriteShaderMultiply>,
         perChannel([](double t, double m) { return 1 - (1 - t) * (1 - m); })},
        {"overlay", masked<ZKSpriteShaderOverlay>,
         perChannel([](double t, double m) { return t < 0.5 ? 2 * t * m : 1 - 2 * (1 - t) * (1 - m); })},
    };
    for (const Case& c : cases) {
        RefPtr<ZKSpriteShader> sprite = c.make(m_texture, m_mask);
        // Checked first, because a sprite whose shader failed to build draws plain, and the cause
        // would be buried under pixel mismatches.
        ASSERT_TRUE(sprite->hasOwnShader()) << c.name;
        RefPtr<Image> out = render({sprite.get()});
        expectFormula(*out, c.formula, c.name);
    }
}

// Here the mask is one colour set on the sprite instead of a texture. The result takes its hue,
// and the saturations and lightnesses are multiplied together with the two scales.
TEST_F(ZKSpriteShaderTest, ColorHslTakesTheMaskColoursHueAndScales) {
    struct Case {
        Color3B color;
        float saturationScale, luminosityScale;
    };
    const Case cases[] = {
        {Color3B(255, 255, 255), 1, 1},  // white: grey of unchanged lightness
        {Color3B(200, 40, 40), 1, 1},
        {Color3B(40, 90, 220), 2.5f, 0.6f},  // saturation clamped at 1
        {Color3B(30, 200, 80), 0.3f, 3},     // lightness clamped at 1
    };
    for (const Case& c : cases) {
        RefPtr<ZKSpriteShaderColorHSL> sprite = make<ZKSpriteShaderColorHSL>(m_texture);
        sprite->setMaskColor(c.color);
        sprite->setSaturationScale(c.saturationScale);
        sprite->setLuminosityScale(c.luminosityScale);
        Hsl mask = toHsl({c.color.r / 255.0, c.color.g / 255.0, c.color.b / 255.0});
        // The mask texel is ignored. Capturing by reference is fine because the formula is used
        // only within this pass of the loop.
        Formula formula = [&](const Texel& t, const Texel&) {
            Hsl th = toHsl(t.straight());
            // The clamps are reached by the last two cases. (40, 90, 220) has saturation 0.72, and
            // 0.72 * 2.5 = 1.8, so texels more saturated than about 0.56 end at 1. (30, 200, 80)
            // has lightness 0.451, and 0.451 * 3 = 1.353, so texels lighter than about 0.74 turn
            // white.
            Hsl out{mask.h, std::clamp(mask.s * th.s * c.saturationScale, 0.0, 1.0),
                    std::clamp(th.l * mask.l * c.luminosityScale, 0.0, 1.0)};
            return withAlpha(toRgb(out), t.a);
        };
        RefPtr<Image> out = render({sprite.get()});
        expectFormula(*out, formula, "colour " + std::to_string(c.color.r) + "," + std::to_string(c.color.g));
    }
    // White: every opaque pixel grey, lightness kept.
    RefPtr<ZKSpriteShaderColorHSL> white = make<ZKSpriteShaderColorHSL>(m_texture);
    white->setMaskColor(Color3B(255, 255, 255));
    RefPtr<Image> out = render({white.get()});
    Color4B red = out->getPixel(0, 0);
    // White has saturation 0 and lightness 1, so the product is a grey at the texel's own
    // lightness: (230 + 40) / 2 = 135.
    EXPECT_EQ(red.r, red.g);
    EXPECT_EQ(red.g, red.b);
    EXPECT_NEAR(red.r, (230 + 40) / 2.0, 1.5);
}

TEST_F(ZKSpriteShaderTest, BlendEquationsAndTheAddEquationAfterwards) {
    // Source 50,50,50 over destination 100,150,200 with blend (ONE, ONE).
    RefPtr<Image> grey = Image::make(W, H, nullptr, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) grey->setPixel(x, y, {50, 50, 50, 255});
    Texture2D* greyTexture = TextureCache::getInstance().addImage(grey.get(), "shader-test-grey");
    RefPtr<Image> white = Image::make(W, H, nullptr, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) white->setPixel(x, y, {255, 255, 255, 255});
    Texture2D* whiteTexture = TextureCache::getInstance().addImage(white.get(), "shader-test-white");

    struct Case {
        int mode;
        Color4B want;
    };
    // Mode 0 adds: 100 + 50 = 150. Mode 1 takes the destination from the source, 50 - 100, which
    // stops at 0. Mode 2 takes the source from the destination: 100 - 50 = 50. Only red, green and
    // blue are compared with these values.
    const Case cases[] = {{0, {150, 200, 250, 255}}, {1, {0, 0, 0, 0}}, {2, {50, 100, 150, 255}}};
    for (const Case& c : cases) {
        RefPtr<ZKSpriteBlendEquation> plain = make<ZKSpriteBlendEquation>(greyTexture);
        // A white mask leaves the texture as it is, so both classes must give the same pixels.
        RefPtr<ZKSpriteShaderScreen> shader = make<ZKSpriteShaderScreen>(greyTexture);
        shader->setMaskTexture(whiteTexture);
        for (int i = 0; i < 2; ++i) {
            Sprite* sprite = i == 0 ? static_cast<Sprite*>(plain.get()) : shader.get();
            // Mode 0 calls no setter and so tests the equation a new sprite starts with.
            if (c.mode == 1) {
                plain->setGL_FUNC_SUBTRACT();
                shader->setGL_FUNC_SUBTRACT();
            } else if (c.mode == 2) {
                plain->setGL_FUNC_REVERSE_SUBTRACT();
                shader->setGL_FUNC_REVERSE_SUBTRACT();
            }
            sprite->setBlendFunc({BlendFactor::ONE, BlendFactor::ONE});
            sprite->setScaleX(0.5f);  // the left half; a plain sprite covers the right half afterwards
            // An ordinary sprite drawn next must still add, 100 + 50 = 150 and so on, whatever
            // equation the sprite before it used.
            RefPtr<Sprite> after = RefPtr<Sprite>::adopt(new Sprite());
            after->initWithTexture(greyTexture);
            after->setAnchorPoint(Vec2(0, 0));
            after->setPosition(Vec2(W / 2, 0));
            after->setScaleX(0.5f);
            after->setBlendFunc({BlendFactor::ONE, BlendFactor::ONE});
            RefPtr<Image> out =
                render({sprite, after.get()}, Color4F(100 / 255.f, 150 / 255.f, 200 / 255.f, 1));
            const char* who = i == 0 ? "blend-equation sprite" : "shader sprite";
            // Pixel 2 lies in the left half, covered by the tested sprite; pixel W - 2 below lies
            // in the right half, covered by the plain one.
            Color4B got = out->getPixel(2, 1);
            EXPECT_NEAR(got.r, c.want.r, 1) << who << " mode " << c.mode;
            EXPECT_NEAR(got.g, c.want.g, 1) << who << " mode " << c.mode;
            EXPECT_NEAR(got.b, c.want.b, 1) << who << " mode " << c.mode;
            Color4B next = out->getPixel(W - 2, 1);
            EXPECT_EQ(next, Color4B(150, 200, 250, 255)) << "drawn after a " << who << " in mode " << c.mode;
            GLint equation = 0;
            // Asks GL itself, so an equation left set after the last draw is caught even where the
            // pixels happen to match.
            glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
            EXPECT_EQ(equation, GL_FUNC_ADD);
        }
    }
}

TEST_F(ZKSpriteShaderTest, AShaderThatDoesNotBuildIsLoggedOnceAndDrawsPlain) {
    // Capturing starts before the first sprite is made, as the failed build is logged while the
    // sprites are being set up.
    testing_host::LogCapture log;
    RefPtr<BrokenShader> a = make<BrokenShader>(m_texture);
    RefPtr<BrokenShader> b = make<BrokenShader>(m_texture);
    EXPECT_FALSE(a->hasOwnShader());
    EXPECT_FALSE(b->hasOwnShader());
    // Two sprites of the class, one message: the second does not report the failure again.
    EXPECT_EQ(log.count("does not build", "ZKSpriteShader"), 1u);
    a->setMaskTexture(m_mask);
    RefPtr<Image> out = render({a.get()});
    // The expected picture is the bare texture, so the mask set above must have no effect.
    expectFormula(
        *out, [](const Texel& t, const Texel&) { return t; }, "fallback");
}

TEST_F(ZKSpriteShaderTest, EqualSpritesShareOneBakedPictureAndOneDrawCall) {
    // A quarter of the width is 4 pixels, so sprites at 0, 4, 8 and 12 fill the 16 columns side by
    // side.
    auto hsl = [&](Color3B color, float x) {
        RefPtr<ZKSpriteShaderColorHSL> s = make<ZKSpriteShaderColorHSL>(m_texture);
        s->setMaskColor(color);
        s->setScaleX(0.25f);
        s->setPositionX(x);
        return s;
    };
    RefPtr<ZKSpriteShaderColorHSL> red1 = hsl(Color3B(200, 0, 0), 0), red2 = hsl(Color3B(200, 0, 0), 4);
    RefPtr<ZKSpriteShaderColorHSL> blue = hsl(Color3B(0, 0, 200), 8), red3 = hsl(Color3B(200, 0, 0), 12);
    const std::vector<Node*> all = {red1.get(), red2.get(), blue.get(), red3.get()};
    // This first draw bakes the pictures. The draws are counted on the second one, where no baking
    // adds to them.
    render(all);
    ASSERT_NE(red1->getBakedTexture(), nullptr);
    EXPECT_EQ(red1->getBakedTexture(), red2->getBakedTexture());
    EXPECT_EQ(red1->getBakedTexture(), red3->getBakedTexture());
    EXPECT_NE(red1->getBakedTexture(), blue->getBakedTexture());
    // Once baked, each run of equal neighbours is one plain draw: red + red, blue, red.
    unsigned drawCalls = 0;
    RefPtr<Image> out = render(all, Color4F(0, 0, 0, 0), &drawCalls);
    // The last red shares its texture with the first two but cannot join their batch, because blue
    // is drawn in between and the order must hold.
    EXPECT_EQ(drawCalls, 3u);
    // Column 0 of each quarter shows texture column 0 (an opaque red): the hue each sprite was given.
    for (int quarter = 0; quarter < 4; ++quarter) {
        Color4B c = out->getPixel(quarter * 4, 1);
        if (quarter == 2) {
            EXPECT_GT(c.b, c.r) << "quarter " << quarter;
        } else {
            EXPECT_GT(c.r, c.b) << "quarter " << quarter;
        }
    }
    // A uniform changed after baking is a new picture.
    red2->setMaskColor(Color3B(0, 200, 0));
    out = render(all);
    EXPECT_NE(red2->getBakedTexture(), red1->getBakedTexture());
    // Column 4 is the first column of the second sprite, the one just turned green.
    Color4B green = out->getPixel(4, 1);
    EXPECT_GT(green.g, green.r);
}

TEST_F(ZKSpriteShaderTest, ChangedPixelsShowAtTheNextDraw) {
    // Hue depends on ratios between channel differences, so a premultiplied pixel gives the same
    // hue as a straight one and needs no division by alpha.
    auto hueOf = [](const Image& out, int x) {
        return toHsl(
            {out.getPixel(x, 1).r / 255.0, out.getPixel(x, 1).g / 255.0, out.getPixel(x, 1).b / 255.0});
    };
    // An image texture updated in place: its content version moves on, so the picture is baked again.
    RefPtr<ZKSpriteShaderHue> sprite = make<ZKSpriteShaderHue>(m_texture);
    sprite->setMaskTexture(m_mask);
    render({sprite.get()});
    Texture2D* before = sprite->getBakedTexture();
    RefPtr<Image> swapped = m_maskImage->clone();
    // All rows are changed, because the hue is read from row 1.
    for (int y = 0; y < H; ++y) swapped->setPixel(0, y, {40, 220, 40, 255});  // column 0: blue to green
    ASSERT_TRUE(m_mask->updateWithImage(swapped.get()));
    RefPtr<Image> out = render({sprite.get()});
    EXPECT_NE(sprite->getBakedTexture(), before);
    // For (40, 220, 40) green is largest and red equals blue, so the hue is (0 + 2) / 6 = 1/3.
    EXPECT_NEAR(hueOf(*out, 0).h, 1.0 / 3, 0.02);
    // Another mask texture.
    sprite->setMaskTexture(m_texture);
    out = render({sprite.get()});
    // The texture now serves as its own mask, and its column 0, (230, 40, 40), has hue 0.
    EXPECT_NEAR(hueOf(*out, 0).h, 0, 0.02);

    // A render target's texture may be drawn into at any time: drawn through the shader every time.
    RefPtr<RenderTexture> target = RenderTexture::create(W, H);
    target->setUpsideDown(true);
    target->clear(0.9f, 0.2f, 0.2f, 1);
    RefPtr<ZKSpriteShaderHue> live = make<ZKSpriteShaderHue>(target->getTexture());
    live->setMaskTexture(m_texture);
    // The hue mode keeps saturation and lightness, and with them the largest channel. That makes
    // the brightest channel a measure of the target's current content: 0.9 gives about 230 and 0.3
    // about 77, on either side of the limits below.
    auto brightest = [](const Image& image) {
        Color4B c = image.getPixel(1, 1);
        return std::max({c.r, c.g, c.b});
    };
    // Green is largest here, so the hue is ((60 - 40) / 160 + 2) / 6, about 0.354.
    const double green = toHsl({40 / 255.0, 200 / 255.0, 60 / 255.0}).h;  // the mask's column 1
    out = render({live.get()});
    // No baked picture may exist for a live target, since it would go stale at the next clear.
    EXPECT_EQ(live->getBakedTexture(), nullptr);
    EXPECT_NEAR(hueOf(*out, 1).h, green, 0.01);  // mask column 1 is green: its hue, the target's lightness
    EXPECT_GT(brightest(*out), 200);
    target->clear(0.3f, 0.1f, 0.1f, 1);  // darker
    // Nothing on the sprite was touched after the clear, so the darker result can only come from
    // reading the target again.
    out = render({live.get()});
    EXPECT_NEAR(hueOf(*out, 1).h, green, 0.01);
    EXPECT_LT(brightest(*out), 120);
}

TEST(ZKSpriteShaderSources, EveryShaderIsGlslEs100) {
    testing_host::TempFolder folder("frostbud-shaders");
    struct Source {
        const char* name;
        // A string and not a pointer: the text is copied while the temporary sprite that returned
        // it still exists.
        std::string text;
    };
    const std::vector<Source> sources = {
        {"hue", ZKSpriteShaderHue().getShader_frag()},
        {"color", ZKSpriteShaderColor().getShader_frag()},
        {"saturation", ZKSpriteShaderSaturation().getShader_frag()},
        {"luminosity", ZKSpriteShaderLuminosity().getShader_frag()},
        {"screen", ZKSpriteShaderScreen().getShader_frag()},
        {"multiply", ZKSpriteShaderMultiply().getShader_frag()},
        {"overlay", ZKSpriteShaderOverlay().getShader_frag()},
        {"colorhsl", ZKSpriteShaderColorHSL().getShader_frag()},
        {"standard", GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG},
    };
    for (const Source& s : sources) {
        // The .frag ending tells glslangValidator to treat the file as a fragment shader.
        const std::string path = folder.path() + "/" + s.name + ".frag";
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before the validator opens the file.
        std::ofstream(path) << s.text;
        // glslangValidator exits 0 only for a shader valid in the version it declares.
        const std::string command = "glslangValidator '" + path + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << s.name << " is not valid GLSL ES 1.00:\n" << s.text;
    }
    // The validator is there and does refuse what a phone's compiler would.
    const std::string bad = folder.path() + "/es3.frag";
    // texture() came with GLSL ES 3.00; version 100 has texture2D instead. Refusing this file
    // shows that the passes above mean something, while a validator that is not installed would
    // already have failed them with a nonzero exit.
    std::ofstream(bad) << "#version 100\nprecision mediump float;\nuniform sampler2D t;\n"
                          "void main() { gl_FragColor = texture(t, vec2(0.0)); }\n";
    EXPECT_NE(std::system(("glslangValidator '" + bad + "' > /dev/null 2>&1").c_str()), 0);
}
