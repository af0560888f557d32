/*
 * Checks by a table which territory is read from a locale's name, and which names have none.
 */
#include "platform/UserLocale.h"

#include <gtest/gtest.h>

TEST (UserLocale, TerritoryOfLocaleName)
{
    // de_de gives DE in upper case; one letter, three letters or a digit give nothing.
    const std::pair<const char*, const char*> cases[] = {
        { "ja_JP.UTF-8", "JP" }, { "en_GB", "GB" },       { "de_de.ISO-8859-1", "DE" }, { "sr_RS@latin", "RS" },
        { "zh_CN.GB18030@x", "CN" }, { "C", "" },         { "POSIX", "" },              { "", "" },
        { "C.UTF-8", "" },       { "en", "" },            { "_US", "" },                { "en_USA", "" },
        { "en_U", "" },          { "en_1A.UTF-8", "" },   { "ja_JP_extra", "" },
    };

    for (const auto& [name, territory] : cases)
        EXPECT_EQ (UserLocale::territoryOfLocaleName (name), territory) << name;
}
