/*
 * Keeps photos and their thumbnails as paired files in one folder and shows the thumbnails in a
 * list built anew from that folder. The static saving functions claim a name, write the photo,
 * then its thumbnail, and remove the pair on failure; an album on screen learns of new files at
 * its next reloadAlbum(), which onEnter() calls. A thumbnail's tag is its index in both
 * m_thumbnails and m_thumbSprites, and viewing, marking and deleting rely on that. Buttons of the
 * toolbar and of the preview meet in onButtonClick(), while dialogs and the parent gate answer
 * through callbacks that carry the button's tag.
 */
#include "scenes/AlbumList.h"

#include <algorithm>

#include "app/services/Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKAlbumFiles.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"
#include "framework/widgets/ZKScrollItem.h"
#include "framework/widgets/ZKVScrollLayer.h"
#include "uikit/PVForParent.h"
#include "uikit/PVSnapshotLayer.h"
#include "uikit/PVToolbar.h"

using namespace engine;

// Static because the album that sets it is being closed by the time the opener asks
// isReturnFromAlbum().
int64_t AlbumList::s_lastBackTime = 0;
// The first child of the scene that show() covered, held weakly so that remembering it does not
// keep it alive.
WeakRef<Node> AlbumList::s_backScene;

namespace {

const char* const TAG = "album";
const char* const SYSTEM_ALBUM = "Frostbud";
// Bars part the fields: address, subject, text and, added by share(), the picture's path. The
// leading bar leaves the address empty; CONTEST_MAIL_TEXT starts with one too, but there an
// address is put in front.
const char* const MAIL_TEXT =
    "|Frostbud!|Look at the best app for you!\n\nIt's the most fun DressUp game.\n\nHere is a link to "
    "Frostbud in the App Store: ";
// The last two fields are the choices; onDialogCallback() goes on to the mail on the answer "2".
const char* const CONTEST_QUESTION =
    "Cake of the Week!|Challenge for the weekly cake award.\nSend us the most awesome photos about you and "
    "cake.|Later|Go";
const char* const CONTEST_MAIL_TEXT = "|Submit for Frostbud Contest|Tell us your story about cake.|";
// The divisor that turns a wanted frame size into a scale for FRAME_FILE, so it has to change with
// the side length of that picture.
const float FRAME_PICTURE_SIDE = 192;
const int64_t RETURN_WINDOW_MS = 1000;

float scaleS() { return TO_SCALE_WIDTH; }

}  // namespace

AlbumList* AlbumList::create() {
    return autoreleased(new AlbumList(), [](AlbumList* a) { return a->init(); });
}

Scene* AlbumList::scene() {
    Scene* scene = Scene::create();
    AlbumList* album = create();
    if (!scene || !album) return nullptr;
    scene->addChild(album);
    return scene;
}

void AlbumList::show() {
    Director& director = Director::getInstance();
    Scene* scene = AlbumList::scene();
    if (!scene) return;
    Scene* running = director.getRunningScene();
    // Taken before the push, while the opener's scene is still the running one. The first child is
    // the node to remember because a scene is built here as a bare Scene holding one layer, and
    // that layer later passes itself to isReturnFromAlbum().
    s_backScene.reset(running && !running->getChildren().empty() ? running->getChildren().front() : nullptr);
    director.pushScene(TransitionFade::create(0.5f, scene));
}

bool AlbumList::isReturnFromAlbum(Node* node) {
    if (!node || node != s_backScene.get()) return false;
    // The clock may have been set back since the button was pressed, hence the lower bound.
    // Pressed at 5000, a question at 5600 gives 600 and true; one at 6000 gives 1000 and false, as
    // does one at 4900 with -100.
    int64_t since = ZKUtils::millisecond() - s_lastBackTime;
    return since >= 0 && since < RETURN_WINDOW_MS;
}

// ---- storing photos

