/*
 * Names a level's assets, reads its items list, checks a whole level movie class and answers hit
 * tests on its mask. The check runs from cheap to detailed: constants first, then scene pictures,
 * items list, objects atlas, hit mask and animations, because later steps use what earlier ones
 * established. Failures travel as a Result holding a message, and the first one ends the check, so
 * a caller gets either complete contents or one reason. The item names tie the parts together: the
 * same name must be found in the list, in the atlas description and, for animations, in the
 * constants.
 */
#include "content/LevelMovie.h"

#include "core/services/assets/AssetTypes.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Log.h"
#include "platform/host/Xml.h"
#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace game::content {

namespace {

constexpr const char* TAG = "level movie";

using platform::Object;
using platform::host::ImageDecoder;
using platform::movie::MovieClass;
using platform::movie::Result;
using platform::movie::Status;

// The casts matter because std::isdigit is undefined for a negative char, which a byte of
// non-ASCII text can be.
bool isTwoDigits(std::string_view s) {
    return s.size() == 2 && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1]));
}

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// The kinds whose constants the asset manager turns into assets.
bool isRegisteredKind(std::string_view kind) {
    using T = core::services::AssetTypes;
    // A constant of a kind outside this list makes checkLevelMovie refuse the class, so a new
    // asset kind has to be added here as well.
    static const std::array<std::string_view, 7> kinds = {T::ATLAS, T::TEXTURE, T::XML,  T::JSON,
                                                          T::FONT,  T::BITMAP,  T::SOUND};
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Coordinates stay doubles, as the XML may give fractions; they are pixels of the atlas picture.
struct AtlasRegion {
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
};

// The whole text must be a finite number: "12" gives 12, while "12px", "", "nan" and a missing
// attribute give nothing.
std::optional<double> number(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string s(*text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The SubTexture regions of an atlas description, each checked against the picture's size.
Result<std::vector<AtlasRegion>> readAtlas(const MovieClass& cls, const std::string& xmlConstant,
                                           ImageDecoder::PictureSize picture) {
    // The picture size comes from the caller, so the atlas picture's header has to be read before
    // its description.
    const auto* file = cls.constant(xmlConstant);
    const std::string where = cls.name() + "." + xmlConstant;
    if (!file)
        return Result<std::vector<AtlasRegion>>::failure(cls.name() + ": missing constant " +
                                                         inQuotes(xmlConstant));
    auto parsed = platform::host::XmlDocument::parse(file->text());
    if (!parsed)
        return Result<std::vector<AtlasRegion>>::failure(where + " is not XML: " + parsed.error +
                                                         " on line " + std::to_string(parsed.line));
    std::vector<AtlasRegion> regions;
    for (const auto* sub : parsed.document->root().children("SubTexture")) {
        AtlasRegion r;
        const auto name = sub->attribute("name");
        const auto x = number(sub->attribute("x")), y = number(sub->attribute("y"));
        const auto w = number(sub->attribute("width")), h = number(sub->attribute("height"));
        // Regions are pushed only once accepted and the first bad one returns, so size() + 1 is
        // the position of the current element, counted from 1.
        if (!name || name->empty() || !x || !y || !w || !h)
            return Result<std::vector<AtlasRegion>>::failure(
                where + ": SubTexture " + std::to_string(regions.size() + 1) +
                " lacks one of name, x, y, width, height (or one is not a number)");
        r.name = std::string(*name);
        r.x = *x;
        r.y = *y;
        r.width = *w;
        r.height = *h;
        // Touching the far edge is allowed: in a picture 150 wide, x 100 with width 50 passes and
        // width 51 fails. An empty region is refused.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > picture.width ||
            r.y + r.height > picture.height)
            return Result<std::vector<AtlasRegion>>::failure(
                where + ": SubTexture " + inQuotes(r.name) + " does not lie inside the " +
                std::to_string(picture.width) + " x " + std::to_string(picture.height) + " atlas picture");
        regions.push_back(std::move(r));
    }
    if (regions.empty())
        return Result<std::vector<AtlasRegion>>::failure(where + " has no SubTexture element");
    return regions;
}

Result<ImageDecoder::PictureSize> pictureSize(const MovieClass& cls, const std::string& constant) {
    const auto* file = cls.constant(constant);
    if (!file)
        return Result<ImageDecoder::PictureSize>::failure(cls.name() + ": missing constant " +
                                                          inQuotes(constant));
    // Reads the size from the header alone. Anything without a positive width and height counts as
    // no picture, so callers can rely on both being at least 1.
    const auto size = ImageDecoder::headerSize(file->bytes());
    if (!size || size->width <= 0 || size->height <= 0)
        return Result<ImageDecoder::PictureSize>::failure(cls.name() + "." + constant + " (" + file->path() +
                                                          ") is not a PNG, JPEG or GIF picture");
    return *size;
}

bool hasRegion(const std::vector<AtlasRegion>& regions, const std::string& name) {
    return std::any_of(regions.begin(), regions.end(), [&](const AtlasRegion& r) { return r.name == name; });
}

} // namespace

// -- names ---------------------------------------------------------------------------------------

const std::vector<std::string>& LevelMovie::requiredConstants() {
    // The order decides which constant is named when several are missing, since checkLevelMovie
    // stops at the first.
    static const std::vector<std::string> names = {texture_background, texture_backgroundBlur,
                                                   json_gameObjects,   atlas_gameObjects,
                                                   xml_gameObjects,    bitmap_gameObjects};
    return names;
}

std::string LevelMovie::levelNamespace(std::string_view chapter, std::string_view level) {
    // Joins the parts as given, without checking them; namespaceOfLevelId checks for two digits
    // before it calls this.
    return "level." + std::string(chapter) + "." + std::string(level);
}

std::string LevelMovie::namespaceOfLevelId(std::string_view levelId) {
    // The length test comes first so that the index and both substr calls stay in range: "00_02"
    // gives "level.00.02", "0_02" gives an empty string.
    if (levelId.size() != 5 || levelId[2] != '_') return {};
    const auto chapter = levelId.substr(0, 2), level = levelId.substr(3, 2);
    if (!isTwoDigits(chapter) || !isTwoDigits(level)) return {};
    return levelNamespace(chapter, level);
}

bool LevelMovie::isLevelNamespace(std::string_view ns) {
    constexpr std::string_view PREFIX = "level.";
    // The prefix is 6 characters long, so a match has 11: digits at 6 and 7, the dot at 8, digits
    // at 9 and 10. The length is tested first, which keeps ns[8] in range.
    return ns.size() == PREFIX.size() + 5 && ns.substr(0, PREFIX.size()) == PREFIX &&
           isTwoDigits(ns.substr(PREFIX.size(), 2)) && ns[PREFIX.size() + 2] == '.' &&
           isTwoDigits(ns.substr(PREFIX.size() + 3, 2));
}

std::string LevelMovie::key(std::string_view ns, std::string_view constant) {
    // "atlas_gameObjects" under "level.00.02" becomes "level.00.02.atlas.gameObjects": the
    // underscore between kind and name turns into a dot.
    const auto split = platform::movie::splitConstantName(constant);
    if (!split.hasName()) return {};
    return std::string(ns) + "." + split.kind + "." + split.name;
}

std::string LevelMovie::animationAtlasKey(std::string_view ns, std::string_view item) {
    return key(ns, std::string(ANIMATION_ATLAS_PREFIX) + std::string(item));
}

std::string LevelMovie::animationXmlKey(std::string_view ns, std::string_view item) {
    return key(ns, std::string(ANIMATION_XML_PREFIX) + std::string(item));
}

std::string LevelMovie::classNameOf(const Object& entry) {
    // An entry that is no object, or whose className is not text, falls back to the default as
    // well, without a message.
    if (entry.is_object()) {
        const auto it = entry.find("className");
        if (it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
    }
    return DEFAULT_CLASS_NAME;
}

std::string LevelMovie::levelFolder(std::string_view chapter, std::string_view level) {
    return "levels/" + std::string(chapter) + "/" + std::string(level);
}

std::string LevelMovie::itemsTranslationPath(std::string_view chapter, std::string_view level) {
    return levelFolder(chapter, level) + "/locale/items_translation.json";
}

bool LevelItemType::isKnown(std::string_view type) {
    // The empty type counts as known because readLevelItems leaves it empty for a record without
    // the field. The comparison is case-sensitive.
    return type.empty() || type == NOTOUCH || type == TUTORIAL || type == ANIMATION || type == SPECIAL ||
           type == SPECIAL_PLOT;
}

// -- the items list ------------------------------------------------------------------------------

Result<std::vector<LevelItem>> readLevelItems(const Object& list) {
    using R = Result<std::vector<LevelItem>>;
    if (!list.is_array()) return R::failure("the items list is not a JSON array");
    std::vector<LevelItem> items;
    // Names seen so far, kept to refuse a repeat: later lookups by name could not tell two such
    // items apart.
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Object& rec = list[i];
        // Messages count records from 1. Once the name is read it is added to this text, and the
        // `text` helper below, which captures it by reference, then reports it too.
        std::string where = "item " + std::to_string(i + 1);
        if (!rec.is_object()) return R::failure(where + " is not an object");
        // Returns the error message, or an empty string on success. An optional field that is
        // absent leaves `out` untouched, but one that is present must be text, so null is refused.
        const auto text = [&](const char* field, std::string& out, bool required) -> std::string {
            const auto it = rec.find(field);
            if (it == rec.end()) return required ? where + " has no '" + field + "'" : std::string();
            if (!it->is_string()) return where + ": '" + field + "' is not text";
            out = it->get<std::string>();
            if (required && out.empty()) return where + ": '" + field + "' is empty";
            return {};
        };
        // The owner is passed in because both the item and its shadow use this helper. A missing
        // coordinate is an error here.
        const auto coordinate = [&](const Object& o, const char* field, double& out,
                                    const std::string& owner) -> std::string {
            const auto it = o.find(field);
            if (it == o.end()) return owner + " has no '" + field + "'";
            if (!it->is_number()) return owner + ": '" + field + "' is not a number";
            out = it->get<double>();
            return {};
        };
        LevelItem item;
        // The name is read first so that every later message about this record can carry it.
        if (auto e = text("name", item.name, true); !e.empty()) return R::failure(e);
        where += " ('" + item.name + "')";
        if (!names.insert(item.name).second)
            return R::failure(where + ": the name is used by an earlier item");
        // The first letter of the field picks the target, so x goes to item.x and y to item.y.
        for (const char* field : {"x", "y"})
            if (auto e = coordinate(rec, field, field[0] == 'x' ? item.x : item.y, where); !e.empty())
                return R::failure(e);
        if (auto e = text("type", item.type, false); !e.empty()) return R::failure(e);
        if (!LevelItemType::isKnown(item.type))
            return R::failure(where + ": unknown type '" + item.type + "'");
        if (const auto it = rec.find("difficulty"); it != rec.end()) {
            // A float without a fraction counts as whole: 2 and 2.0 are accepted, 2.5 is refused.
            // The type is tested before each get, since reading a number from text would throw.
            const bool whole = it->is_number_integer() || it->is_number_unsigned() ||
                               (it->is_number_float() && std::floor(it->get<double>()) == it->get<double>());
            // The -1 stands for a value that is not a number and falls outside the range as well.
            const double d = it->is_number() ? it->get<double>() : -1;
            if (!whole || d < 0 || d > LevelMovie::MAX_DIFFICULTY)
                return R::failure(where + ": 'difficulty' is not a whole number from 0 to " +
                                  std::to_string(LevelMovie::MAX_DIFFICULTY));
            // Set only when the record has the field, so difficulty 0 stays distinct from no
            // difficulty.
            item.difficulty = static_cast<int>(d);
        }
        if (const auto it = rec.find("shadow"); it != rec.end()) {
            const std::string owner = where + ": the shadow";
            if (!it->is_object()) return R::failure(owner + " is not an object");
            // Starts from the item's corner, which is why the item's x and y must be read before
            // its shadow.
            LevelItemShadow shadow{"", item.x, item.y};
            const auto name = it->find("name");
            if (name == it->end() || !name->is_string() || name->get_ref<const std::string&>().empty())
                return R::failure(owner + " has no 'name'");
            shadow.name = name->get<std::string>();
            // A coordinate the record lacks (one shipped list spells a key "y,") is the item's own.
            for (const char* field : {"x", "y"}) {
                // Asked first because the helper would fail the list on a missing field. A
                // coordinate that is there but not a number still fails it.
                if (!it->contains(field)) {
                    platform::host::log::warn(TAG, owner + " has no '" + field + "'; the item's is used");
                    continue;
                }
                if (auto e = coordinate(*it, field, field[0] == 'x' ? shadow.x : shadow.y, owner); !e.empty())
                    return R::failure(e);
            }
            item.shadow = std::move(shadow);
        }
        if (auto e = text("message", item.message, false); !e.empty()) return R::failure(e);
        if (auto e = text("VirtualGoodShortCode", item.virtualGoodShortCode, false); !e.empty())
            return R::failure(e);
        items.push_back(std::move(item));
    }
    return items;
}

Result<std::vector<LevelItem>> parseLevelItems(std::string_view text) {
    // Parses without exceptions; bad JSON comes back as a discarded value. Valid JSON of another
    // shape, such as an object, passes here and is refused by readLevelItems.
    const Object list = Object::parse(text, nullptr, false);
    if (list.is_discarded()) return Result<std::vector<LevelItem>>::failure("the items list is not JSON");
    return readLevelItems(list);
}

// -- the whole class -----------------------------------------------------------------------------

Result<LevelMovieContents> checkLevelMovie(const MovieClass& cls) {
    using R = Result<LevelMovieContents>;
    const std::string& C = cls.name();
    // Must stay ahead of the rest: the items list below is read through the constant's pointer
    // without a further null test.
    for (const auto& required : LevelMovie::requiredConstants())
        if (!cls.constant(required)) return R::failure(C + ": missing constant " + inQuotes(required));
    // Covers every constant of the class, not just the required ones, so a stray file with a bad
    // name or kind refuses the whole class.
    for (const auto& file : cls.constants()) {
        const auto split = file.constantName();
        if (!split.hasName())
            return R::failure(C + ": constant " + inQuotes(file.constant()) + " is not named <kind>_<name>");
        if (split.name.find('_') != std::string::npos)
            return R::failure(C + ": constant " + inQuotes(file.constant()) + " has a second underscore");
        if (!isRegisteredKind(split.kind))
            return R::failure(C + ": constant " + inQuotes(file.constant()) + " is of kind " +
                              inQuotes(split.kind) + ", which the asset manager does not register");
        // An atlas picture is of no use without its description, so the partner must exist for
        // extra atlases too. Their contents are not read here unless an animation item names them.
        if (split.kind == core::services::AssetTypes::ATLAS &&
            !cls.constant(platform::movie::atlasPartnerConstant(file.constant())))
            return R::failure(C + ": atlas constant " + inQuotes(file.constant()) + " has no " +
                              inQuotes(platform::movie::atlasPartnerConstant(file.constant())));
    }

    // The size must match exactly because item coordinates are pixels of this scene; a picture of
    // another size would put items in the wrong place.
    for (const char* scene : {LevelMovie::texture_background, LevelMovie::texture_backgroundBlur}) {
        const auto size = pictureSize(cls, scene);
        if (!size) return R::failure(size.error());
        if (size->width != LevelMovie::SCENE_WIDTH || size->height != LevelMovie::SCENE_HEIGHT)
            return R::failure(C + "." + scene + " is " + std::to_string(size->width) + " x " +
                              std::to_string(size->height) + ", not " +
                              std::to_string(LevelMovie::SCENE_WIDTH) + " x " +
                              std::to_string(LevelMovie::SCENE_HEIGHT));
    }

    LevelMovieContents contents;
    auto items = parseLevelItems(cls.constant(LevelMovie::json_gameObjects)->text());
    if (!items) return R::failure(C + "." + LevelMovie::json_gameObjects + ": " + items.error());
    contents.items = std::move(items.value());

    // Read before the description, whose regions are checked against it, and before the mask,
    // which must have the same size.
    const auto atlasSize = pictureSize(cls, LevelMovie::atlas_gameObjects);
    if (!atlasSize) return R::failure(atlasSize.error());
    contents.atlasWidth = atlasSize->width;
    contents.atlasHeight = atlasSize->height;
    const auto regions = readAtlas(cls, LevelMovie::xml_gameObjects, *atlasSize);
    if (!regions) return R::failure(regions.error());
    // An animation item needs no region here, but its shadow does: shadows are looked up in the
    // objects atlas whatever the item's type.
    for (const auto& item : contents.items) {
        if (item.usesObjectsAtlas() && !hasRegion(*regions, item.name))
            return R::failure(C + "." + LevelMovie::xml_gameObjects + " has no SubTexture for the item " +
                              inQuotes(item.name));
        if (item.shadow && !hasRegion(*regions, item.shadow->name))
            return R::failure(C + "." + LevelMovie::xml_gameObjects + " has no SubTexture for the shadow " +
                              inQuotes(item.shadow->name) + " of the item " + inQuotes(item.name));
    }

    // isInsideObject uses a region's atlas position directly as a mask position, so the two
    // pictures must match pixel for pixel.
    const auto maskSize = pictureSize(cls, LevelMovie::bitmap_gameObjects);
    if (!maskSize) return R::failure(maskSize.error());
    if (maskSize->width != atlasSize->width || maskSize->height != atlasSize->height)
        return R::failure(C + "." + LevelMovie::bitmap_gameObjects + " is " +
                          std::to_string(maskSize->width) + " x " + std::to_string(maskSize->height) +
                          ", not the objects atlas's " + std::to_string(atlasSize->width) + " x " +
                          std::to_string(atlasSize->height));

    for (const auto& item : contents.items) {
        if (item.type != LevelItemType::ANIMATION) continue;
        // Such a name would put a second underscore into the two constants, and the loop over the
        // constants refuses that.
        if (item.name.find('_') != std::string::npos)
            return R::failure(C + ": the animation item " + inQuotes(item.name) +
                              " has an underscore in its name, which its constants cannot carry");
        const std::string atlas = LevelMovie::ANIMATION_ATLAS_PREFIX + item.name;
        const std::string xml = LevelMovie::ANIMATION_XML_PREFIX + item.name;
        // This also catches a missing atlas constant, and the item's name is added to the message
        // because the constant alone would not say who needs it.
        const auto size = pictureSize(cls, atlas);
        if (!size) return R::failure(size.error() + " (the animation item " + inQuotes(item.name) + ")");
        const auto frames = readAtlas(cls, xml, *size);
        if (!frames) return R::failure(frames.error());
        // rfind from position 0 tests for a prefix only: for the item "Pajaro1" a region
        // "Pajaro1_01" counts and "oldPajaro1" does not. One match is enough.
        if (std::none_of(frames->begin(), frames->end(),
                         [&](const AtlasRegion& r) { return r.name.rfind(item.name, 0) == 0; })) {
            std::string message = C;
            message += "." + xml + " has no frame whose name begins with " + inQuotes(item.name);
            return R::failure(std::move(message));
        }
        contents.animations.push_back(item.name);
    }
    return contents;
}

// -- the hit mask --------------------------------------------------------------------------------

bool isInsideObject(const platform::host::Bitmap& mask, int regionX, int regionY, double px, double py) {
    // Infinity and NaN are turned away first: NaN would pass all four range tests below, as each
    // comparison with it is false, and converting it to int is undefined.
    if (!mask.isValid() || !std::isfinite(px) || !std::isfinite(py)) return false;
    // floor and not a cast, which would round towards zero: with region 0 and px -0.5 floor gives
    // -1, off the mask, where a cast would give pixel 0. With region 100 and px 12.7 it reads 112.
    const double mx = std::floor(regionX + px), my = std::floor(regionY + py);
    // The bounds are those of the whole mask. The region's size is not passed in, so the point is
    // not held to the object's own picture.
    if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) return false;
    // Green is bits 16 to 23 of the pixel: 0x10FF2030 gives 0xFF, which is outside.
    const auto green =
        static_cast<std::uint8_t>((mask.rgbaAt(static_cast<int>(mx), static_cast<int>(my)) >> 16) & 0xFF);
    // Only the exact value 255 is outside; a green of 254 already counts as inside.
    return green != LevelMovie::MASK_OUTSIDE_GREEN;
}

} // namespace game::content
