/*
 * Builds a tree of nodes from a JSON layout and keeps the named widgets and animations for later
 * use. Loading fetches the pictures first, then walks the widget tree: readJsonNode has the
 * options applied, creates the children and places them in their parent. Each node made is listed
 * under its name before its children are read, and the animations come last because their tracks
 * find nodes by those names. Two parallel lists, one of keys and one of nodes, serve the lookups,
 * so they must change together. Two maps local to the load are lent to the helpers through member
 * pointers while it runs.
 */
#include "framework/layouts/ZKLayerJson.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerJsonDocument.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSkeletonDataCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "framework/widgets/ZKVScrollLayer.h"

using namespace engine;

namespace {

constexpr const char* TAG = "ZKLayerJson";

struct JsonDelete {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDelete>;

// Keys match without regard to case, as the editor's files are not consistent about it.
const cJSON* item(const cJSON* object, const char* key) {
    // Null or a value that is not an object gives null, so lookups can be chained without checking
    // each level.
    return cJSON_IsObject(object) ? cJSON_GetObjectItem(object, key) : nullptr;
}

/// A number of the file; one that is beyond the file range is named in the log and read as absent.
double number(const cJSON* value, double fallback, const char* key) {
    if (!cJSON_IsNumber(value)) return fallback;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // rejected too.
    if (!(std::fabs(value->valuedouble) <= MAX_FILE_NUMBER)) {
        log::warn(TAG, "the number %g of \"%s\" is out of range (-%g to %g); the value is left out",
                  value->valuedouble, key, MAX_FILE_NUMBER, MAX_FILE_NUMBER);
        return fallback;
    }
    return value->valuedouble;
}

float readFloat(const cJSON* object, const char* key, float fallback) {
    return static_cast<float>(number(item(object, key), fallback, key));
}

int readInt(const cJSON* object, const char* key, int fallback) {
    // The fraction is cut towards zero: 2.9 reads as 2 and -2.9 as -2.
    return static_cast<int>(std::trunc(number(item(object, key), fallback, key)));
}

uint8_t readByte(const cJSON* object, const char* key) {
    // An absent value reads as 255, and others are clamped before the cast so that they cannot
    // wrap: 300 becomes 255 and -5 becomes 0.
    return static_cast<uint8_t>(std::clamp(readInt(object, key, 255), 0, 255));
}

bool readBool(const cJSON* object, const char* key, bool fallback) {
    const cJSON* value = item(object, key);
    // The fallback is for an absent key only. A key with any value but true, even the number 1,
    // reads as false.
    return value ? cJSON_IsTrue(value) != 0 : fallback;
}

const char* readString(const cJSON* object, const char* key, const char* fallback) {
    const cJSON* value = item(object, key);
    // The text still belongs to the parsed JSON and must not be used once that is deleted.
    return cJSON_IsString(value) && value->valuestring ? value->valuestring : fallback;
}

/// The "path" of a resource option; null when there is none.
const char* resourcePath(const cJSON* options, const char* key) {
    const char* path = readString(item(options, key), "path", nullptr);
    // An empty path counts as no path.
    return path && *path ? path : nullptr;
}

Color3B readColor(const cJSON* options, const char* r, const char* g, const char* b) {
    // A channel that is left out is 255, so options without any colour give white.
    return Color3B(readByte(options, r), readByte(options, g), readByte(options, b));
}

bool isScrollType(int type) {
    return type == ZKJsonNodeTypeScrollView || type == ZKJsonNodeTypeListView ||
           type == ZKJsonNodeTypePageView;
}

/// Skeleton and scroll nodes are made from their options.
bool isMadeFromOptions(int type) { return type == ZKJsonNodeTypeSpineView || isScrollType(type); }

/// The picture files the widgets show as they are made: image views and buttons in their normal look.
void collectPictures(const cJSON* widget, std::vector<std::string>& out) {
    // The class is taken from the options, as it is when they are applied. Pressed and disabled
    // pictures are not gathered, since loading a button only records their names.
    const cJSON* options = item(widget, "options");
    const char* type = readString(options, "classname", "");
    const char* path = std::strcmp(type, "ImageView") == 0 ? resourcePath(options, "fileNameData")
                       : std::strcmp(type, "Button") == 0  ? resourcePath(options, "normalData")
                                                           : nullptr;
    if (path) out.emplace_back(path);
    const cJSON* children = item(widget, "children");
    if (cJSON_IsArray(children))
        for (const cJSON* child = children->child; child; child = child->next) collectPictures(child, out);
}

Vec2 anchorInParent(const Node* parent) {
    if (!parent) return Vec2();
    // Positions in the file are measured from the parent's anchor point, while a child node is
    // placed from the parent's corner. This is the offset between the two: a parent of 200 by 100
    // with anchor (0.5, 0.5) gives (100, 50).
    const Size& size = parent->getContentSize();
    const Vec2& anchor = parent->getAnchorPoint();
    return Vec2(size.width * anchor.x, size.height * anchor.y);
}

/// A frame's ease, read once and put around each part of its step.
struct FrameTween {
    explicit FrameTween(const cJSON* frame) : type(readInt(frame, "tweenType", 0)) {
        if (type != -1) return;
        const cJSON* parameters = item(frame, "tweenParameter");
        // Only a list of exactly eight numbers makes a curve, and only those at index 2 to 5 are
        // used. With any other list the type stays -1, which ends in the linear default below.
        bezier = cJSON_IsArray(parameters) && cJSON_GetArraySize(parameters) == 8;
        for (int i = 0; bezier && i < 4; ++i)
            p[i] = static_cast<float>(number(cJSON_GetArrayItem(parameters, i + 2), 0, "tweenParameter"));
    }