std::string AlbumList::getNewFileName() {
    std::string folder = ZKUtils::getWritableFolderPath(FOLDER_NAME);
    // Whole seconds are passed on: 5999 ms becomes 5. The name is claimed by this call, so a
    // caller that then fails to write its photo has to release it with removePair().
    return ZKAlbumFiles::reservePhotoPath(folder, ZKUtils::millisecond() / 1000);
}

bool AlbumList::savePhotoThumb(const char* photoPath, Texture2D* texture) {
    if (!photoPath || !*photoPath) return false;
    // The reference keeps the texture alive until the drawing is done, whether it came from the
    // caller or is decoded below.
    RefPtr<Texture2D> picture = texture;
    if (!picture) {
        // Decoded for this one drawing, not kept in the texture cache: a photo is many thumbnails big.
        RefPtr<Image> image = Image::load(photoPath);
        if (image) picture = Texture2D::createWithImage(image.get());
    }
    const float width = picture ? picture->getContentSize().width : 0;
    const float height = picture ? picture->getContentSize().height : 0;
    if (width <= 0 || height <= 0) {
        log::warn(TAG, "no picture to make a thumbnail of for %s", photoPath);
        return false;
    }
    // With scaleS() 1 and a visible width of 768, a 768 x 1024 picture gives 171.67 x 228.89, cut
    // to a target of 171 x 228 pixels.
    const Size thumb = getPhotoThumbSize(Size(width, height));
    const int w = static_cast<int>(thumb.width), h = static_cast<int>(thumb.height);
    Sprite* sprite = Sprite::createWithTexture(picture.get());
    auto target = RefPtr<RenderTexture>::adopt(new RenderTexture());
    // A very flat picture can lose its height to the cut: 768 x 2 would be 0.45 high, becomes 0
    // and is refused here.
    if (!sprite || w <= 0 || h <= 0 || !target->initWithWidthAndHeight(w, h, false)) {
        log::warn(TAG, "no thumbnail of %d x %d can be made for %s", w, h, photoPath);
        return false;
    }
    // The uncut width is used, so the drawn picture is up to a pixel larger than the target and
    // leaves no white strip at the right or top edge.
    sprite->setScale(thumb.width / width);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(0, 0));
    target->beginWithClear(1, 1, 1, 1);
    target->drawNode(sprite);
    // Drawing into the target has to be ended before its content is saved.
    target->end();
    return target->saveToFile(ZKUtils::addFileSuffix(photoPath, "_", "2"));
}

bool AlbumList::saveLastScreenShotToAlbum() {
    Texture2D* texture = ZKUtils::getLastScreenShotTexture();
    if (!texture) {
        log::debug("ZKUtils", "%s: %s", "saveLastScreenShotToAlbum", "no last screenshot");
        return false;
    }
    std::string path = getNewFileName();
    // The order matters: the name is claimed, then the photo written, then the thumbnail, and the
    // first failure skips the rest. The texture in hand is passed along, so the photo just written
    // need not be decoded again.
    if (path.empty() || !ZKUtils::saveLastScreenShot(path, false, false) ||
        !savePhotoThumb(path.c_str(), texture)) {
        ZKAlbumFiles::removePair(path);
        log::debug("ZKUtils", "%s: %s", "saveLastScreenShotToAlbum", "the photo was not stored");
        return false;
    }
    ZKUtils::showMessage(SAVED_MESSAGE);
    return true;
}

bool AlbumList::saveToAlbum(const char* imagePath) {
    if (!imagePath || !*imagePath) return false;
    std::string path = getNewFileName();
    // There is no texture here, so savePhotoThumb() gets null and decodes the copy; a file that is
    // not a readable picture therefore fails at this point and its copy is removed.
    if (path.empty() || !ZKUtils::copyFile(imagePath, path) || !savePhotoThumb(path.c_str(), nullptr)) {
        ZKAlbumFiles::removePair(path);
        log::debug("ZKUtils", "%s: %s", "saveToAlbum", "the photo was not stored");
        return false;
    }
    ZKUtils::showMessage(SAVED_MESSAGE);
    return true;
}

// ---- geometry

