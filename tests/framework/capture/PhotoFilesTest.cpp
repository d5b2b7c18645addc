#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/core/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "tests/framework/capture/CaptureFixture.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using capture_test::CaptureTest;
using capture_test::readBytes;
using capture_test::writeBytes;

namespace {

/// Local time is UTC while it lives.
class UtcClock {
public:
    UtcClock() {
        const char* tz = std::getenv("TZ");
        m_had = tz != nullptr;
        if (tz) m_previous = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcClock() {
        if (m_had) {
            setenv("TZ", m_previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had = false;
    std::string m_previous;
};

bool isJpeg(const std::string& bytes) { return bytes.size() > 2 && bytes.compare(0, 2, "\xFF\xD8") == 0; }
bool isPng(const std::string& bytes) { return bytes.size() > 8 && bytes.compare(1, 3, "PNG") == 0; }
int pngColourType(const std::string& bytes) {
    return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}

}  // namespace

class PhotoFiles : public CaptureTest {
protected:
    /// A small capture of an opaque blue layer as the last screenshot.
    void captureSomething() {
        LayerColor* layer = LayerColor::create(Color4B(30, 60, 200, 255), 16, 8);
        ASSERT_NE(ZKUtils::captureScreen(layer, Rect(0, 0, 16, 8), false), nullptr);
    }
};

// A file source is copied byte for byte unless a PNG must lose its alpha; a capture is encoded by the
// path's extension, with alpha only for a PNG asked for without `jpg`.
TEST_F(PhotoFiles, SavedFormatFollowsSourceExtensionAndFlag) {
    std::string png = world.temp / "source.png";
    std::string jpg = world.temp / "source.jpg";
    ASSERT_TRUE(gradient(20, 10, 200)->save(png));
    ASSERT_TRUE(gradient(20, 10)->save(jpg));
    enum Source { CAPTURE, PNG_FILE, JPG_FILE };
    enum Expect { COPY, JPEG, PNG_RGBA, PNG_RGB };
    struct Case {
        Source source;
        const char* target;
        bool jpg;
        Expect expect;
    };
    for (const Case& c : std::vector<Case>{
             {PNG_FILE, "a.png", false, COPY},
             {PNG_FILE, "b.jpg", true, JPEG},
             {PNG_FILE, "c.png", true, PNG_RGB},
             {JPG_FILE, "d.jpg", true, COPY},
             {JPG_FILE, "e.jpg", false, COPY},
             {CAPTURE, "f.png", false, PNG_RGBA},
             {CAPTURE, "g.png", true, PNG_RGB},
             {CAPTURE, "h.jpg", true, JPEG},
         }) {
        if (c.source == CAPTURE) {
            captureSomething();
        } else {
            ASSERT_NE(ZKUtils::captureScreenFromFile(c.source == PNG_FILE ? png.c_str() : jpg.c_str()),
                      nullptr);
        }
        std::string target = world.temp / c.target;
        ASSERT_TRUE(ZKUtils::saveLastScreenShot(target, c.jpg, false)) << c.target;
        std::string bytes = readBytes(target);
        switch (c.expect) {
            case COPY:
                EXPECT_EQ(bytes, readBytes(c.source == PNG_FILE ? png : jpg)) << c.target;
                break;
            case JPEG:
                EXPECT_TRUE(isJpeg(bytes)) << c.target;
                break;
            case PNG_RGBA:
                EXPECT_TRUE(isPng(bytes) && pngColourType(bytes) == 6) << c.target;
                break;
            case PNG_RGB:
                EXPECT_TRUE(isPng(bytes) && pngColourType(bytes) == 2) << c.target;
                break;
        }
        RefPtr<Image> back = Image::load(target);
        ASSERT_NE(back, nullptr) << c.target;
        EXPECT_EQ(back->getWidth(), c.source == CAPTURE ? 16 : 20) << c.target;
    }
}

// Premultiplied pixels read back from GL become straight alpha: truncated, never above 255, and
// fully transparent pixels untouched. The held screenshot stays premultiplied, so a second save
// gives the same file.
TEST_F(PhotoFiles, UnblendUndoesPremultipliedAlpha) {
    struct Case {
        Color4B stored;  // what the render texture holds
        Color4B written;
    };
    for (const Case& c : std::vector<Case>{
             {{100, 50, 0, 128}, {199, 99, 0, 128}},
             {{200, 10, 0, 100}, {255, 25, 0, 100}},  // a channel above alpha clamps
             {{10, 20, 30, 0}, {10, 20, 30, 0}},
             {{1, 2, 3, 255}, {1, 2, 3, 255}},
         }) {
        RenderTexture* rt = RenderTexture::create(2, 2);
        ASSERT_NE(rt, nullptr);
        rt->clear(c.stored.r / 255.0f, c.stored.g / 255.0f, c.stored.b / 255.0f, c.stored.a / 255.0f);
        ASSERT_NE(ZKUtils::captureScreenFromRender(rt), nullptr);
        ASSERT_EQ(ZKUtils::getLastScreenShotImage()->getPixel(1, 1), c.stored);
        for (const char* name : {"first.png", "second.png"}) {
            std::string path = world.temp / name;
            ASSERT_TRUE(ZKUtils::saveLastScreenShot(path, false, true));
            RefPtr<Image> back = Image::load(path);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getPixel(1, 1), c.written) << name << " alpha " << int(c.stored.a);
        }
        EXPECT_EQ(ZKUtils::getLastScreenShotImage()->getPixel(1, 1), c.stored);
    }
}

// Nothing written is never reported as written: not by the path form, not as a temporary path, not
// to the user as an album photo.
TEST_F(PhotoFiles, ASaveThatWritesNothingIsAFailure) {
    std::string file = world.temp / "plain-file";
    writeBytes(file, "x");
    std::string png = world.temp / "source.png";
    ASSERT_TRUE(gradient(4, 4)->save(png));

    EXPECT_FALSE(ZKUtils::saveLastScreenShot(world.temp / "nothing.png", false, false));  // nothing to save
    EXPECT_EQ(ZKUtils::saveLastScreenShot(true, false), "");

    for (bool fromFile : {false, true}) {
        if (fromFile) {
            ASSERT_NE(ZKUtils::captureScreenFromFile(png.c_str()), nullptr);
        } else {
            captureSomething();
        }
        for (const std::string& path :
             {world.temp / "no/such/folder/x.png", file + "/x.png", file + "/x.jpg"}) {
            EXPECT_FALSE(ZKUtils::saveLastScreenShot(path, false, false)) << path;
            EXPECT_FALSE(ZKUtils::saveLastScreenShot(path, true, false)) << path;
        }

        // The temporary folder is a file, or the shell names none: no path comes back, and nothing is
        // written beside the program.
        world.shell.setAnswer(40, file + "/");
        EXPECT_EQ(ZKUtils::saveLastScreenShot(true, false), "");
        world.shell.setAnswer(40, "");
        EXPECT_EQ(ZKUtils::saveLastScreenShot(false, false), "");
        EXPECT_FALSE(std::filesystem::exists("screenshot.png"));

        // The album folder is a file, or the shell names none: no registration and no "Success!".
        world.shell.clear();
        world.shell.setAnswer(5, file);
        EXPECT_FALSE(ZKUtils::saveLastScreenShotToSystemAlbum("Frostbud", true, false));
        world.shell.setAnswer(5, "");
        EXPECT_FALSE(ZKUtils::saveLastScreenShotToSystemAlbum("Frostbud", true, false));
        EXPECT_EQ(world.shell.count(5), 2u);
        EXPECT_EQ(world.shell.count(17), 0u);
        EXPECT_EQ(world.shell.count(7), 0u);
    }
}

TEST_F(PhotoFiles, TheTemporaryScreenShotIsOverwrittenEachTime) {
    world.shell.setAnswer(40, world.temp / "tmp/");
    std::filesystem::create_directories(world.temp / "tmp");
    captureSomething();
    std::string path = ZKUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(path, world.temp / "tmp/screenshot.jpg");
    EXPECT_TRUE(isJpeg(readBytes(path)));
    ASSERT_NE(ZKUtils::captureScreenFromFile(path.c_str()), nullptr);
    EXPECT_EQ(ZKUtils::saveLastScreenShot(false, false), world.temp / "tmp/screenshot.png");
    EXPECT_EQ(ZKUtils::saveLastScreenShot(true, false), path);  // the JPEG copied onto itself
    EXPECT_TRUE(isJpeg(readBytes(path)));
}

TEST_F(PhotoFiles, TheSystemAlbumGetsANamedPhotoAndTheShellIsTold) {
    UtcClock utc;
    captureSomething();
    ASSERT_TRUE(ZKUtils::saveLastScreenShotToSystemAlbum("Frostbud", true, false));
    // The test host's clock starts at 1,700,000,000,000 ms: 2023-11-14 22:13:20 UTC.
    std::string expected = world.shell.getOutputFolder() + "/album/Frostbud/Frostbud20231114221320.jpg";
    EXPECT_EQ(world.shell.lastArgument(5), "Frostbud");
    EXPECT_EQ(world.shell.lastArgument(17), expected);
    EXPECT_EQ(world.shell.lastArgument(7),
              "Success!|The picture that created has been added into your Photos Album!");
    EXPECT_TRUE(isJpeg(readBytes(expected)));
    // The registration comes before the message.
    std::vector<shell::RecordingShell::Request> requests = world.shell.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].code, 17);
    EXPECT_EQ(requests[2].code, 7);
}

TEST_F(PhotoFiles, NamesAndLocalTime) {
    {
        UtcClock utc;
        EXPECT_EQ(ZKUtils::getSystemYMDHMS(), "20231114221320");
        EXPECT_EQ(ZKUtils::getSystemYMD(), "20231114");
    }

    EXPECT_EQ(ZKUtils::createFileName("f", 7, 2), "f07.png");
    EXPECT_EQ(ZKUtils::createFileName("f", 7, 2, ".jpg"), "f07.jpg");
    EXPECT_EQ(ZKUtils::createFileName("f", 123, 2), "f123.png");
    EXPECT_EQ(ZKUtils::createFileName("", 0, 0, ""), "0");
    EXPECT_EQ(ZKUtils::createFileNameSuffix("eye", 3, 12, 2), "eye03-12.png");

    // Names are as long as they need to be.
    std::string prefix(150, 'p');
    char** list = ZKUtils::createFileList(prefix.c_str(), 3, 9, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list[0]), prefix + "09.png");
    EXPECT_EQ(std::string(list[2]), prefix + "11.png");
    ZKUtils::deleteFileList(list, 3);
    EXPECT_EQ(ZKUtils::createFileList("x", 0, 0, 1), nullptr);
    ZKUtils::deleteFileList(nullptr, 0);
}

