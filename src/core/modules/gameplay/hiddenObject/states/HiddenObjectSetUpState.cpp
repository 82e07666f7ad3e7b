/*
 * Prepares a level for play: it fills the model with items, special objects and targets, renders
 * the scene and then starts either the ordinary play or a tutorial. init sets the number of
 * objects to find and the labels before the base set-up runs, because setupModel draws its targets
 * from those numbers. specialObjects and randomObjects hold places in the model's objects list, so
 * that list has to be complete first and keep its order afterwards. The translated names arrive
 * later through a loader callback, and until then the labels are empty.
 */
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectSetUpState.h"

#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial1State.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial2State.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial3State.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/sound/Sound.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "hiddenObject";
constexpr char FALLBACK_LOCALE[] = "en_EN";

HiddenObjectController& hoController(GameplayController& c) {
    return static_cast<HiddenObjectController&>(c);
}

// The engine is seeded once and then shared by later calls, so successive draws continue one
// sequence. The result is in [0, 1).
double uniformFraction() {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

// An item without a difficulty, or with one of 0 or less, is open to everyone. Otherwise the stars
// must be at least as high: difficulty 3 is closed at 2 stars and open at 3.
bool reachedBy(const content::LevelItem& item, double stars) {
    return !item.difficulty || *item.difficulty <= 0 || *item.difficulty <= stars;
}

} // namespace

// Both the target choice and the set-up render use this value, so the targets match the star count
// the scene is given. Without the game state service it is 0, which leaves only items open to
// everyone. The model must exist.
double HiddenObjectSetUpState::levelStars() const {
    const auto& m = *myController->model;
    if (m.isChallenge) return MAX_LEVEL_STARS;
    const auto gameState = myController->getServiceAs<services::GameState>("gameState");
    return gameState ? gameState->getLevelStars(m.chapter + "_" + m.level) : 0;
}

void HiddenObjectSetUpState::init() {
    auto* m = hoController(*myController).hoModel();
    if (!m) return;
    const auto gameState = myController->getServiceAs<services::GameState>("gameState");
    const double score = m->isChallenge ? MAX_LEVEL_SCORE
                         : gameState    ? gameState->getLevelScore(m->chapter + "_" + m->level)
                                        : 0;
    // A score that is not finite is taken as 0, so the lookup of the difficulty entry gets a
    // usable number.
    m->calculateObjectsToFind(std::isfinite(score) ? score : 0);
    m->setNumLabels(hoController(*myController).NUM_LABELS);
    SetUpState::init();
}

