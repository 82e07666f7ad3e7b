/*
 * Pairs the getter and setter of a display object's position, alpha, scale and rotation, so that a
 * tween names a property by one shared constant.
 */
#pragma once

#include "platform/animation/Property.h"
#include "platform/display/DisplayObject.h"

namespace game::core::modules::map {

/// The display properties the map's views animate.
struct DisplayTweens {
    using Property = platform::animation::Property<platform::display::DisplayObject>;
    using Object = platform::display::DisplayObject;

    // `inline` lets several sources include this header and still share one definition.
    inline static const Property X{&Object::x, &Object::setX};
    inline static const Property Y{&Object::y, &Object::setY};
    inline static const Property ALPHA{&Object::alpha, &Object::setAlpha};
    inline static const Property SCALE{&Object::scale, &Object::setScale};
    /// Radians.
    inline static const Property ROTATION{&Object::rotation, &Object::setRotation};
};

} // namespace game::core::modules::map
