// The in-game photo album: what it lists, storing photos (two in one second, failed saves), showing,
// selecting and deleting them, names from the shell, and an album of a thousand photos.
#include "scenes/AlbumList.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "app/services/Globals.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "framework/utils/ZKAlbumFiles.h"
#include "framework/widgets/ZKVScrollLayer.h"
#include "tests/support/GameServices.h"
#include "tests/support/UiTest.h"
#include "uikit/PVForParent.h"
#include "uikit/PVSnapshotLayer.h"
#include "uikit/PVToolbar.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// 2023-11-14 22:13:20 UTC, where the test host's clock starts.
const char* const FIRST_SECOND = "20231114221320";

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename());
    return names;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A picture of random colours, which no encoder can make much smaller.
RefPtr<Image> noise(int w, int h, unsigned seed) {
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(x, y, Color4B(uint8_t(random()), uint8_t(random()), uint8_t(random()), 255));
    return image;
}

/// Files written by this process are cut at `bytes` while it lives: writes beyond fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        ::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    sighandler_t m_handler;
};

class AlbumTest : public testing_host::UiTest {
protected:
    AlbumTest() {
        const char* tz = std::getenv("TZ");
        if (tz) m_tz = tz;
        m_hadTz = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        TO_SCALE_WIDTH = 1;
        fs::create_directories(folder() + "/album");
        for (const char* name : {"album/bg.png", "album/back.png", "album/delete.png", "album/deleteDo.png",
                                 "album/deleteDo_disabled.png", "album/selected.png"})
            picture(name, 8, 8, {120, 160, 220, 255});
        picture("album/bar.png", 40, 6, {150, 110, 70, 255});
        picture("album/white.png", 192, 192, {255, 255, 255, 255});
        albumFolder = ZKUtils::getWritableFolderPath("album");
    }
    ~AlbumTest() override {
        if (m_hadTz) {
            ::setenv("TZ", m_tz.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    /// The album as the only scene, listed and its visible thumbnails loaded.
    AlbumList* open() {
        Scene* shown = AlbumList::scene();
        EXPECT_NE(shown, nullptr);
        if (!shown) return nullptr;
        host.director().replaceScene(shown);
        host.frame();
        finishAsyncLoads();
        return static_cast<AlbumList*>(shown->getChildren().front());
    }

    /// A photo of the album's naming rule with its thumbnail, `stamp` being its 14 digits.
    void addPhoto(const std::string& stamp, Color4B colour = {200, 80, 40, 255}) {
        RefPtr<Image> image = Image::make(60, 80, nullptr, false);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 60; ++x) image->setPixel(x, y, colour);
        ASSERT_TRUE(image->save(albumFolder + "/" + stamp + "_1.png"));
        ASSERT_TRUE(image->save(albumFolder + "/" + stamp + "_2.png"));
    }

    /// The last screenshot: a capture of a plain layer.
    void captureSomething() {
        LayerColor* layer = LayerColor::create(Color4B(30, 60, 200, 255), 120, 90);
        ASSERT_NE(ZKUtils::captureScreen(layer, Rect(0, 0, 120, 90), false), nullptr);
    }

    void tapThumbnail(AlbumList* album, int index) {
        ZKSprite* sprite = album->getThumbnail(index);
        ASSERT_NE(sprite, nullptr);
        const Size size = sprite->getContentSize();
        host.tap(sprite->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }

    ZKSprite* toolbarButton(AlbumList* album, int tag) {
        return dynamic_cast<ZKSprite*>(album->getToolbar()->getItemByTag(tag));
    }

    void clickToolbar(AlbumList* album, int tag) { album->onButtonClick(toolbarButton(album, tag)); }

    static std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const std::string& p : paths) out.push_back(fs::path(p).filename());
        return out;
    }

    std::string albumFolder;
    testing_host::GameServicesReset services;

private:
    std::string m_tz;
    bool m_hadTz = false;
};

}  // namespace