Rect AlbumList::getScrollRect() {
    Director& director = Director::getInstance();
    const Vec2 origin = director.getVisibleOrigin();
    const Size visible = director.getVisibleSize();
    const float s = scaleS();
    // Both side margins come off the width, but only the left one moves the origin. At scale 1
    // with a visible area of 768 x 1024 from (0, 0) this is x 80, y 0, 615 x 954.
    return Rect(origin.x + 80 * s, origin.y, visible.width - 73 * s - 80 * s, visible.height - 70 * s);
}

Size AlbumList::getPhotoThumbSize(const Size& pictureSize) {
    const float s = scaleS();
    // Two outer margins of 20 and two gaps of 30 come off before the division by three: (615 - 40
    // - 60) / 3 = 171.67 at scale 1. reloadAlbum() places its columns with the same 20 and 30, so
    // they must change together.
    const float tw = (getScrollRect().size.width - 2 * 20 * s - 2 * 30 * s) / 3;
    // A picture of width 0, such as one whose size could not be read, gets a square instead of a
    // division by zero.
    const float th = pictureSize.width == 0 ? tw : tw / pictureSize.width * pictureSize.height;
    return Size(tw, th);
}

// ---- screen

bool AlbumList::init() {
    if (!Layer::init()) return false;
    Director& director = Director::getInstance();
    const Size window = director.getWinSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float s = scaleS();

    if (Sprite* background = Sprite::create(BACKGROUND_FILE)) {
        background->setScale(s);
        background->setAnchorPoint(Vec2(0.5f, 1));
        background->setPosition(Vec2(window.width * 0.5f, window.height));
        addChild(background);
    }

    m_toolbar = PVToolbar::toolbar(this, objectFn(&AlbumList::onButtonClick));
    m_dimLayer = LayerColor::create(Color4B(0, 0, 0, 150));
    m_snapshotLayer = PVSnapshotLayer::create();
    // The other methods use these three pointers without a check, so an album lacking one of them
    // must not come into being.
    if (!m_toolbar || !m_dimLayer || !m_snapshotLayer) return false;
    m_toolbar->setScale(s);
    m_toolbar->ignoreAnchorPointForPosition(false);
    m_toolbar->setAnchorPoint(Vec2(0, 1));
    m_toolbar->setPosition(Vec2(origin.x, window.height - 2 * origin.y));
    addChild(m_toolbar, TOOLBAR_Z_ORDER);
    m_dimLayer->setVisible(false);
    // Lies above the list and the toolbar but just below the preview, so showing it darkens
    // everything except the opened photo. The parent gate, at 200, comes above them all.
    addChild(m_dimLayer, DIM_Z_ORDER);
    m_snapshotLayer->setOnButtonClick(this, objectFn(&AlbumList::onButtonClick));
    addChild(m_snapshotLayer, SNAPSHOT_Z_ORDER);
    return addButtons();
}

bool AlbumList::addButtons() {
    const float s = scaleS();
    ZKSprite* back = m_toolbar->addSpriteMenuItem("album/back.png", 50, 976, TAG_BACK, 1);
    // This button and the next share one place; switchEditMode() shows one and hides the other.
    ZKSprite* edit = m_toolbar->addSpriteMenuItem("album/delete.png", 723, 976, TAG_DELETE, 1);
    ZKSprite* remove = m_toolbar->addSpriteMenuItem("album/deleteDo.png", 723, 976, TAG_DELETE_DO, 1);
    if (!back || !edit || !remove) {
        log::warn(TAG, "the album's buttons cannot be loaded");
        return false;
    }
    remove->setDisabledSpriteSuffix("_", "disabled");
    // Stays disabled until onItemClick() has put a photo into the selection.
    remove->setEnabled(false);
    remove->setVisible(false);

    m_snapshotLayer->addButton("button/snapshot/close.png", TAG_CLOSE, s);
    const float shareScale = s * 0.65f;
    for (auto [file, tag] : {std::pair{"button/snapshot/facebook.png", TAG_FACEBOOK},
                             std::pair{"button/snapshot/contest.png", TAG_CONTEST},
                             std::pair{"button/snapshot/email.png", TAG_EMAIL},
                             std::pair{"button/snapshot/photos.png", TAG_PHOTOS}})
        m_snapshotLayer->addButton(file, tag, shareScale, 0, 0, "_", "selected", -128);
    return true;
}

