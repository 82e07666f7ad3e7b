#pragma once

#include "platform/display/Sprite.h"
#include "platform/movie/TimelineDefinition.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::movie {

/// Makes the display object that draws a movie text with its style (font, size, colour, box,
/// alignment). The host passes one that builds a display::TextField.
using TextViewFactory =
    std::function<std::shared_ptr<display::DisplayObject>(const Symbol& style, const std::string& text)>;

/// The default: a display::TextField of the style's box, face, size, colour and alignment
/// (texts of no box size grow to their text).
[[nodiscard]] TextViewFactory textFieldViews();

/// A text instance of a timeline movie (a speech balloon, a button label): its text can be read
/// and set by scripts. Drawing is delegated to a view made by the movie's `TextViewFactory`
/// (`textFieldViews()` unless the host gives another).
class MovieText : public display::Sprite {
public:
    MovieText(std::shared_ptr<const Symbol> style, TextViewFactory factory);
    /// Use this rather than the constructor: the view is added once the object is owned.
    [[nodiscard]] static std::shared_ptr<MovieText> create(std::shared_ptr<const Symbol> style,
                                                           TextViewFactory factory);

    [[nodiscard]] const std::string& text() const { return text_; }
    /// Replaces the text and rebuilds the view.
    void setText(std::string text);
    [[nodiscard]] const Symbol& style() const { return *style_; }

private:
    void rebuild();

    std::shared_ptr<const Symbol> style_;
    TextViewFactory factory_;
    std::string text_;
    std::shared_ptr<display::DisplayObject> view_;
};

} // namespace platform::movie
