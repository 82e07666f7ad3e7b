#pragma once

#include "platform/host/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::display {
class Texture;
}
namespace game::core::view {
class DefaultView;
}

namespace game::theme::components {

/// One record of a social row or tile (a challenge, a friend, an inbox message): the open
/// `fields` under the names the rows read ("id", "label", "win", "loose", "selected", ...) and
/// the two photos, which the record's owner makes, replaces and frees. The rows only show a
/// record and write only `fields["selected"]`. Lists carry records as `SocialItem` (shared, so
/// that what a renderer writes is seen by the owner).
struct SocialItemData {
    platform::Object fields = platform::Object::object();
    /// The right photo of a challenge; the photo of a friend or a message sender.
    std::shared_ptr<platform::display::Texture> thumbnail;
    /// The left photo of a challenge (the challenger's).
    std::shared_ptr<platform::display::Texture> myThumbnail;
};

/// A record as lists hold it.
using SocialItem = std::shared_ptr<SocialItemData>;

/// Readers of the open fields that never throw: a missing field or one of another type gives
/// nothing.
namespace social {

/// A text field; a number is written as a decimal number.
[[nodiscard]] std::optional<std::string> text(const platform::Object& fields, const char* key);
/// A number field, or a text holding a decimal number.
[[nodiscard]] std::optional<double> number(const platform::Object& fields, const char* key);
/// A boolean field; absent or of another type: false.
[[nodiscard]] bool flag(const platform::Object& fields, const char* key);
/// A number as the rows show it: whole numbers without a fraction.
[[nodiscard]] std::string formatNumber(double value);
/// The first word of a display name ("Ana María Pérez" gives "Ana"); empty for an empty name.
[[nodiscard]] std::string firstWord(const std::string& name);
/// The translation of `key` through the view's localization service, or empty text.
[[nodiscard]] std::string translate(const core::view::DefaultView& view, const std::string& key);
/// Upper-cases by the rules of the player's locale (Spanish when unknown).
[[nodiscard]] std::string upper(const core::view::DefaultView& view, const std::string& text);

} // namespace social

} // namespace game::theme::components
