/*
 * Admits a level movie class to the asset manager only after its checks pass, then confirms that
 * each of its constants became an asset. The checks come before `registerAsset`, so a refusal
 * there has nothing to undo.
 */
#include "core/modules/gameplay/genericGameplay/LevelMovieAssets.h"

#include "content/LevelMovie.h"
#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/movie/MoviePackage.h"

namespace game::core::modules::gameplay {

using content::LevelMovie;
using platform::movie::MovieClass;
using platform::movie::Status;

namespace {

std::string inQuotes(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

Status registerLevelMovie(services::AssetsManager& assets, const std::string& ns,
                          const std::shared_ptr<const MovieClass>& movieClass) {
    // Null is ruled out first because the later failure messages call `movieClass->name()`.
    if (!movieClass) return Status::failure("no level movie class to register under " + inQuotes(ns));
    if (!LevelMovie::isLevelNamespace(ns))
        return Status::failure(movieClass->name() + ": " + inQuotes(ns) +
                               " is not a level namespace (level.CC.LL)");
    if (auto checked = content::checkLevelMovie(*movieClass); !checked)
        return Status::failure(checked.error());

    assets.registerAsset(services::AssetTypes::SWF, ns, movieClass);
    for (const auto& file : movieClass->constants()) {
        const auto id = LevelMovie::key(ns, file.constant());
        // Success is read back from the manager: an empty type means that no asset exists under
        // the key. The first such constant fails the whole class.
        if (assets.getType(id).empty()) {
            assets.unregister(ns + ".", services::AssetsManager::Unregister::AllDependencies);
            return Status::failure(movieClass->name() + "." + file.constant() + " could not be made into " +
                                   inQuotes(id) + "; nothing of it is kept under " + inQuotes(ns));
        }
    }
    return Status::success();
}

} // namespace game::core::modules::gameplay
