// The vendor's notice feed: reading it, the currency rule, and the notice job end to end
// against a loopback server, through the real editor.

#include "EditorFixture.h"
#include "HangWatchdog.h"
#include "network/NoticeFeed.h"
#include "NoticeSamples.h"
#include "RawLoopbackServer.h"
#include "ScopedProcessLocale.h"
#include "ScopedEnvironment.h"
#include "VendorFaults.h"

using NoticeSamples::feedWith;
using NoticeSamples::pngBytes;

namespace
{
// Gives the reading tests a fixed present, so that their dated feeds mean the same on whatever day
// the tests run.
juce::Time at (const char* iso8601) { return juce::Time::fromISO8601 (iso8601); }

// The framework's XML reader never steps over an instruction inside an element.
std::string withTextAfterAnInstruction (std::string feed)
{
    // The feed must hold this tag exactly, without attributes. If it were missing, find's npos
    // plus nine would wrap round to position 8 and the text would land in the wrong place.
    const std::string root = "<notices>";
    return feed.insert (feed.find (root) + root.size(), "<?x?>news");
}

} // namespace

TEST (NoticeFeedDocument, ANoticeIsCurrentFromItsStartToItsEndBothIncluded)
{
    // Noon UTC, the moment the end dates below are measured against: one second earlier has ended,
    // the same second has not.
    const auto now = at ("2026-06-01T12:00:00Z");
    struct Case
    {
        const char* description;
        std::string feed;
        bool notice;
    };

    // The two zone cases share one clock time. 20:00+09:00 is 11:00 UTC, an hour before `now`, so
    // that notice has ended; 20:00 with no zone is 20:00 UTC and still to come. The markup cases
    // fix three more rules: the dialog has to stand beside the banner and not inside it, tag names
    // match in either case, and attribute names do not.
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

    // parseFeed has one answer for an ended notice, an unusable address and a broken document:
    // null. The description tells which case failed.
    for (const auto& feedCase : cases)
        EXPECT_EQ (NoticeFeed::parseFeed (feedCase.feed, now) != nullptr, feedCase.notice) << feedCase.description;
}

TEST (NoticeFeedDocument, AFeedTheXmlReaderCannotTakeIsAFailedOne)
{
    const std::string valid = feedWith ("2030-01-01T00:00:00Z");
    // What follows the root's opening tag, nine characters long. The last feed below puts its own
    // DOCTYPE and root tag in front of this remainder.
    const std::string rest = valid.substr (valid.find ("<notices>") + 9);

    // The failure feared here is a reader that does not return, which no expectation could report,
    // so the whole loop runs under a time limit.
    const HangWatchdog watchdog ("reading hostile feeds", std::chrono::seconds (60));
    // The feeds break in different ways: a three-byte UTF-8 lead (e3) with nothing after it, a
    // byte UTF-8 does not use (ff), a four-byte lead (f0) followed by a plain letter, the same
    // kinds of damage behind a byte-order mark, and an instruction either written out or produced
    // by expanding an entity. The literal is split after \x10 because the d that follows is a hex
    // digit and would be read as part of the escape.
    for (const auto& bytes : { valid + "\xe3", valid.substr (0, valid.size() - 2) + "\xff/>", std::string ("<notices>\xf0x"),
                               withTextAfterAnInstruction (valid), "\xef\xbb\xbf" + valid + "\xe3", std::string ("\xef\xbb\xbf<notices>\xf0x"),
                               std::string ("\xef\xbb\xbf" "ml><b\x10" "dy>URL=\"https:/file://ple/b.p00Z\" p<notices>=\"20\xe3"),
                               "<!DOCTYPE notices [<!ENTITY e \"&lt;p>&lt;?x?>y&lt;/p>\">]><notices>&e;" + rest })
    {
        // The length is passed along because the damage often sits in the very last byte, where a
        // lead byte promises more than the buffer holds.
        const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        EXPECT_EQ (NoticeFeed::parseFeed (text, at ("2026-06-01T12:00:00Z")), nullptr) << bytes;
    }
    // The undamaged feed is still read, so the nulls above come from the damage and not from the
    // feed it was done to.
    EXPECT_NE (NoticeFeed::parseFeed (valid, at ("2026-06-01T12:00:00Z")), nullptr);
}

