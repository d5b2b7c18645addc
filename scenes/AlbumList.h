#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"

namespace engine {
class LayerColor;
class Scene;
class Texture2D;
}  // namespace engine
class PVSnapshotLayer;
class PVToolbar;
class ZKSprite;
class ZKVScrollLayer;

/// The in-game photo album: the photos stored in the game's album folder as thumbnails, three to a
/// row in a free-scrolling column; a tap shows one large in the photo preview with its share
/// buttons (behind the parent gate), and in edit mode taps mark photos to delete, photo and thumbnail
/// together. The static operations put photos into the album with their thumbnails; no photo is ever written
/// over another, and a save that fails leaves neither file behind and tells the user nothing.
class AlbumList : public engine::Layer {
public:
    static constexpr int TAG_BACK = 3103;
    static constexpr int TAG_DELETE = 127;
    static constexpr int TAG_DELETE_DO = 121;
    static constexpr int TAG_CLOSE = 3104;
    static constexpr int TAG_FACEBOOK = 104;
    static constexpr int TAG_CONTEST = 115;
    static constexpr int TAG_EMAIL = 102;
    static constexpr int TAG_PHOTOS = 110;
    static constexpr int TAG_MARK = 10;  // the check mark, a child of a selected thumbnail
    static constexpr int DIM_Z_ORDER = 99;
    static constexpr int SNAPSHOT_Z_ORDER = 100;
    static constexpr int GATE_Z_ORDER = 200;
    static constexpr int TOOLBAR_Z_ORDER = 50;
    static constexpr const char* FOLDER_NAME = "album";
    static constexpr const char* BACKGROUND_FILE = "album/bg.png";
    static constexpr const char* SHELF_FILE = "album/bar.png";
    static constexpr const char* FRAME_FILE = "album/white.png";
    static constexpr const char* MARK_FILE = "album/selected.png";
    static constexpr const char* SAVED_MESSAGE =
        "Success!|The picture that created has been added into Vurirev!";
    static constexpr const char* DELETE_QUESTION = "Are you sure to delete?";

    static AlbumList* create();
    /// A scene holding a new album, as the hosts open it.
    static engine::Scene* scene();
    /// Pushes a new album over the running scene with a 0.5 s fade.
    static void show();
    /// True for the node the album was opened from, within 1000 ms of the album's back button.
    static bool isReturnFromAlbum(engine::Node* node);

    // ---- Storing photos
    /// The album folder (created when missing) + "/" + the local time + "_1.png": the first second
    /// from now whose name is free, claimed at once. "" when the folder takes no new file.
    static std::string getNewFileName();
    /// Draws the picture (the texture, or the photo file when null) shrunk to the thumbnail width on
    /// white and writes it beside the photo as "_2.png". False, with nothing written, when the
    /// picture is missing or empty or the file cannot be written.
    static bool savePhotoThumb(const char* photoPath, engine::Texture2D* texture);
    /// The last screenshot, or a copy of the image file, as a new photo with its thumbnail. Only
    /// when both were written is the user told; otherwise neither file is left.
    static bool saveLastScreenShotToAlbum();
    static bool saveToAlbum(const char* imagePath);

    // ---- Geometry
    /// The list's viewport: the visible area less 80 s on the left, 73 s on the right, 70 s on top.
    static engine::Rect getScrollRect();
    /// The size a thumbnail is shown at: a third of the row's width less the gaps, the height in
    /// the picture's proportions.
    static engine::Size getPhotoThumbSize(const engine::Size& pictureSize);

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// Lists the folder again, keeping the page and position of the list it replaces.
    void reloadAlbum();
    void onItemClick(engine::Node* node, void* touch);
    void switchEditMode(bool on);
    void deleteSelectedItems();
    void onButtonClick(engine::Ref* sender);
    void onDialogCallback(int tag, const char* answer);

    const std::vector<std::string>& getThumbnails() const { return m_thumbnails; }
    bool isEditMode() const { return m_editMode; }
    const std::vector<engine::RefPtr<ZKSprite>>& getSelection() const { return m_selection; }
    ZKVScrollLayer* getScrollLayer() const { return m_scrollLayer; }
    PVToolbar* getToolbar() const { return m_toolbar; }
    PVSnapshotLayer* getSnapshotLayer() const { return m_snapshotLayer; }
    engine::LayerColor* getDimLayer() const { return m_dimLayer; }
    /// The thumbnail sprite of list entry i, null outside the list.
    ZKSprite* getThumbnail(int index) const;

    static int64_t s_lastBackTime;

protected:
    AlbumList() = default;

private:
    bool addButtons();
    void showPhoto(ZKSprite* thumbnail);
    void setListEnabled(bool on);
    void onScrollStoped(engine::Node* node);
    /// Thumbnails scrolled out of the loaded pages give their pictures back.
    void unloadFarThumbnails();
    /// Sharing leaves the game: a grown-up passes the parent gate first.
    void askGrownUp(int tag);
    void onGrownUpPassed(int tag, const char* text);
    void share(int tag);

    static engine::WeakRef<engine::Node> s_backScene;

    std::vector<std::string> m_thumbnails;
    bool m_editMode = false;
    std::vector<engine::RefPtr<ZKSprite>> m_selection;
    std::vector<ZKSprite*> m_thumbSprites;  // by list index; children of the rows
    // Children: the album holds them.
    ZKVScrollLayer* m_scrollLayer = nullptr;
    PVToolbar* m_toolbar = nullptr;
    engine::LayerColor* m_dimLayer = nullptr;
    PVSnapshotLayer* m_snapshotLayer = nullptr;
};
