// The vendor's notice feed as a document: reading it, the currency rule, and what makes a feed
// a failed one. The notice job end to end, the banner picture and the web address rule have
// files of their own.

#include "XmlShapes.h"
#include "HangWatchdog.h"
#include "network/NoticeFeed.h"
#include "NoCharacterReferences.h"
#include "NoticeSamples.h"
#include "ScopedProcessLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

using NoticeSamples::feedWith;
using NoticeSamples::withTextAfterAnInstruction;

namespace
{
juce::Time at (const char* iso8601) { return juce::Time::fromISO8601 (iso8601); }
} // namespace

TEST (NoticeFeedDocument, ANoticeIsCurrentFromItsStartToItsEndBothIncluded)
{
    const auto now = at ("2026-06-01T12:00:00Z");
    struct Case
    {
        const char* description;
        std::string feed;
        bool notice;
    };

    const Case cases[] = {
        { "current", feedWith ("2030-01-01T00:00:00Z"), true },
        { "ended", feedWith ("2026-06-01T11:59:59Z"), false },
        { "no end", "<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01T00:00:00Z\"/><dialog pageURL=\"http://a/p\"/></n>", false },
        { "ends now", feedWith ("2026-06-01T12:00:00Z"), true },
        { "zone offset counts", feedWith ("2026-06-01T20:00:00+09:00"), false },
        { "no zone is UTC", feedWith ("2026-06-01T20:00:00"), true },
        { "unreadable end", feedWith ("next year"), false },
        { "dialog inside banner", "<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"><dialog pageURL=\"http://a/p\"/></banner></n>", false },
        { "tags in other case", "<n><Banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/><DIALOG pageURL=\"http://a/p\"/></n>", true },
        { "attribute in other case", "<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/><dialog PAGEURL=\"http://a/p\"/></n>", false },
        { "HTML, not a feed", "<html><body><h1>Not found</h1></body>", false },
        { "page not on the web", feedWith ("2030-01-01T00:00:00Z", "http://a/b.png", "file:///etc/passwd"), false },
        { "page as script", feedWith ("2030-01-01T00:00:00Z", "http://a/b.png", "javascript:alert(1)"), false },
    };

    for (const auto& feedCase : cases)
        EXPECT_EQ (NoticeFeed::parseFeed (feedCase.feed, now) != nullptr, feedCase.notice) << feedCase.description;
}

TEST (NoticeFeedDocument, AFeedTheXmlReaderCannotTakeIsAFailedOne)
{
    const std::string valid = feedWith ("2030-01-01T00:00:00Z");
    const std::string rest = valid.substr (valid.find ("<notices>") + 9);

    const HangWatchdog watchdog ("reading hostile feeds", std::chrono::seconds (60));
    for (const auto& bytes : { valid + "\xe3", valid.substr (0, valid.size() - 2) + "\xff/>", std::string ("<notices>\xf0x"),
                               withTextAfterAnInstruction (valid), "\xef\xbb\xbf" + valid + "\xe3", std::string ("\xef\xbb\xbf<notices>\xf0x"),
                               std::string ("\xef\xbb\xbf" "ml><b\x10" "dy>URL=\"https:/file://ple/b.p00Z\" p<notices>=\"20\xe3"),
                               "<!DOCTYPE notices [<!ENTITY e \"&lt;p>&lt;?x?>y&lt;/p>\">]><notices>&e;" + rest })
    {
        const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        EXPECT_EQ (NoticeFeed::parseFeed (text, at ("2026-06-01T12:00:00Z")), nullptr) << bytes;
    }
    EXPECT_NE (NoticeFeed::parseFeed (valid, at ("2026-06-01T12:00:00Z")), nullptr);
}

// Feeds made to take the host down: nested too deep for the reader's recursion (the process
// died on the notice thread each time an editor opened), or laden with entities that make
// reading them cost the square of their number. Each is read in a process of its own, so
// that a crash shows as a child that died.
TEST (NoticeFeedDocument, FeedsMadeToCrashOrFreezeTheHostAreFailedOnes)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    using XmlShapes::repeated;
    const std::string valid = feedWith ("2030-01-01T00:00:00Z");
    const auto afterRoot = valid.find ("<notices>") + 9;
    const std::pair<const char*, std::string> feeds[] = {
        { "30 000 nested elements after the root", "<notices>" + repeated ("<a>", 30000) },
        { "the notice, then 30 000 nested elements", valid.substr (0, afterRoot) + repeated ("<a>", 30000) + valid.substr (afterRoot) },
        { "a megabyte of entities in one attribute", valid.substr (0, afterRoot) + "<x y=\"" + repeated ("&amp;", 200000) + "\"/>" + valid.substr (afterRoot) },
    };

    for (const auto& [description, feed] : feeds)
    {
        ASSERT_LE ((juce::int64) feed.size(), NoticeFeed::maxFeedBytes) << description;
        const auto text = juce::String::fromUTF8 (feed.data(), (int) feed.size());
        EXPECT_EXIT (
            {
                const HangWatchdog watchdog ("reading a hostile feed", std::chrono::seconds (20));
                std::_Exit (NoticeFeed::parseFeed (text, at ("2026-06-01T12:00:00Z")) == nullptr ? 0 : 3);
            },
            ::testing::ExitedWithCode (0), "")
            << description;
    }
}