void AlbumList::onEnter() {
    Layer::onEnter();
    // Runs at every entry, so photos stored while the album was off the screen are listed too.
    reloadAlbum();
}

void AlbumList::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Left until the fade is over, so that the cache is not cleaned in the middle of the
    // transition.
    TextureCache::getInstance().removeUnusedTextures();
}

// ---- listing

void AlbumList::reloadAlbum() {
    float page = 0, y = 0;
    if (m_scrollLayer) {
        page = m_scrollLayer->getCurrentPage();
        y = m_scrollLayer->getPositionY();
        removeChild(m_scrollLayer, true);
        m_scrollLayer = nullptr;
    }
    // These are plain pointers to children of the rows just removed, so they must go with them.
    m_thumbSprites.clear();
    // The rows the selection was made in are gone.
    m_selection.clear();
    // Called for its side effect although the mode stays the same: it disables the delete button,
    // which may still be enabled for the selection just dropped.
    if (m_editMode) switchEditMode(true);

    std::vector<std::string> listed;
    ZKUtils::getFolderFiles(ZKUtils::getWritableFolderPath(FOLDER_NAME), listed, ZKAlbumFiles::THUMB_SUFFIX,
                            2);
    m_thumbnails = ZKAlbumFiles::keepThumbnails(listed);
    log::info(TAG, "photos listed: %zu", m_thumbnails.size());
    if (m_thumbnails.empty()) return;

    const float s = scaleS();
    const Size window = Director::getInstance().getWinSize();
    const Rect rect = getScrollRect();
    int firstW = 0, firstH = 0;
    Size first;
    // The first thumbnail's size sets the cell size for the whole list, so the other files need
    // not be opened to lay out the rows.
    if (ZKAlbumFiles::pngSize(m_thumbnails.front(), firstW, firstH))
        first = Size(static_cast<float>(firstW), static_cast<float>(firstH));
    const Size thumb = getPhotoThumbSize(first);
    const float tw = thumb.width, th = thumb.height;
    const float rowHeight = th + 120 * s;

    ZKVScrollLayer* list = ZKVScrollLayer::create();
    if (!list) return;
    // Thumbnails see a touch before the list, which still scrolls with it.
    const int thumbPriority = list->getTouchPriority() - 2;
    // Collected locally and handed over at the end: an early return then leaves m_scrollLayer null
    // and m_thumbSprites empty rather than half filled.
    std::vector<ZKSprite*> sprites;

    Array* items = Array::create();
    ZKLayer* row = nullptr;
    float x = 0;
    // The row height cancels out to th / 2, so a thumbnail hanging from here is centred on the
    // row's y = 0. For th 229 at scale 1 the row is 349 high and the thumbnail reaches from 114.5
    // down to -114.5.
    const float thumbY = rowHeight * 0.5f - 60 * s;
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
        // A new row starts at 0, 3, 6 and so on; seven photos make three rows, the last with a
        // single thumbnail.
        if (i % 3 == 0) {
            row = ZKLayer::create();
            if (!row) return;  // the list and its rows go with the frame's pool
            items->addObject(ZKScrollItem::create(row, 0, rowHeight));
            if (ZKSprite* shelf = ZKSprite::spriteWithoutLoad(SHELF_FILE)) {
                shelf->setScale(s);
                shelf->setAnchorPoint(Vec2(0.5f, 1));
                // The shelf's top edge lies 8 s above the thumbnail's lower edge, which is 18 s
                // above the frame's.
                shelf->setPosition(Vec2(window.width * 0.5f, thumbY - th - 10 * s + 18 * s));
                row->addChild(shelf);
            }
            // Centre of the first column. Each further one lies tw + 30 s to the right, and the
            // third ends 20 s short of the viewport's right edge.
            x = rect.getMinX() + 20 * s + tw * 0.5f;
        } else {
            x += tw + 30 * s;
        }
        // Made without loading its picture, so a long album does not bring every thumbnail into
        // memory at once. No scale is set, because savePhotoThumb() writes the file at the size
        // shown.
        ZKSprite* sprite = ZKSprite::spriteWithoutLoad(m_thumbnails[i].c_str());
        ZKSprite* frame = ZKSprite::spriteWithoutLoad(FRAME_FILE);
        if (!sprite || !frame) return;
        // The index by which showPhoto() and deleteSelectedItems() find the file again.
        sprite->setTag(static_cast<int>(i));
        sprite->setAnchorPoint(Vec2(0.5f, 1));
        sprite->setPosition(Vec2(x, thumbY));
        sprite->setOnClick(this, zkFn(&AlbumList::onItemClick));
        sprite->setSwallowTouches(false);
        sprite->setTouchPriority(thumbPriority);
        row->addChild(sprite, 1);
        sprites.push_back(sprite);
        // The frame sticks out 10 s on each side: at scale 1 a width of 171.67 needs 191.67, a
        // scale of 0.998. The axes are scaled apart to fit any proportions.
        frame->setScaleX((tw + 2 * 10 * s) / FRAME_PICTURE_SIDE);
        frame->setScaleY((th + 2 * 10 * s) / FRAME_PICTURE_SIDE);
        frame->setAnchorPoint(Vec2(0.5f, 0.5f));
        frame->setPosition(Vec2(x, thumbY - th * 0.5f));
        row->addChild(frame, 0);
    }

    list->initWithItems(items, rect, nullptr, true, nullptr, nullptr, 255, Color3B::white(), false, false,
                        true, 0, false);
    list->pageMode = false;
    list->setOnScrollStoped(this, zkFn(&AlbumList::onScrollStoped));
    // From here on m_thumbSprites matches m_thumbnails entry by entry, which unloadFarThumbnails()
    // depends on.
    m_scrollLayer = list;
    m_thumbSprites = std::move(sprites);
    // The saved page comes first and the exact offset after it, since showing a page moves the
    // list itself; the last call lets the list take note of the position set from outside.
    list->showPage(page, true, false);
    list->setPositionY(y);
    list->updateScrollPosition(0, 0);
    addChild(list);
}