// A reference to what is no character, in any field of the feed, makes it a failed one.
TEST (NoticeFeedDocument, AReferenceToWhatIsNoCharacterInAnyFieldFailsTheFeed)
{
    // Holds each field name tried below exactly once, so a search for the name finds the attribute
    // that is meant.
    const std::string valid = "<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/>"
                              "<dialog pageURL=\"https://a/p\" title=\"T\" width=\"640\" height=\"480\"/></n>";
    // Without this check a mistake in the feed itself would make every expectation below pass for
    // the wrong reason.
    ASSERT_NE (NoticeFeed::parseFeed (valid, at ("2026-06-01T12:00:00Z")), nullptr);

    // Each name ends with its opening quote, so the reference goes in as the first thing in the
    // value: title="T" becomes title="&#0;T".
    for (const std::string field : { "imageURL=\"", "publishStart=\"", "publishEnd=\"", "pageURL=\"", "title=\"", "width=\"", "height=\"" })
    {
        // The values sit on the edges: zero, the first and last surrogate (D800 and DFFF), one
        // past the highest code point (110000), the largest 32-bit number, and 4294967296, which
        // is 2^32 and would wrap to zero in 32 bits. The last five lack the semicolon, so the
        // field's own text follows the digits directly.
        for (const char* reference : { "&#0;", "&#xD800;", "&#xDFFF;", "&#x110000;", "&#xD000000;", "&#xFFFFFFFF;", "&#4294967296;",
                                       "&#xD800", "&#xDFFF", "&#x110000", "&#xD000000", "&#xFFFFFFFF" })
        {
            // A fresh copy each time, so a feed carries one bad reference and a failure points to
            // a single field and value.
            auto feed = valid;
            feed.insert (feed.find (field) + field.size(), reference);
            EXPECT_EQ (NoticeFeed::parseFeed (juce::String::fromUTF8 (feed.data(), (int) feed.size()), at ("2026-06-01T12:00:00Z")), nullptr) << feed;
        }
    }
}

namespace
{
// Encodes a plain orange picture in the given format, so that decoding can be checked against a
// known colour. The format is taken as an rvalue because writing is not a const operation and
// callers pass a temporary. The default size is 40 x 4.
juce::MemoryBlock encodedOrange (juce::ImageFileFormat&& format, int width = 40, int height = 4)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    format.writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

// A PNG chunk with its checksum, which libpng checks before it reads the chunk.
void appendChunk (juce::MemoryOutputStream& out, const char* type, const std::vector<unsigned char>& content)
{
    // The checksum covers the type and the content but not the length, so those two are gathered
    // in one buffer first. The type has to be four characters long.
    std::vector<unsigned char> checked (type, type + 4);
    checked.insert (checked.end(), content.begin(), content.end());
    juce::uint32 crc = 0xffffffffu;
    for (const auto byte : checked)
    {
        // The usual reflected CRC-32, a bit at a time. 0 - (crc & 1) is all ones when the low bit
        // is set and zero otherwise, so the polynomial is applied in the first case alone, without
        // a branch.
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The length counts the content alone: an IHDR with 13 bytes states 13, though 17 bytes are
    // written after it before the checksum.
    out.writeIntBigEndian ((int) content.size());
    out.write (checked.data(), checked.size());
    // The register started as all ones and is inverted at the end, as the PNG format asks; written
    // without the inversion, the chunk would be refused for its checksum.
    out.writeIntBigEndian ((int) ~crc);
}
} // namespace

// The notice job's end: the notice is published once, with its picture, and only to an
// editor still open. One that has closed left the exchange without an editor: the job then
// downloads no picture, publishes nothing and signals nothing.
TEST (NoticeFeedJobEnd, TheNoticeIsPublishedOnceWithItsPictureAndOnlyToAnOpenEditor)
{
    // Stands in for the banner. Its count rises on the message thread, so it stays at zero until
    // messages are pumped, even when the job has already signalled.
    struct Recorder final : juce::AsyncUpdater
    {
        void handleAsyncUpdate() override { ++updates; }
        int updates = 0;
    };

    LoopbackVendor vendor;
    vendor.setPage ("/banner.png", "image/png", pngBytes (300, 30));
    vendor.setPage ("/info/en.xml", "application/xml", NoticeSamples::currentFeed (vendor.baseUrl() + "/banner.png", vendor.baseUrl() + "/page.html"));

    // The open editor comes first, so by the second pass the vendor has already served the picture
    // once. That is why the closed case compares with a count taken beforehand and not with zero.
    for (const bool editorOpen : { true, false })
    {
        Recorder recorder;
        const auto exchange = std::make_shared<NoticeExchange>();
        // A null banner is how the exchange tells the job that the editor has gone.
        exchange->banner = editorOpen ? &recorder : nullptr;
        // Set here as if the job had been started in the normal way; the job has to clear it in
        // both cases.
        exchange->feedJobRunning = true;
        const auto picturesBefore = vendor.requestsTo ("/banner.png").size();

        // Called directly on this thread and not through a pool, so the exchange can be examined
        // as soon as the call returns.
        NoticeFeed::fetchNoticeFeed (exchange, juce::URL (juce::String (vendor.baseUrl() + "/info/en.xml")));

        EXPECT_FALSE (exchange->feedJobRunning);
        if (editorOpen)
        {
            // An assertion and not an expectation, because the next line reads through the
            // pointer.
            ASSERT_NE (exchange->currentNotice, nullptr);
            EXPECT_EQ (exchange->currentNotice->image.getWidth(), 300);
            // The wait ends with the first update; the drain after it gives a second one the
            // chance to arrive and be counted.
            EXPECT_TRUE (Eventually::holdsWhilePumping ([&recorder] { return recorder.updates == 1; }));
            Eventually::drainMessages();
            EXPECT_EQ (recorder.updates, 1) << "published once";
        }
        else
        {
            // Messages are drained before the count is read, since a signal sent by mistake would
            // still be waiting in the queue.
            Eventually::drainMessages();
            EXPECT_EQ (exchange->currentNotice, nullptr);
            EXPECT_EQ (recorder.updates, 0);
            EXPECT_EQ (vendor.requestsTo ("/banner.png").size(), picturesBefore) << "a picture for a closed editor";
        }
        // The recorder is destroyed at the end of the pass, and no update may still be pending for
        // it then.
        recorder.cancelPendingUpdate();
    }
}

TEST (NoticeFeedDocument, BannerPicturesDecodeFromPngJpegAndGif)
{
    // The framework writes no GIF: the classic one-pixel transparent GIF89a.
    const unsigned char gif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                  0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };

    // PNG keeps colours exactly, so its pixel is compared for equality. JPEG does not, so its red
    // and green may be off by up to 8. The pixel read, (20, 2), lies in the middle of the 40 x 4
    // picture.
    const auto png = NoticeFeed::decodeBannerImage (encodedOrange (juce::PNGImageFormat()));
    const auto jpeg = NoticeFeed::decodeBannerImage (encodedOrange (juce::JPEGImageFormat()));
    const auto pixel = NoticeFeed::decodeBannerImage (juce::MemoryBlock (gif, sizeof (gif)));

    EXPECT_EQ (png.getBounds(), juce::Rectangle<int> (40, 4));
    EXPECT_EQ (png.getPixelAt (20, 2), juce::Colours::orange);
    EXPECT_EQ (jpeg.getBounds(), juce::Rectangle<int> (40, 4));
    EXPECT_NEAR (jpeg.getPixelAt (20, 2).getRed(), juce::Colours::orange.getRed(), 8);
    EXPECT_NEAR (jpeg.getPixelAt (20, 2).getGreen(), juce::Colours::orange.getGreen(), 8);
    ASSERT_EQ (pixel.getBounds(), juce::Rectangle<int> (1, 1));
    // Zero alpha shows that the decoder honours the transparent colour and does not paint it
    // opaque.
    EXPECT_EQ (pixel.getPixelAt (0, 0).getAlpha(), 0);
}

namespace
{
// A 10 x 10 four-colour GIF89a whose codes grow the LZW table: a red and blue field
// with a white square in the middle, as the usual GIF primers draw it.
const std::vector<unsigned char> squareGif {
    'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0x91, 0, 0,
    0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0, 0, 0,
    0x21, 0xf9, 0x04, 0, 0, 0, 0, 0,
    0x2c, 0, 0, 0, 0, 10, 0, 10, 0, 0,
    0x02, 0x16, 0x8c, 0x2d, 0x99, 0x87, 0x2a, 0x1c, 0xdc, 0x33, 0xa0, 0x02, 0x75, 0xec, 0x95, 0xfa, 0xa8, 0xde, 0x60, 0x8c, 0x04, 0x91, 0x4c, 0x01, 0,
    ';'
};

// Literal codes only, each after a clear code, so the code size never changes.
std::vector<unsigned char> literalGif (int width, int height, const std::vector<int>& indices, bool interlaced)
{
    // Width and height go into one byte each with a zero high byte, so both must stay below 256.
    // The palette is black, red, green and blue for the indices 0 to 3, and the flag 0x40 marks
    // the rows as interlaced. The final 2 is the minimum code size: colours take the codes 0 to 3,
    // 4 clears the table, 5 ends the data, and each code is three bits wide.
    std::vector<unsigned char> gif { 'G', 'I', 'F', '8', '9', 'a', (unsigned char) width, 0, (unsigned char) height, 0, 0x81, 0, 0,
                                     0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff,
                                     0x2c, 0, 0, 0, 0, (unsigned char) width, 0, (unsigned char) height, 0, (unsigned char) (interlaced ? 0x40 : 0), 2 };
    std::vector<unsigned char> codes;
    int bits = 0, used = 0;
    // Packs a code into the byte stream lowest bit first, carrying a part-filled byte over to the
    // next call in `bits` and `used`. After put (4) and put (1) six bits are in use and `bits`
    // holds 0x0c: bit 2 from the 4, bit 3 from the 1.
    const auto put = [&] (int code)
    {
        for (int bit = 0; bit < 3; ++bit)
        {
            bits |= ((code >> bit) & 1) << used;
            if (++used == 8)
            {
                codes.push_back ((unsigned char) bits);
                bits = used = 0;
            }
        }
    };
    for (const auto index : indices)
    {
        put (4);
        put (index);
    }
    put (5);
    // The codes seldom fill their last byte. Ten pixels make 10 x 6 + 3 = 63 bits, which is seven
    // whole bytes and seven bits that would be lost without this step.
    if (used > 0)
        codes.push_back ((unsigned char) bits);

    // All codes go into one data block whose length is a single byte, so the picture may have at
    // most 339 pixels (339 x 6 + 3 bits fill 255 bytes).
    gif.push_back ((unsigned char) codes.size());
    gif.insert (gif.end(), codes.begin(), codes.end());
    // An empty block closes the picture data, and the semicolon after it closes the file.
    gif.push_back (0);
    gif.push_back (';');
    return gif;
}

juce::Image decoded (const std::vector<unsigned char>& bytes)
{
    return NoticeFeed::decodeBannerImage (juce::MemoryBlock (bytes.data(), bytes.size()));
}
} // namespace

