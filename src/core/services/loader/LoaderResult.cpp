/*
 * Reads the variant inside a `LoaderResult`: each accessor asks for one kind of value and gives an
 * empty one when the result holds another, so callers need not check the load type first.
 */
#include "core/services/loader/LoaderResult.h"

#include "platform/display/Image.h"

namespace game::core::services {

namespace {
template <class T> T valueOr(const LoaderResult::Value& v) {
    const auto* p = std::get_if<T>(&v);
    return p ? *p : T{};
}
} // namespace

// A text is not null even when empty, while a null pointer of any kind is; `isEmptyResult` in the
// loader therefore tests for empty texts separately.
bool LoaderResult::isNull() const {
    return std::visit(
        [](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<V, std::string>)
                return false;
            else
                return v == nullptr;
        },
        value_);
}

std::shared_ptr<platform::display::DisplayObject> LoaderResult::displayObject() const {
    return valueOr<std::shared_ptr<platform::display::DisplayObject>>(value_);
}

std::shared_ptr<platform::display::Texture> LoaderResult::texture() const {
    // A movie is a display object but no `Image`, so the cast gives null and so does this method.
    auto image = std::dynamic_pointer_cast<platform::display::Image>(displayObject());
    return image ? image->texture() : nullptr;
}

const std::string& LoaderResult::text() const {
    // Static because a reference is returned; a local string would be gone by then.
    static const std::string none;
    const auto* p = std::get_if<std::string>(&value_);
    return p ? *p : none;
}

std::shared_ptr<platform::host::Sound> LoaderResult::sound() const {
    return valueOr<std::shared_ptr<platform::host::Sound>>(value_);
}

std::shared_ptr<const platform::movie::MovieClass> LoaderResult::movieClass() const {
    return valueOr<std::shared_ptr<const platform::movie::MovieClass>>(value_);
}

} // namespace game::core::services
