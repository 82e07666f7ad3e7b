#pragma once
// The level movie: the movie class that carries one level's scene (pictures, items list, hit mask,
// animations) and the asset keys its constants become under the level namespace. Every game mode
// reads a level's scene through these keys; the game mode's set-up state registers the class with
// its `registerLevelMovie`, which refuses a class that breaks the rules below with a message naming
// the constant or the field at fault (README.md beside this file).

#include "platform/host/Object.h"
#include "platform/movie/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::movie {
class MovieClass;
}
namespace platform::host {
struct Bitmap;
}
namespace game::content {

/// The names of a level movie: its class, its constants, the keys they become and the files of
/// a level's folder.
struct LevelMovie {
    /// The class a level entry without `className` (or with an empty one) names.
    static constexpr char DEFAULT_CLASS_NAME[] = "LevelData";

    /// The constants every level movie carries.
    static constexpr char texture_background[] = "texture_background";
    static constexpr char texture_backgroundBlur[] = "texture_backgroundBlur";
    static constexpr char json_gameObjects[] = "json_gameObjects";
    static constexpr char atlas_gameObjects[] = "atlas_gameObjects";
    static constexpr char xml_gameObjects[] = "xml_gameObjects";
    static constexpr char bitmap_gameObjects[] = "bitmap_gameObjects";
    /// The six above, in that order.
    static const std::vector<std::string>& requiredConstants();
    /// An "animation" item N brings `atlas_animation` + N and `xml_animation` + N.
    static constexpr char ANIMATION_ATLAS_PREFIX[] = "atlas_animation";
    static constexpr char ANIMATION_XML_PREFIX[] = "xml_animation";

    /// The scene picture's size (the items' coordinates are in its pixels, y downwards).
    static constexpr int SCENE_WIDTH = 1500;
    static constexpr int SCENE_HEIGHT = 844;
    /// The highest difficulty class an item can have.
    static constexpr int MAX_DIFFICULTY = 4;
    /// A hit-mask pixel whose green component is this lies outside every object.
    static constexpr std::uint8_t MASK_OUTSIDE_GREEN = 255;

    /// "level." + chapter + "." + level: "level.00.02" for chapter "00", level "02".
    [[nodiscard]] static std::string levelNamespace(std::string_view chapter, std::string_view level);
    /// The namespace of a level id "CC_LL"; empty when the id is not two digits, "_", two digits.
    [[nodiscard]] static std::string namespaceOfLevelId(std::string_view levelId);
    /// True for "level." followed by two digits, a dot and two digits.
    [[nodiscard]] static bool isLevelNamespace(std::string_view keyNamespace);
    /// The key a constant becomes: namespace, kind, name ("level.00.02.atlas.animationPajaro1").
    /// Empty for a constant without an underscore.
    [[nodiscard]] static std::string key(std::string_view keyNamespace, std::string_view constant);
    /// The keys of an animation item's atlas and description.
    [[nodiscard]] static std::string animationAtlasKey(std::string_view keyNamespace, std::string_view item);
    [[nodiscard]] static std::string animationXmlKey(std::string_view keyNamespace, std::string_view item);

    /// The class a level entry names: its `className`, or `DEFAULT_CLASS_NAME` when it has none.
    [[nodiscard]] static std::string classNameOf(const platform::Object& levelEntry);
    /// "levels/CC/LL": the level's folder in the content folder and on the content server.
    [[nodiscard]] static std::string levelFolder(std::string_view chapter, std::string_view level);
    /// "levels/CC/LL/locale/items_translation.json" (content folder).
    [[nodiscard]] static std::string itemsTranslationPath(std::string_view chapter, std::string_view level);
};

/// The item types of the items list (an ordinary object has none).
struct LevelItemType {
    static constexpr char NOTOUCH[] = "notouch";
    static constexpr char TUTORIAL[] = "tutorial";
    static constexpr char ANIMATION[] = "animation";
    static constexpr char SPECIAL[] = "special";
    static constexpr char SPECIAL_PLOT[] = "specialPlot";
    /// True for "" and the five above.
    [[nodiscard]] static bool isKnown(std::string_view type);
};

/// A shadow drawn just beneath its item.
struct LevelItemShadow {
    std::string name; ///< its sub-texture in the objects atlas
    double x = 0;     ///< top-left corner in scene pixels; the item's own x when the record has none
    double y = 0;     ///< top-left corner in scene pixels; the item's own y when the record has none
};

/// One record of the items list, as the file has it.
struct LevelItem {
    std::string name; ///< sub-texture, translation key, animation name; unique in the list
    double x = 0;     ///< top-left corner of the picture in scene pixels
    double y = 0;
    std::optional<int> difficulty; ///< 0 .. MAX_DIFFICULTY
    std::string type;              ///< "" or one of LevelItemType
    std::optional<LevelItemShadow> shadow;
    std::string message;              ///< key of the heroine's text in the items translation
    std::string virtualGoodShortCode; ///< a "special" item's card (empty: the default card)

    /// False for "animation" items, which are drawn from their own atlas.
    [[nodiscard]] bool usesObjectsAtlas() const { return type != LevelItemType::ANIMATION; }
};

/// Reads the items list (a JSON array of records, front to back). A record that is not an object,
/// lacks `name`, `x` or `y`, repeats a name, has a field of the wrong type, a difficulty outside
/// 0..4 or an unknown type fails the whole list with a message naming the record and field.
/// A shadow without a coordinate takes the item's.
[[nodiscard]] platform::movie::Result<std::vector<LevelItem>> readLevelItems(const platform::Object& list);
/// The same from the file's text (fails when it is not JSON).
[[nodiscard]] platform::movie::Result<std::vector<LevelItem>> parseLevelItems(std::string_view text);

/// What a level movie class holds, once checked.
struct LevelMovieContents {
    std::vector<LevelItem> items;
    std::vector<std::string> animations; ///< the "animation" items' names, in list order
    int atlasWidth = 0;                  ///< the objects atlas picture (and hit mask) size
    int atlasHeight = 0;
};

/// Checks that `movieClass` keeps the level movie rules, from its files alone (nothing is
/// decoded beyond picture headers, nothing reaches the GPU):
/// - the six required constants are there, and every constant is `<kind>_<name>` with a kind the
///   asset manager registers and no second underscore;
/// - the scene picture and its blurred copy are SCENE_WIDTH x SCENE_HEIGHT pictures;
/// - the items list reads (`readLevelItems`);
/// - the objects atlas description is SubTexture XML whose regions lie inside the atlas picture,
///   with a region for every item (other than "animation" items) and every shadow;
/// - the hit mask is a picture of the atlas picture's size;
/// - every "animation" item N has `atlas_animationN` and `xml_animationN`, with at least one
///   region whose name begins with N, inside that atlas's picture.
[[nodiscard]] platform::movie::Result<LevelMovieContents>
checkLevelMovie(const platform::movie::MovieClass& movieClass);

/// The hit test of the hit mask: whether the point (`px`, `py`), measured from the top-left corner
/// of an object's picture whose region in the atlas starts at (`regionX`, `regionY`), lies inside
/// the object. The mask is read at (regionX + px, regionY + py), each cut to a whole pixel; a
/// pixel whose green is MASK_OUTSIDE_GREEN, or a point off the mask, is outside.
[[nodiscard]] bool isInsideObject(const platform::host::Bitmap& mask, int regionX, int regionY, double px,
                                  double py);

} // namespace game::content
