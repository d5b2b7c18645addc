#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "framework/layouts/ZKJsonAnimation.h"
#include "framework/nodes/ZKLayer.h"

struct cJSON;
namespace engine {
class LabelBMFont;
class LabelTTF;
class Texture2D;
}  // namespace engine
class ZKButton;
class ZKScrollLayer;
class ZKSkeletonAnimation;
class ZKSprite;

/// Widget kinds of a JSON layout, from the widget's "classname".
enum ZKJsonNodeType {
    ZKJsonNodeTypeNone = 0,  // any other class: the widget and its subtree are skipped
    ZKJsonNodeTypePanel = 1,
    ZKJsonNodeTypeImageView = 2,
    ZKJsonNodeTypeButton = 3,
    ZKJsonNodeTypeLabel = 4,
    ZKJsonNodeTypeSpineView = 5,
    ZKJsonNodeTypeLabelBMFont = 6,
    ZKJsonNodeTypeScrollView = 7,
    ZKJsonNodeTypeListView = 8,
    ZKJsonNodeTypePageView = 9,
};

/// A layer built from a JSON layout file of a UI editor: one node per widget ("Panel" a ZKLayer,
/// "ImageView" a ZKSprite, "Button" a ZKButton, "Label" and "LabelBMFont" the engine's labels,
/// "PVSpineView" a skeleton node, "ScrollView", "ListView" and "PageView" a scroll list), every
/// widget but the root known by its "name", and keyframe animations played by name. Keys of the
/// file match without regard to case; the root widget's options apply to the layer itself, and a
/// child's "x" and "y" are taken from its parent's anchor point. A number beyond the file range
/// (±MAX_FILE_NUMBER) is left out with a log line. A file that cannot be read or parsed leaves the
/// layer empty, with one log line. GL thread only.
class ZKLayerJson : public ZKLayer {
public:
    /// Null only when the layer itself cannot be made; a bad file gives an empty layer.
    static ZKLayerJson* create(const char* file);
    ~ZKLayerJson() override;

    /// The node of a widget kind. Skeleton and scroll nodes are made while their options are read
    /// (they need them): for those `jsonFile`, `atlasFile` and `horizontal` say what to make. The two
    /// labels come uninitialised: their options give all they are drawn with at once.
    virtual engine::Node* createJsonNodeByType(int type, const char* jsonFile, const char* atlasFile,
                                               bool horizontal);
    /// Replaces every child, name and animation by the file's.
    virtual bool initFromJsonFile(const char* file);

    const std::string& getJsonFileName() const { return m_jsonFileName; }
    /// The file listed sprite sheets: image and button pictures are sprite-frame names.
    bool isUseSpriteSheets() const { return m_useSpriteSheets; }

    // ---- Named widgets, in creation order (depth first, parents before children)
    int getSubNodeCount() const { return static_cast<int>(m_subNodeKeys.size()); }
    /// The first widget of that name, else −1.
    int getSubNodeIndexByKey(const char* key) const;
    const char* getSubKeyByIndex(int i) const;
    const char* getSubKeyByNode(const engine::Node* node) const;
    engine::Node* getSubNodeByIndex(int i) const;
    engine::Node* getSubNodeByKey(const char* key) const;
    // Null when the widget is missing or of another kind.
    ZKSprite* getSubSpriteByKey(const char* key) const;
    ZKLayer* getSubLayerByKey(const char* key) const;
    ZKButton* getSubButtonByKey(const char* key) const;
    engine::LabelTTF* getSubLabelByKey(const char* key) const;
    engine::LabelBMFont* getSubLabelBMFontByKey(const char* key) const;
    ZKSkeletonAnimation* getSubSkeletonByKey(const char* key) const;
    ZKScrollLayer* getSubScrollLayerByKey(const char* key) const;

    /// Wires a click on the widget's ZKBase (nothing without one). Effect 0 takes the pressed look
    /// away, 1 gives the default one, anything else leaves it; the priority counts from the next
    /// registration.
    void setSubNodeOnClick(const char* key, engine::Ref* target, ZKNodeDataFn fn, int effect,
                           int touchPriority, bool swallow);
    /// Puts `node` in the widget's place (its parent, z-order and tag; with `copyTransform` also its
    /// position, scale and rotation) and under its name; the old node is removed with cleanup.
    void replaceSubNode(const char* key, engine::Node* node, bool copyTransform);
    void removeSubNode(const char* key, bool cleanup);
    void addSubNode(const char* key, engine::Node* node);

    // ---- Animations; a name the file did not define does nothing and answers false or 0
    void playAnimation(const char* name, bool stopAll);
    void playAllAnimation(bool stopAll);
    void stopAnimation(const char* name);
    void stopAllAnimation();
    bool isAnimationPlaying(const char* name) const;
    bool isAnimationLoop(const char* name) const;
    float getAnimationDuration(const char* name) const;
    size_t getAnimationCount() const { return m_animations.size(); }
    /// In the order of their names.
    std::vector<std::string> getAnimationNames() const;
    const ZKJsonAnimation* getAnimation(const char* name) const;

    // ---- The construction steps of initFromJsonFile
    /// The widget's node with its subtree, or null when the widget is skipped.
    engine::Node* createJsonNode(const cJSON* widget);
    /// Applies the widget's options to `node` and builds its children; null skips the widget.
    engine::Node* readJsonNode(const cJSON* widget, engine::Node* node);
    /// Applies the options (making the node of the kinds that need them when `node` is null); null
    /// skips the widget. `type` receives the options' widget kind.
    engine::Node* readJsonNodeOptions(const cJSON* options, engine::Node* node, int* type);
    void readJsonAnimation(const cJSON* action);

    static int typeOfClassName(const char* className);

protected:
    ZKLayerJson() = default;

private:
    void clearJson();
    ZKSkeletonAnimation* createSkeleton(const char* jsonFile, const char* atlasFile);
    void applyPicture(ZKSprite* sprite, const char* path);
    engine::Node* applyTypeOptions(const cJSON* options, engine::Node* node, int type);

    std::string m_jsonFileName;
    bool m_useSpriteSheets = false;
    std::vector<std::string> m_subNodeKeys;
    std::vector<engine::RefPtr<engine::Node>> m_subNodes;
    std::map<std::string, std::unique_ptr<ZKJsonAnimation>> m_animations;
    // During one load only: the first skeleton node made from each skeleton file, and the texture of
    // each picture file (null for one that cannot be loaded), found once for all the widgets.
    std::map<std::string, engine::RefPtr<ZKSkeletonAnimation>>* m_loadSkeletons = nullptr;
    std::map<std::string, engine::RefPtr<engine::Texture2D>>* m_loadTextures = nullptr;
};