TEST (NoticeFeedDocument, GifPicturesReadPixelForPixel)
{
    // 0 white, 1 red, 2 blue; the framework's own reader gives the same, but is not run here
    // because UBSan stops it (it reads before its buffer on every GIF).
    const char* const rows[] = { "1111122222", "1111122222", "1111122222", "1110000222", "1110000222",
                                 "2220000111", "2220000111", "2222211111", "2222211111", "2222211111" };
    // Opaque ARGB values, indexed by the digits in `rows`.
    const juce::uint32 colours[] = { 0xffffffff, 0xffff0000, 0xff0000ff };
    const auto square = decoded (squareGif);
    ASSERT_EQ (square.getBounds(), juce::Rectangle<int> (10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ (square.getPixelAt (x, y).getARGB(), colours[rows[y][x] - '0']) << x << ", " << y;

    // Rows of an interlaced picture arrive as 0, 4, 2, 1, 3.
    const auto interlaced = decoded (literalGif (2, 5, { 0, 1, 3, 3, 2, 0, 0, 1, 1, 0 }, true));
    // The same picture with its rows in natural order. The pair 3, 3 is the bottom row: it comes
    // last here but second in the interlaced data, where row 4 follows row 0. Both must therefore
    // give the same pixels below.
    const auto plain = decoded (literalGif (2, 5, { 0, 1, 0, 1, 2, 0, 1, 0, 3, 3 }, false));
    ASSERT_EQ (interlaced.getBounds(), juce::Rectangle<int> (2, 5));
    for (const auto& picture : { interlaced, plain })
    {
        EXPECT_EQ (picture.getPixelAt (0, 0).getARGB(), 0xff000000u);
        EXPECT_EQ (picture.getPixelAt (1, 0).getARGB(), 0xffff0000u);
        EXPECT_EQ (picture.getPixelAt (0, 1).getARGB(), 0xff000000u);
        EXPECT_EQ (picture.getPixelAt (0, 2).getARGB(), 0xff00ff00u);
        EXPECT_EQ (picture.getPixelAt (1, 3).getARGB(), 0xff000000u);
        EXPECT_EQ (picture.getPixelAt (0, 4).getARGB(), 0xff0000ffu);
    }
}

TEST (NoticeFeedDocument, DamagedOrHugeBannerPicturesAreRefusedSafely)
{
    // Cut short or damaged anywhere: a picture within the limits or nothing, never a crash.
    for (const auto& valid : { encodedOrange (juce::PNGImageFormat(), 300, 30), encodedOrange (juce::JPEGImageFormat(), 300, 30),
                               juce::MemoryBlock (squareGif.data(), squareGif.size()) })
    {
        // The result is dropped on purpose: a shortened file may give a partial picture or none,
        // and the point is that the call returns.
        for (size_t size = 5; size < valid.getSize(); size += 7)
            NoticeFeed::decodeBannerImage (juce::MemoryBlock (valid.getData(), size));

        // Damage starts at byte 8, just past the PNG signature, so the reader is not turned away
        // at the door and the damage reaches its deeper parts.
        for (size_t at = 8; at < valid.getSize(); at += 5)
        {
            auto damaged = valid;
            // 0x5a flips four bits, so the byte changes whatever its value was.
            damaged[at] = (char) (damaged[at] ^ 0x5a);
            const auto picture = NoticeFeed::decodeBannerImage (damaged);
            // A refused picture is 0 x 0 and passes too. The width is widened to 64 bits before
            // multiplying, since the product of two large sizes would not fit an int.
            EXPECT_LE ((juce::int64) picture.getWidth() * picture.getHeight(), NoticeFeed::maxPicturePixels) << at;
        }
    }

    // A few bytes that state an enormous size are refused before any pixel is allocated.
    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);
    // The checksum has to be right here; otherwise the chunk would be refused for that and the
    // stated size would not be put to the test.
    appendChunk (png, "IHDR", { 0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 2, 0, 0, 0 }); // 100000 x 100000
    appendChunk (png, "IEND", {});
    EXPECT_FALSE (NoticeFeed::decodeBannerImage (png.getMemoryBlock()).isValid());

    // The screen is stated as 1 x 1 but the picture on it as 65535 x 65535, over four thousand
    // million pixels. A check of the screen size alone would let it through.
    const std::vector<unsigned char> hugeGif { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                               ',', 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 2, 2, 0x44, 1, 0, ';' };
    EXPECT_FALSE (decoded (hugeGif).isValid());
    // Great width alone is no reason to refuse: 16384 x 30 is 491520 pixels and must still decode.
    EXPECT_TRUE (NoticeFeed::decodeBannerImage (encodedOrange (juce::PNGImageFormat(), 16384, 30)).isValid());
}

TEST (NoticeFeedDocument, ReadsTheFirstBannerAndTheDialogFields)
{
    // The second banner is just as current as the first, so it is position that decides. The sizes
    // test lenient number reading: " 640px" gives 640, with the space skipped and the unit
    // ignored, and "tall" gives 0 without failing the feed.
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
    // Both sizes begin with a space outside ASCII: an ideographic space written as a reference,
    // and an en space as raw UTF-8. Whether the C library counts such characters as white space
    // can depend on the process locale, so a reader relying on it could give 700 in one host and 0
    // in another.
    const auto feed = juce::String::fromUTF8 ("<n><banner imageURL=\"http://a/b.png\" publishStart=\"2000-01-01\" publishEnd=\"2030-01-01\"/>"
                                              "<dialog pageURL=\"https://a/p\" title=\"T\" width=\"&#x3000;700\" height=\"\xe2\x80\x82 500\"/></n>");
    for (const auto* locale : everyHostLocale)
    {
        // Declared inside the loop, so each locale is in force for one reading and its check.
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
    // The three bytes are U+FEFF in UTF-8. Left in place, they would stand as text before the root
    // element.
    const std::string withMark = "\xef\xbb\xbf" + feedWith ("2099-01-01T00:00:00Z");
    juce::MemoryBlock downloaded (withMark.data(), withMark.size());
    const auto notice = NoticeFeed::parseFeed (downloaded.toString(), at ("2026-06-01T12:00:00Z"));
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->pageURL, "http://127.0.0.1:1/page.html");
}

TEST (NoticeFeedDocument, AddressesCompareAsTheWebViewNormalisesThem)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool same;
    };

    // The pairs draw the line between spelling and meaning. Scheme and host ignore case, but the
    // path does not. A port may be left out only where it is the scheme's own, 80 for http and 443
    // for https. Escapes of plain characters equal the characters (%7E is ~, %61 is a), while %2F
    // is not a path separator, although its hex digits may be in either case. Query and user name
    // count.
    const Case cases[] = {
        { "http://host:8080", "http://host:8080/", true },
        { "HTTP://Vendor.Example/notice.html", "http://vendor.example/notice.html", true },
        { "http://vendor.example:80/a", "http://vendor.example/a", true },
        { "https://vendor.example:443/a", "https://vendor.example/a", true },
        { "http://vendor.example:443/a", "http://vendor.example/a", false },
        { "https://vendor.example:80/a", "https://vendor.example/a", false },
        { "http://vendor.example/%7Enews/%61.html", "http://vendor.example/~news/a.html", true },
        { "http://vendor.example/a%2fb", "http://vendor.example/a%2Fb", true },
        { "http://vendor.example/a b.html?q=1", "http://vendor.example/a%20b.html?q=1", true },
        { "http://vendor.example/Page.html", "http://vendor.example/page.html", false },
        { "http://vendor.example/a%2Fb", "http://vendor.example/a/b", false },
        { "http://vendor.example/a", "http://vendor.example:8080/a", false },
        { "http://vendor.example/a", "https://vendor.example/a", false },
        { "http://vendor.example/a", "http://other.example/a", false },
        { "http://vendor.example/a", "http://vendor.example/a?b", false },
        { "http://user@vendor.example/a", "http://vendor.example/a", false },
    };

    for (const auto& comparison : cases)
    {
        // Asked in both orders, because an answer that depended on which address came first would
        // be a fault in itself.
        EXPECT_EQ (NoticeFeed::sameWebAddress (comparison.first, comparison.second), comparison.same) << comparison.first << " / " << comparison.second;
        EXPECT_EQ (NoticeFeed::sameWebAddress (comparison.second, comparison.first), comparison.same) << comparison.second << " / " << comparison.first;
    }
}