    ActionInterval* operator()(ActionInterval* step) const {
        // Tested before the type, since a curve's type of -1 would otherwise be taken as linear.
        if (bezier) return ActionEase::createBezier(step, p[0], p[1], p[2], p[3]);
        // 1 to 21: sine, quadratic, cubic, quartic, quintic, exponential and circular, each in, out, in-out.
        if (type >= 1 && type <= 21) return ActionEase::create(step, static_cast<Tween>(type));
        switch (type) {
            case 22:
                return ActionEase::create(step, Tween::ElasticIn);
            case 23:
                return ActionEase::create(step, Tween::BackOut);
            case 24:
                return ActionEase::create(step, Tween::BackInOut);
            case 25:
                return ActionEase::create(step, Tween::BounceIn);
            case 26:
                return ActionEase::create(step, Tween::BounceOut);
            case 27:
                return ActionEase::create(step, Tween::BounceInOut);
            default:
                return step;  // linear
        }
    }

    int type;
    bool bezier = false;
    float p[4] = {0, 0, 0, 0};
};

/// A button without any title option gets no title label.
void applyButtonTitle(ZKButton* button, const cJSON* options) {
    // One of these keys is enough. The options that are missing then take their defaults, so a
    // button with only "text" gets size 20 and a white title.
    bool titled = false;
    for (const char* key : {"text", "fontName", "fontSize", "textColorR", "textColorG", "textColorB"})
        titled = titled || item(options, key);
    if (!titled) return;
    const char* text = readString(options, "text", nullptr);
    const char* font = readString(options, "fontName", nullptr);
    const Color3B color = readColor(options, "textColorR", "textColorG", "textColorB");
    const float size = readFloat(options, "fontSize", 20);
    // Font and text are set only when given, unlike size and colour, which always have a value.
    if (font) button->setTitleFont(font);
    button->setTitleFontSize(size);
    button->setTitleColor(color);
    if (text) button->setTitle(text);
}

}  // namespace

// ---- construction

ZKLayerJson* ZKLayerJson::create(const char* file) {
    return autoreleased(new ZKLayerJson(),
                        [file](ZKLayerJson* layer) { return layer->initFromJsonFile(file); });
}

ZKLayerJson::~ZKLayerJson() = default;

int ZKLayerJson::typeOfClassName(const char* className) {
    // The position in this list plus one is the node type, so the order must follow the enum's
    // values: "Panel" is 1 and "PageView" is 9. A new name also needs the loop's bound raised.
    static const char* const NAMES[] = {"Panel",       "ImageView",  "Button",   "Label",   "PVSpineView",
                                        "LabelBMFont", "ScrollView", "ListView", "PageView"};
    if (!className) return ZKJsonNodeTypeNone;
    for (int i = 0; i < 9; ++i)
        if (std::strcmp(className, NAMES[i]) == 0) return i + 1;
    return ZKJsonNodeTypeNone;
}

// Forgets what an earlier load registered. It does not take nodes out of the scene;
// initFromJsonFile removes the children itself.
void ZKLayerJson::clearJson() {
    m_subNodeKeys.clear();
    m_subNodes.clear();
    m_animations.clear();
    m_useSpriteSheets = false;
}

bool ZKLayerJson::initFromJsonFile(const char* file) {
    if (!ZKLayer::init()) return false;
    m_jsonFileName = file ? file : "";
    removeAllChildren(true);
    clearJson();
    if (m_jsonFileName.empty()) {
        log::warn(TAG, "%s", "no layout file named");
        // A missing name, an unreadable file or a file without a widget tree still counts as
        // success: the caller gets an empty layer and a line in the log, not a null.
        return true;
    }
    ZKLayerJsonDocument document(m_jsonFileName);
    if (document.getStatus() == ZKLayerJsonDocument::Status::Unreadable) {
        log::warn(TAG, "cannot read %s", file);
        return true;
    }
    const cJSON* root = document.getRoot();
    const cJSON* tree = item(root, "widgetTree");
    if (!cJSON_IsObject(tree)) {
        // A null root means that parsing failed, while a root without the tree is valid JSON of
        // another shape.
        log::warn(TAG, root ? "%s has no widget tree" : "%s is not JSON", file);
        return true;
    }

    // The pictures are decoded together, on several threads, before the nodes ask for them.
    std::vector<std::string> pictureFiles;
    std::map<std::string, RefPtr<Texture2D>> textures;
    TextureCache& cache = TextureCache::getInstance();
    const cJSON* sheets = item(root, "textures");
    const cJSON* sheetPictures = item(root, "texturesPng");
    const int sheetCount = cJSON_IsArray(sheets) ? cJSON_GetArraySize(sheets) : 0;
    // Sheets and their pictures are paired by index, so lists of different lengths cannot be
    // matched. The layout is then read as one with separate picture files.
    if (sheetCount > 0 && cJSON_IsArray(sheetPictures) && cJSON_GetArraySize(sheetPictures) == sheetCount) {
        const std::string folder = FileUtils::folderOf(m_jsonFileName);
        std::vector<std::pair<std::string, std::string>> sheetFiles;
        for (int i = 0; i < sheetCount; ++i) {
            const cJSON* sheet = cJSON_GetArrayItem(sheets, i);
            const cJSON* picture = cJSON_GetArrayItem(sheetPictures, i);
            // A pair with an entry that is not a string is passed over; the other pairs are still
            // loaded.
            if (!cJSON_IsString(sheet) || !cJSON_IsString(picture)) continue;
            sheetFiles.emplace_back(folder + sheet->valuestring, folder + picture->valuestring);
            pictureFiles.push_back(sheetFiles.back().second);
        }
        cache.addImages(pictureFiles);
        for (const auto& [sheet, picture] : sheetFiles)
            SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet, picture);
        // From here on applyPicture takes the paths in the options as sprite frame names, not as
        // files.
        m_useSpriteSheets = true;
    } else {
        collectPictures(tree, pictureFiles);
        // Sorting brings equal paths together, as std::unique drops only neighbouring repeats. A
        // picture used by ten widgets is then requested once.
        std::sort(pictureFiles.begin(), pictureFiles.end());
        pictureFiles.erase(std::unique(pictureFiles.begin(), pictureFiles.end()), pictureFiles.end());
        cache.addImages(pictureFiles);
        // The map holds a reference to each texture until the load ends and lets applyPicture find
        // it by path.
        for (const std::string& picture : pictureFiles) textures[picture] = cache.addImage(picture);
    }