// Only thumbnails of the naming rule are listed, newest first; photos, near misses, folders and
// other files in the album folder are passed over.
TEST_F(AlbumTest, ListsExactlyTheThumbnailsOfTheNamingRuleNewestFirst) {
    for (const char* stamp : {"20240101120000", "20240101120002", "20231231235959"}) addPhoto(stamp);
    for (const char* other :
         {"20240101120005_1.png", "holiday_2.png", "2024010112000_2.png", "20240101120007_2.jpg",
          "x20240101120008_2.png", ".20240101120009_2.png", "20240101120010_2.png.tmp"})
        std::ofstream(albumFolder + "/" + other) << "x";
    fs::create_directory(albumFolder + "/20240101120011_2.png");

    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(
        fileNames(album->getThumbnails()),
        (std::vector<std::string>{"20240101120002_2.png", "20240101120000_2.png", "20231231235959_2.png"}));
    ASSERT_NE(album->getScrollLayer(), nullptr);
    EXPECT_EQ(album->getScrollLayer()->getItemCount(), 1);
}

TEST_F(AlbumTest, RowsHoldThreeThumbnailsAndAnEmptyAlbumHasNoList) {
    AlbumList* empty = open();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getScrollLayer(), nullptr);

    for (int i = 0; i < 7; ++i) addPhoto("2024010112000" + std::to_string(i));
    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    ZKVScrollLayer* list = album->getScrollLayer();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3);
    std::vector<int> perRow;
    for (int i = 0; i < 7; ++i) {
        Node* row = album->getThumbnail(i)->getParent();
        if (perRow.empty() || row != album->getThumbnail(i - 1)->getParent()) perRow.push_back(0);
        ++perRow.back();
    }
    EXPECT_EQ(perRow, (std::vector<int>{3, 3, 1}));
    // A thumbnail is shown a third of the row wide, in its picture's proportions.
    const Size thumb = AlbumList::getPhotoThumbSize(Size(60, 80));
    EXPECT_FLOAT_EQ(thumb.width, (768 - 153 - 100) / 3.0f);
    EXPECT_FLOAT_EQ(thumb.height, thumb.width * 80 / 60);
    EXPECT_FLOAT_EQ(list->getItem(0)->getHeight(), thumb.height + 120);
}

// Saves within one second each get a name of their own: the next free second.
TEST_F(AlbumTest, TwoSavesInOneSecondKeepTwoPhotos) {
    captureSomething();
    ASSERT_TRUE(AlbumList::saveLastScreenShotToAlbum());
    const std::string firstPhoto = readBytes(albumFolder + "/" + FIRST_SECOND + "_1.png");
    LayerColor* other = LayerColor::create(Color4B(220, 40, 40, 255), 120, 90);
    ASSERT_NE(ZKUtils::captureScreen(other, Rect(0, 0, 120, 90), false), nullptr);
    ASSERT_TRUE(AlbumList::saveLastScreenShotToAlbum());

    EXPECT_EQ(namesIn(albumFolder), (std::set<std::string>{"20231114221320_1.png", "20231114221320_2.png",
                                                           "20231114221321_1.png", "20231114221321_2.png"}));
    EXPECT_EQ(readBytes(albumFolder + "/" + FIRST_SECOND + "_1.png"), firstPhoto);  // not written over
    EXPECT_NE(readBytes(albumFolder + "/20231114221321_1.png"), firstPhoto);
    EXPECT_EQ(shell.count(7), 2u);
    EXPECT_EQ(shell.lastArgument(7), AlbumList::SAVED_MESSAGE);

    // The thumbnail is the photo shrunk to the row's width, in its proportions.
    RefPtr<Image> thumb = Image::load(albumFolder + "/" + FIRST_SECOND + "_2.png");
    ASSERT_NE(thumb, nullptr);
    const Size expected = AlbumList::getPhotoThumbSize(Size(120, 90));
    EXPECT_EQ(thumb->getWidth(), int(expected.width));
    EXPECT_EQ(thumb->getHeight(), int(expected.height));
    EXPECT_EQ(thumb->getPixel(thumb->getWidth() / 2, thumb->getHeight() / 2), Color4B(30, 60, 200, 255));

    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->getThumbnails().size(), 2u);
}

