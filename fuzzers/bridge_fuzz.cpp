// The bridge under arbitrary shell behaviour: callbacks with any tag, value and action, answers of
// any text to the device, banner-size and folder-listing queries, requesters that come and go,
// messages that empty the slot, and frames in between. It must never crash or deliver to a requester that is
// gone, and must keep its contracts: an answer reaches only the requester of the slot, and at most once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/NotificationCenter.h"
#include "framework/utils/ZKShell.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

/// Reads the input front to back: numbers and texts, zeros once it runs out.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t remaining() const { return m_size - m_at; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool flag() { return byte() & 1; }
    int number() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return static_cast<int>(v);
    }
    int below(int n) { return n <= 0 ? 0 : byte() % n; }
    template <class T, size_t N>
    T pick(const T (&values)[N]) {
        return values[byte() % N];
    }
    /// A length byte, then that many bytes (fewer at the end of the input).
    std::string text() {
        size_t length = std::min<size_t>(byte(), remaining());
        std::string out(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

class QuietSink : public LogSink {
public:
    void write(LogPriority, const std::string&, const std::string&) override {}
};

/// Answers every query with the next text the input holds.
class FuzzShell : public ZKShell {
public:
    bool actionVoid(int, const std::string& argument) override { return touch(argument); }
    bool actionVoidCallback(int, int, const std::string& argument) override { return touch(argument); }
    bool actionRetString(int, const std::string& argument, std::string& out) override {
        touch(argument);
        out = answer;
        return reachable;
    }
    static bool touch(const std::string& text) { return std::strlen(text.c_str()) <= text.size(); }
    std::string answer;
    bool reachable = true;
};

class Requester : public Ref {
public:
    explicit Requester(int* liveCount) : m_live(liveCount) { ++*m_live; }
    ~Requester() override {
        ZKUtils::clearCallbackTarget(this);
        --*m_live;
    }
    void onAnswer(int, const char* value) {
        if (m_gone) std::abort();
        received += std::strlen(value);  // reads the whole text: a dangling one shows under ASan
        ++deliveries;
    }
    size_t received = 0;
    int deliveries = 0;
    bool m_gone = false;

private:
    int* m_live;
};

class Observer : public Ref {
public:
    void onNote(Ref* object) {
        auto* text = dynamic_cast<String*>(object);
        if (!text) std::abort();
        total += text->getText().size();
    }
    size_t total = 0;
};

struct World {
    World() {
        log::setSink(&sink);
        Clock::setCurrent(&clock);
        Director::getInstance().setOpenGLView(std::make_unique<GLView>());
        ZKShell::setInstance(&shell);
        AudioEngine::setInstance(&audio);
        for (const char* name : {"a", "reminder", "x"})
            NotificationCenter::getInstance().addObserver(&observer, objectFn(&Observer::onNote), name);
    }
    QuietSink sink;
    ManualClock clock;
    FuzzShell shell;
    RecordingAudioEngine audio;  // its call log is emptied after every input
    Observer observer;
};

World& world() {
    static World* w = new World();
    return *w;
}

void frame() {
    world().clock.advance(1.0 / 60);
    Director::getInstance().mainLoop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    Input input(data, size);
    ZKUtils::resetState();
    ZKUtils::setGLThread();
    Director::getInstance().reset();
    w.shell.reachable = true;

    int live = 0;
    std::vector<Requester*> requesters;  // owned here; released below or when the input says
    int unhandledAnswers = 0;

    for (int step = 0; step < 64 && input.remaining() > 0; ++step) {
        switch (input.below(11)) {
            case 0: {  // a callback from the shell
                static const int TAGS[] = {15, 3, 107, -1, 0};
                static const int ACTIONS[] = {54, 55, 56, 76, 3, 7, 27};
                int tag = input.flag() ? input.pick(TAGS) : input.number();
                int action = input.flag() ? input.pick(ACTIONS) : input.number();
                std::string value = input.text();
                bool null = input.below(16) == 0;
                ZKUtils::cppcallback(tag, null ? nullptr : value.c_str(), action);
                if (tag != 15 && action != 54 && action != 55 && action != 56 && action != 76)
                    ++unhandledAnswers;
                break;
            }
            case 1: {  // the banner size
                w.shell.answer = input.text();
                Size s = ZKUtils::getAdsSize(static_cast<char>(input.byte()));
                if (std::isnan(s.width) || std::isnan(s.height)) std::abort();
                break;
            }
            case 2: {  // the device type and what follows from it
                w.shell.answer = input.text();
                std::string type = ZKUtils::getDeviceType();
                bool small = ZKUtils::isSmallScreen();
                if (small != (type.compare(0, 6, "iPhone") == 0)) std::abort();
                ZKUtils::isIPhone5();
                ZKUtils::isLowPerformanceDevice();
                ZKUtils::isIosLowPerformanceDevice();
                if (!type.empty() && ZKUtils::getDeviceType() != type) std::abort();  // cached
                break;
            }
            case 3: {  // other answers read by the bridge
                w.shell.answer = input.text();
                ZKUtils::backPressed();
                ZKUtils::isAdsVisible();
                ZKUtils::isMoreGameEnabled();
                ZKUtils::getPlatformStoreName();
                break;
            }
            case 4: {  // a new requester asks
                auto* r = new Requester(&live);
                requesters.push_back(r);
                ZKUtils::showMessageYesNo("?", input.number(), r, zkCallbackFn(&Requester::onAnswer));
                break;
            }
            case 5:  // a requester goes away (its scene is replaced)
                if (!requesters.empty()) {
                    size_t i = static_cast<size_t>(input.below(static_cast<int>(requesters.size())));
                    requesters[i]->m_gone = true;
                    requesters[i]->release();
                    requesters.erase(requesters.begin() + static_cast<long>(i));
                }
                break;
            case 6:
                ZKUtils::showMessage("message");
                break;
            case 7:
                frame();
                break;
            case 8: {  // the text helpers that read shell and layout strings
                std::string text = input.text();
                float x = 1, y = 2;
                ZKUtils::parsePositionString(text, x, y);
                ZKUtils::parseColorString(text);
                std::vector<int> numbers;
                ZKUtils::parseIntString(text, numbers);
                std::vector<std::string> pieces;
                ZKUtils::split(text, input.text().substr(0, 3), pieces);
                if (pieces.empty()) std::abort();
                ZKUtils::removeFileSuffix(text, "_");
                ZKUtils::addFileSuffix(text, "_", "x");
                ZKUtils::getFileNameNo(text);
                break;
            }
            case 9: {  // a folder listing given by the shell: names only, never paths out of the folder
                w.shell.answer = input.text();
                std::vector<std::string> files{"/sdcard/kept"};
                const std::string folder = "/sdcard/Pictures/Frostbud";
                ZKUtils::getFolderFiles(folder, files, input.flag() ? "_2.png" : "", input.below(3));
                for (const std::string& path : files) {
                    if (path == "/sdcard/kept") continue;
                    std::string name = path.substr(folder.size() + 1);
                    if (path.compare(0, folder.size() + 1, folder + "/") != 0 || name.empty() ||
                        name == "." || name == ".." || name.find('/') != std::string::npos)
                        std::abort();
                }
                break;
            }
            default:
                w.shell.reachable = input.flag();
                break;
        }
    }
    for (int i = 0; i < 4; ++i) frame();

    int deliveries = 0;
    for (Requester* r : requesters) deliveries += r->deliveries;
    if (deliveries > unhandledAnswers) std::abort();  // every delivery is one answer, at most once
    for (Requester* r : requesters) r->release();
    if (live != 0) std::abort();
    ZKUtils::resetState();
    w.audio.clearCalls();
    return 0;
}