// A reference to what is no character, in any field of the feed, makes it a failed one.
TEST (NoticeFeedDocument, AReferenceToWhatIsNoCharacterInAnyFieldFailsTheFeed)
{
    const std::string valid = "<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/>"
                              "<dialog pageURL=\"https://a/p\" title=\"T\" width=\"640\" height=\"480\"/></n>";
    ASSERT_NE (NoticeFeed::parseFeed (valid, at ("2026-06-01T12:00:00Z")), nullptr);

    for (const std::string field : { "imageURL=\"", "publishStart=\"", "publishEnd=\"", "pageURL=\"", "title=\"", "width=\"", "height=\"" })
    {
        for (const auto& reference : NoCharacterReferences::withAndWithoutTheirEnd())
        {
            // At the end of the value, where its quote ends the reference: at the start, the
            // value's own digits would carry one without its ';' on to a character ("&#x0"
            // before "2000-01-01" reads U+2000).
            auto feed = valid;
            feed.insert (feed.find ('"', feed.find (field) + field.size()), reference);
            EXPECT_EQ (NoticeFeed::parseFeed (juce::String::fromUTF8 (feed.data(), (int) feed.size()), at ("2026-06-01T12:00:00Z")), nullptr) << feed;
        }
    }
}

TEST (NoticeFeedDocument, ReadsTheFirstBannerAndTheDialogFields)
{
    const auto feed = "<n><banner imageURL=\"http://a/first.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/>"
                      "<banner imageURL=\"http://a/second.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/>"
                      "<dialog pageURL=\"https://a/p\" title=\"Hello\" width=\" 640px\" height=\"tall\"/></n>";
    const auto notice = NoticeFeed::parseFeed (feed, at ("2026-06-01T12:00:00Z"));
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->imageURL, "http://a/first.png");
    EXPECT_EQ (notice->pageURL, "https://a/p");
    EXPECT_EQ (notice->title, "Hello");
    EXPECT_EQ (notice->width, 640);
    EXPECT_EQ (notice->height, 0);
}

TEST (NoticeFeedDocument, DialogSizesReadTheSameInEveryHostLocale)
{
    const auto feed = juce::String::fromUTF8 ("<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/>"
                                              "<dialog pageURL=\"https://a/p\" title=\"T\" width=\"&#x3000;700\" height=\"\xe2\x80\x82 500\"/></n>");
    for (const auto* locale : everyHostLocale)
    {
        const ScopedProcessLocale hostLocale (locale);
        const auto notice = NoticeFeed::parseFeed (feed, at ("2026-06-01T12:00:00Z"));
        ASSERT_NE (notice, nullptr) << locale;
        EXPECT_EQ (notice->width, 700) << locale;
        EXPECT_EQ (notice->height, 500) << locale;
    }
}

// Saved by a Windows editor: UTF-8 with a byte-order mark, as the download hands it over.
TEST (NoticeFeedDocument, AByteOrderMarkBeforeTheFeedIsNoPartOfIt)
{
    const std::string withMark = "\xef\xbb\xbf" + feedWith ("2099-01-01T00:00:00Z");
    juce::MemoryBlock downloaded (withMark.data(), withMark.size());
    const auto notice = NoticeFeed::parseFeed (downloaded.toString(), at ("2026-06-01T12:00:00Z"));
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->pageURL, "http://127.0.0.1:1/page.html");
}

TEST (NoticeFeedDocument, FeedPathByDisplayLanguage)
{
    for (const auto& [language, path] : std::vector<std::pair<const char*, const char*>> {
             { "ja-JP", "/info/jp.xml" }, { "en-US", "/info/en.xml" }, { "zh-CN", "/info/en.xml" }, { "JA-jp", "/info/en.xml" } })
        EXPECT_EQ (NoticeFeed::feedPathFor (language), path) << language;
}