// A save that cannot be finished leaves no file of it, not even the name it claimed, and tells the
// user nothing: the photo too big for what may be written, the thumbnail too big, a picture that
// makes no thumbnail, a folder that cannot be made, nothing to save.
TEST_F(AlbumTest, AFailedSaveLeavesNothingAndSaysNothing) {
    const std::string bigPhoto = folder() + "/big.png";      // random 200 x 200: over 100 KB
    const std::string smallPhoto = folder() + "/small.jpg";  // random 40 x 40 as a JPEG: a few KB
    const std::string notAPicture = folder() + "/notes.png";
    ASSERT_TRUE(noise(200, 200, 1)->save(bigPhoto));
    ASSERT_TRUE(noise(40, 40, 2)->save(smallPhoto));
    std::ofstream(notAPicture) << "not a picture";
    const rlim_t limit = 24 * 1024;
    ASSERT_GT(fs::file_size(bigPhoto), limit);
    ASSERT_LT(fs::file_size(smallPhoto), limit);  // so only its thumbnail can be what fails

    enum Way { SCREENSHOT, COPY };
    struct Case {
        const char* what;
        Way way;
        std::string source;
        bool limited;
    };
    for (const Case& c : std::vector<Case>{{"photo over the limit", SCREENSHOT, bigPhoto, true},
                                           {"copied photo over the limit", COPY, bigPhoto, true},
                                           {"thumbnail over the limit", COPY, smallPhoto, true},
                                           {"no thumbnail of the file", COPY, notAPicture, false}}) {
        shell.clear();
        bool saved = true;
        {
            if (c.way == SCREENSHOT) {
                ASSERT_NE(ZKUtils::captureScreenFromFile(c.source.c_str()), nullptr);
            }
            std::unique_ptr<FileSizeLimit> cut;
            if (c.limited) cut = std::make_unique<FileSizeLimit>(limit);
            saved = c.way == SCREENSHOT ? AlbumList::saveLastScreenShotToAlbum()
                                        : AlbumList::saveToAlbum(c.source.c_str());
        }
        EXPECT_FALSE(saved) << c.what;
        EXPECT_TRUE(namesIn(albumFolder).empty()) << c.what;
        EXPECT_EQ(shell.count(7), 0u) << c.what;
    }
    // Without the limit the same copy is stored whole, photo and thumbnail.
    ASSERT_TRUE(AlbumList::saveToAlbum(smallPhoto.c_str()));
    EXPECT_EQ(namesIn(albumFolder).size(), 2u);
    EXPECT_EQ(readBytes(albumFolder + "/" + FIRST_SECOND + "_1.png"), readBytes(smallPhoto));

    // Nothing to save, and an album folder that cannot be made.
    fs::remove_all(albumFolder);
    ZKUtils::releaseLastScreenShot();
    EXPECT_FALSE(AlbumList::saveLastScreenShotToAlbum());
    std::ofstream(albumFolder) << "a file where the folder should be";
    captureSomething();
    EXPECT_FALSE(AlbumList::saveLastScreenShotToAlbum());
    EXPECT_FALSE(AlbumList::saveToAlbum(smallPhoto.c_str()));
    EXPECT_EQ(shell.count(7), 1u);  // only the stored copy's
}

// The same on a real full disk: a tiny tmpfs mounted by the test's CTest wrapper
// (tests/scenes/album-full-disk-run.sh), nearly filled before each save.
TEST_F(AlbumTest, ASaveOntoAFullDiskLeavesNothing) {
    const char* tiny = std::getenv("FROSTBUD_TINY_DISK");
    if (!tiny) GTEST_SKIP() << "needs the tiny tmpfs of album-full-disk-run.sh";
    const std::string photo = folder() + "/photo.png";  // random 120 x 120: about 43 KB
    ASSERT_TRUE(noise(120, 120, 3)->save(photo));
    const auto photoBytes = fs::file_size(photo);
    engine::FileUtils::getInstance().setWritablePath(tiny);
    albumFolder = ZKUtils::getWritableFolderPath("album");
    const std::string filler = std::string(tiny) + "/filler";
    const uintmax_t capacity = fs::space(tiny).capacity;
    // Room for less than the photo, then for the photo but not its thumbnail.
    for (uintmax_t room : {uintmax_t(photoBytes / 2), uintmax_t(photoBytes + 4096)}) {
        fs::remove(filler);
        {
            std::ofstream fill(filler, std::ios::binary);
            std::string block(4096, 'x');
            for (uintmax_t n = 0; n + room + 4096 <= capacity; n += 4096) fill << block;
        }
        ASSERT_LT(fs::space(tiny).available, photoBytes * 3) << "the disk is not nearly full";
        shell.clear();
        EXPECT_FALSE(AlbumList::saveToAlbum(photo.c_str())) << room;
        EXPECT_TRUE(namesIn(albumFolder).empty()) << room;
        EXPECT_EQ(shell.count(7), 0u) << room;
    }
    fs::remove(filler);
    EXPECT_TRUE(AlbumList::saveToAlbum(photo.c_str()));
    EXPECT_EQ(namesIn(albumFolder).size(), 2u);
}

