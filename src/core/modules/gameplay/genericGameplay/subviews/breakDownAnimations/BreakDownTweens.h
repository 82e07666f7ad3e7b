/*
 * Pairs getters and setters of display objects as properties, so that a step can tween position,
 * alpha or clip width by naming the property and its end value.
 */
#pragma once

#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game::core::modules::gameplay::breakdown {

using DisplayProperty = platform::animation::Property<platform::display::DisplayObject>;

inline const DisplayProperty X{&platform::display::DisplayObject::x, &platform::display::DisplayObject::setX};
inline const DisplayProperty Y{&platform::display::DisplayObject::y, &platform::display::DisplayObject::setY};
inline const DisplayProperty ALPHA{&platform::display::DisplayObject::alpha,
                                   &platform::display::DisplayObject::setAlpha};
inline const DisplayProperty SCALE_X{&platform::display::DisplayObject::scaleX,
                                     &platform::display::DisplayObject::setScaleX};
/// The width of a sprite's clip rectangle.
inline const platform::animation::Property<platform::display::Sprite> CLIP_WIDTH{
    &platform::display::Sprite::clipRectWidth, &platform::display::Sprite::setClipRectWidth};

/// The display object as the tweens of display properties take it.
inline std::shared_ptr<platform::display::DisplayObject>
asDisplay(std::shared_ptr<platform::display::DisplayObject> o) {
    // The work is done by the conversion at the call: a shared pointer to a derived class such as
    // Label becomes the DisplayObject pointer that X, Y and ALPHA are typed for, still sharing
    // ownership.
    return o;
}

} // namespace game::core::modules::gameplay::breakdown
