// Documents: the configuration, the translations (es_ES and en_EN, always the same keys), the
// minimum-version document and the development settings.
#include "tools/contentgen/Documents.h"
#include "tools/contentgen/Generator.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>

namespace contentgen {

namespace {

// Builds the JSON documents that go with the generated scenes: configuration, interface texts,
// share texts, item labels, cinematic lines and the minimum version. Fixed tables and the plans
// from chapterPlans() and boosterCodes() are the input; small helpers turn them into rows of key,
// English and Spanish, and bilingual() splits the rows into one object per locale. Each public
// builder returns a value and touches no file. writeDocuments() calls the builders and hands the
// dumped text to Output; it also updates the settings file. The loading texts are built here too,
// but are packed by writeEmbedded().
struct Text {
    const char* key;
    const char* en;
    const char* es;
};

// Interface texts read by key. Later code adds its keys here (and to required-content.txt).
const Text UI_TEXTS[] = {
    {"PreMenu_playButton", "Play", "Jugar"},
    {"PreMenu_loginButton", "Log in", "Conectar"},
    {"chapter00", "First Clues", "Primeras pistas"},
    {"chapter01", "Town Secrets", "Secretos del pueblo"},
    {"SELECT_CHAPTER", "Select a chapter", "Elige un capítulo"},
    {"Loading", "Loading", "Cargando"},
    {"SORRY", "Sorry!", "¡Lo sentimos!"},
    {"LEVEL_NOT_AVAILABLE", "This level cannot be played right now. Please try again later.",
     "Este nivel no se puede jugar ahora. Inténtalo de nuevo más tarde."},
    {"BUY_BURGER", "You don't have enough energy. You should get a hamburger!",
     "No tienes energía suficiente. ¡Deberías comerte una hamburguesa!"},
    {"START_PLAYING", "Start playing", "Empezar a jugar"},
    {"PLAY", "Play!", "¡Jugar!"},
    {"END_GAME", "Finish", "Terminar"},
    {"CLOSE_GAME", "Are you sure you want to quit?", "¿Seguro que quieres salir?"},
    {"CLOSE", "Quit", "Salir"},
    {"Penalty_message", "Careful! Wrong clicks cost you time.",
     "¡Cuidado! Los clics fallidos te cuestan tiempo."},
    {"SCORE", "Score", "Puntos"},
    {"TIME", "Time", "Tiempo"},
    {"HINT", "Hint", "Pista"},
    {"ITEMS", "Items", "Objetos"},
    {"REWARDS", "Rewards", "Premios"},
    {"SCENE_POINTS", "Scene points", "Puntos de escena"},
    {"STARS", "Stars", "Estrellas"},
    {"YOU_FOUND", "You found", "Has encontrado"},
    {"BACK", "Continue", "Continuar"},
    {"AGAIN", "Repeat", "Repetir"},
    {"ASK", "Ask", "Pedir"},
    {"TIME_LEFT", "Time left", "Tiempo restante"},
    {"INVITE_FRIEND", "Invite a friend", "Invita a un amigo"},
    {"GETPROMO", "Get it!", "¡Lo quiero!"},
    {"FBMobileLogin_pannelTitle", "Play with your friends", "Juega con tus amigos"},
    {"FBMobileLogin_pannelDescription", "Log in to invite them and ask for energy",
     "Conéctate para invitarles y pedir energía"},
    {"FBMobileLogin_loginButton", "Log in", "Conectar"},
    {"FBMobileLogin_backButton", "Back", "Volver"},
    {"SocialDialog_inviteTitle", "Invite friends", "Invitar amigos"},
    {"SocialDialog_energyTitle", "Ask for energy", "Pedir energía"},
    {"SocialDialog_friends", "Friends:", "Amigos:"},
    {"SocialDialog_cancel", "Cancel", "Cancelar"},
    {"SocialDialog_send", "Send", "Enviar"},
    {"inviteFriends", "Invite friends", "Invita a tus amigos"},
    {"waitingPlayer", "Waiting for the other player...", "Esperando al otro jugador..."},
    {"FBAskEnergyMessage", "I need energy to keep investigating. Can you help me?",
     "Necesito energía para seguir investigando. ¿Me ayudas?"},
    {"BOOSTER_STOP_TIME_MESSAGE", "Time stopped!", "¡Tiempo detenido!"},
    {"BOOSTER_ZERO_TIME_MESSAGE", "The clock is back to zero!", "¡El reloj vuelve a cero!"},
    {"BOOSTER_HINT_TIME_MESSAGE", "Hints recharge faster!", "¡Las pistas se recargan antes!"},
    {"BOOSTER_SLOW_COMBO_MESSAGE", "Combos last longer!", "¡Los combos duran más!"},
    {"BOOSTER_MAX_COMBO_MESSAGE", "Maximum combo!", "¡Combo máximo!"},
    {"BOOSTER_MIN_COMBO_MESSAGE", "Combos start higher!", "¡Los combos empiezan más altos!"},
    {"BOOSTER_FREEZE_COMBO_MESSAGE", "Combo frozen!", "¡Combo congelado!"},
    {"BOOSTER_ANTIPENALTY_MESSAGE", "Mistakes are free for a while!",
     "¡Los fallos no cuentan durante un rato!"},
    {"BOOSTER_SILHOUETTE_MESSAGE", "Hold a name to see its object at once!",
     "¡Mantén pulsado un nombre y verás su objeto al momento!"},
    {"BOOSTER_HOVERGLOW_MESSAGE", "Objects on the list glow under the pointer!",
     "¡Los objetos de la lista brillan bajo el puntero!"},
    {"BOOSTER_ANTIPENALTY_PUZZLE_MESSAGE", "Wrong moves are free for a while!",
     "¡Los movimientos fallidos no cuentan durante un rato!"},
    {"HO_TUTORIAL_1_STEP_1",
     "Find the objects listed at the bottom of the screen. Tap the one the arrow points at.",
     "Encuentra los objetos de la lista de abajo. Toca el que señala la flecha."},
    {"HO_TUTORIAL_1_STEP_2", "Well done! Now tap the next object the arrow points at.",
     "¡Muy bien! Ahora toca el siguiente objeto que señala la flecha."},
    {"HO_TUTORIAL_1_STEP_3",
     "Touch a name in the list to see the shape of its object, then find it in the scene.",
     "Toca un nombre de la lista para ver la silueta de su objeto y búscalo en la escena."},
    {"HO_TUTORIAL_1_STEP_4", "Stuck? Tap the magnifier for a hint: it shows you where the object is.",
     "¿Atascado? Toca la lupa para una pista: te muestra dónde está el objeto."},
    {"HO_TUTORIAL_1_STEP_5", "Level complete! Tap the back button to go to the map and play the next level.",
     "¡Nivel completado! Toca el botón de volver para ir al mapa y jugar el siguiente nivel."},
    {"HO_TUTORIAL_2_STEP_1",
     "Find all the objects as fast as you can: the quicker you are, the more points and stars you earn!",
     "Encuentra todos los objetos lo más rápido que puedas: ¡cuanto antes, más puntos y estrellas ganas!"},
    {"HO_TUTORIAL_3_STEP_1", "You brought boosters! Tap a booster to use it and score more.",
     "¡Has traído potenciadores! Toca uno para usarlo y puntuar más."},
    {"de", "of", "de"},
    {"pieces", "pieces", "piezas"},
    {"DIFFOUND", "Differences found", "Diferencias encontradas"},
    {"newcards_loading", "Getting cards from system! Please wait!",
     "¡Obteniendo cartas del sistema! ¡Espera, por favor!"},
    {"newcards", "You have 5 new cards! Click on them to reveal them.",
     "¡Tienes 5 cartas nuevas! Pulsa sobre ellas para descubrirlas."},
    {"newcardsText", "OK", "OK"},
    // Challenge rows, friend tiles and the inbox.
    {"statistics", "Statistics", "Estadísticas"},
    {"expiresin", "Expires in", "Caduca en"},
    {"win", "Won", "Ganados"},
    {"lost", "Lost", "Perdidos"},
    {"score", "Score", "Puntos"},
    {"reward", "Reward", "Premio"},
    {"decline", "Decline", "Rechazar"},
    {"playGame", "Play", "Jugar"},
    {"viewresults", "Results", "Resultados"},
    {"lostScore", "Lost by", "Perdido por"},
    {"minutes", "minutes", "minutos"},
    {"minute", "minute", "minuto"},
    {"hours", "hours", "horas"},
    {"hour", "hour", "hora"},
    {"days", "days", "días"},
    {"day", "day", "día"},
    {"challenged", "Challenged", "Desafiado"},
    {"timeLeft", "Ask again in", "Pide otra vez en"},
    {"MessagesDiscardButton", "Discard", "Descartar"},
    {"challengedMessage", "has challenged you!", "¡te ha desafiado!"},
    {"challengeWonMessage", "You won the challenge!", "¡Has ganado el desafío!"},
    {"challengeLostMessage", "You lost the challenge", "Has perdido el desafío"},
    // The map, its chapter popup, the pre-play popup and its alerts.
    {"WATHC_VIDEO", "You don't have enough energy. You can either get a hamburger or watch this video",
     "No tienes energía suficiente. Puedes comerte una hamburguesa o ver este vídeo"},
    {"shopBuy", "Buy it", "Comprar"},
    {"Accept", "OK", "Aceptar"},
    {"levelupHeader", "Level up!", "¡Subes de nivel!"},
    {"levelup", "You reached a new level", "Has alcanzado un nuevo nivel"},
    {"LEVEL_LOCKED", "This level is still locked. Finish the levels before it first.",
     "Este nivel sigue bloqueado. Termina antes los niveles anteriores."},
    {"chapter_no_levels", "This chapter has no levels yet.", "Este capítulo aún no tiene niveles."},
    {"chapter_levels_unavailable", "The levels of this chapter could not be loaded. Try again later.",
     "No se han podido cargar los niveles de este capítulo. Inténtalo más tarde."},
    {"preplay_header", "Ready?", "¿Preparado?"},
    {"preplay_message", "Take boosters along!", "¡Llévate potenciadores!"},
    {"preplay_play_button", "Play", "Jugar"},
    {"preplay_booster_button", "Boosters", "Potenciadores"},
    {"BoostersLibraryLabel", "Select Boosters from your library", "Elige potenciadores de tu colección"},
    {"BoostersSelectionLabel", "Your Boosters Selection", "Tu selección de potenciadores"},
    {"BoostersSelectionInfo", "You have #gap_1# boosters selected", "Tienes #gap_1# potenciadores elegidos"},
};

// Picks the English and Spanish description of a booster by looking for known words inside its
// code. The tests run from top to bottom and the first hit wins, so a word that contains another
// one must be tested before it. A new booster family needs its test placed with that in mind.
std::pair<std::string, std::string> boosterDescription(const std::string& code) {
    // Matches the word anywhere in the code, so prefixes, suffixes and level numbers around it
    // make no difference. The match is case-sensitive.
    auto has = [&](const char* k) { return code.find(k) != std::string::npos; };
    // Must stay above the HINT test: a code with HINT_TIME also contains HINT, and would otherwise
    // be described as giving extra hints instead of a faster recharge.
    if (has("HINT_TIME"))
        return {"Your hints recharge **faster**.", "Tus pistas se recargan **más rápido**."};
    if (has("HINT"))
        return {"Get **extra hints** for the next scene.",
                "Consigue **pistas extra** para la siguiente escena."};
    if (has("STOP_TIME"))
        return {"**Stops the clock** for a few seconds.", "**Detiene el reloj** unos segundos."};
    if (has("ZERO_TIME"))
        return {"Wrong taps cost **no time**.", "Los toques fallidos **no restan tiempo**."};
    if (has("SLOW_COMBO")) return {"Your combos last **longer**.", "Tus combos duran **más**."};
    if (has("MAX_COMBO")) return {"Start with the **maximum combo**.", "Empieza con el **combo máximo**."};
    if (has("MIN_COMBO")) return {"Combos start **higher**.", "Los combos empiezan **más altos**."};
    if (has("COMBO_FIXED")) return {"Your combo **never drops**.", "Tu combo **nunca baja**."};
    // A code with FREEZE_COMBO gets this far because the combo tests above each ask for a
    // particular word before or after COMBO, never for COMBO alone.
    if (has("FREEZE"))
        return {"**Freezes** your combo for a while.", "**Congela** tu combo durante un rato."};
    // Must stay above the GLOW test, since HOVERGLOW ends in GLOW and would be caught by it.
    if (has("HOVERGLOW"))
        return {"Objects **glow** under the mouse pointer.", "Los objetos **brillan** bajo el puntero."};
    if (has("GLOW")) return {"The objects you look for **glow**.", "Los objetos que buscas **brillan**."};
    if (has("ANTIPENALTY"))
        return {"Mistakes are **free** for a while.", "Los fallos son **gratis** durante un rato."};
    if (has("SILHOUETTE"))
        return {"See the **silhouettes** of the objects.", "Mira las **siluetas** de los objetos."};
    // An unknown code still gets a text, so uiTranslations() writes a description for each booster
    // code. The price is that a forgotten family shows up as this general sentence and not as an
    // error.
    return {"A **booster** for your next scene.", "Un **potenciador** para tu próxima escena."};
}

// Columns are level id, English name, Spanish name; levelName() reads them by position. Ids have
// the form chapter_level with two digits each, the same form shareTexts() prints when it looks
// names up here.
const char* LEVEL_NAMES[][3] = {
    {"00_01", "The Kitchen Table", "La mesa de la cocina"},
    {"00_02", "Town Hall", "El ayuntamiento"},
    {"00_03", "Main Street", "La calle mayor"},
    {"00_04", "Spot the Difference", "Busca las diferencias"},
    {"01_01", "The Garden Puzzle", "El puzle del jardín"},
    {"01_02", "The Hidden Star", "La estrella escondida"},
    {"01_03", "The Old Square", "La plaza vieja"},
    {"01_04", "Two Streets", "Dos calles"},
};

// Searches the table from the start and returns the id itself when there is no row. Callers rely
// on that: shareTexts() compares the result with the id to find out that a level has no name.
// Returning an empty string or throwing instead would break its "Scene 02_01" titles.
std::string levelName(const std::string& id, bool spanish) {
    for (const auto& row : LEVEL_NAMES)
        if (id == row[0]) return spanish ? row[2] : row[1];
    return id;
}

// Turns rows of key, English, Spanish into {"en_EN": {...}, "es_ES": {...}}. Both objects are
// filled from the same row, which is what keeps the key sets of the two locales equal. No rows
// give two empty objects, not null.
Json bilingual(const std::vector<std::tuple<std::string, std::string, std::string>>& rows) {
    Json en = Json::object(), es = Json::object();
    for (const auto& [key, e, s] : rows) {
        // Assignment, not insertion: when a key comes twice, the later row replaces the earlier
        // one in both languages, without any error.
        en[key] = e;
        es[key] = s;
    }
    // Each inner pair starts with a string, so the JSON library reads the braces as an object with
    // two members and not as an array of arrays.
    return Json{{"en_EN", en}, {"es_ES", es}};
}

} // namespace

// Joins three sources into one document: the fixed table, a name for each planned level and a
// description for each booster code. A level or booster added to the plans therefore gets its keys
// here without a new table row, though with fallback text until LEVEL_NAMES or
// boosterDescription() knows it.
Json uiTranslations() {
    std::vector<std::tuple<std::string, std::string, std::string>> rows;
    for (const auto& t : UI_TEXTS)
        rows.emplace_back(t.key, t.en, t.es);
    // The key is "levelName" directly followed by the id, so level 00_01 gives "levelName00_01"
    // with "The Kitchen Table" and "La mesa de la cocina". A level without a row in LEVEL_NAMES
    // shows its bare id in both languages.
    for (const auto& chapter : chapterPlans())
        for (const auto& level : chapter.levels)
            rows.emplace_back("levelName" + level.id, levelName(level.id, false), levelName(level.id, true));
    // The key is the full booster code plus "_description", although the text depends only on the
    // word found inside the code. Several codes of one family thus have separate keys with equal
    // text.
    for (const auto& code : boosterCodes()) {
        const auto [en, es] = boosterDescription(code);
        rows.emplace_back(code + "_description", en, es);
    }
    return bilingual(rows);
}

// Unlike the documents made by bilingual(), this one holds a single language, and writeDocuments()
// writes one file per locale. The keys do not depend on the flag, so both files have the same set;
// a key added inside a language condition would break that.
Json shareTexts(bool spanish) {
    Json doc = Json::object();
    doc["startScene"] = spanish ? "Empieza la investigación " : "Start the investigation ";
    doc["finishScene"] = spanish ? "Termina la investigación " : "Finish the investigation ";
    // The words between # signs are placeholders that stay in the text as they are; nothing here
    // fills them in. Both languages must spell them the same way.
    doc["finishChallengeWin"] =
        spanish ? "¡Ha ganado el desafío contra #opponent# con #points# puntos! ¡Enhorabuena!"
                : "Won the challenge against #opponent# with #points# points!!. Congratulations!";
    doc["finishChallengeLose"] = spanish
                                     ? "No ha ganado el desafío contra #opponent#. ¡Suerte la próxima vez!"
                                     : "Didn't win the challenge against #opponent#. Good luck next time!";
    doc["finishChallengeUndo"] =
        spanish ? "Ha terminado el desafío contra #opponent# con #points# puntos. ¿Quién ganará?"
                : "Finished the challenge against #opponent# with #points# points. Who will win?";
    doc["description"] = spanish ? "Resuelve misterios buscando objetos escondidos."
                                 : "Solve mysteries by finding hidden objects.";
    // Covers a fixed grid of 5 chapters with 6 levels each, 30 keys, whatever chapterPlans()
    // contains. A chapter above 04 or a level above 06 would get no share text until these bounds
    // are raised.
    for (int c = 0; c <= 4; ++c)
        for (int l = 1; l <= 6; ++l) {
            char key[32];
            // The same numbers are printed in two forms: chapter 1, level 2 gives the key "0102"
            // without a separator, and the id "01_02" that LEVEL_NAMES uses.
            std::snprintf(key, sizeof key, "%02d%02d", c, l);
            char id[32];
            std::snprintf(id, sizeof id, "%02d_%02d", c, l);
            const std::string title = levelName(id, spanish);
            // A title equal to the id means that levelName() found no row. So 00_02 becomes "Town
            // Hall", while 04_06 becomes "Scene 04_06", or "Escena 04_06" in Spanish. The
            // quotation marks added below are part of the shared text.
            const std::string name = title == id ? (spanish ? "Escena " : "Scene ") + std::string(id) : title;
            doc[key] =
                "\"" + name + "\". " +
                (spanish ? "Nadie sabe qué esconde este lugar." : "Nobody knows what this place hides.");
        }
    return doc;
}

// Both locales go into one document, which writeEmbedded() packs into the EmbeddedAssets class;
// writeDocuments() does not write it to the content folder. The numbers at the end of the keys run
// without gaps, 1 to 4 for messages and 1 to 10 for tips.
Json loadingTranslations() {
    std::vector<std::tuple<std::string, std::string, std::string>> rows = {
        {"loadingMsg1", "Connecting...", "Conectando..."},
        {"loadingMsg2", "Loading your case files...", "Cargando tus expedientes..."},
        {"loadingMsg3", "Preparing the scenes...", "Preparando las escenas..."},
        {"loadingMsg4", "Almost ready!", "¡Casi listo!"},
        {"loadingTip1", "Find objects quickly to build a combo.",
         "Encuentra objetos rápido para hacer un combo."},
        {"loadingTip2", "The magnifier shows you where an object hides.",
         "La lupa te muestra dónde se esconde un objeto."},
        {"loadingTip3", "Wrong taps cost you time.", "Los toques fallidos te cuestan tiempo."},
        {"loadingTip4", "Replay a scene to earn more stars.", "Repite una escena para ganar más estrellas."},
        {"loadingTip5", "Stars open new scenes on the map.",
         "Las estrellas abren nuevas escenas en el mapa."},
        {"loadingTip6", "Boosters help you score more.", "Los potenciadores te ayudan a puntuar más."},
        {"loadingTip7", "Challenge a friend to beat your score.",
         "Desafía a un amigo a superar tu puntuación."},
        {"loadingTip8", "Some scenes hide special objects.", "Algunas escenas esconden objetos especiales."},
        {"loadingTip9", "Open card packs in the shop.", "Abre sobres de cartas en la tienda."},
        {"loadingTip10", "Come back every day for a bonus.", "Vuelve cada día para conseguir un premio."},
    };
    return bilingual(rows);
}

// Labels for the items of one movie, keyed by item name, with the words taken from the item's
// kind. Two items of the same kind get equal labels under their own names, while two items with
// the same name collapse into one entry.
Json itemsTranslation(const MoviePlan& movie) {
    std::vector<std::tuple<std::string, std::string, std::string>> rows;
    for (const auto& item : movie.items) {
        // Items of these two types get neither a label nor a message, even when their message
        // field is set, because the skip comes before both rows are added.
        if (item.type == "notouch" || item.type == "animation") continue;
        const auto [en, es] = objectLabels(item.kind);
        rows.emplace_back(item.name, en, es);
        if (!item.message.empty())
            rows.emplace_back(item.message, "I knew this " + en + " would turn up!",
                              "¡Sabía que esto aparecería! (" + es + ")");
    }
    return bilingual(rows);
}

// Gives one line of text to each balloon of a cinematic, in a single language. The choice depends
// only on the balloon's position and the level id, so repeated runs give the same text and the two
// locales say the same thing, provided EN and ES keep the same order and length.
Json cinematicTexts(const LevelPlan& level, const CinematicPlan& cinematic, bool spanish) {
    static const char* EN[] = {"Something strange happened here...", "Look at all these clues!",
                               "Someone left in a hurry.", "We are getting closer.",
                               "Case closed... for now!"};
    static const char* ES[] = {"Aquí ha pasado algo raro...", "¡Mira todas estas pistas!",
                               "Alguien se fue con prisa.", "Nos estamos acercando.",
                               "Caso cerrado... ¡por ahora!"};
    Json doc = Json::object();
    // The keys count from 1: the first balloon frame is "bocadillo1". A cinematic without balloons
    // gives an empty object, which is still written as a file.
    for (std::size_t i = 0; i < cinematic.balloonFrames.size(); ++i) {
        const std::size_t k = (i + level.id.back() - '0') % 5;
        doc["bocadillo" + std::to_string(i + 1)] = std::string(spanish ? ES[k] : EN[k]);
    }
    return doc;
}

// Builds the array of chapters, each with its array of levels, in the order of chapterPlans(). The
// paths come from the plan's own methods, the same folder() that writeDocuments() uses for the
// locale files, so that the entries and the written files agree.
Json configuration() {
    Json chapters = Json::array();
    for (const auto& c : chapterPlans()) {
        Json levels = Json::array();
        for (const auto& l : c.levels) {
            Json e = Json::object();
            e["id"] = l.id;
            // The name is the English one whatever the player's language; the translated names are
            // the "levelName" keys in uiTranslations().
            e["name"] = levelName(l.id, false);
            // The level's movie is dereferenced without a test, so each planned level must have
            // one. The item translations in writeDocuments() need it too.
            e["className"] = l.movie->className;
            e["assets"] = l.movie->assetsPath();
            e["type"] = l.type;
            // A level may have no cinematic, and then neither member is present. Each kind other
            // than "pre_cinematic" lands under "postCinematic", so a second cinematic for the same
            // slot would replace the first.
            for (const auto& cin : l.cinematics)
                e[cin.kind == "pre_cinematic" ? "cinematic" : "postCinematic"] = l.cinematicPath(cin.kind);
            e["screenshot"] = l.folder() + "/img/shareScreenShot.jpg";
            e["titleYPosition"] = l.titleY;
            // Written only when true: a reader must take a missing "timeAttack" as false.
            // "extraData" below follows the same idea and is left out when null.
            if (l.timeAttack) e["timeAttack"] = true;
            e["difficulty"] = l.difficulty;
            // The double braces make an object with the single member "minStars", leaving room for
            // further rules beside it.
            e["rulesToPlay"] = {{"minStars", l.minStars}};
            if (!l.extraData.is_null()) e["extraData"] = l.extraData;
            e["virtualGoodsRewards"] = l.rewards;
            levels.push_back(e);
        }
        // The name is a translation key, not a text to show: chapter 00 gives "chapter00", which
        // UI_TEXTS translates as "First Clues". A new chapter therefore needs its own row in that
        // table, because uiTranslations() generates keys for levels but not for chapters.
        chapters.push_back({{"name", "chapter" + c.id},
                            {"screenshot", "levels/" + c.id + "/img/mapSelection.jpg"},
                            {"id", c.id},
                            {"layout", c.layout},
                            {"levels", levels}});
    }
    return chapters;
}

// Writes to three places through Output: the game's content folder, the content server's folder,
// and the settings file named in the options. The documents are independent of each other, so
// their order does not matter.
void writeDocuments(Output& out) {
    out.game("global/conf/configuration.json", configuration().dump(2));
    out.game("global/ui/locale/ui_translation.json", uiTranslations().dump(2));
    out.game("global/facebook/locale/share_en_EN.json", shareTexts(false).dump(2));
    out.game("global/facebook/locale/share_es_ES.json", shareTexts(true).dump(2));
    // The version is stored as a JSON string, not as a number.
    out.server("qmk/mobile/minVersion.json", Json{{"minVersion", "1.0"}}.dump(2));

    // Each level's texts are split: item labels go to the game folder as one file with both
    // locales, cinematic lines go to the server folder as one file per cinematic and locale, named
    // like "pre_cinematic_en_EN.json". The locale is turned into a std::string before the
    // comparison because comparing two char pointers would compare addresses.
    for (const auto& c : chapterPlans())
        for (const auto& l : c.levels) {
            out.game(l.folder() + "/locale/items_translation.json", itemsTranslation(*l.movie).dump(2));
            for (const auto& cin : l.cinematics)
                for (const char* locale : {"en_EN", "es_ES"})
                    out.server("qmk/assets/" + l.folder() + "/locale/" + cin.kind + "_" + locale + ".json",
                               cinematicTexts(l, cin, std::string(locale) == "es_ES").dump(2));
        }

    // The container's account parameters are settings: a development value for each. The
    // password is eight random lower-case letters, made once; other members of an existing
    // settings file are kept.
    if (!out.options().settingsFile.empty()) {
        // Starting from an empty object makes a first run, with no settings file yet, take the
        // same path as a later one.
        Json settings = Json::object();
        // The stream lives only as long as this if statement, so the file is closed again before
        // it is rewritten at the end.
        if (std::ifstream in(out.options().settingsFile); in) {
            // With exceptions off, broken JSON gives a discarded value instead of a throw. That
            // value is not an object, so the next line starts afresh; the old contents of such a
            // file are then lost when it is rewritten.
            settings = Json::parse(in, nullptr, /*allow_exceptions*/ false);
            if (!settings.is_object()) settings = Json::object();
        }
        // Indexing adds a null member when "container" is missing. The check that follows turns
        // null, or a value of another type, into an object, which the value() calls below need:
        // they throw on anything else. As this is a reference, later changes go straight into
        // settings.
        Json& container = settings["container"];
        if (!container.is_object()) container = Json::object();
        const auto& old = container.value("password", Json());
        const bool keep = old.is_string() && old.get<std::string>().size() == 8 &&
                          std::all_of(old.get<std::string>().begin(), old.get<std::string>().end(),
                                      [](char c) { return c >= 'a' && c <= 'z'; });
        if (!keep) {
            std::random_device device;
            std::string password;
            // The remainder is 0 to 25, so adding it to 'a' stays within a to z; a device value of
            // 27 gives 1 and hence 'b'.
            for (int i = 0; i < 8; ++i)
                password += char('a' + device() % 26);
            container["password"] = password;
        }
        // Filled in only when the member is missing or not a string, so a name already set by hand
        // survives another run.
        if (!container.value("username", Json()).is_string()) container["username"] = "quillmark_dev";
        // The whole object is written back, including members this code knows nothing about. The
        // path is the one from the options, which is why this goes through file() and not game()
        // or server().
        out.file(out.options().settingsFile, settings.dump(2));
    }
}

} // namespace contentgen