TEST (NoticeFeedDocument, FeedPathByDisplayLanguage)
{
    // The match is exact, case included: "JA-jp" gets the English feed, as does a language with no
    // feed of its own.
    for (const auto& [language, path] : std::vector<std::pair<const char*, const char*>> {
             { "ja-JP", "/info/jp.xml" }, { "en-US", "/info/en.xml" }, { "zh-CN", "/info/en.xml" }, { "JA-jp", "/info/en.xml" } })
        EXPECT_EQ (NoticeFeed::feedPathFor (language), path) << language;
}

namespace
{
// Drives the real editor through the fixture's inspector while the vendor records what is asked of
// it. Pages must be served before the feed is requested, because an editor asks once and does not
// come back for a later page.
class NoticeFeedJobs : public EditorFixture
{
protected:
    // The same feed goes to both language addresses, so a test that is not about language works
    // whichever one the editor picks.
    void serveFeed (const std::string& feed, const std::string& picture, const std::string& pictureType = "image/png")
    {
        vendor.setPage ("/info/en.xml", "application/xml", feed);
        vendor.setPage ("/info/jp.xml", "application/xml", feed);
        vendor.setPage ("/banner.png", pictureType, picture);
    }

    // Without an argument the picture comes from the vendor itself. The end lies in 2099 because
    // the job, unlike parseFeed, is given no date to judge by.
    std::string feedFromVendor (const std::string& imageURL = {}) const
    {
        return feedWith ("2099-01-01T00:00:00Z", imageURL.empty() ? vendor.baseUrl() + "/banner.png" : imageURL, vendor.baseUrl() + "/page.html");
    }