TEST_F(AlbumTest, NamesAreClaimedOnceAndAThumbnailWithoutItsPhotoKeepsItsName) {
    std::ofstream(albumFolder + "/20231114221320_2.png") << "x";  // its photo was lost
    const std::string first = AlbumList::getNewFileName();
    const std::string second = AlbumList::getNewFileName();
    EXPECT_EQ(fs::path(first).filename(), "20231114221321_1.png");
    EXPECT_EQ(fs::path(second).filename(), "20231114221322_1.png");
    EXPECT_TRUE(fs::exists(first));  // claimed
}

// Tapping shows the photo large (its thumbnail when the photo is gone) over a dimmed, disabled list;
// a picture that cannot be shown leaves the list usable.
TEST_F(AlbumTest, ATapShowsThePhotoAndClosingGivesTheListBack) {
    addPhoto("20240101120000", {200, 80, 40, 255});
    addPhoto("20240101120001", {40, 80, 200, 255});
    fs::remove(albumFolder + "/20240101120000_1.png");
    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    struct Case {
        int index;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{{0, albumFolder + "/20240101120001_1.png"},
                                           {1, albumFolder + "/20240101120000_2.png"}}) {
        tapThumbnail(album, c.index);
        host.advance(0.1f);
        ASSERT_TRUE(album->getSnapshotLayer()->isVisible()) << c.index;
        EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), TextureCache::getInstance().textureForKey(c.shown));
        EXPECT_TRUE(album->getDimLayer()->isVisible());
        EXPECT_FALSE(album->getToolbar()->isVisible());
        EXPECT_FALSE(album->getScrollLayer()->isEnabled());
        host.tap(album->getSnapshotLayer()->getCloseButton()->getPosition());
        host.advance(0.1f);
        EXPECT_FALSE(album->getSnapshotLayer()->isVisible());
        EXPECT_FALSE(album->getDimLayer()->isVisible());
        EXPECT_TRUE(album->getToolbar()->isVisible());
        EXPECT_TRUE(album->getScrollLayer()->isEnabled());
    }

    std::ofstream(albumFolder + "/20240101120001_1.png") << "damaged";
    tapThumbnail(album, 0);
    host.advance(0.1f);
    EXPECT_FALSE(album->getSnapshotLayer()->isVisible());
    EXPECT_TRUE(album->getScrollLayer()->isEnabled());
    EXPECT_TRUE(album->getToolbar()->isVisible());
}

