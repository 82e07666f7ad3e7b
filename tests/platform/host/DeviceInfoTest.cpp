/*
 * Maps locale names to two-letter language codes, ignoring case and whatever follows a separator,
 * with "en" as the answer for names that do not start with such a code.
 */
#include "platform/host/DeviceInfo.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform::host;

TEST(DeviceInfo, LanguageFromLocale) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"es_ES.UTF-8", "es"}, {"en-GB", "en"}, {"PT", "pt"}, {"fr@euro", "fr"}, {"C", "en"},
        {"POSIX", "en"},       {"", "en"},      {"1x", "en"}, {"deu", "en"},     {"de.UTF-8", "de"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(languageFromLocale(locale), language) << locale;
}