void HiddenObjectSetUpState::setupModel(
    const std::shared_ptr<const platform::movie::MovieClass>& levelClass) {
    // The base goes first. If the model, the view or its assets manager is missing, the method
    // stops after it and leaves objects and targets as they were.
    SetUpState::setupModel(levelClass);
    auto& c = hoController(*myController);
    auto* m = c.hoModel();
    if (!m || !c.view || !c.view->assetsManager) return;
    const std::string ns = c.view->getAssetsNamespace();
    const auto list = c.view->assetsManager->getResourceAs<platform::Object>(ns + ".json.gameObjects");
    auto items =
        list ? content::readLevelItems(*list)
             : platform::movie::Result<std::vector<content::LevelItem>>::failure("no items list under " + ns);
    // A missing or unreadable list is logged and treated as empty. The set-up still runs through,
    // ending with no targets and an object count of at most 0.
    if (!items) {
        platform::host::log::error(TAG, "the level has no items to find: " + items.error());
        items = std::vector<content::LevelItem>{};
    }
    // Special objects and targets refer to items by place in this vector. It is therefore rebuilt
    // before them, and inserting, removing or sorting afterwards would make them point at the
    // wrong items.
    m->objects.clear();
    for (auto& item : *items)
        m->objects.push_back({std::move(item), false, {}, {}, true});
    // This has to come before the targets are chosen, since chooseTargets skips items by their
    // findable flag.
    markUnfindable(*m, c.view->assetsManager->getAtlas(ns + ".atlas.gameObjects"),
                   c.view->assetsManager->getBitmap(ns + ".bitmap.gameObjects"));

    m->specialObjects.clear();
    // A challenge leaves the map empty, so finds there set no justFound flag and bring no
    // collectable rewards.
    if (!m->isChallenge) {
        const auto gameState = c.getServiceAs<services::GameState>("gameState");
        for (std::size_t i = 0; i < m->objects.size(); ++i) {
            const auto& item = m->objects[i].item;
            if (item.type != HiddenObjectModel::SPECIAL && item.type != HiddenObjectModel::SPECIAL_ONE_TIME)
                continue;
            const std::string id = m->specialObjectId(item.name);
            // The entry holds the item's place, whether it was found in an earlier play, and
            // whether it was found in this one, which starts as false. If two items share an id,
            // the later one replaces the earlier.
            m->specialObjects[id] = {i, gameState && gameState->isSpecialObjectFound(id), false};
        }
    }

    m->randomObjects.clear();
    // Only tutorial 1 uses the fixed items; tutorials 2 and 3 get drawn targets like any other
    // level.
    if (c.tutorialMode && c.tutorialNumber == 1) {
        m->randomObjects = generateTutorialObjectsVector(*m, TUTORIAL_TARGETS);
        // A tutorial scene without its "tutorial" items would leave nothing to find.
        if (m->randomObjects.empty())
            platform::host::log::warn(TAG, "the tutorial level has no tutorial items; its targets are drawn");
    }
    if (m->randomObjects.empty())
        m->randomObjects =
            chooseTargets(*m, m->objectsDifficulty, m->getNumObjectsToFind(), levelStars(), uniformFraction);
    // Completion needs as many finds as the count asks for, so it must not exceed the targets that
    // exist. If 12 are asked for and 9 were chosen, the count drops to 9; a longer list leaves it
    // unchanged.
    if (int(m->randomObjects.size()) < m->getNumObjectsToFind()) {
        platform::host::log::info(TAG, "the scene has " + std::to_string(m->randomObjects.size()) +
                                           " targets of the " + std::to_string(m->getNumObjectsToFind()) +
                                           " its difficulty asks for; the level asks for those");
        m->setNumObjectsToFind(int(m->randomObjects.size()));
    }
    // The label count goes through its setter again because the number of objects to find may just
    // have been lowered.
    m->setNumLabels(m->getNumLabels());
    requestTranslation();
}

void HiddenObjectSetUpState::markUnfindable(HiddenObjectModel& model,
                                            const std::shared_ptr<platform::display::TextureAtlas>& atlas,
                                            const std::shared_ptr<platform::host::Bitmap>& mask) {
    // Without the atlas or the mask nothing can be checked, and every item keeps the findable flag
    // set when it was loaded.
    if (!atlas || !mask) return;
    for (auto& o : model.objects) {
        // Only items drawn from the objects atlas have a region to test, and untouchable ones are
        // never targets in any case.
        if (!o.item.usesObjectsAtlas() || o.item.type == content::LevelItemType::NOTOUCH) continue;
        const auto entry = atlas->getEntry(o.item.name);
        bool inside = false;
        // The scan stops at the first pixel inside the mask, so a full pass happens only for items
        // without a hit area. An item with no atlas entry is never scanned and is marked as not
        // findable too.
        if (entry)
            for (int y = 0; y < int(entry->region.height) && !inside; ++y)
                for (int x = 0; x < int(entry->region.width) && !inside; ++x)
                    inside = content::isInsideObject(*mask, int(entry->region.x), int(entry->region.y), x, y);
        if (inside) continue;
        o.findable = false;
        platform::host::log::warn(TAG, "the item " + o.item.name +
                                           " has no hit area in the level's mask; it is never a target");
    }
}

std::vector<std::size_t> HiddenObjectSetUpState::generateTutorialObjectsVector(const HiddenObjectModel& model,
                                                                               std::size_t numObjects) {
    std::vector<std::size_t> out;
    // A scene with fewer tutorial items than asked for gives a shorter list, possibly an empty
    // one.
    for (std::size_t i = 0; i < model.objects.size() && out.size() < numObjects; ++i)
        if (model.objects[i].item.type == content::LevelItemType::TUTORIAL) out.push_back(i);
    return out;
}