ZKSprite* AlbumList::getThumbnail(int index) const {
    // May be null for a listed photo as well, when the list could not be built.
    return index >= 0 && index < static_cast<int>(m_thumbSprites.size()) ? m_thumbSprites[index] : nullptr;
}

void AlbumList::onScrollStoped(Node*) { unloadFarThumbnails(); }

void AlbumList::unloadFarThumbnails() {
    TextureCache& cache = TextureCache::getInstance();
    for (size_t i = 0; i < m_thumbSprites.size(); ++i) {
        ZKSprite* sprite = m_thumbSprites[i];
        Node* row = sprite->getParent();
        // A hidden row is taken as out of view; the pictures of visible rows stay.
        if (!row || row->isVisible()) continue;
        sprite->unloadSpriteTexture();
        // Also a picture whose load finished after its row was hidden.
        cache.removeTextureForKey(m_thumbnails[i]);
    }
}

// ---- clicks and editing

void AlbumList::onItemClick(Node* node, void* data) {
    auto* sprite = dynamic_cast<ZKSprite*>(node);
    auto* touch = static_cast<Touch*>(data);
    if (!sprite || !m_scrollLayer) return;
    // A thumbnail clipped off the list is not there to be tapped.
    if (touch && !getScrollRect().containsPoint(convertToNodeSpace(touch->getLocation()))) return;
    if (!m_editMode) {
        showPhoto(sprite);
        return;
    }
    // The check mark on the sprite decides whether the tap marks or unmarks; the selection is
    // brought in line with it.
    auto selected = std::find_if(m_selection.begin(), m_selection.end(),
                                 [&](const RefPtr<ZKSprite>& s) { return s.get() == sprite; });
    if (Node* mark = sprite->getChildByTag(TAG_MARK)) {
        sprite->removeChild(mark, true);
        if (selected != m_selection.end()) m_selection.erase(selected);
        log::info(TAG, "photo %d unmarked", sprite->getTag() + 1);
    } else if (Sprite* newMark = Sprite::create(MARK_FILE)) {
        // A child is drawn with its parent's scale, so that is divided out: under a parent scaled
        // 0.5, a mark wanted at 1 gets 2.
        newMark->setScale(sprite->getScale() != 0 ? scaleS() / sprite->getScale() : scaleS());
        newMark->setAnchorPoint(Vec2(1, 0));
        newMark->setPosition(Vec2(sprite->getContentSize().width, 0));
        sprite->addChild(newMark, 0, TAG_MARK);
        // Reached only when the mark could be created, so a photo is not put up for deletion
        // without showing it.
        if (selected == m_selection.end()) m_selection.emplace_back(sprite);
        log::info(TAG, "photo %d marked", sprite->getTag() + 1);
    }
    if (auto* remove = dynamic_cast<ZKSprite*>(m_toolbar->getItemByTag(TAG_DELETE_DO)))
        remove->setEnabled(!m_selection.empty());
}