    std::map<std::string, RefPtr<ZKSkeletonAnimation>> skeletons;
    // These members point at local maps, so they must be reset before the function returns. An
    // early return added between here and the reset would leave them dangling.
    m_loadSkeletons = &skeletons;
    m_loadTextures = &textures;
    // The root widget's options go to this layer itself instead of a new node. The whole tree has
    // to be read before the actions, because a track whose node is not yet listed is skipped.
    readJsonNode(tree, this);
    const cJSON* actions = item(item(root, "animation"), "actionlist");
    if (cJSON_IsArray(actions)) {
        for (const cJSON* action = actions->child; action; action = action->next) readJsonAnimation(action);
    }
    m_loadSkeletons = nullptr;
    m_loadTextures = nullptr;
    return true;
}

Node* ZKLayerJson::createJsonNodeByType(int type, const char* jsonFile, const char* atlasFile,
                                        bool horizontal) {
    // The file arguments matter only to skeletons and the direction only to the scroll types. An
    // unknown type gives null, which drops the widget.
    switch (type) {
        case ZKJsonNodeTypePanel:
            return ZKLayer::create();
        case ZKJsonNodeTypeImageView:
            return ZKSprite::create();
        case ZKJsonNodeTypeButton:
            return ZKButton::create();
        case ZKJsonNodeTypeLabel:
            // Initialised from its options, which give everything its text is drawn with at once.
            return autoreleased(new LabelTTF());
        case ZKJsonNodeTypeSpineView:
            return createSkeleton(jsonFile, atlasFile);
        case ZKJsonNodeTypeLabelBMFont:
            return autoreleased(new LabelBMFont());
        case ZKJsonNodeTypeScrollView:
        case ZKJsonNodeTypeListView:
        case ZKJsonNodeTypePageView:
            if (horizontal) return ZKHScrollLayer::create();
            return ZKVScrollLayer::create();
        default:
            return nullptr;
    }
}