    // Requests the feed now and runs the editor until its jobs have ended and what they
    // delivered has reached the window: true when the banner shows.
    bool bannerShowsAfterRequest()
    {
        // Makes the request due at once instead of waiting out the opening delay; the tick that
        // follows is what sends it.
        inspector->makeFeedDue();
        inspector->tick();
        // Either outcome ends the wait, so a feed that fails does not cost the full time-out.
        EXPECT_TRUE (Eventually::holdsWhilePumping ([this] { return inspector->bannerStripHeight() == 30 || inspector->feedJobsEnded(); }));
        // Jobs can end a moment before the window has taken up their result. Settling and ticking
        // once more keep that moment from being read as "no banner".
        settle();
        inspector->tick();
        return inspector->bannerStripHeight() == 30;
    }

    // Requests the feed now and watches the window for a while, for servers whose answers
    // may never end: true when the banner shows within that time.
    bool bannerShowsWithin (int milliseconds)
    {
        // No tick is made by hand here: the editor's own timer has to send the request, which it
        // can do only while the loop below runs the messages.
        inspector->makeFeedDue();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        // Messages run in slices of 20 ms, so the banner is noticed soon after it shows and the
        // deadline is overrun by little. Jobs that end early do not end the watch.
        while (inspector->bannerStripHeight() != 30 && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return inspector->bannerStripHeight() == 30;
    }

    // Serves the feed and its picture with answers held back by `answerDelay`, and requests
    // the feed now: true once the request has reached the server.
    bool feedRequestedFromASlowServer (std::chrono::milliseconds answerDelay)
    {
        // The delay has to be in place before the tick below, which starts the request.
        vendor.setAnswerDelay (answerDelay);
        serveFeed (feedFromVendor(), pngBytes (400, 40));
        inspector->makeFeedDue();
        inspector->tick();
        // Waits without running messages, which is enough because the request is sent from the
        // job's own thread.
        return Eventually::holds ([this] { return ! vendor.requestsTo ("/info/").empty(); });
    }

    // The pool belongs to the processor and not to the editor, so this can still be asked after
    // the window has closed.
    bool feedPoolIdle() const
    {
        return Eventually::holds ([this] { return processor.notices().feedPool.pendingJobs() == 0; });
    }

    // Waits for at least `count` events, so callers compare the full list afterwards to catch one
    // too many.
    bool eventsArrived (size_t count) const
    {
        return Eventually::holdsWhilePumping ([this, count] { return eventCodes().size() >= count; });
    }

    std::vector<int> eventCodes() const
    {
        std::vector<int> codes;
        // The code is the number right after "&ac=", and reading stops at the first character that
        // is no digit: "&ac=10&" gives 10. A body without the field gives 0 and so still shows up
        // in the list.
        for (const auto& request : vendor.requestsTo ("/api/log.php"))
            codes.push_back (juce::String (request.body).fromFirstOccurrenceOf ("&ac=", false, false).getIntValue());
        return codes;
    }
};
} // namespace

TEST_F (NoticeFeedJobs, ACurrentNoticeWithAPictureShowsTheBanner)
{
    serveFeed (feedFromVendor(), pngBytes (400, 40));
    ASSERT_TRUE (bannerShowsAfterRequest());
    // 408 for the window without a notice plus the 30 of the banner strip.
    EXPECT_EQ (editor->getHeight(), 438);
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), 1u);
    EXPECT_EQ (vendor.requestsTo ("/banner.png").size(), 1u);
}

TEST_F (NoticeFeedJobs, FailedFeedsAndPicturesShowNothing)
{
    struct Case
    {
        const char* description;
        std::string feed, picture, pictureType;
    };

    // The case without a feed must stay first: it serves nothing, and pages served by an earlier
    // case would still be there for it. The two oversized cases are sound apart from their size, a
    // valid feed behind blanks and a valid PNG followed by zeros, so it is the limit that has to
    // stop them.
    const Case cases[] = {
        { "no feed at all", "", "", "" },
        { "four-byte picture", feedFromVendor(), "\x89PNG", "image/png" },
        { "HTML as picture", feedFromVendor(), "<html><body>no picture here</body></html>", "text/html" },
        { "picture not on the web", feedFromVendor ("file:///usr/share/pixmaps/debian-logo.png"), pngBytes (400, 40), "image/png" },
        { "feed over 1 MiB", std::string ((1 << 20) + 10, ' ') + feedFromVendor(), pngBytes (400, 40), "image/png" },
        { "picture over 8 MiB", feedFromVendor(), pngBytes (400, 40) + std::string (8 << 20, '\0'), "image/png" },
        { "picture server refuses the connection", feedFromVendor ("http://127.0.0.1:1/banner.png"), pngBytes (400, 40), "image/png" },
        { "feed the XML reader would loop on", withTextAfterAnInstruction (feedFromVendor()), pngBytes (400, 40), "image/png" },
    };

    for (const auto& failure : cases)
    {
        // Each case needs a new editor, since one editor asks for the feed a single time. The
        // pages are changed while none is open.
        closeEditor();
        if (! failure.feed.empty())
            serveFeed (failure.feed, failure.picture, failure.pictureType);
        openEditor();
        EXPECT_FALSE (bannerShowsAfterRequest()) << failure.description;
        EXPECT_EQ (editor->getHeight(), 408) << failure.description;
    }

    // The vendor's server itself refuses: nothing is asked of the loopback vendor either.
    closeEditor();
    // A feed that would show a banner waits on the loopback vendor, so an editor that turned to it
    // in spite of the setting would be found out.
    serveFeed (feedFromVendor(), pngBytes (400, 40));
    // Set before the editor opens and kept until the test ends, so the whole life of that editor
    // falls under it.
    const ScopedEnvironment refusingVendor ({}, { { "TANDREL_VENDOR_URL", "http://127.0.0.1:1" } });
    // Earlier cases have left requests behind, so the count is compared and not expected to be
    // zero.
    const auto requestsBefore = vendor.requestsTo ("/info/").size();
    openEditor();
    EXPECT_FALSE (bannerShowsAfterRequest());
    EXPECT_EQ (editor->getHeight(), 408);
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), requestsBefore);
}