// In edit mode taps mark photos; the delete button works only while something is marked, and the
// answer yes deletes exactly the photos and thumbnails marked.
TEST_F(AlbumTest, DeletingRemovesBothFilesOfEachSelectedPhotoAndNothingElse) {
    for (const char* stamp : {"20240101120000", "20240101120001", "20240101120002"}) addPhoto(stamp);
    std::ofstream(albumFolder + "/notes.txt") << "kept";
    std::ofstream(albumFolder + "/20240101120009_1.png") << "a photo without thumbnail";
    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    ZKSprite* remove = toolbarButton(album, AlbumList::TAG_DELETE_DO);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isVisible());

    clickToolbar(album, AlbumList::TAG_DELETE);
    EXPECT_TRUE(album->isEditMode());
    EXPECT_TRUE(remove->isVisible());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(toolbarButton(album, AlbumList::TAG_DELETE)->isVisible());
    for (int i : {0, 2, 1}) tapThumbnail(album, i);
    EXPECT_EQ(album->getSelection().size(), 3u);
    EXPECT_TRUE(remove->isEnabled());
    for (int i : {0, 2, 1}) tapThumbnail(album, i);  // all unmarked again
    EXPECT_TRUE(album->getSelection().empty());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(album->getThumbnail(0)->getChildByTag(AlbumList::TAG_MARK), nullptr);

    tapThumbnail(album, 0);  // 20240101120002
    tapThumbnail(album, 2);  // 20240101120000
    EXPECT_NE(album->getThumbnail(0)->getChildByTag(AlbumList::TAG_MARK), nullptr);
    EXPECT_FALSE(album->getSnapshotLayer()->isVisible());  // edit mode shows nothing
    shell.setCallbackAnswer(3, "N");
    clickToolbar(album, AlbumList::TAG_DELETE_DO);
    host.frames(2);
    EXPECT_EQ(shell.lastArgument(3), AlbumList::DELETE_QUESTION);
    EXPECT_EQ(namesIn(albumFolder).size(), 8u);  // "no" keeps everything
    shell.setCallbackAnswer(3, "Yes");
    clickToolbar(album, AlbumList::TAG_DELETE_DO);
    host.frames(2);
    finishAsyncLoads();

    EXPECT_EQ(namesIn(albumFolder), (std::set<std::string>{"20240101120001_1.png", "20240101120001_2.png",
                                                           "20240101120009_1.png", "notes.txt"}));
    EXPECT_FALSE(album->isEditMode());
    EXPECT_FALSE(remove->isVisible());
    EXPECT_EQ(fileNames(album->getThumbnails()), std::vector<std::string>{"20240101120001_2.png"});

    // Deleting the last photo empties the album.
    clickToolbar(album, AlbumList::TAG_DELETE);
    tapThumbnail(album, 0);
    clickToolbar(album, AlbumList::TAG_DELETE_DO);
    host.frames(2);
    EXPECT_TRUE(album->getThumbnails().empty());
    EXPECT_EQ(album->getScrollLayer(), nullptr);
}

// Outside the game's private storage the shell lists the folder: a listed name that would reach
// outside it (or is no plain file name) is neither shown nor ever deleted.
TEST_F(AlbumTest, NamesFromTheShellThatLeaveTheFolderAreRefused) {
    addPhoto("20240101120000");
    const std::string outside = fs::path(albumFolder).parent_path() / "20240101120005_2.png";
    std::ofstream(outside) << "not the album's";
    fs::create_directory(albumFolder + "/sub");
    std::ofstream(albumFolder + "/sub/20240101120006_2.png") << "not the album's";
    shell.setAnswer(
        28, std::string("../20240101120005_2.png|sub/20240101120006_2.png|..|/etc/20240101120007_2.png|"
                        "20240101120000_2.png|"));
    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    ASSERT_EQ(fileNames(album->getThumbnails()), std::vector<std::string>{"20240101120000_2.png"});
    EXPECT_EQ(album->getThumbnails().front(), albumFolder + "/20240101120000_2.png");

    clickToolbar(album, AlbumList::TAG_DELETE);
    tapThumbnail(album, 0);
    clickToolbar(album, AlbumList::TAG_DELETE_DO);
    host.frames(2);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(albumFolder + "/sub/20240101120006_2.png"));
    EXPECT_FALSE(fs::exists(albumFolder + "/20240101120000_2.png"));
}