ZKSkeletonAnimation* ZKLayerJson::createSkeleton(const char* jsonFile, const char* atlasFile) {
    if (!jsonFile || !atlasFile) return nullptr;
    // Three sources are tried, the cheapest first: data already in the shared cache, a skeleton
    // made earlier in this load, then the files. If three widgets name the same uncached JSON, the
    // first reads the files and the other two are clones of it.
    if (ZKSkeletonData* cached = ZKSkeletonDataCache::getInstance().getSkeletonData(jsonFile))
        return ZKSkeletonAnimation::createWithData(cached);
    if (m_loadSkeletons) {
        auto found = m_loadSkeletons->find(jsonFile);
        if (found != m_loadSkeletons->end()) return found->second->cloneWithSkeletonData(false, false);
    }
    ZKSkeletonAnimation* node = ZKSkeletonAnimation::createWithFile(jsonFile, atlasFile, 1);
    // Only nodes read from the files are remembered, under the JSON path alone. The map's
    // reference keeps the node available for cloning even if its widget is dropped.
    if (node && m_loadSkeletons) (*m_loadSkeletons)[jsonFile] = node;
    return node;
}

Node* ZKLayerJson::createJsonNode(const cJSON* widget) {
    const int type = typeOfClassName(readString(widget, "classname", nullptr));
    if (type == ZKJsonNodeTypeNone) return nullptr;
    Node* node = nullptr;
    // For skeleton and scroll types the node stays null on purpose: which files to load or which
    // direction to scroll is known only once applyTypeOptions has read the options.
    if (!isMadeFromOptions(type)) {
        node = createJsonNodeByType(type, nullptr, nullptr, false);
        if (!node) return nullptr;
    }
    return readJsonNode(widget, node);
}

Node* ZKLayerJson::readJsonNode(const cJSON* widget, Node* node) {
    const cJSON* options = item(widget, "options");
    // A widget whose options describe another class than its own would get options its node lacks.
    if (node != this && typeOfClassName(readString(widget, "classname", nullptr)) !=
                            typeOfClassName(readString(options, "classname", nullptr)))
        return nullptr;
    // Filled in by the call below from the options' class name; it decides later whether the
    // scroll steps apply.
    int type = ZKJsonNodeTypeNone;
    node = readJsonNodeOptions(options, node, &type);
    // Leaving here drops the whole branch, since the children have not been read yet.
    if (!node) return nullptr;

    std::vector<Node*> children;
    const cJSON* list = item(widget, "children");
    if (cJSON_IsArray(list)) {
        for (const cJSON* childWidget = list->child; childWidget; childWidget = childWidget->next) {
            Node* child = createJsonNode(childWidget);
            if (!child) continue;
            // The child's position so far is the file's, relative to the parent's anchor point,
            // and is now shifted. With a parent of 200 by 100 anchored at its middle, (10, -5)
            // becomes (110, 45). This relies on the parent's size and anchor being set before its
            // children are read.
            node->addChild(child);
            child->setPosition(anchorInParent(node) + child->getPosition());
            // The position was saved once already when the options were applied, before the shift,
            // so it is saved again.
            if (auto* zk = dynamic_cast<ZKBase*>(child)) zk->saveCurrentPosition();
            children.push_back(child);
        }
    }

    auto* scroll = dynamic_cast<ZKScrollLayer*>(node);
    if (!scroll || !isScrollType(type)) return node;
    if (type == ZKJsonNodeTypeListView && !scroll->isHScrollbox() && !children.empty()) {
        const Node* first = children.front();
        // The upper edge of the first child: its position plus the part of its height above its
        // anchor.
        const float top =
            first->getPositionY() + first->getContentSize().height * (1 - first->getAnchorPoint().y);
        const float gap = top - scroll->getContentSize().height;
        // Only a list that starts above the view is moved, and all of its children by the same
        // distance, which keeps their spacing. With a view 300 high and a first child 40 high at y
        // 380 with anchor 0.5, the edge is at 400, so each child goes down by 100. A first child
        // at or below the top edge is left where it is.
        if (gap > 0) {
            for (Node* child : children) {
                child->setPosition(Vec2(child->getPositionX(), child->getPositionY() - gap));
                if (auto* zk = dynamic_cast<ZKBase*>(child)) zk->saveCurrentPosition();
            }
        }
    }
    // Comes last because it works on the children, which must have been added and moved to their
    // final places.
    scroll->initWithSubNodes(readBool(options, "editorClipAble", false));
    return node;
}

void ZKLayerJson::applyPicture(ZKSprite* sprite, const char* path) {
    if (!sprite || !path) return;
    // A picture that is not there leaves the widget without one; the loader has said so.
    if (m_useSpriteSheets) {
        // In a layout with sheets the path names a frame within a sheet, so neither the texture
        // map nor a file of that name is tried.
        sprite->initWithSpriteFrameName(path);
        return;
    }
    if (m_loadTextures) {
        auto found = m_loadTextures->find(path);
        // A path that was requested but gave no texture is still found here, with a null texture,
        // so the file is not tried a second time.
        if (found != m_loadTextures->end()) {
            // What initWithFile does, without looking the file up again.
            sprite->setSpriteFileName(path);
            if (found->second) sprite->initWithTexture(found->second.get());
            sprite->resetSelectedFramePos();
            return;
        }
    }
    // Used for a picture that was not gathered in advance, or when no load is running.
    sprite->initWithFile(path);
}