namespace
{
// Takes its helpers from NoticeFeedJobs and adds one row of the fault table as the parameter.
class NoticeFeedFaults : public NoticeFeedJobs, public ::testing::WithParamInterface<VendorFault>
{
};
} // namespace

// The vendor fault table, met by the notice jobs: no notice shows, and closing the window
// while a download hangs on the bad server waits for nothing. One test a fault, so that a
// run can spread them over its cores.
TEST_P (NoticeFeedFaults, ShowNoNoticeAndTheWindowClosesWithoutWaiting)
{
    const auto& faultCase = GetParam();
    // A close that waits for the server takes one transfer time-out at least (3 s and up);
    // the slack below that is for a machine whose cores are busy elsewhere.
    const double limitSeconds = 1.0;

    // The fixture's editor goes first, so that it cannot ask the good vendor while the bad one is
    // being set up.
    closeEditor();
    // Declared before the editor opens so that it outlives the whole exchange: it still stands
    // when the window closes and when the pool is checked for leftover jobs.
    const BadVendor badVendor (faultCase);
    const auto& url = badVendor.url;

    // The fault can sit in two places. With `onlyPicture` the good vendor serves a feed whose
    // picture address leads to the bad server; otherwise the bad server is asked for the feed
    // itself, and the pages served here must go unused.
    serveFeed (feedFromVendor (faultCase.onlyPicture ? url + "/banner.png" : std::string()), pngBytes (400, 40));
    const auto feedServer = faultCase.onlyPicture ? vendor.baseUrl() : url;
    const ScopedEnvironment badServer ({}, { { "TANDREL_VENDOR_URL", feedServer.c_str() } });

    openEditor();
    // Watches for a fixed time instead of waiting for the jobs to end, since a hanging download
    // might not end by itself. The window is then closed with that download possibly still
    // running, which is the state the timing below is about.
    EXPECT_FALSE (bannerShowsWithin (1500));
    EXPECT_EQ (editor->getHeight(), 408);

    // The time measured below can be judged only once the close returns; the watchdog covers a
    // close that does not.
    const HangWatchdog watchdog ("closing the window on a bad server", std::chrono::seconds (120));
    const auto start = std::chrono::steady_clock::now();
    closeEditor();
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_LT (seconds, limitSeconds);
    std::cout << "[ window closed ] " << faultCase.description << ": " << seconds << " s" << std::endl;

    // The jobs it left behind end at once, cancelled, without a notice.
    EXPECT_TRUE (feedPoolIdle());
}

// GoogleTest builds the test names from these, so each fault's name must be unique and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P (VendorFaultTable, NoticeFeedFaults, ::testing::ValuesIn (vendorFaults),
                          [] (const ::testing::TestParamInfo<VendorFault>& fault) { return std::string (fault.param.name); });

TEST_F (NoticeFeedJobs, OneRequestPerEditorInTheDisplayLanguageAndEventTen)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter, so no usage events";

    // Here the language comes from the environment and is spelled with an underscore. The mapping
    // is the one parsed by feedPathFor: "JA_jp" is not taken for Japanese.
    for (const auto& [language, path] : std::vector<std::pair<const char*, std::string>> {
             { "ja_JP", "/info/jp.xml" }, { "en_US", "/info/en.xml" }, { "zh_CN", "/info/en.xml" }, { "JA_jp", "/info/en.xml" } })
    {
        // Set before the editor is reopened and undone at the end of the pass.
        const auto locale = scopedLocale ("LANGUAGE", language);
        closeEditor();
        openEditor();
        const auto before = vendor.requestsTo ("/info/").size();
        // This test serves no feed, so whether a banner shows does not matter; the call is made
        // for the request it sends.
        bannerShowsAfterRequest();
        // Further ticks with the request already made must not send another, which the count below
        // would show.
        for (int tick = 0; tick < 5; ++tick)
            inspector->tick();

        const auto requests = vendor.requestsTo ("/info/");
        ASSERT_EQ (requests.size(), before + 1) << language;
        EXPECT_EQ (requests.back().target, path) << language;
    }

    closeEditor();
    // One event 1 and an event 10 from each of the four editors that asked.
    EXPECT_TRUE (eventsArrived (5));
    // Code 1 comes once, however many editors have opened, while code 10 follows each feed
    // request.
    EXPECT_EQ (eventCodes(), (std::vector<int> { 1, 10, 10, 10, 10 }));
}