// Sharing leaves the game, so each share button opens the parent gate first; only a passed gate
// shares, and only a photo that was written.
TEST_F(AlbumTest, SharingGoesThroughTheParentGateAndWritesThePhotoFirst) {
    addPhoto("20240101120000");
    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    tapThumbnail(album, 0);
    host.advance(0.1f);
    ASSERT_TRUE(album->getSnapshotLayer()->isVisible());
    auto openGate = [&]() -> PVForParent* {
        for (Node* child : album->getChildren())
            if (auto* gate = dynamic_cast<PVForParent*>(child))
                if (!gate->isClosed()) return gate;
        return nullptr;
    };
    auto press = [&](int tag) {
        for (ZKSprite* button : album->getSnapshotLayer()->getButtons())
            if (button->getTag() == tag) album->onButtonClick(button);
        host.advance(0.5);  // the gate's opening
    };
    // The grown-up taps the bird as often as the gate asks, then waits.
    auto pass = [&](PVForParent* gate) {
        for (int i = 0; i < gate->getRequiredTaps(); ++i) {
            const Rect box = ZKUtils::calculateAABBInWorld(static_cast<Node*>(gate->getBird()));
            host.tap(Vec2(box.getMidX(), box.getMidY()));
            host.advance(0.3);
        }
        host.advance(1.6);
    };

    shell.clear();
    press(AlbumList::TAG_FACEBOOK);
    PVForParent* gate = openGate();
    ASSERT_NE(gate, nullptr);
    // A child taps the bird once and stops: the gate closes and nothing is shared.
    const Rect bird = ZKUtils::calculateAABBInWorld(static_cast<Node*>(gate->getBird()));
    host.tap(Vec2(bird.getMidX(), bird.getMidY()));
    host.advance(2.5);
    EXPECT_EQ(openGate(), nullptr);
    EXPECT_EQ(shell.count(8), 0u);
    EXPECT_EQ(shell.count(40), 0u);  // not even written

    for (int tag : {AlbumList::TAG_FACEBOOK, AlbumList::TAG_EMAIL, AlbumList::TAG_CONTEST}) {
        press(tag);
        gate = openGate();
        ASSERT_NE(gate, nullptr) << tag;
        pass(gate);
        host.frames(2);
    }
    const std::string written = shell.getOutputFolder() + "/tmp/screenshot.png";
    EXPECT_EQ(readBytes(written), readBytes(albumFolder + "/20240101120000_1.png"));
    EXPECT_NE(shell.lastArgument(8).find("|" + written + "|"), std::string::npos);
    const auto mails = shell.requestsWithCode(2);
    ASSERT_EQ(mails.size(), 2u);  // the e-mail, then the contest entry after "Go"
    EXPECT_EQ(mails[0].argument.rfind("|Frostbud!|Look at the best app for you!", 0), 0u);
    EXPECT_EQ(mails[0].argument.substr(mails[0].argument.rfind('|') + 1), written);
    EXPECT_NE(
        mails[1].argument.find("|Submit for Frostbud Contest|Tell us your story about cake.|" + written),
        std::string::npos);

    shell.setUnreachable(true);  // no temporary folder: nothing is shared
    shell.clear();
    press(AlbumList::TAG_FACEBOOK);
    if (PVForParent* last = openGate()) pass(last);
    shell.setUnreachable(false);
    EXPECT_EQ(shell.count(8), 0u);
}

TEST_F(AlbumTest, AReturnFromTheAlbumIsToldOnlyToItsOpenerWithinASecond) {
    ZKLayer* opener = ZKLayer::create();
    scene->addChild(opener);
    host.frame();
    AlbumList::show();
    host.advance(1);
    Scene* running = host.director().getRunningScene();
    ASSERT_NE(running, scene);
    auto* album = dynamic_cast<AlbumList*>(running->getChildren().front());
    ASSERT_NE(album, nullptr);
    clickToolbar(album, AlbumList::TAG_BACK);
    host.frame();
    EXPECT_EQ(host.director().getRunningScene(), scene);
    EXPECT_TRUE(AlbumList::isReturnFromAlbum(opener));
    EXPECT_FALSE(AlbumList::isReturnFromAlbum(ZKLayer::create()));
    EXPECT_FALSE(AlbumList::isReturnFromAlbum(nullptr));
    host.advance(0.99);
    EXPECT_FALSE(AlbumList::isReturnFromAlbum(opener));
}