Node* ZKLayerJson::applyTypeOptions(const cJSON* options, Node* node, int type) {
    // Returning null drops the widget. The root is handed in as this layer whatever its class name
    // says, so a cast below can fail; the node is then returned without the options of that type.
    const bool flipX = readBool(options, "flipX", false);
    const bool flipY = readBool(options, "flipY", false);
    // True when absent, so pictures, bitmap labels and skeletons take the file's width and height
    // only if it says false. Panels and scroll nodes use them in either case.
    const bool ignoreSize = readBool(options, "ignoreSize", true);
    const Size size(readFloat(options, "width", 0), readFloat(options, "height", 0));

    switch (type) {
        case ZKJsonNodeTypePanel:
            if (auto* layer = dynamic_cast<ZKLayer*>(node)) {
                layer->setContentSize(size);
                // The clip rectangle starts at the panel's own corner and covers its full size.
                if (readBool(options, "clipAble", false)) layer->setClipArea(Rect(Vec2(), size), false);
                layer->noClickMoveEffect();
                layer->setSwallowTouches(true);
            }
            return node;

        case ZKJsonNodeTypeImageView:
        case ZKJsonNodeTypeButton: {
            auto* sprite = dynamic_cast<ZKSprite*>(node);
            if (!sprite) return node;
            if (type == ZKJsonNodeTypeImageView) {
                applyPicture(sprite, resourcePath(options, "fileNameData"));
                sprite->noClickMoveEffect();
            } else {
                if (const char* normal = resourcePath(options, "normalData")) {
                    sprite->setNormalFileName(normal);
                    applyPicture(sprite, normal);
                }
                // A button with a pressed picture has its move effect switched off; without one,
                // the effect is left as the button was created.
                if (const char* pressed = resourcePath(options, "pressedData")) {
                    sprite->setSelectedFileName(pressed);
                    sprite->noClickMoveEffect();
                }
                // Only the name is recorded here; the picture shown stays the normal one.
                if (const char* disabled = resourcePath(options, "disabledData"))
                    sprite->setDisabledFileName(disabled);
                if (auto* button = dynamic_cast<ZKButton*>(sprite)) applyButtonTitle(button, options);
                sprite->setClickAble(true);
            }
            sprite->setColor2(readColor(options, "colorR", "colorG", "colorB"));
            sprite->setOpacity2(readByte(options, "opacity"));
            sprite->setSwallowTouches(true);
            sprite->setFlipX(flipX);
            sprite->setFlipY(flipY);
            // Set after the picture, so that the file's size has the last word.
            if (!ignoreSize) sprite->setContentSize(size);
            return node;
        }

        case ZKJsonNodeTypeLabel: {
            auto* label = dynamic_cast<LabelTTF*>(node);
            if (!label) return node;
            const float fontSize = readFloat(options, "fontSize", 20);
            Size area(readFloat(options, "areaWidth", 0), readFloat(options, "areaHeight", 0));
            // Both sides are needed: an area of 200 by 0 is treated as no area at all.
            if (area.width == 0 || area.height == 0) area = Size();
            // Alignments run from 0 to 2. A missing value or one outside that range, such as 5,
            // becomes 1.
            const int h = readInt(options, "hAlignment", 1), v = readInt(options, "vAlignment", 1);
            // One drawing of the text with everything it is drawn with.
            if (!label->initWithString(readString(options, "text", ""),
                                       readString(options, "fontName", "Arial"), fontSize > 0 ? fontSize : 20,
                                       area, static_cast<TextHAlignment>(h >= 0 && h <= 2 ? h : 1),
                                       static_cast<TextVAlignment>(v >= 0 && v <= 2 ? v : 1)))
                return nullptr;
            label->setColor(readColor(options, "colorR", "colorG", "colorB"));
            label->setOpacity(readByte(options, "opacity"));
            label->setFlipX(flipX);
            label->setFlipY(flipY);
            return node;
        }

        case ZKJsonNodeTypeSpineView: {
            const char* custom = readString(options, "customProperty", nullptr);
            // The skeleton's settings are JSON text held inside a string option, so they are
            // parsed on their own. The strings read from them live only until this block ends.
            // Text that does not parse leaves this null, and the file names below are then null as
            // well.
            JsonPtr property(custom ? cJSON_Parse(custom) : nullptr);
            const char* jsonFile = readString(property.get(), "JsonFile", nullptr);
            const char* atlasFile = readString(property.get(), "AtlasFile", nullptr);
            // Without both files there is no skeleton to make and the widget is dropped, except
            // for the root, which is this layer and must stay.
            if (!jsonFile || !atlasFile) return node == this ? node : nullptr;
            if (!node) node = createJsonNodeByType(type, jsonFile, atlasFile, false);
            auto* skeleton = dynamic_cast<ZKSkeletonAnimation*>(node);
            if (!skeleton) return node == this ? node : nullptr;
            if (const char* skin = readString(property.get(), "Skin", nullptr)) skeleton->setSkin(skin);
            if (const char* animation = readString(property.get(), "Animation", nullptr))
                skeleton->playAnimation(animation, readBool(property.get(), "AniLoop", false), 0);
            skeleton->noClickMoveEffect();
            return node;
        }

        case ZKJsonNodeTypeLabelBMFont: {
            auto* label = dynamic_cast<LabelBMFont*>(node);
            if (!label) return node;
            const char* font = resourcePath(options, "fileNameData");
            // Without its font a label has nothing to draw with: the widget goes.
            if (!font || !label->initWithString(readString(options, "text", ""), font)) return nullptr;
            label->setColor(readColor(options, "colorR", "colorG", "colorB"));
            label->setOpacity(readByte(options, "opacity"));
            if (!ignoreSize) label->setContentSize(size);
            return node;
        }

        case ZKJsonNodeTypeScrollView:
        case ZKJsonNodeTypeListView:
        case ZKJsonNodeTypePageView: {
            // Direction 1 scrolls horizontally; any other value, or none, scrolls vertically.
            if (!node)
                node = createJsonNodeByType(type, nullptr, nullptr, readInt(options, "direction", 2) == 1);
            auto* scroll = dynamic_cast<ZKScrollLayer*>(node);
            if (!scroll) return node;
            // The size must be set here, before the children are read, as their positions and the
            // list's shift are worked out from it.
            scroll->setContentSize(size);
            scroll->pageMode = type == ZKJsonNodeTypePageView;
            return node;
        }

        default:
            return nullptr;
    }
}

