/*
 * Shows one texture, given directly or delivered later by a URL loader function, scaled into the
 * control's box. Both setSource() overloads raise `generation_`, and a completion counts only if
 * the number it captured is still current. Accepted textures pass through show(), which creates,
 * updates or removes the image child and invalidates; draw() then does the fitting.
 */
#include "platform/controls/ImageLoader.h"

#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/host/Log.h"

#include <algorithm>

namespace platform::controls {

namespace {
// A function-local static is built on first use, so the default can be set during static
// initialization too.
ImageLoader::UrlLoader& defaultLoaderStorage() {
    static ImageLoader::UrlLoader loader;
    return loader;
}
} // namespace

void ImageLoader::setDefaultUrlLoader(UrlLoader loader) {
    defaultLoaderStorage() = std::move(loader);
}
const ImageLoader::UrlLoader& ImageLoader::defaultUrlLoader() {
    return defaultLoaderStorage();
}

void ImageLoader::setSource(std::shared_ptr<display::Texture> texture) {
    ++generation_; // a URL still loading no longer counts
    // With the URL cleared, asking for the same URL later starts a new load instead of returning
    // early.
    url_.clear();
    show(std::move(texture));
}

void ImageLoader::setSource(const std::string& url) {
    if (url == url_) return;
    url_ = url;
    // URL and number are both set before the loader runs, so a loader that calls its completion
    // immediately also works.
    const unsigned generation = ++generation_;
    if (url.empty()) {
        show(nullptr);
        return;
    }
    const UrlLoader& loader = urlLoader_ ? urlLoader_ : defaultUrlLoader();
    if (!loader) {
        host::log::error("controls", "ImageLoader: no URL loader set; cannot load " + url);
        dispatchEventWith(ERROR, false, url);
        return;
    }
    // The weak pointer keeps a pending load from prolonging this control's life.
    std::weak_ptr<ImageLoader> weak = std::static_pointer_cast<ImageLoader>(sharedFromThis());
    loader(url, [weak, generation](std::shared_ptr<display::Texture> texture) {
        auto self = weak.lock();
        if (!self || self->isDisposed() || self->generation_ != generation) return;
        if (!texture) {
            self->dispatchEventWith(ERROR, false, self->url_);
            return;
        }
        self->show(std::move(texture));
    });
}

void ImageLoader::show(std::shared_ptr<display::Texture> texture) {
    texture_ = std::move(texture);
    if (!texture_) {
        if (image_) image_->removeFromParent(display::Removal::Dispose);
        image_.reset();
    } else if (!image_) {
        image_ = display::Image::create(texture_);
        image_->setTouchable(false);
        addChild(image_);
    } else {
        image_->setTexture(texture_);
    }
    invalidate(INVALIDATION_DATA);
    // Clearing the picture dispatches nothing.
    if (texture_) dispatchEventWith(COMPLETE);
}

void ImageLoader::setMaintainAspectRatio(bool v) {
    maintainAspectRatio_ = v;
    invalidate(INVALIDATION_LAYOUT);
}
void ImageLoader::setHorizontalAlign(HorizontalAlign a) {
    horizontalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}
void ImageLoader::setVerticalAlign(VerticalAlign a) {
    verticalAlign_ = a;
    invalidate(INVALIDATION_LAYOUT);
}

void ImageLoader::draw() {
    const double tw = texture_ ? texture_->width() : 0, th = texture_ ? texture_->height() : 0;
    // Saved before the early return, so without a texture the measured size is 0 by 0.
    saveMeasurements(tw, th);
    if (!image_ || tw <= 0 || th <= 0) return;
    image_->readjustSize(); // the texture's own size, scale 1
    double w = actualWidth(), h = actualHeight();
    if (maintainAspectRatio_) {
        // The smaller ratio keeps the whole picture inside. A 200x100 texture in a 110x110 box
        // gets min(0.55, 1.1) = 0.55, becomes 110x55 and, centred, sits at y 27.5.
        const double s = std::min(actualWidth() / tw, actualHeight() / th);
        w = tw * s;
        h = th * s;
    }
    image_->setScaleX(w / tw);
    image_->setScaleY(h / th);
    const double hf = alignFraction(horizontalAlign_);
    const double vf = alignFraction(verticalAlign_);
    image_->setPosition((actualWidth() - w) * hf, (actualHeight() - h) * vf);
}

void ImageLoader::dispose() {
    if (isDisposed()) return;
    // Makes the number held by a pending completion stale.
    ++generation_;
    texture_.reset();
    image_.reset();
    Control::dispose();
}

} // namespace platform::controls
