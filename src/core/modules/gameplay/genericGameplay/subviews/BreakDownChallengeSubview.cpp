#include "core/modules/gameplay/genericGameplay/subviews/BreakDownChallengeSubview.h"

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownChallengeItem.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownParts.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/controls/ImageLoader.h"
#include "platform/controls/Label.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "theme/components/GenericPanel.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {
constexpr char ATLAS[] = "ui.theme.extensiongameplay_extension";
constexpr double BAR_SHARE = 0.62;
constexpr double COUNTER_WIDTH = 170;
} // namespace

BreakDownChallengeSubview::BreakDownChallengeSubview(const std::shared_ptr<BreakDownSubview>& mainView)
    : mainView(mainView) {
    leaderBoardData = platform::Object();
    if (!mainView) return;
    const auto found = mainView->pointsData.find("challengeData");
    if (found != mainView->pointsData.end() && found->is_object()) leaderBoardData = *found;
}

std::shared_ptr<platform::display::DisplayObject>
BreakDownChallengeSubview::pictureOf(const platform::Object& player) const {
    const auto screen = mainView.lock();
    const auto url = breakdown::textOf(player, "img");
    if (!url.empty() && breakdown::isTrustedPictureUrl(url, breakdown::socialEndpoint())) {
        auto loader = std::make_shared<platform::controls::ImageLoader>();
        loader->setSize(BreakDownChallengeItem::USER_IMG_SQUARE_DIMS,
                        BreakDownChallengeItem::USER_IMG_SQUARE_DIMS);
        loader->setSource(breakdown::withQuery(url, PICTURE_QUERY));
        return loader;
    }
    return breakdown::makeImage(screen ? screen->assetsManager.get() : nullptr, "ui.theme",
                                "icons/fb/nobody");
}

void BreakDownChallengeSubview::setLeaderBoard() {
    const auto screen = mainView.lock();
    if (!screen || filled_ || !screen->panel || !leaderBoardData.is_object()) return;
    filled_ = true;
    auto& panel = *screen->panel;
    const auto* assets = screen->assetsManager.get();
    const double width = screen->MAIN_PANEL_WIDTH;

    // The golden bar under the headers.
    const double barWidth = width * BAR_SHARE;
    const double barTop = screen->headerHeight() / 2 + 12;
    double barHeight = 60;
    if (auto bar = breakdown::makeImage(assets, ATLAS, "Panels/barra_dorada_inf")) {
        barHeight = bar->height();
        bar->setWidth(barWidth);
        bar->setPosition(width / 2 - barWidth / 2, barTop);
        bar->setName("golden_bar");
        panel.addChild(bar);
    }

    outcome_ =
        breakdown::settleChallenge(leaderBoardData, screen->scenePoints, screen->translated("waitingPlayer"));
    screen->pointsData["challengeData"] = leaderBoardData;

    // The score board on the bar, between "Player 1" and "Player 2".
    const double mid = barTop + barHeight / 2;
    double counterHeight = barHeight;
    if (auto counter =
            breakdown::makeScale3(assets, ATLAS, "Controls/sc3_boton_contador_inf", 12, 7, COUNTER_WIDTH)) {
        counterHeight = std::min(counter->height(), barHeight + 10);
        counter->setHeight(counterHeight);
        counter->setPosition(width / 2 - COUNTER_WIDTH / 2, mid - counterHeight / 2);
        panel.addChild(counter);
    }
    auto board = breakdown::makeLabel("params-medium-white", outcome_.board);
    board->setName("score_board");
    panel.addChild(board);
    board->setPosition(width / 2 - breakdown::labelWidth(*board) / 2,
                       mid - breakdown::labelHeight(*board) / 2);
    const double away = barWidth / 10;
    for (int player = 1; player <= 2; ++player) {
        const auto text = "Player " + std::to_string(player);
        auto shadow = breakdown::makeLabel("params-medium-white", text);
        auto label = breakdown::makeLabel("params-medium-brown", text);
        panel.addChild(shadow);
        panel.addChild(label);
        const double w = breakdown::labelWidth(*label), h = breakdown::labelHeight(*label);
        const double x =
            player == 1 ? width / 2 - COUNTER_WIDTH / 2 - away - w : width / 2 + COUNTER_WIDTH / 2 + away;
        label->setPosition(x, mid - h / 2);
        shadow->setPosition(x + 1, mid - h / 2 + 1);
        shadow->setAlpha(0.5);
    }

    // The laurels on the bar's ends, a little above it.
    for (const auto& [region, x] : {std::pair{"icons/laurel_izq", width / 2 - barWidth / 2},
                                    std::pair{"icons/laurel_der", width / 2 + barWidth / 2}}) {
        if (auto laurel = breakdown::makeImage(assets, ATLAS, region)) {
            laurel->setPosition(x - laurel->width() / 2, mid - laurel->height() / 2 - 8);
            panel.addChild(laurel);
        }
    }

    // The two players' cards under the headers.
    const auto texture = assets ? assets->getTextureFromAtlas(ATLAS, "Panels/sc3_challenge_panel") : nullptr;
    const double cardTop = barTop + barHeight + 14;
    const auto place = [&](const std::shared_ptr<platform::display::Sprite>& header, const char* key,
                           const std::string& status) {
        const auto at =
            header ? panel.globalToLocal(header->localToGlobal({0, 0})) : platform::display::Point{0, 0};
        auto card = std::make_shared<BreakDownChallengeItem>(at.x, cardTop, texture, screen->headerWidth(),
                                                             screen->assetsManager);
        const auto& player = leaderBoardData[key];
        card->user = pictureOf(player);
        card->userName = breakdown::textOf(player, "name");
        card->userPoints = breakdown::textOf(player, "points");
        card->userStatus = status;
        panel.addChild(card);
        card->updateView();
        return card;
    };
    card1_ = place(screen->leftHeader, "player1", outcome_.status1);
    card2_ = place(screen->rightHeader, "player2", outcome_.status2);

    const std::weak_ptr<BreakDownChallengeSubview> self =
        std::static_pointer_cast<BreakDownChallengeSubview>(shared_from_this());
    screen->setLeaveHandler([self] {
        if (const auto decorator = self.lock()) decorator->leave();
    });
}

void BreakDownChallengeSubview::leave() {
    const auto screen = mainView.lock();
    if (!screen) return; // held here: leaving may release the whole play
    if (screen->shareChecked()) {
        GameplayEvent share(GameplayEvent::SHARE_CHALLENGE_SCENE_ENDED, true,
                            platform::Object{{"scene", breakdown::textOf(screen->pointsData, "level")},
                                             {"chapter", breakdown::textOf(screen->pointsData, "chapter")},
                                             {"opponent", outcome_.opponent},
                                             {"points", outcome_.points},
                                             {"challengeResult", outcome_.shareResult}});
        screen->dispatchEvent(share);
    }
    if (auto* view = screen->mainView) {
        GameplayEvent leaveEvent(GameplayEvent::GO_TO_MAP);
        view->dispatchEvent(leaveEvent);
    }
}

void BreakDownChallengeSubview::dispose() {
    mainView.reset();
    card1_.reset();
    card2_.reset();
    BreakDownDecorator::dispose();
}

} // namespace game::core::modules::gameplay