Node* ZKLayerJson::readJsonNodeOptions(const cJSON* options, Node* node, int* type) {
    int kind = typeOfClassName(readString(options, "classname", nullptr));
    // Reported even when the widget is then refused.
    if (type) *type = kind;
    if (kind == ZKJsonNodeTypeNone) return nullptr;
    // An unnamed widget is kept under the empty name.
    const char* name = readString(options, "name", "");

    RefPtr<Node> made = applyTypeOptions(options, node, kind);  // held while the options apply
    if (!made) return nullptr;
    node = made.get();

    // These options are common to all types and are applied after the type's own. The position is
    // still relative to the parent's anchor point; readJsonNode adds the offset once the node has
    // a parent.
    node->setZOrder(readInt(options, "ZOrder", 0));
    node->setPosition(Vec2(readFloat(options, "x", 0), readFloat(options, "y", 0)));
    node->setScaleX(readFloat(options, "scaleX", 1));
    node->setScaleY(readFloat(options, "scaleY", 1));
    node->setAnchorPoint(
        Vec2(readFloat(options, "anchorPointX", 0.5f), readFloat(options, "anchorPointY", 0.5f)));
    node->setRotation(readFloat(options, "rotation", 0));
    node->setTag(readInt(options, "tag", 0));
    node->setVisible(readBool(options, "visible", true));
    auto* skeleton = dynamic_cast<ZKSkeletonAnimation*>(node);
    if (skeleton && kind == ZKJsonNodeTypeSpineView && !readBool(options, "ignoreSize", true))
        skeleton->setTouchAbleSize(Size(readFloat(options, "width", 0), readFloat(options, "height", 0)));
    // Saved only after everything above is set, so that the saved values are the file's and not
    // those of a new node.
    if (auto* zk = dynamic_cast<ZKBase*>(node)) {
        zk->saveCurrentPosition();
        zk->saveCurrentRotate();
        zk->saveCurrentScale();
        zk->saveCurrentZOrder();
    }
    // Listed before its children are read, so the lists run from parent to child in file order.
    // The layer is not listed among its own widgets.
    if (node != this) addSubNode(name, node);
    return node;
}

// ---- animations

