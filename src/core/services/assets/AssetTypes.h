#pragma once

namespace game::core::services {

/// The kinds of assets the asset manager stores, as the texts its registers are keyed by.
struct AssetTypes {
    static constexpr char SWF[] = "swf";
    static constexpr char ATLAS[] = "atlas";
    static constexpr char TEXTURE[] = "texture";
    static constexpr char XML[] = "xml";
    static constexpr char JSON[] = "json";
    static constexpr char FONT[] = "font";
    static constexpr char BITMAP[] = "bitmap";
    static constexpr char SOUND[] = "sound";
    static constexpr char NONE[] = "none";
};

} // namespace game::core::services