std::vector<std::size_t> HiddenObjectSetUpState::chooseTargets(const HiddenObjectModel& model,
                                                               std::array<int, 5> counts, int toFind,
                                                               double stars,
                                                               const std::function<double()>& random) {
    std::vector<std::size_t> chosen;
    const auto& objects = model.objects;
    if (!model.isChallenge)
        for (const auto& [id, special] : model.specialObjects) {
            if (special.index >= objects.size()) continue;
            const auto& item = objects[special.index].item;
            if (item.type == HiddenObjectModel::SPECIAL_ONE_TIME && !special.used && reachedBy(item, stars) &&
                objects[special.index].findable)
                chosen.push_back(special.index);
        }
    // An item whose id is not registered counts as used, so it is never drawn.
    const auto isUsedSpecial = [&model](const content::LevelItem& item) {
        const auto found = model.specialObjects.find(model.specialObjectId(item.name));
        return found == model.specialObjects.end() || found->second.used;
    };
    // With no objects, size() - 1 below would wrap round to a huge index, so the draw must not
    // start.
    if (objects.empty() || !random) return chosen;
    while (int(chosen.size()) < toFind) {
        bool took = false;
        for (int draw = 0; draw < DRAWS_PER_TARGET && !took; ++draw) {
            // Scales the fraction to a place in the list: with 40 objects, 0.5 gives 20 and 0.999
            // gives 39. The limits keep a negative value at 0 and a full 1.0 at 39 instead of 40.
            const auto at =
                std::min(objects.size() - 1, std::size_t(std::max(0.0, random()) * double(objects.size())));
            const auto& item = objects[at].item;
            // There are 5 classes, so a difficulty of 7 is counted in class 4 and a negative one
            // in class 0. The star test still uses the item's own difficulty, not the class.
            const int d = std::clamp(item.difficulty.value_or(0), 0, int(counts.size()) - 1);
            if (item.type == content::LevelItemType::ANIMATION ||
                item.type == content::LevelItemType::NOTOUCH || item.type == HiddenObjectModel::SPECIAL ||
                counts[std::size_t(d)] <= 0 || std::find(chosen.begin(), chosen.end(), at) != chosen.end() ||
                !reachedBy(item, stars) || !objects[at].findable)
                continue;
            // A one-time special is ruled out in a challenge, and elsewhere when it was found in
            // an earlier play.
            if (item.type == HiddenObjectModel::SPECIAL_ONE_TIME &&
                (model.isChallenge || isUsedSpecial(item)))
                continue;
            chosen.push_back(at);
            // counts was passed by value, so using up a class here leaves the model's own
            // difficulty numbers untouched.
            --counts[std::size_t(d)];
            took = true;
        }
        // When the classes or the suitable items run out, no draw succeeds and the loop would
        // never end. The shorter list is returned and setupModel lowers the count to match.
        if (!took) break;
    }
    return chosen;
}

bool HiddenObjectSetUpState::applyTranslation(HiddenObjectModel& model, const platform::Object& document,
                                              const std::string& locale) {
    if (!document.is_object()) return false;
    // A locale entry that is present but not an object is treated like a missing one and leads to
    // the fallback.
    const char* use =
        document.contains(locale) && document[locale].is_object() ? locale.c_str() : FALLBACK_LOCALE;
    if (!document.contains(use) || !document[use].is_object()) return false;
    const auto& texts = document[use];
    const auto textOf = [&texts](const std::string& key) {
        return texts.contains(key) && texts[key].is_string() ? texts[key].get<std::string>() : std::string();
    };
    for (auto& o : model.objects) {
        // A key without text clears the label, and the play then shows the item's own name.
        // Messages are looked up by the item's message key, not by its name.
        o.label = textOf(o.item.name);
        if (!o.item.message.empty()) o.messageTranslated = textOf(o.item.message);
    }
    return true;
}