void AlbumList::showPhoto(ZKSprite* thumbnail) {
    const int index = thumbnail->getTag();
    if (index < 0 || index >= static_cast<int>(m_thumbnails.size())) return;
    const std::string& thumb = m_thumbnails[index];
    std::string photo = ZKUtils::addFileSuffix(thumb, "_", "1");
    // With the full photo gone, the small picture is shown instead.
    if (!ZKUtils::fileExists(photo)) photo = thumb;
    // A picture that cannot be shown leaves the list as it was, still usable.
    if (!m_snapshotLayer->snapShow(photo.c_str(), false)) {
        log::warn(TAG, "the photo %s cannot be shown", photo.c_str());
        return;
    }
    // From here the list and toolbar stay off until the TAG_CLOSE case of onButtonClick() undoes
    // these three steps.
    setListEnabled(false);
    m_toolbar->setVisible(false);
    m_dimLayer->setVisible(true);
    log::info(TAG, "photo %d shown", index + 1);
}

void AlbumList::setListEnabled(bool on) {
    if (m_scrollLayer) m_scrollLayer->setEnabled(on, true);
    m_toolbar->setEnabled(on, true);
    // Enabling the toolbar as a whole must not wake the delete button up without a selection.
    if (auto* remove = dynamic_cast<ZKSprite*>(m_toolbar->getItemByTag(TAG_DELETE_DO)))
        remove->setEnabled(on && m_editMode && !m_selection.empty());
}

void AlbumList::switchEditMode(bool on) {
    // Logged only on a real change, as reloadAlbum() calls this again while editing.
    if (on != m_editMode) log::info(TAG, "edit mode %s", on ? "on" : "off");
    m_editMode = on;
    if (Node* edit = m_toolbar->getItemByTag(TAG_DELETE)) edit->setVisible(!on);
    if (auto* remove = dynamic_cast<ZKSprite*>(m_toolbar->getItemByTag(TAG_DELETE_DO))) {
        remove->setVisible(on);
        remove->setEnabled(false);
    }
    // Entering leaves the selection untouched; leaving takes the marks off the sprites before
    // forgetting which ones had them.
    if (on) return;
    for (const RefPtr<ZKSprite>& sprite : m_selection)
        if (Node* mark = sprite->getChildByTag(TAG_MARK)) sprite->removeChild(mark, true);
    m_selection.clear();
}