// The album lives in the game's own data folder: $XDG_DATA_HOME/frostbud/album, else under
// ~/.local/share.
TEST_F(AlbumTest, TheAlbumFolderIsUnderTheUsersDataFolder) {
    testing_host::TempFolder home("frostbud-album-home");
    FileUtils& files = FileUtils::getInstance();
    const std::string previousName = files.getApplicationName();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* homeDir = std::getenv("HOME");
    const std::string savedData = dataHome ? dataHome : "", savedHome = homeDir ? homeDir : "";
    files.setApplicationName("frostbud");
    struct Case {
        const char* dataHome;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{"/xdg", home.path() + "/xdg/frostbud/album/"},
                                           {nullptr, home.path() + "/.local/share/frostbud/album/"}}) {
        ::setenv("HOME", home.path().c_str(), 1);
        if (c.dataHome) {
            ::setenv("XDG_DATA_HOME", (home.path() + c.dataHome).c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        files.setWritablePath("");
        const std::string name = AlbumList::getNewFileName();
        EXPECT_EQ(fs::path(name).parent_path().string() + "/", c.expected);
    }
    if (dataHome) {
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    files.setApplicationName(previousName);
    files.setWritablePath(folder() + "/writable");
}

// A thousand photos: only the rows near the one shown have their thumbnails loaded, from the first
// rows to the last, and memory stays with them.
class AlbumScaleTest : public AlbumTest {};

namespace {
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}
}  // namespace

TEST_F(AlbumScaleTest, AThousandPhotosLoadOnlyTheRowsNearTheViewThroughToTheEnd) {
    const int PHOTOS = 1000;
    const Size shown = AlbumList::getPhotoThumbSize(Size(768, 1024));
    // Plain pictures keep the files small; decoded, each takes its full size all the same.
    RefPtr<Image> thumb = Image::make(int(shown.width), int(shown.height), nullptr, false);
    for (int y = 0; y < thumb->getHeight(); ++y)
        for (int x = 0; x < thumb->getWidth(); ++x) thumb->setPixel(x, y, Color4B(90, 140, 200, 255));
    const std::string first = albumFolder + "/first.png";
    ASSERT_TRUE(thumb->save(first));
    const std::string bytes = readBytes(first);
    fs::remove(first);
    std::tm when{};
    when.tm_year = 124;
    when.tm_mday = 1;
    const std::time_t start = ::timegm(&when);
    for (int i = 0; i < PHOTOS; ++i) {
        std::time_t t = start + i;
        std::tm local{};
        ::gmtime_r(&t, &local);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
        std::ofstream(albumFolder + "/" + stamp + "_2.png", std::ios::binary) << bytes;
    }

    TextureCache& cache = TextureCache::getInstance();
    AlbumList* album = open();
    ASSERT_NE(album, nullptr);
    ZKVScrollLayer* list = album->getScrollLayer();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(album->getThumbnails().size(), size_t(PHOTOS));
    auto loaded = [&] {
        int sprites = 0, textures = 0;
        for (int i = 0; i < PHOTOS; ++i) {
            sprites += album->getThumbnail(i)->isSpriteLoaded();
            textures += cache.textureForKey(album->getThumbnails()[i]) != nullptr;
        }
        EXPECT_EQ(sprites, textures);
        return textures;
    };
    // Opened on the first page: its rows and the next page's are loaded, nothing else.
    int firstItem = -1, lastItem = -1;
    list->getPageItems(1, &firstItem, &lastItem, nullptr);
    const int atOpen = loaded();
    EXPECT_EQ(atOpen, 3 * (lastItem + 1));
    for (int i = 0; i < PHOTOS; ++i)
        ASSERT_EQ(album->getThumbnail(i)->isSpriteLoaded(), i < 3 * (lastItem + 1)) << i;

    // Three pages of rows are loaded at a time, and at a stop the pages before it may still be.
    const float rowHeight = list->getItem(0)->getHeight();
    const int rowsPerRange = int(std::ceil(3 * list->getScrollRect().size.height / rowHeight)) + 2;
    const int bound = 2 * 3 * rowsPerRange;
    const long residentAtOpen = residentKilobytes();
    const long thumbKilobytes = long(shown.width) * long(shown.height) * 4 / 1024;
    const Vec2 centre(384, 500);
    int most = atOpen, flings = 0;
    while (list->getPositionY() < list->getMaxPosition() - 1 && flings < 400) {
        host.drag(centre - Vec2(0, 300), centre + Vec2(0, 300), 5);  // a quick fling up
        host.advance(0.6);
        finishAsyncLoads();
        host.frame();
        most = std::max(most, loaded());
        ++flings;
    }
    EXPECT_FLOAT_EQ(list->getPositionY(), list->getMaxPosition());
    EXPECT_GT(flings, 10);
    EXPECT_LE(most, bound);
    EXPECT_TRUE(album->getThumbnail(PHOTOS - 1)->isSpriteLoaded());
    EXPECT_FALSE(album->getThumbnail(0)->isSpriteLoaded());
#if !defined(__SANITIZE_ADDRESS__)
    // The textures of the loaded rows and a fixed margin; keeping every thumbnail would take
    // PHOTOS * thumbKilobytes (over 150 MB) more.
    const long margin = 48 * 1024;
    EXPECT_LE(residentKilobytes() - residentAtOpen, bound * thumbKilobytes + margin);
#endif
}