TEST_F(PhotoFiles, FoldersAndFiles) {
    std::string writable = FileUtils::getInstance().getWritablePath();
    EXPECT_EQ(ZKUtils::getWritableFolderPath(nullptr), writable);
    EXPECT_EQ(ZKUtils::getWritableFolderPath("album"), writable + "album");
    struct stat info {};
    ASSERT_EQ(::stat((writable + "album").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(ZKUtils::getCachesFolderPath("album"), writable + "album");

    std::string copies = world.temp / "copies";
    std::filesystem::create_directory(copies);
    std::string a = world.temp / "a.txt", b = copies + "/b.txt";
    writeBytes(a, std::string("one\0two", 7));
    writeBytes(b, "an older and longer text");
    EXPECT_TRUE(ZKUtils::copyFile(a, b));
    EXPECT_EQ(readBytes(b), std::string("one\0two", 7));
    // A missing source, a source that cannot be read and a target folder that is not there all fail
    // and leave the target as it was, with no half-written file beside it.
    EXPECT_FALSE(ZKUtils::copyFile(world.temp / "missing", b));
    EXPECT_FALSE(ZKUtils::copyFile(copies, b));
    EXPECT_FALSE(ZKUtils::copyFile(a, world.temp / "no/folder/c.txt"));
    EXPECT_EQ(readBytes(b), std::string("one\0two", 7));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(copies)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u);

    EXPECT_TRUE(ZKUtils::fileExists(b));
    EXPECT_EQ(ZKUtils::deleteFile(b), 0);
    EXPECT_FALSE(ZKUtils::fileExists(b));
    EXPECT_EQ(ZKUtils::deleteFile(b), -1);
    EXPECT_EQ(ZKUtils::deleteFile(world.temp.path()), -1);  // folders are not files
    EXPECT_TRUE(std::filesystem::exists(world.temp.path()));
}

// Names from the shell become paths the album deletes: only plain file names pass.
TEST_F(PhotoFiles, ShellListedNamesAreCheckedBeforeTheyBecomePaths) {
    std::string folder = world.temp / "album";
    struct Case {
        std::string answer;
        std::vector<std::string> names;
    };
    for (const Case& c : std::vector<Case>{
             {"1_2.png|2_2.png|", {"1_2.png", "2_2.png"}},
             {"1_2.png|2_2.png", {"1_2.png"}},  // text after the last "|" is not a name
             {"", {}},
             {"../x_2.png|a/b_2.png|..|.||c\\d_2.png|ok_2.png|", {"ok_2.png"}},
             {std::string("nul\0_2.png|z_2.png|", 19), {"z_2.png"}},
         }) {
        world.shell.clear();
        world.shell.setAnswer(28, c.answer);
        std::vector<std::string> out;
        ZKUtils::getFolderFiles(folder, out, "_2.png", 0);
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(folder + "/" + name);
        EXPECT_EQ(out, expected) << c.answer;
        EXPECT_EQ(world.shell.lastArgument(28), folder + "|_2.png");
    }
}

TEST_F(PhotoFiles, ListingOrderCoversEntriesAlreadyInTheList) {
    world.shell.setAnswer(28, "c|a|b|");
    struct Case {
        int order;
        std::vector<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, {"/f/m", "/f/c", "/f/a", "/f/b"}},
             {1, {"/f/a", "/f/b", "/f/c", "/f/m"}},
             {2, {"/f/b", "/f/a", "/f/c", "/f/m"}},
         }) {
        std::vector<std::string> out{"/f/m"};
        ZKUtils::getFolderFiles("/f", out, "", c.order);
        EXPECT_EQ(out, c.expected) << c.order;
    }
}