TEST_F (NoticeFeedJobs, AnEditorClosedWithinTwoSecondsRequestsNothing)
{
    settle();
    // Ticks run on this thread: none comes between this look and the close.
    if (inspector->feedRequested())
        GTEST_SKIP() << "the machine took over two seconds to get here";
    closeEditor();

    EXPECT_TRUE (vendor.requestsTo ("/info/").empty());
    const auto codes = eventCodes();
    // The request and its event 10 go together, so neither may be found.
    EXPECT_TRUE (std::find (codes.begin(), codes.end(), 10) == codes.end());
}

TEST_F (NoticeFeedJobs, AClickedBannerReportsEventElevenAndNoLaterEditorAsksAgain)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter, so no usage events";

    serveFeed (feedFromVendor(), pngBytes (400, 40));
    ASSERT_TRUE (bannerShowsAfterRequest());

    // triggerClick only posts the click; it is handled while the next line runs the messages.
    inspector->bannerButton().triggerClick();
    settle();
    // The mark is kept with the processor, which is why the next editor knows of it.
    EXPECT_TRUE (processor.notices().noticeDismissed);
    dismissDialog(); // the notice page

    closeEditor();
    openEditor();
    // The request is made due and a tick is given, so it is the dismissal that holds it back and
    // not the opening delay.
    inspector->makeFeedDue();
    inspector->tick();
    settle();
    EXPECT_FALSE (inspector->feedRequested());
    EXPECT_EQ (inspector->bannerStripHeight(), 0);
    // Still the one request made by the first editor.
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), 1u);

    EXPECT_TRUE (eventsArrived (3));
    EXPECT_EQ (eventCodes(), (std::vector<int> { 1, 10, 11 }));
}

// The window closes without waiting for its running job, which stops its download at once
// instead of at the server's answer or a time-out.
TEST_F (NoticeFeedJobs, ClosingTheEditorCancelsTheRunningJobInsteadOfWaitingForIt)
{
    // Far longer than a cancelled job needs, so a job that waited for the answer cannot be
    // mistaken for one that stopped.
    const auto answerDelay = std::chrono::seconds (20);
    ASSERT_TRUE (feedRequestedFromASlowServer (answerDelay)) << "the feed job never asked";

    const auto start = std::chrono::steady_clock::now();
    closeEditor();
    const auto closed = std::chrono::steady_clock::now();
    // Measured separately from the close: the window must not wait for the job, yet the job has to
    // end soon after it.
    ASSERT_TRUE (feedPoolIdle());
    const auto jobEnded = std::chrono::steady_clock::now();

    // Counted from the request's arrival at the server, because the answer is due 20 s after that
    // moment and not after the close began.
    EXPECT_LT (jobEnded - vendor.requestsTo ("/info/").front().arrival, answerDelay) << "the job waited for the answer";
    EXPECT_TRUE (vendor.requestsTo ("/banner.png").empty());
    std::cout << "[ closed ] in " << std::chrono::duration<double, std::milli> (closed - start).count() << " ms, job ended "
              << std::chrono::duration<double, std::milli> (jobEnded - closed).count() << " ms later" << std::endl;
}

// A feed that arrives while the editor is closing fetches no picture: the notice job stops with
// the editor's close, and a download begun after it would run on into the pool's destruction,
// which kills a thread still downloading after five seconds and ends the process.
TEST_F (NoticeFeedJobs, AFeedArrivingWhileTheEditorClosesFetchesNoPicture)
{
    // Short enough that the answer falls due soon after the close, long enough for the close to
    // begin before it on most machines.
    const auto answerDelay = std::chrono::milliseconds (1500);
    ASSERT_TRUE (feedRequestedFromASlowServer (answerDelay)) << "the feed job never asked";

    // Read before the close, because the check below asks when closing began and not when it was
    // done.
    const auto closeBegan = std::chrono::steady_clock::now();
    closeEditor();

    // The job outlives the window only until its cancelled transfers end.
    ASSERT_TRUE (feedPoolIdle());
    // If closing began only after the answer was due, the job may have fetched the picture quite
    // properly for an open editor, and the expectation below would prove nothing.
    if (closeBegan - vendor.requestsTo ("/info/").front().arrival >= answerDelay)
        GTEST_SKIP() << "the machine took longer than the server's delay to begin closing";
    EXPECT_TRUE (vendor.requestsTo ("/banner.png").empty()) << "the picture was fetched after the close began";
}
