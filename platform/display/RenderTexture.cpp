/*
 * Forwards drawing, clearing and reading back of a texture to the current Renderer, which does the
 * GPU work. Each call looks the renderer up afresh and gives up if there is none or the texture is
 * disposed.
 */
#include "platform/display/RenderTexture.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Renderer.h"

#include <cstdio>

namespace platform::display {

RenderTexture::RenderTexture(int width, int height) : ConcreteTexture(width, height, {}) {}

void RenderTexture::draw(DisplayObject& object, const Matrix* matrix, double alpha) {
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || isDisposed()) {
        std::fprintf(stderr, "[display] RenderTexture::draw without a renderer: nothing drawn\n");
        return;
    }
    // The object's own alpha multiplies the argument, so 0.5 on a half-transparent object draws at
    // 0.25. A given matrix replaces the object's own instead of combining with it.
    renderer->drawToTexture(*this, object, matrix ? *matrix : object.transformationMatrix(),
                            alpha * object.alpha());
}

void RenderTexture::clear() {
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || isDisposed()) return;
    // Drawing nothing with clear set empties it.
    DisplayObject nothing;
    renderer->drawToTexture(*this, nothing, Matrix{}, 1, true);
}

std::vector<std::uint8_t> RenderTexture::readPixels() {
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || isDisposed()) return {};
    return renderer->readTexturePixels(*this);
}

} // namespace platform::display