// The application's private folder is read directly; only a device has one, so the test makes a
// stand-in when it may.
TEST_F(PhotoFiles, APrivateFolderIsListedWithoutTheShell) {
    // Only the folders this test makes are removed again, and only when empty.
    std::error_code error;
    bool madeData = !std::filesystem::exists("/data");
    bool madeDataData = !std::filesystem::exists("/data/data");
    std::filesystem::create_directories("/data/data", error);
    testing_host::TempFolder temp("/data/data", "frostbud-test");
    if (!std::filesystem::is_directory("/data/data") || !temp.made()) GTEST_SKIP() << "no /data/data here";
    const std::string& folder = temp.path();
    writeBytes(folder + "/20240101120000_2.png", "t");
    writeBytes(folder + "/20240101120000_1.png", "p");
    writeBytes(folder + "/.hidden_2.png", "h");
    writeBytes(folder + "/2.png", "s");  // shorter than the suffix
    std::filesystem::create_directory(folder + "/sub_2.png");

    std::vector<std::string> out;
    ZKUtils::getFolderFiles(folder, out, "_2.png", 1);
    EXPECT_EQ(out, std::vector<std::string>{folder + "/20240101120000_2.png"});
    EXPECT_EQ(world.shell.count(28), 0u);
    std::vector<std::string> none;
    ZKUtils::getFolderFiles(folder + "/missing", none, "_2.png", 1);
    EXPECT_TRUE(none.empty());

    std::filesystem::remove_all(folder, error);
    if (madeDataData) std::filesystem::remove("/data/data", error);
    if (madeData) std::filesystem::remove("/data", error);
}
