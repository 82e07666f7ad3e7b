#pragma once
// The script of the card-pack opening movies (README.md beside this file).

#include "platform/movie/MovieScript.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace game::content {

/// Drives a card-pack opening movie ("apertura_bronze", "apertura_silver", "apertura_gold"):
/// it loads the pictures of the five new cards, holds on its first frame until they are ready,
/// lets the player turn the five card backs one by one, and after the accept button shows
/// every card face up and announces its end with "MOVIE_ENDED".
///
/// Root properties read: `cards` (the pictures' addresses, at frame 1), `loadingText` (frame 1),
/// `mensaje` and `cardsButtonText` (frame 21). `scriptData` `kind` ("Bronze", "Silver", "Gold")
/// names the art shown from frame 2; without it the movie's class name ends in the kind's name.
/// A text property that is missing or empty leaves the text the movie carries.
///
/// Frames: 1 stop and load (the loading text upper-cased in `loadingControl`); 2 the kind's art
/// (`sobre<Kind>Front`, `topAnimation<Kind>`, `bottom<Kind>`) shown, the others' hidden; 20 the
/// button text hidden; 21 `mensajes` shows the message upper-cased, `buttonText` the button
/// text as it is, and shows again; 27 the backs `BACK0`..`BACK4` answer clicks (root-less
/// properties `indice` 0..4 and `turn` false on each); 60 stop, `btnAceptar` and `buttonText`
/// answer clicks.
///
/// Cards: at most the first five addresses are loaded, all at once; every missing position
/// (fewer than five addresses) and every picture that fails gets the library's `SurpriseCard`.
/// Ready cards are kept in the order they became ready (the surprise cards of missing positions
/// first), and back n shows the n-th ready card, 1.5 times its size, in place of its art.
/// When the fifth card is ready the movie plays on from frame 2. The accept turns every card
/// still face down and ends the movie 1000 ms + 500 ms per card it turned later.
class CardPackScript : public platform::movie::MovieScript {
public:
    static constexpr char NAME[] = "cardpack.v1";
    static constexpr int CARDS_NUMBER = 5;
    static constexpr double CARD_SCALE = 1.5;
    static constexpr char SURPRISE_CARD[] = "SurpriseCard";

    void attach(platform::movie::TimelineMovie& movie) override;

    /// The ready cards, in the order they became ready.
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::DisplayObject>>& loadedCards() const {
        return loadedArray_;
    }
    /// The accept's end timer is running (or has fired).
    [[nodiscard]] bool isAccepted() const { return accepted_; }

private:
    void loadCards(platform::movie::TimelineMovie& movie);
    void loaded(platform::movie::TimelineMovie& movie,
                std::shared_ptr<platform::display::DisplayObject> card);
    void loadingError(platform::movie::TimelineMovie& movie);
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
    loadSurpriseCard(const platform::movie::TimelineMovie& movie) const;
    void checkCardsNumber(platform::movie::TimelineMovie& movie);
    void showKind(platform::movie::TimelineMovie& movie) const;
    bool showCard(platform::movie::TimelineMovie& movie, int index);
    void showCardsAndClose(platform::movie::TimelineMovie& movie);
    static void completedTimer(platform::movie::TimelineMovie& movie);

    std::vector<std::shared_ptr<platform::display::DisplayObject>> loadedArray_;
    int generation_ = 0;
    bool opened_ = false;
    bool accepted_ = false;
};

/// Drives the older bronze opening movie ("apertura_bronce_new"), a reduced form of the above:
/// it plays from frame 1 without waiting; at frame 20 `mensajes` shows `mensaje` as it is; at
/// frame 59 it stops, the five backs answer clicks (with `indice`) and every address of `cards`
/// starts loading (no limit of five, no surprise card: a picture that fails is left out); the
/// accept button answers clicks only when `cards` is set. Back n shows the n-th picture to
/// arrive, 1.5 times its size; a back whose picture has not arrived yet stays as it is and
/// still answers. The accept hides the button, shows every arrived picture on the backs still
/// face down and, like the family's movies, announces the end 1000 ms + 500 ms per card it
/// turned later, so that the player can always close it.
class LegacyCardPackScript : public platform::movie::MovieScript {
public:
    static constexpr char NAME[] = "cardpack.legacy";

    void attach(platform::movie::TimelineMovie& movie) override;

    /// The pictures that arrived, in arrival order.
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::DisplayObject>>& loadedCards() const {
        return loadedArray_;
    }

private:
    bool showCard(platform::movie::TimelineMovie& movie, int index);
    void accept(platform::movie::TimelineMovie& movie);

    std::vector<std::shared_ptr<platform::display::DisplayObject>> loadedArray_;
    std::size_t expected_ = 0;
    bool accepted_ = false;
};

} // namespace game::content
