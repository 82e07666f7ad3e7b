/*
 * Decides which resources may enter the asset store and makes such resources out of the files of a
 * movie class. A plain register checks the id and its own `accepts`, then wraps the resource in an
 * `Asset` for the shared mapper. The movie-class register walks the class's constants instead:
 * `makeResource` decodes or parses each by the kind in its name, and the result leaves through
 * `store_` under the id from `idOf`. Pictures and sounds need a live runtime, whose host decodes
 * them; XML, JSON and font records are made without one.
 */
#include "core/services/assets/AssetRegister.h"

#include "core/bootstrap/Runtime.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"
#include "platform/host/Xml.h"
#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <iterator>

namespace game::core::services {

namespace {

constexpr const char* TAG = "assets";

using platform::Object;
using platform::display::Texture;
using platform::display::TextureAtlas;
using platform::host::Bitmap;
using platform::host::Sound;
using platform::movie::MovieClass;

// The pointer form of any_cast answers null, instead of throwing, for an empty `any` or another
// type. The match is exact: a `shared_ptr<const T>` is not found as `shared_ptr<T>`. The result
// points into `resource` and is valid as long as that lives.
template <class T> const std::shared_ptr<T>* holding(const std::any& resource) {
    return std::any_cast<std::shared_ptr<T>>(&resource);
}

platform::host::Host* currentHost() {
    auto* runtime = bootstrap::Runtime::current();
    return runtime ? &runtime->host() : nullptr;
}

// `what` names the picture for the decoder and the log. A missing runtime, a failed decode and a
// bitmap that is not valid all end in nullopt, so a caller needs a single test.
std::optional<Bitmap> decodePicture(const platform::movie::EmbeddedFile& file, const std::string& what) {
    auto* host = currentHost();
    if (!host) {
        platform::host::log::error(TAG, "no runtime to decode " + what + " with");
        return std::nullopt;
    }
    auto bitmap = host->images().decode(file.bytes(), what);
    if (!bitmap || !bitmap->isValid()) return std::nullopt;
    return bitmap;
}

std::shared_ptr<Texture> textureOf(const platform::movie::EmbeddedFile& file, const std::string& what) {
    auto bitmap = decodePicture(file, what);
    if (!bitmap) return nullptr;
    const int w = bitmap->width, h = bitmap->height;
    return Texture::fromPixels(std::move(bitmap->pixels), w, h);
}

} // namespace

// -- base --------------------------------------------------------------------------------------

bool AssetRegister::accepts(const std::any& resource) const {
    return resource.has_value();
}

bool AssetRegister::registerAsset(const std::string& id, const std::any& resource) {
    // The virtual `accepts` is what differs between the plain registers; a refused resource leaves
    // an entry already under `id` untouched.
    if (!isValidAssetId(id) || !accepts(resource)) return false;
    mapper_->registerAsset(id, std::make_shared<Asset>(TYPE, resource));
    return true;
}

// -- one register per kind ---------------------------------------------------------------------

bool AtlasAssetRegister::accepts(const std::any& r) const {
    auto p = holding<TextureAtlas>(r);
    // Both tests are needed: `p` says the type fits, `*p` that the pointer inside is set. An `any`
    // holding a null shared_ptr still has a value, so the base check would let it through.
    return p && *p;
}
bool TextureAssetRegister::accepts(const std::any& r) const {
    auto p = holding<Texture>(r);
    return p && *p;
}
bool XmlAssetRegister::accepts(const std::any& r) const {
    auto p = holding<platform::host::XmlDocument>(r);
    return p && *p;
}
bool JsonAssetRegister::accepts(const std::any& r) const {
    auto p = holding<Object>(r);
    // A document that parsed to a bare number, text or null is refused here, although its pointer
    // is set.
    return p && *p && ((*p)->is_object() || (*p)->is_array());
}
bool FontAssetRegister::accepts(const std::any& r) const {
    auto p = holding<Object>(r);
    return p && *p && (*p)->is_object();
}
bool BitmapAssetRegister::accepts(const std::any& r) const {
    auto p = holding<Bitmap>(r);
    return p && *p && (*p)->isValid();
}
bool SoundAssetRegister::accepts(const std::any& r) const {
    auto p = holding<Sound>(r);
    return p && *p;
}

// -- movie classes -----------------------------------------------------------------------------

bool SWFAssetRegister::accepts(const std::any& r) const {
    // The `const` is part of the type looked for: a `shared_ptr<MovieClass>` does not match and
    // must be converted before it is put into the `any`.
    auto p = holding<const MovieClass>(r);
    return p && *p;
}

std::string SWFAssetRegister::idOf(const std::string& keyNamespace, const std::string& constant) {
    const auto split = platform::movie::splitConstantName(constant);
    if (!split.hasName()) return {};
    // With the namespace "ui", the constant "bitmap_home_bg" splits into "bitmap" and "home_bg"
    // and gives "ui.bitmap.home_bg"; later underscores stay in the name.
    return keyNamespace + "." + split.kind + "." + split.name;
}

// Each branch has to return exactly the pointer type that its kind's `accepts` looks for, or the
// register would refuse the result. An empty `any` is the sign of failure that `registerAsset`
// tests.
std::any SWFAssetRegister::makeResource(const MovieClass& movieClass, const std::string& constant) {
    const auto* file = movieClass.constant(constant);
    if (!file) return {};
    const auto kind = platform::movie::splitConstantName(constant).kind;
    const std::string what = movieClass.name() + "." + constant;

    if (kind == AssetTypes::TEXTURE) {
        // The pointer is tested before it is returned, because an `any` wrapping a null pointer
        // would count as a made resource and the caller would not log the constant as left out.
        if (auto texture = textureOf(*file, what)) return texture;
        return {};
    }
    if (kind == AssetTypes::ATLAS) {
        // Compressed GPU texture data is not a format our packages carry: only pictures.
        const auto* partner = movieClass.constant(platform::movie::atlasPartnerConstant(constant));
        if (!partner) {
            platform::host::log::error(TAG, what + ": the atlas has no description constant");
            return {};
        }
        // The description was looked up first, so an atlas without one ends before its picture is
        // decoded and made into a texture.
        auto texture = textureOf(*file, what);
        if (!texture) return {};
        return TextureAtlas::fromXml(std::move(texture), partner->text());
    }
    if (kind == AssetTypes::XML) {
        auto parsed = platform::host::XmlDocument::parse(file->text());
        if (!parsed) {
            platform::host::log::error(TAG, what + ": not an XML document (" + parsed.error + " on line " +
                                                std::to_string(parsed.line) + ")");
            return {};
        }
        return std::make_shared<platform::host::XmlDocument>(std::move(*parsed.document));
    }
    if (kind == AssetTypes::JSON) {
        // Parsed afresh for every registration: users reorder and annotate their document.
        auto doc = std::make_shared<Object>(Object::parse(file->text(), nullptr, false));
        // With exceptions switched off, a syntax error comes back as a discarded value, so it has
        // to be caught here before the document is handed out.
        if (doc->is_discarded()) {
            platform::host::log::error(TAG, what + ": not a JSON document");
            return {};
        }
        return doc;
    }
    if (kind == AssetTypes::SOUND) {
        auto* host = currentHost();
        if (!host) return {};
        if (auto sound = host->audio().soundFromBytes(file->bytes(), what)) return sound;
        return {};
    }
    if (kind == AssetTypes::BITMAP) {
        if (auto bitmap = decodePicture(*file, what)) return std::make_shared<Bitmap>(std::move(*bitmap));
        return {};
    }
    if (kind == AssetTypes::FONT) {
        // The faces themselves are the host's (FontEngine); the record names the face and file.
        return std::make_shared<Object>(
            Object{{"fontName", platform::movie::splitConstantName(constant).name},
                   {"constant", constant},
                   {"file", file->path()},
                   {"bytes", file->bytes().size()}});
    }
    return {};
}

// True means that the class was accepted, not that something was stored: constants may all be
// skipped, and the result of `store_` is not looked at.
bool SWFAssetRegister::registerAsset(const std::string& keyNamespace, const std::any& resource) {
    if (!isValidAssetId(keyNamespace) || !accepts(resource)) return false;
    const auto& movieClass = **holding<const MovieClass>(resource);
    // "swf" is not in this list, so a constant with that prefix is skipped and the movie register
    // is not entered again through `store_`.
    static const std::string kinds[] = {AssetTypes::ATLAS, AssetTypes::TEXTURE, AssetTypes::XML,
                                        AssetTypes::JSON,  AssetTypes::FONT,    AssetTypes::BITMAP,
                                        AssetTypes::SOUND};
    for (const auto& file : movieClass.constants()) {
        const auto split = file.constantName();
        if (!split.hasName() || std::find(std::begin(kinds), std::end(kinds), split.kind) == std::end(kinds))
            continue;
        auto made = makeResource(movieClass, file.constant());
        if (!made.has_value()) {
            platform::host::log::error(TAG, movieClass.name() + "." + file.constant() + " left out of \"" +
                                                keyNamespace + "\"");
            continue;
        }
        store_(split.kind, idOf(keyNamespace, file.constant()), made);
    }
    return true;
}

} // namespace game::core::services
