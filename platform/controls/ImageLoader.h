#pragma once

#include "platform/controls/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::display {
class Image;
class Texture;
} // namespace platform::display

namespace platform::controls {

/// Shows a picture from a texture or from a URL, fitted into its box.
///
/// URLs are fetched through a loader function the game or host supplies (`setUrlLoader`, or the
/// default for every ImageLoader): it gets the URL and a completion to call with the texture, or
/// with null on failure, at any later time on the frame thread. A completion that arrives after
/// the source changed, or after the loader was disposed, is ignored. `COMPLETE` is dispatched when
/// a picture is shown, `ERROR` when a URL could not be loaded (or no loader function exists, which
/// is also logged).
///
/// Fitting: with `maintainAspectRatio` (default) the picture is scaled to fit the box entirely and
/// placed by the alignments (centred by default); otherwise it fills the box. Without an explicit
/// size the loader measures the picture's own size. The loader does not dispose textures: they
/// belong to whoever made them (a texture from a URL goes with its last reference).
///
///     auto photo = std::make_shared<ImageLoader>();
///     photo->setSize(110, 110);
///     photo->setSource(friendPictureUrl);
class ImageLoader : public Control {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "ioError";

    using Completion = std::function<void(std::shared_ptr<display::Texture>)>;
    using UrlLoader = std::function<void(const std::string& url, Completion done)>;

    ImageLoader() = default;

    static void setDefaultUrlLoader(UrlLoader loader);
    [[nodiscard]] static const UrlLoader& defaultUrlLoader();
    /// This loader's own function (else the default).
    void setUrlLoader(UrlLoader loader) { urlLoader_ = std::move(loader); }

    /// Shows `texture` at once (null: nothing).
    void setSource(std::shared_ptr<display::Texture> texture);
    /// Starts loading `url` (empty: nothing); the previous picture stays until the new one arrives.
    void setSource(const std::string& url);
    [[nodiscard]] const std::string& sourceUrl() const { return url_; }
    [[nodiscard]] const std::shared_ptr<display::Texture>& texture() const { return texture_; }
    [[nodiscard]] bool isLoaded() const { return texture_ != nullptr; }

    [[nodiscard]] bool maintainAspectRatio() const { return maintainAspectRatio_; }
    void setMaintainAspectRatio(bool v);
    void setHorizontalAlign(HorizontalAlign a);
    void setVerticalAlign(VerticalAlign a);

    void dispose() override;

protected:
    void draw() override;

private:
    void show(std::shared_ptr<display::Texture> texture);

    UrlLoader urlLoader_;
    std::string url_;
    unsigned generation_ = 0;
    std::shared_ptr<display::Texture> texture_;
    std::shared_ptr<display::Image> image_;
    bool maintainAspectRatio_ = true;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Center;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;
};

} // namespace platform::controls
