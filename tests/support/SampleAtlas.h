#pragma once
// A small texture atlas the display tests share.

#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"

#include <memory>

namespace test_support {

/// An atlas description with UTF-8 names listed out of order, a fractional trimmed region and an
/// entry without a size.
inline const char* const kSampleAtlasXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="atlas.png">
  <SubTexture name="Símbolo 30002" x="20" y="0" width="10" height="10"/>
  <SubTexture name="Símbolo 30000" x="0" y="0" width="10" height="10"/>
  <SubTexture name="Símbolo 30001" x="10" y="0" width="10" height="10"/>
  <SubTexture name="Símbolo 3" x="0" y="10" width="5" height="5"/>
  <SubTexture name="icons/flag" x="30.5" y="0" width="8.25" height="12" frameX="-2" frameY="-1" frameWidth="12" frameHeight="14"/>
  <SubTexture name="broken" x="1" y="1"/>
</TextureAtlas>)";

/// The sample atlas over a plain 64 x 32 texture.
inline std::shared_ptr<platform::display::TextureAtlas> makeSampleAtlas() {
    return platform::display::TextureAtlas::fromXml(platform::display::Texture::fromColor(64, 32, 0xFFFFFF),
                                                    kSampleAtlasXml);
}

} // namespace test_support
