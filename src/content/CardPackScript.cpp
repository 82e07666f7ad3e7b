#include "content/CardPackScript.h"

#include "platform/display/Mesh.h"
#include "platform/display/Quad.h"
#include "platform/display/TextUtils.h"
#include "platform/host/Log.h"
#include "platform/movie/TimelineMovie.h"

#include <algorithm>
#include <string>

namespace game::content {

namespace {
constexpr char TAG[] = "cardPack";
constexpr const char* KINDS[] = {"Bronze", "Silver", "Gold"};
constexpr int FRAME_KIND = 2;
constexpr int FRAME_HIDE_BUTTON_TEXT = 20;
constexpr int FRAME_TEXTS = 21;
constexpr int FRAME_CARDS = 27;
constexpr int FRAME_ACCEPT = 60;
// The closing delay grows only with cards that accepting itself turned: three turned then give
// 1000 + 3 * 500 = 2500 ms, while a player who had already turned them all waits 1000 ms.
constexpr double END_MS = 1000;
constexpr double END_MS_PER_CARD = 500;

std::string backName(int index) {
    return "BACK" + std::to_string(index);
}

void smooth(platform::display::DisplayObject& picture) {
    if (auto* mesh = dynamic_cast<platform::display::Mesh*>(&picture)) mesh->setSmoothing(true);
}

// A text property the player module gave (an empty one counts as not given).
const std::string* givenText(const platform::Object& value) {
    // The result points into the given value rather than to a copy, so that value must outlive the
    // pointer's use.
    return value.is_string() && !value.get_ref<const std::string&>().empty()
               ? &value.get_ref<const std::string&>()
               : nullptr;
}

// A missing instance is logged and skipped, so a movie that lacks one piece of art still plays on.
void setVisible(platform::movie::TimelineMovie& movie, const std::string& name, bool visible) {
    if (auto instance = movie.getInstance(name))
        instance->setVisible(visible);
    else
        platform::host::log::warn(TAG, "the card-pack movie has no \"" + name + "\"");
}
} // namespace

// The frame, click and picture callbacks capture this script and the movie by reference, so both
// must still exist whenever one of them runs.
void CardPackScript::attach(platform::movie::TimelineMovie& movie) {
    movie.addFrameScript(1, [this, &movie] {
        // The stop has to come before loadCards: with no addresses the cards are complete inside
        // that call, which already sends the movie on to FRAME_KIND, and a later stop would halt
        // it there.
        movie.stop();
        // loadCards takes a size and indexes, so anything that is not an array becomes an empty
        // one, which means surprise cards throughout.
        if (!movie.property("cards").is_array()) movie.setProperty("cards", platform::Object::array());
        loadedArray_.clear();
        opened_ = false;
        ++generation_; // the answers of an earlier start no longer count
        loadCards(movie);
        if (const auto* text = givenText(movie.property("loadingText")))
            movie.setText("loadingControl", platform::display::toUpperCase(*text));
    });
    movie.addFrameScript(FRAME_KIND, [this, &movie] { showKind(movie); });
    // The label is hidden until FRAME_TEXTS has set its text; there it is shown again even when no
    // text was given.
    movie.addFrameScript(FRAME_HIDE_BUTTON_TEXT, [&movie] { setVisible(movie, "buttonText", false); });
    movie.addFrameScript(FRAME_TEXTS, [&movie] {
        if (const auto* message = givenText(movie.property("mensaje")))
            movie.setText("mensajes", platform::display::toUpperCase(*message));
        if (const auto* button = givenText(movie.property("cardsButtonText")))
            movie.setText("buttonText", *button);
        setVisible(movie, "buttonText", true);
    });
    movie.addFrameScript(FRAME_CARDS, [this, &movie] {
        if (accepted_) return;
        for (int i = 0; i < CARDS_NUMBER; ++i) {
            auto back = movie.getClip(backName(i));
            if (!back) {
                platform::host::log::warn(TAG, "the card-pack movie has no card back " + backName(i));
                continue;
            }
            // A back that is already turned keeps its card and its disabled click if this frame is
            // reached again.
            if (back->property("turn") == true) continue;
            back->setProperty("indice", i);
            back->setProperty("turn", false);
            movie.onClick(backName(i), [this, &movie, i] { showCard(movie, i); });
        }
    });
    movie.addFrameScript(FRAME_ACCEPT, [this, &movie] {
        movie.stop();
        if (accepted_) return;
        // The button and the label above it lead to the same call; accepted_ makes a second click
        // do nothing.
        movie.onClick("btnAceptar", [this, &movie] { showCardsAndClose(movie); });
        movie.onClick("buttonText", [this, &movie] { showCardsAndClose(movie); });
    });
}

void CardPackScript::loadCards(platform::movie::TimelineMovie& movie) {
    const auto cards = movie.property("cards"); // a copy: answers may come inside loadPicture
    if (cards.empty()) {
        for (int i = 0; i < CARDS_NUMBER; ++i)
            loaded(movie, loadSurpriseCard(movie));
        return;
    }
    const int count = std::min<int>(static_cast<int>(cards.size()), CARDS_NUMBER);
    // Each request carries the generation it was made in: an answer from generation 4 that comes
    // after a restart has raised the counter to 5 is dropped and cannot fill a slot of the new
    // start.
    const int generation = generation_;
    for (int i = 0; i < count; ++i) {
        if (!cards[i].is_string()) {
            platform::host::log::warn(TAG, "a card address that is not a text: " + cards[i].dump());
            loadingError(movie);
            continue;
        }
        movie.loadPicture(
            cards[i].get<std::string>(),
            [this, &movie, generation](std::shared_ptr<platform::display::DisplayObject> picture) {
                if (generation != generation_) return;
                if (picture)
                    loaded(movie, std::move(picture));
                else
                    loadingError(movie);
            });
    }
    for (int i = count; i < CARDS_NUMBER; ++i)
        loaded(movie, loadSurpriseCard(movie));
}

void CardPackScript::loaded(platform::movie::TimelineMovie& movie,
                            std::shared_ptr<platform::display::DisplayObject> card) {
    // The card is dereferenced below, so callers must not pass null; cards beyond the full count
    // are dropped.
    if (static_cast<int>(loadedArray_.size()) >= CARDS_NUMBER) return;
    smooth(*card);
    loadedArray_.push_back(std::move(card));
    checkCardsNumber(movie);
}

void CardPackScript::loadingError(platform::movie::TimelineMovie& movie) {
    platform::host::log::warn(TAG, "a card's picture could not be had: the surprise card stands in");
    loaded(movie, loadSurpriseCard(movie));
}

std::shared_ptr<platform::display::DisplayObject>
CardPackScript::loadSurpriseCard(const platform::movie::TimelineMovie& movie) const {
    if (auto card = movie.createSymbol(SURPRISE_CARD)) return card;
    platform::host::log::warn(TAG, "the card-pack movie has no surprise card: a blank card stands in");
    constexpr double WIDTH = 130, HEIGHT = 180;
    return platform::display::Quad::create(WIDTH, HEIGHT, 0xFFFFFF);
}

void CardPackScript::checkCardsNumber(platform::movie::TimelineMovie& movie) {
    if (opened_ || static_cast<int>(loadedArray_.size()) < CARDS_NUMBER) return;
    // Raised before the jump, so that a check reached from within it returns at once.
    opened_ = true;
    movie.gotoAndPlay(FRAME_KIND);
}

// The kind comes from the movie's script data, or failing that from the last part of its class
// name.
void CardPackScript::showKind(platform::movie::TimelineMovie& movie) const {
    std::string kind;
    const auto& data = movie.definition().scriptData;
    if (data.is_object() && data.value("kind", platform::Object()).is_string())
        kind = data["kind"].get<std::string>();
    if (kind.empty() && movie.movieClass()) {
        // "apertura_gold" -> "Gold"
        std::string name = movie.movieClass()->name();
        // Without an underscore find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // name is kept.
        name = name.substr(name.find_last_of('_') + 1);
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        kind = name;
    }
    // The comparison is case-sensitive and only a class name gets its first letter raised, so
    // script data must spell the kind exactly, as "Gold".
    if (std::find(std::begin(KINDS), std::end(KINDS), kind) == std::end(KINDS)) {
        platform::host::log::warn(TAG, "a card-pack movie of no known kind: every kind's art stays");
        return;
    }
    for (const char* each : KINDS) {
        // For "Gold" this shows sobreGoldFront, topAnimationGold and bottomGold, and hides the six
        // instances of the other two kinds.
        const bool visible = kind == each;
        setVisible(movie, std::string("sobre") + each + "Front", visible);
        setVisible(movie, std::string("topAnimation") + each, visible);
        setVisible(movie, std::string("bottom") + each, visible);
    }
}

// Returns true only when this call turned the card, which is what lets showCardsAndClose count the
// newly turned ones.
bool CardPackScript::showCard(platform::movie::TimelineMovie& movie, int index) {
    auto back = movie.getClip(backName(index));
    if (!back || back->property("turn") == true) return false;
    movie.setClickEnabled(backName(index), false);
    const auto& indice = back->property("indice");
    // "indice" picks the loaded card; the back's own number serves when the property is not a
    // whole number.
    const int at = indice.is_number_integer() ? indice.get<int>() : index;
    if (at < 0 || at >= static_cast<int>(loadedArray_.size())) return false;
    // The card takes the place of the lowest child, so any other children of the back stay drawn
    // above it.
    if (back->numChildren() > 0) back->removeChildAt(0);
    const auto& card = loadedArray_[static_cast<std::size_t>(at)];
    card->setScaleX(CARD_SCALE);
    card->setScaleY(CARD_SCALE);
    back->addChildAt(card, 0);
    back->setProperty("turn", true);
    return true;
}

void CardPackScript::showCardsAndClose(platform::movie::TimelineMovie& movie) {
    if (accepted_) return;
    accepted_ = true;
    for (const char* name : {"btnAceptar", "buttonText"}) {
        movie.setClickEnabled(name, false);
        setVisible(movie, name, false);
    }
    int turnedNow = 0;
    for (int i = 0; i < CARDS_NUMBER; ++i) {
        if (auto back = movie.getClip(backName(i)); back && back->property("turn") != true) {
            // A back that the cards frame never prepared still gets its position before it is
            // turned.
            if (back->property("indice").is_null()) back->setProperty("indice", i);
            if (showCard(movie, i)) ++turnedNow;
        }
        // Clicks go off for every back, including those showCard could not turn.
        movie.setClickEnabled(backName(i), false);
    }
    movie.setTimeout(END_MS + END_MS_PER_CARD * turnedNow, [&movie] { completedTimer(movie); });
}

void CardPackScript::completedTimer(platform::movie::TimelineMovie& movie) {
    movie.dispatchMovieEnded();
}

// --- the older bronze movie ----------------------------------------------------------------------

namespace {
constexpr int LEGACY_FRAME_MESSAGE = 20;
constexpr int LEGACY_FRAME_CARDS = 59;
} // namespace

void LegacyCardPackScript::attach(platform::movie::TimelineMovie& movie) {
    movie.addFrameScript(LEGACY_FRAME_MESSAGE, [&movie] {
        if (const auto* message = givenText(movie.property("mensaje"))) movie.setText("mensajes", *message);
    });
    movie.addFrameScript(LEGACY_FRAME_CARDS, [this, &movie] {
        movie.stop();
        if (accepted_) return;
        for (int i = 0; i < CardPackScript::CARDS_NUMBER; ++i) {
            auto back = movie.getClip(backName(i));
            if (!back) continue;
            back->setProperty("indice", i);
            movie.onClick(backName(i), [this, &movie, i] { showCard(movie, i); });
        }
        const auto cards = movie.property("cards"); // a copy: answers may come inside loadPicture
        if (!cards.is_array()) return;
        // Cleared before the first request, because an answer that comes inside loadPicture is
        // stored straight away.
        loadedArray_.clear();
        // Starts at the full count and drops by one for each address that yields no picture: of
        // four addresses, one not a text and one failing, two remain expected, and smoothing is
        // applied once two pictures are in.
        expected_ = cards.size();
        for (const auto& address : cards) {
            if (!address.is_string()) {
                --expected_;
                continue;
            }
            movie.loadPicture(address.get<std::string>(),
                              [this](std::shared_ptr<platform::display::DisplayObject> picture) {
                                  if (!picture) {
                                      platform::host::log::warn(
                                          TAG, "a card's picture could not be had: it is left out");
                                      --expected_;
                                  } else {
                                      loadedArray_.push_back(std::move(picture));
                                  }
                                  if (loadedArray_.size() == expected_)
                                      for (const auto& each : loadedArray_)
                                          smooth(*each);
                              });
        }
        movie.onClick("btnAceptar", [this, &movie] { accept(movie); });
    });
}

// Takes the card at the back's own position in loadedArray_, which is in order of arrival. The
// click is disabled only after the picture is known to be there, so an early click can be repeated
// later.
bool LegacyCardPackScript::showCard(platform::movie::TimelineMovie& movie, int index) {
    auto back = movie.getClip(backName(index));
    if (!back || back->property("turn") == true) return false;
    const auto at = static_cast<std::size_t>(index);
    if (at >= loadedArray_.size()) return false; // its picture has not arrived: nothing to show yet
    movie.setClickEnabled(backName(index), false);
    if (back->numChildren() > 0) back->removeChildAt(0);
    const auto& card = loadedArray_[at];
    card->setScaleX(CardPackScript::CARD_SCALE);
    card->setScaleY(CardPackScript::CARD_SCALE);
    back->addChildAt(card, 0);
    back->setProperty("turn", true);
    return true;
}

// Cards still without a picture stay face down and add nothing to the delay; their clicks are
// disabled as well, so a late picture is not shown.
void LegacyCardPackScript::accept(platform::movie::TimelineMovie& movie) {
    if (accepted_) return;
    accepted_ = true;
    movie.setClickEnabled("btnAceptar", false);
    setVisible(movie, "btnAceptar", false);
    int turnedNow = 0;
    for (int i = 0; i < CardPackScript::CARDS_NUMBER; ++i) {
        if (showCard(movie, i)) ++turnedNow;
        movie.setClickEnabled(backName(i), false);
    }
    movie.setTimeout(END_MS + END_MS_PER_CARD * turnedNow, [&movie] { movie.dispatchMovieEnded(); });
}

} // namespace game::content