void ZKLayerJson::readJsonAnimation(const cJSON* action) {
    const char* name = readString(action, "name", nullptr);
    const cJSON* tracks = item(action, "actionnodelist");
    if (!name || !cJSON_IsArray(tracks)) return;
    const bool loop = readBool(action, "loop", false);
    // A negative unit is raised to 0, which makes every step instant instead of giving it a
    // negative length.
    const float unit = std::max(0.0f, readFloat(action, "unittime", 0.1f));

    float duration = 0;
    std::vector<std::pair<Node*, Action*>> made;
    for (const cJSON* track = tracks->child; track; track = track->next) {
        // If several widgets share the name, the first one listed is animated.
        Node* node = getSubNodeByKey(readString(track, "name", nullptr));
        const cJSON* frames = item(track, "actionframelist");
        if (!node || !cJSON_IsArray(frames) || !frames->child) continue;
        // Keyframe positions are relative to the parent's anchor point, like those of the widgets,
        // and need the same offset. It is worked out once, so a later change of the parent's size
        // does not move the path.
        const Vec2 origin = anchorInParent(node->getParent());
        std::vector<FiniteTimeAction*> steps;
        int previous = 0;
        for (const cJSON* frame = frames->child; frame; frame = frame->next) {
            const int id = std::max(0, readInt(frame, "frameid", 0));
            // A frame's step lasts from the frame before it to its own. With ids 0, 5 and 15 and a
            // unit of 0.1 the steps take 0, 0.5 and 1 second; the first one puts the node in its
            // starting pose at once. An id lower than the one before gives a length of 0.
            const float length = std::max(0, id - previous) * unit;
            previous = id;
            // The largest end over all tracks, here 1.5 seconds if no other track runs longer.
            duration = std::max(duration, id * unit);
            const Vec2 position =
                origin + Vec2(readFloat(frame, "positionx", 0), readFloat(frame, "positiony", 0));
            // Each part is eased on its own: a spawn ends its parts once the curve first reaches 1,
            // which would flatten the curves that overshoot (back, elastic, a Bézier).
            const FrameTween ease(frame);
            steps.push_back(Spawn::create(
                {ease(MoveTo::create(length, position)),
                 ease(RotateTo::create(length, readFloat(frame, "rotation", 0))),
                 ease(ScaleTo::create(length, readFloat(frame, "scalex", 1), readFloat(frame, "scaley", 1))),
                 ease(FadeTo::create(length, readByte(frame, "opacity")))}));
        }
        Sequence* sequence = Sequence::create(steps);
        if (!sequence) continue;
        // Each track repeats by itself, so in a looping animation a track of 1 second starts again
        // without waiting for one of 1.5. The cast gives both branches one common type.
        Action* run = loop ? static_cast<Action*>(RepeatForever::create(sequence)) : sequence;
        // The tag goes on the outermost action, because that is the one the node runs and finds by
        // tag.
        run->setTag(readInt(track, "ActionTag", 0));
        made.emplace_back(node, run);
    }
    // An animation without a usable track is not kept, so its name is unknown afterwards.
    if (made.empty()) return;
    auto animation = std::make_unique<ZKJsonAnimation>(duration, loop);
    for (const auto& [node, run] : made) animation->addNodeAction(node, run);
    // A later animation of the same name replaces the earlier one.
    m_animations[name] = std::move(animation);
}

std::vector<std::string> ZKLayerJson::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, animation] : m_animations) names.push_back(name);
    return names;
}

const ZKJsonAnimation* ZKLayerJson::getAnimation(const char* name) const {
    if (!name) return nullptr;
    auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.get();
}

void ZKLayerJson::playAnimation(const char* name, bool stopAll) {
    // The const lookup is shared by the readers and the players. The cast is sound because the
    // animations are created as non-const objects. An unknown name does nothing.
    if (auto* animation = const_cast<ZKJsonAnimation*>(getAnimation(name))) animation->playAnimation(stopAll);
}

void ZKLayerJson::playAllAnimation(bool stopAll) {
    // With `stopAll`, each animation clears its nodes' actions as it starts, so where two
    // animations share a node only the one started last keeps running on it.
    for (auto& [name, animation] : m_animations) animation->playAnimation(stopAll);
}

void ZKLayerJson::stopAnimation(const char* name) {
    if (auto* animation = const_cast<ZKJsonAnimation*>(getAnimation(name))) animation->stopAnimation();
}

void ZKLayerJson::stopAllAnimation() {
    for (auto& [name, animation] : m_animations) animation->stopAnimation();
}

bool ZKLayerJson::isAnimationPlaying(const char* name) const {
    const ZKJsonAnimation* animation = getAnimation(name);
    // Judged by tags: another action with the same tag on one of the nodes also makes this true.
    return animation && animation->isAnimationPlaying();
}

bool ZKLayerJson::isAnimationLoop(const char* name) const {
    const ZKJsonAnimation* animation = getAnimation(name);
    return animation && animation->isLoop();
}

float ZKLayerJson::getAnimationDuration(const char* name) const {
    const ZKJsonAnimation* animation = getAnimation(name);
    // An unknown name gives 0, the same as an animation whose frames all have id 0.
    return animation ? animation->getDuration() : 0;
}

// ---- named widgets

int ZKLayerJson::getSubNodeIndexByKey(const char* key) const {
    // The first match wins, so later widgets of the same name are reached only by index. An empty
    // key finds the first unnamed widget.
    if (!key) return -1;
    for (size_t i = 0; i < m_subNodeKeys.size(); ++i)
        if (m_subNodeKeys[i] == key) return static_cast<int>(i);
    return -1;
}

const char* ZKLayerJson::getSubKeyByIndex(int i) const {
    // The pointer leads into the key list; adding or removing a widget can make it invalid.
    return i >= 0 && i < getSubNodeCount() ? m_subNodeKeys[static_cast<size_t>(i)].c_str() : nullptr;
}