void HiddenObjectSetUpState::requestTranslation() const {
    auto& c = hoController(*myController);
    const auto loader = c.getServiceAs<services::LoaderManager>("loader");
    auto* m = c.hoModel();
    if (!loader || !m) return;
    // The load can finish after the controller has gone. The callback holds only a weak reference,
    // so it neither keeps the controller alive nor uses a dead one.
    const std::weak_ptr<GameplayController> weak =
        std::dynamic_pointer_cast<GameplayController>(c.weak_from_this().lock());
    const std::string url = "../" + content::LevelMovie::itemsTranslationPath(m->chapter, m->level);
    loader->load(services::LoaderManager::TEXT_BINARY_RESOURCE, url,
                 [weak, url](const services::LoaderResult& result, const std::any&) {
                     const auto controller = std::dynamic_pointer_cast<HiddenObjectController>(weak.lock());
                     auto* model = controller ? controller->hoModel() : nullptr;
                     // On a failed load the labels stay empty, as setupModel left them, and the
                     // level remains playable with item names.
                     if (!model || !result) return;
                     const auto& text = result.text();
                     // Text that nests too deeply is not parsed and becomes a null value. The last
                     // argument makes the parser return a discarded value instead of throwing, and
                     // applyTranslation refuses both since neither is an object.
                     const auto document = platform::jsonNestsDeeperThan(text)
                                               ? platform::Object()
                                               : platform::Object::parse(text, nullptr, false);
                     const auto localization =
                         controller->getServiceAs<services::LocalizationService>("localization");
                     // The locale is stored before the translation is applied, so the playing
                     // render receives it even when the document carries no names.
                     model->locale = localization ? localization->getLocale() : FALLBACK_LOCALE;
                     if (!applyTranslation(*model, document, model->locale)) {
                         platform::host::log::warn(TAG, "the items translation carries no names: " + url);
                         return;
                     }
                     std::map<std::string, std::string> names;
                     // Only targets with a translated label are passed on, keyed by item name; the
                     // others keep what the view already shows.
                     for (const auto at : model->randomObjects)
                         if (at < model->objects.size() && !model->objects[at].label.empty())
                             names[model->objects[at].item.name] = model->objects[at].label;
                     if (auto* view = controller->hoView()) view->setObjectLabelsLocaleText(names);
                 });
}

void HiddenObjectSetUpState::updateView() {
    auto& c = hoController(*myController);
    auto* m = c.hoModel();
    if (!m || !c.view) return;
    const auto sound = c.getServiceAs<services::Sound>("sound");
    const auto display = c.getServiceAs<services::Display>("display");
    const auto gameState = c.getServiceAs<services::GameState>("gameState");
    const double duration = gameState ? gameState->getTimeAttackDuration() : NAN;
    platform::Object specials = platform::Object::object();
    for (const auto& [id, special] : m->specialObjects)
        specials[id] = {
            {"used", special.used},
            {"type", special.index < m->objects.size() ? m->objects[special.index].item.type : ""}};
    // The view gets the item list as loaded, not the model's objects, so the findable marks do not
    // reach the scene. Without a list it gets an empty array.
    const auto list = c.view->assetsManager ? c.view->assetsManager->getResourceAs<platform::Object>(
                                                  c.view->getAssetsNamespace() + ".json.gameObjects")
                                            : nullptr;
    RenderData setUp;
    setUp.data = {
        {"chapter", m->chapter},
        {"level", m->level},
        {"state", StateTypes::SETUP},
        {"objects", list ? *list : platform::Object::array()},
        {"soundMuted", sound && sound->isMute()},
        {"timeAttackMode", m->isTimeAttackMode()},
        {"timeAttackDuration", std::isfinite(duration) ? platform::Object(duration) : platform::Object()},
        {"actualStars", levelStars()},
        {"alreadyFullScreen", display && display->isSetFullScreen()},
        {"isChallenge", m->isChallenge},
        {"specialObjects", specials},
    };
    setUp.boosterViews = generateBoosterViewArray();
    c.view->renderView(setUp);
}

void HiddenObjectSetUpState::startPlaying() {
    const auto& c = *myController;
    // A tutorial number outside 1 to 3 is ignored here and leads to the ordinary play, as does a
    // controller that is not in tutorial mode.
    if (c.tutorialMode && c.tutorialNumber >= 1 && c.tutorialNumber <= 3) {
        startTutorial(c.tutorialNumber);
        return;
    }
    PlayingState::begin<HiddenObjectPlayingState>(*myController);
}

void HiddenObjectSetUpState::startTutorial(int number) {
    switch (number) {
    case 1:
        PlayingState::begin<HiddenObjectTutorial1State>(*myController);
        return;
    case 2:
        PlayingState::begin<HiddenObjectTutorial2State>(*myController);
        return;
    case 3:
        PlayingState::begin<HiddenObjectTutorial3State>(*myController);
        return;
    // startPlaying passes only 1 to 3, so this covers other callers; the level is still played
    // rather than left in set-up.
    default:
        platform::host::log::warn(TAG, "no tutorial " + std::to_string(number) + ": an ordinary play");
        PlayingState::begin<HiddenObjectPlayingState>(*myController);
    }
}

} // namespace game::core::modules::gameplay