void AlbumList::deleteSelectedItems() {
    TextureCache& cache = TextureCache::getInstance();
    for (const RefPtr<ZKSprite>& sprite : m_selection) {
        const int index = sprite->getTag();
        // The tags stay valid throughout the loop because m_thumbnails is not rebuilt until
        // reloadAlbum() below.
        if (index < 0 || index >= static_cast<int>(m_thumbnails.size())) continue;
        const std::string& thumb = m_thumbnails[index];
        ZKUtils::deleteFile(ZKUtils::addFileSuffix(thumb, "_", "1"));
        ZKUtils::deleteFile(thumb);
        // Thumbnails are cached under their path, so the entry would otherwise outlive the file.
        cache.removeTextureForKey(thumb);
    }
    log::info(TAG, "photos deleted: %zu", m_selection.size());
    // Emptied first, so switchEditMode() does not bother with marks on rows that reloadAlbum() is
    // about to replace.
    m_selection.clear();
    switchEditMode(false);
    reloadAlbum();
}

// ---- buttons

void AlbumList::onButtonClick(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    const int tag = node->getTag();
    ZKUtils::playEffect(tag == TAG_BACK ? "close" : "button");
    switch (tag) {
        case TAG_BACK:
            log::info(TAG, "back");
            // Must be set before the pop, because the uncovered node compares against it when it
            // is entered again.
            s_lastBackTime = ZKUtils::millisecond();
            Director::getInstance().popScene();
            break;
        case TAG_DELETE:
            switchEditMode(true);
            break;
        case TAG_DELETE_DO:
            // Only asks; the files are deleted in onDialogCallback() once the answer is yes.
            ZKUtils::showMessageYesNo(DELETE_QUESTION, TAG_DELETE_DO, this,
                                      zkCallbackFn(&AlbumList::onDialogCallback));
            break;
        case TAG_CLOSE:
            log::info(TAG, "photo closed");
            m_dimLayer->setVisible(false);
            setListEnabled(true);
            m_toolbar->setVisible(true);
            break;
        case TAG_FACEBOOK:
        case TAG_CONTEST:
        case TAG_EMAIL:
            // The tag travels through the gate and comes back to share(), which picks the action
            // by it.
            askGrownUp(tag);
            break;
        case TAG_PHOTOS:
            ZKUtils::saveLastScreenShotToSystemAlbum(SYSTEM_ALBUM, false, false);
            break;
        default:
            break;
    }
}

void AlbumList::askGrownUp(int tag) {
    PVForParent::show(this, GATE_Z_ORDER, zkCallbackFn(&AlbumList::onGrownUpPassed), tag, "", 0);
}

void AlbumList::onGrownUpPassed(int tag, const char*) { share(tag); }

void AlbumList::share(int tag) {
    if (tag == TAG_CONTEST) {
        // The contest asks once more before anything is written; its picture is saved in
        // onDialogCallback().
        ZKUtils::callaction_void_callback(27, TAG_CONTEST, CONTEST_QUESTION, this,
                                          zkCallbackFn(&AlbumList::onDialogCallback));
        return;
    }
    // Nothing written, nothing to share.
    const std::string path = ZKUtils::saveLastScreenShot(false, false);
    if (path.empty()) return;
    if (tag == TAG_FACEBOOK) {
        ZKUtils::facebookUploadPhoto(path.c_str(), "", settings::SOCIAL_APP_ID);
    } else if (tag == TAG_EMAIL) {
        const std::string text = std::string(MAIL_TEXT) + settings::STORE_PAGE_URL + "|" + path;
        ZKUtils::callaction_void(2, text.c_str());
    }
}

void AlbumList::onDialogCallback(int tag, const char* answer) {
    if (!answer) return;
    // Only the first letter counts, so "Y" and "Yes" both confirm; another answer leaves the
    // selection and edit mode as they were.
    if (tag == TAG_DELETE_DO && answer[0] == 'Y') {
        deleteSelectedItems();
    } else if (tag == TAG_CONTEST && std::string(answer) == "2") {
        const std::string path = ZKUtils::saveLastScreenShot(false, false);
        if (path.empty()) return;
        const std::string text = std::string(settings::CONTEST_MAIL_ADDRESS) + CONTEST_MAIL_TEXT + path;
        ZKUtils::callaction_void(2, text.c_str());
    }
}
