#pragma once

#include "embedded/EmbeddedFiles.h"

#include <memory>

namespace game::core::services {

/// The program's own embedded files: the movie class "EmbeddedAssets" built into the program
/// (src/embedded). Start-up registers it as "swf" under the namespace "ui"; the constants
/// with a registered kind get ids, the others are read by constant name by their users.
struct EmbeddedAssets {
    static constexpr char CLASS_NAME[] = "EmbeddedAssets";
    static constexpr char NAMESPACE[] = "ui";

    /// Constants with ids ("ui.bitmap.home_bg", ...).
    static constexpr char bitmap_home_bg[] = "bitmap_home_bg";
    static constexpr char bitmap_home_halloween_bg[] = "bitmap_home_halloween_bg";
    static constexpr char texture_tutorial_down_arrow[] = "texture_tutorial_down_arrow";
    static constexpr char texture_tutorial_right_arrow[] = "texture_tutorial_right_arrow";
    /// The hidden-object labels paper of small phones ("ui.texture.ObjectLabelsContainerBgMovil").
    static constexpr char texture_ObjectLabelsContainerBgMovil[] = "texture_ObjectLabelsContainerBgMovil";
    /// The results' pictures ("ui.atlas.breakdown", with its description "ui.xml.breakdown"):
    /// the hidden-star mode's "star_full".
    static constexpr char atlas_breakdown[] = "atlas_breakdown";
    static constexpr char xml_breakdown[] = "xml_breakdown";
    /// Constants without a kind, used directly.
    static constexpr char SmokeConfig[] = "SmokeConfig";
    static constexpr char SmokeParticle[] = "SmokeParticle";
    static constexpr char HintConfig[] = "HintConfig";
    static constexpr char HintParticle[] = "HintParticle";
    static constexpr char BaseUiAtlas[] = "BaseUiAtlas";
    static constexpr char BaseUiAtlasXML[] = "BaseUiAtlasXML";
    static constexpr char XQFONT_SANS_NOCFF[] = "XQFONT_SANS_NOCFF";
    static constexpr char Loading_Quenra[] = "Loading_Quenra";
    static constexpr char CandadoAtlasPng[] = "CandadoAtlasPng";
    static constexpr char CandadoAtlasXML[] = "CandadoAtlasXML";
    static constexpr char LoadingTranslations[] = "LoadingTranslations";

    /// The class; null (logged by EmbeddedFiles) when the build has no built-in content.
    [[nodiscard]] static std::shared_ptr<const platform::movie::MovieClass> movieClass() {
        return embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::EMBEDDED_ASSETS, CLASS_NAME);
    }
};

} // namespace game::core::services
