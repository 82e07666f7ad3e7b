#pragma once

#include "platform/movie/MovieObject.h"
#include "platform/movie/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::movie {

/// The parsed, validated timeline of a movie class (the "timeline" member of a class in
/// `movie.json`; platform/movie/FORMAT.md describes the document). Pure data: the runtime
/// (`TimelineMovie`) builds display objects from it.

/// Placement of an instance from one frame on. Fields left out keep their value from earlier
/// keyframes (or what a script set).
struct Keyframe {
    int frame = 1;
    std::optional<double> x, y, scaleX, scaleY;
    std::optional<double> rotation; ///< degrees, clockwise
    std::optional<double> alpha;
    std::optional<bool> visible;
    /// Interpolate x, y, scales, rotation and alpha linearly up to the next keyframe.
    bool tween = false;
};

struct Timeline;

enum class SymbolType { Picture, Text, Shape, Clip };

/// What an instance shows: a library entry or an instance's inline content.
struct Symbol {
    SymbolType type = SymbolType::Picture;
    /// Picture: a constant of the class (kind texture, bitmap or atlas); for an atlas, `region`
    /// names the SubTexture.
    std::string texture;
    std::string region;
    /// Text: initial text and its look.
    std::string text;
    std::string font;
    double fontSize = 24;
    unsigned color = 0x000000;    ///< 0xRRGGBB (text and shape)
    double width = 0, height = 0; ///< text box or shape size
    std::string align = "left";   ///< "left", "center" or "right"
    bool bold = false;
    /// Shape: a filled rectangle of width x height, `color` at `fillAlpha`.
    double fillAlpha = 1;
    /// Clip: its own timeline.
    std::shared_ptr<const Timeline> timeline;
};

/// One placed child of a timeline.
struct Instance {
    std::string name;       ///< instance name (may be empty); unique within its timeline
    std::string symbolName; ///< library entry it shows, empty for inline content
    std::shared_ptr<const Symbol> symbol;
    int from = 1; ///< first frame on the display list
    int to = 0;   ///< last frame on the display list (resolved: never 0 after parsing)
    /// Answers clicks from the start (a script can switch it either way).
    bool button = false;
    /// The point of the instance's own space that its x, y place and that it turns around.
    double pivotX = 0, pivotY = 0;
    std::vector<Keyframe> keyframes; ///< ascending, distinct frames within from..to
};

struct Timeline {
    int frames = 1;
    bool loop = true;                ///< after the last frame playing goes on at frame 1; else it stops there
    bool autoplay = true;            ///< plays from the start
    std::vector<Instance> instances; ///< bottom to top
};

struct TimelineDefinition {
    Timeline root;
    double width = 0, height = 0; ///< authored stage size (design units)
    double fps = 25;
    /// The compiled script class that drives the movie (empty: none). Checked against the
    /// script registry when the movie is built; an unknown name is refused there.
    std::string script;
    /// Free data for the script (frame numbers, counts); never code.
    Object scriptData;
    /// Properties the root starts with (scripts and hosts set more).
    Object properties;
    /// Library symbols by name, instantiable by scripts.
    std::map<std::string, std::shared_ptr<const Symbol>, std::less<>> library;
};

/// Limits that keep a hostile document from asking for unbounded work.
struct TimelineLimits {
    int maxFrames = 100000;
    std::size_t maxInstances = 2000;  ///< per timeline
    std::size_t maxKeyframes = 20000; ///< per instance
    std::size_t maxLibrary = 2000;
    int maxDepth = 16; ///< nested clips
};

/// Tells the parser what kind of embedded file a constant of the class is ("" when the class has
/// no such constant), so that picture references can be checked.
using ConstantKindLookup = std::function<std::string(const std::string& constant)>;

/// Parses and validates a "timeline" object. Every reference (library symbols, picture
/// constants) must resolve, library clips must not contain themselves, frames must lie inside
/// the timeline. The error names the place ("instance 'nextButton': keyframe 3: ...").
[[nodiscard]] Result<std::shared_ptr<const TimelineDefinition>>
parseTimelineDefinition(const Object& json, const ConstantKindLookup& constantKind,
                        TimelineLimits limits = {});

/// "#RRGGBB" (or "RRGGBB") as 0xRRGGBB; null when malformed.
[[nodiscard]] std::optional<unsigned> parseColor(const std::string& text);

} // namespace platform::movie
