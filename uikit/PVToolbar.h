#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"

namespace engine {
class Menu;
class MenuItemImage;
}  // namespace engine

class ZKSprite;

/// A bar of push buttons, engine menu items or interactive sprites, whose clicks all go to one
/// handler of the owning screen. It keeps the music button's picture in step with the mute setting
/// and turns the back key into a click on the back item and the menu key into a shell request.
class PVToolbar : public ZKLayer {
public:
    static constexpr int MENU_TAG = 3100;
    static constexpr int MAIN_ITEM_TAG = 3101;
    static constexpr int MUSIC_TAG = 3102;
    static constexpr int BACK_TAG = 3103;
    static constexpr const char* DEFAULT_MUSIC_ON = "button/music_def_on.png";
    static constexpr const char* DEFAULT_MUSIC_OFF = "button/music_def_off.png";

    /// `handler` takes the clicked item; target and handler may be null.
    static PVToolbar* create(engine::Ref* target, engine::ObjectFn handler);
    static PVToolbar* toolbar(engine::Ref* target, engine::ObjectFn handler) {
        return create(target, handler);
    }
    ~PVToolbar() override;

    void onEnter() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    virtual void onMenuClick(engine::Ref* sender);
    virtual bool init(engine::Ref* target, engine::ObjectFn handler);

    /// An image item in the toolbar's menu; the disabled picture may be null.
    engine::MenuItemImage* addMenuItem(const char* normalFile, const char* selectedFile, float x, float y,
                                       int tag, float scale, const char* disabledFile = nullptr, int z = 0);
    /// The same item, not added, calling any target.
    static engine::MenuItemImage* createMenuItem(const char* normalFile, const char* selectedFile, float x,
                                                 float y, int tag, float scale, const char* disabledFile,
                                                 engine::Ref* target, engine::ObjectFn handler);
    /// An interactive sprite that swallows its touches at `touchPriority`; the suffix and the
    /// file name of its pressed picture may be null.
    ZKSprite* addSpriteMenuItem(const char* file, float x, float y, int tag, float scale,
                                const char* selectedSuffix = nullptr, const char* selectedFileName = nullptr,
                                int z = 0, int touchPriority = -128);
    /// The menu's item with the tag, else the toolbar's own child with it, else null.
    engine::Node* getItemByTag(int tag) const;
    engine::Menu* getMenu() const { return m_menu; }

    void setMusicButtonFile(const char* onFile, const char* offFile);
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    static int64_t s_keyMenuClickedTime;  // 0 until the menu key first counts

protected:
    PVToolbar() = default;
    void onSpriteItemClick(engine::Node* node, void* data);

private:
    engine::Menu* m_menu = nullptr;  // a child: the toolbar holds it
    engine::Ref* m_clickTarget = nullptr;
    engine::ObjectFn m_clickHandler = nullptr;
    std::string m_musicOnFile;
    std::string m_musicOffFile;
};
