// Runs the desktop actions for real, as the game would: a yes/no question in a dialog, a photo
// saved into the pictures folder, and an e-mail with that photo written into the outbox.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/Image.h"
#include "framework/utils/ZKUtils.h"
#include "shell/desktop/actions/DesktopShell.h"

using namespace engine;

namespace {

// Holds the answer for main to poll. It lives on main's stack, so the destructor takes it out of
// the callback targets before the memory goes.
class Question : public Ref {
public:
    ~Question() override { ZKUtils::clearCallbackTarget(this); }
    void onAnswer(int tag, const char* value) {
        answered = true;
        answer = value;
        // Only the first letter of the value decides between yes and no.
        std::printf("answer to question %d: \"%s\" (%s)\n", tag, value, value[0] == 'Y' ? "yes" : "no");
    }
    bool answered = false;
    std::string answer;
};

// A small picture of a snowman on a winter sky.
RefPtr<Image> snowmanPicture(int width, int height) {
    // Four bytes a pixel: red, green, blue, alpha.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    struct Ball {
        float x, y, r;
    };
    // Centres are fractions of the width and height, radii fractions of the width. At 384 x 512
    // the first ball is centred at (192, 384) with a radius of 76.8 pixels.
    const Ball balls[] = {{0.5f, 0.75f, 0.2f}, {0.5f, 0.45f, 0.15f}, {0.5f, 0.22f, 0.1f}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Both coordinates end up divided by the width, so the balls stay round in a picture
            // that is not square. At 384 x 512, row 384 gives fy = 1.0, the same as the first
            // ball's by.
            float fx = float(x) / float(width), fy = float(y) / float(height) * float(height) / float(width);
            // Green rises from 170 in the top row to 229 in the last of 512 rows, which makes the
            // sky paler towards the ground.
            uint8_t r = 120, g = uint8_t(170 + 60 * y / height), b = 230;
            for (const Ball& ball : balls) {
                float by = ball.y * float(height) / float(width);
                if (std::hypot(fx - ball.x, fy - by) < ball.r) r = g = b = 250;
            }
            uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    return Image::make(width, height, pixels.data(), false);
}

void runFrames(Director& director, int count) {
    for (int i = 0; i < count; ++i) {
        director.mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

}  // namespace

// Each step needs the one before it, so the first failure ends the run with exit code 1: the album
// holds the photo, and the photo is attached to the e-mail.
int main() {
    shell::DesktopShell desktop;
    desktop.install();
    Director& director = Director::getInstance();
    director.setOpenGLView(std::make_unique<GLView>());
    ZKUtils::setGLThread();
    ZKUtils::start();

    std::puts("asking a yes/no question in a dialog ...");
    Question question;
    ZKUtils::showMessageYesNo("Do you want to go back to the home screen?", 107, &question,
                              zkCallbackFn(&Question::onAnswer));
    // The answer is looked for between frames, for at most 30 of them, about half a second of
    // sleeping at 16 ms each.
    for (int i = 0; i < 30 && !question.answered; ++i) runFrames(director, 1);
    if (!question.answered) {
        std::puts("no answer arrived");
        return 1;
    }

    std::string album = ZKUtils::callaction_retstr(5, "Frostbud");
    if (album.empty()) {
        std::puts("no album folder");
        return 1;
    }
    char stamp[32];
    std::time_t now = std::time(nullptr);
    // The stamp takes 14 digits for a four-digit year, well within the buffer. It counts whole
    // seconds, so two runs in the same second would use one file name.
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", std::localtime(&now));
    std::string photo = album + "/Frostbud" + stamp + ".jpg";
    if (!snowmanPicture(384, 512)->save(photo, true)) {
        std::printf("cannot write %s\n", photo.c_str());
        return 1;
    }
    ZKUtils::callaction_void(17, photo.c_str());
    std::printf("photo: %s\n", photo.c_str());

    ZKUtils::sendEMail("", "My snowman", "Look at the snowman I built!\nIt has a carrot nose.",
                       photo.c_str());
    // The result of sendEMail is not looked at; the path kept by the desktop object tells whether
    // a message was written.
    if (desktop.getLastMailPath().empty()) {
        std::puts("no e-mail written");
        return 1;
    }
    std::printf("e-mail: %s\n", desktop.getLastMailPath().c_str());
    std::printf("temporary folder: %s\n", ZKUtils::callaction_retstr(40, "").c_str());
    return 0;
}