const char* ZKLayerJson::getSubKeyByNode(const Node* node) const {
    if (!node) return nullptr;
    // The node's index is also its key's index, which holds only while both lists change together.
    for (size_t i = 0; i < m_subNodes.size(); ++i)
        if (m_subNodes[i].get() == node) return m_subNodeKeys[i].c_str();
    return nullptr;
}

Node* ZKLayerJson::getSubNodeByIndex(int i) const {
    return i >= 0 && i < getSubNodeCount() ? m_subNodes[static_cast<size_t>(i)].get() : nullptr;
}

Node* ZKLayerJson::getSubNodeByKey(const char* key) const {
    // An unknown key becomes -1, which the index check turns into null.
    return getSubNodeByIndex(getSubNodeIndexByKey(key));
}

ZKSprite* ZKLayerJson::getSubSpriteByKey(const char* key) const {
    // Null means either that no widget has this name or that it is of another class. The typed
    // getters below behave alike.
    return dynamic_cast<ZKSprite*>(getSubNodeByKey(key));
}
ZKLayer* ZKLayerJson::getSubLayerByKey(const char* key) const {
    return dynamic_cast<ZKLayer*>(getSubNodeByKey(key));
}
ZKButton* ZKLayerJson::getSubButtonByKey(const char* key) const {
    return dynamic_cast<ZKButton*>(getSubNodeByKey(key));
}
LabelTTF* ZKLayerJson::getSubLabelByKey(const char* key) const {
    return dynamic_cast<LabelTTF*>(getSubNodeByKey(key));
}
LabelBMFont* ZKLayerJson::getSubLabelBMFontByKey(const char* key) const {
    return dynamic_cast<LabelBMFont*>(getSubNodeByKey(key));
}
ZKSkeletonAnimation* ZKLayerJson::getSubSkeletonByKey(const char* key) const {
    return dynamic_cast<ZKSkeletonAnimation*>(getSubNodeByKey(key));
}
ZKScrollLayer* ZKLayerJson::getSubScrollLayerByKey(const char* key) const {
    return dynamic_cast<ZKScrollLayer*>(getSubNodeByKey(key));
}

void ZKLayerJson::addSubNode(const char* key, Node* node) {
    if (!node) return;
    // Only makes the node findable; it is not added to the scene. A name already in use is
    // accepted, but lookups by key keep returning the earlier node.
    m_subNodeKeys.emplace_back(key ? key : "");
    m_subNodes.emplace_back(node);
}

void ZKLayerJson::setSubNodeOnClick(const char* key, Ref* target, ZKNodeDataFn fn, int effect,
                                    int touchPriority, bool swallow) {
    auto* zk = dynamic_cast<ZKBase*>(getSubNodeByKey(key));
    if (!zk) return;
    zk->setOnClick(target, fn);
    // Any effect other than 0 or 1 leaves the widget's present effect unchanged.
    if (effect == 0) zk->noClickMoveEffect();
    if (effect == 1) zk->defaultClickMoveEffect();
    zk->setSwallowTouches(swallow);
    zk->setTouchPriority(touchPriority);
}

void ZKLayerJson::replaceSubNode(const char* key, Node* node, bool copyTransform) {
    const int i = getSubNodeIndexByKey(key);
    if (i < 0 || !node) return;
    // Keeps the old node alive while it is taken from its parent and its place in the list is
    // overwritten, either of which could release the last reference.
    RefPtr<Node> old = m_subNodes[static_cast<size_t>(i)];
    if (old.get() == node) return;
    // A node can have only one parent, so one already in a scene is refused before anything has
    // been changed.
    if (node->getParent()) {
        log::warn(TAG, "replaceSubNode: the node for %s already has a parent", key);
        return;
    }
    // Anchor point and size are not copied, so a replacement with another anchor covers a
    // different area at the same position.
    if (copyTransform) {
        node->setPosition(old->getPosition());
        node->setScaleX(old->getScaleX());
        node->setScaleY(old->getScaleY());
        node->setRotation(old->getRotation());
    }
    if (Node* parent = old->getParent()) {
        // The newcomer takes over the draw order and tag. The old node's children are not moved
        // across, though their keys stay listed, and animations already read still act on the old
        // node.
        parent->addChild(node, old->getZOrder(), old->getTag());
        old->removeFromParent(true);
    }
    m_subNodes[static_cast<size_t>(i)] = node;
}

void ZKLayerJson::removeSubNode(const char* key, bool cleanup) {
    const int i = getSubNodeIndexByKey(key);
    if (i < 0) return;
    // Held because erasing the list entry may drop a reference that the removal below still needs.
    RefPtr<Node> node = m_subNodes[static_cast<size_t>(i)];
    // Both entries go at the same index to keep the lists parallel; the widgets after it move down
    // by one. Only the first widget with this key is removed, and widgets inside it stay listed.
    m_subNodeKeys.erase(m_subNodeKeys.begin() + i);
    m_subNodes.erase(m_subNodes.begin() + i);
    node->removeFromParent(cleanup);
}
