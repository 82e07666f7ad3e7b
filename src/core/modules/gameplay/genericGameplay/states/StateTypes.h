#pragma once

namespace game::core::modules::gameplay {

/// The values of the `state` field of the render data a state hands to its view's `renderView`.
struct StateTypes {
    /// Set-up states.
    static constexpr char SETUP[] = "setup";
    /// Playing states.
    static constexpr char PLAYING[] = "playing";
    /// Finish states (a level always ends in one).
    static constexpr char FINISH[] = "finish";
};

} // namespace game::core::modules::gameplay
