#include "text/XmlWalk.h"

#include <algorithm>
#include <cstddef>

namespace XmlWalk
{
namespace
{
// What an element start comes to, as the reader's readNextElement leaves it.
enum class Start
{
    none,     // no element: the enclosing element ends here
    finished, // an element without children (empty, or cut short by a fault)
    open      // an element whose children follow
};

enum class Place
{
    markup, // between names and attributes, and before the root: white space and names are the locale's
    content // between elements: any character that is not markup is text
};

class Walker
{
public:
    Walker (std::string_view textToWalk, int maxDepth, std::int64_t maxWork)
        : text (textToWalk), depthLimit (maxDepth), workLimit (maxWork)
    {
    }

    Cost run()
    {
        cost.work = static_cast<std::int64_t> (text.size());
        walkDocument();
        return cost;
    }

private:
    std::string_view text;
    const int depthLimit;
    const std::int64_t workLimit;
    Cost cost;
    size_t at = 0;
    int depth = 0;
    bool outOfData = false;
    std::int64_t documentTypeLength = -1; // the reader compares every unknown entity with its words

    // The character the reader sees: a zero at the end of the text.
    unsigned char peek (size_t offset = 0) const
    {
        return at + offset < text.size() ? static_cast<unsigned char> (text[at + offset]) : 0;
    }

    bool lookingAt (std::string_view word) const { return text.substr (at, word.size()) == word; }

    bool lookingAtIgnoringCase (std::string_view lowerCaseWord) const
    {
        for (size_t i = 0; i < lowerCaseWord.size(); ++i)
        {
            auto c = peek (i);
            if (c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char> (c - 'A' + 'a');
            if (c != static_cast<unsigned char> (lowerCaseWord[i]))
                return false;
        }
        return true;
    }

    // One character on, or back, as the reader steps through UTF-8.
    void stepOn()
    {
        if (at >= text.size())
        {
            at = text.size() + 1; // past the end: where the reader would read what is not the text's
            cost.undetermined = true;
            return;
        }
        ++at;
        while (at < text.size() && (static_cast<unsigned char> (text[at]) & 0xc0) == 0x80)
            ++at;
    }

    void stepBack()
    {
        if (at == 0)
            return;
        --at;
        while (at > 0 && (static_cast<unsigned char> (text[at]) & 0xc0) == 0x80)
            --at;
    }

    // The reader's readNextChar: the character, and one on unless at the end.
    unsigned char readNext()
    {
        const auto c = peek();
        if (c == 0)
            outOfData = true;
        else
            stepOn();
        return c;
    }

    bool stopped() const { return cost.undetermined || outOfData || cost.depth > depthLimit || cost.work > workLimit; }

    void addWork (std::int64_t amount) { cost.work += amount; }

    static bool isAsciiSpace (unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

    // The reader's identifier characters below U+00A0; above, it asks the locale.
    bool isNameCharacter (unsigned char c)
    {
        if (c >= 0x80)
        {
            cost.undetermined = true;
            return false;
        }
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
            || c == '.';
    }

    size_t endOfName()
    {
        size_t end = at;
        while (end < text.size() && isNameCharacter (static_cast<unsigned char> (text[end])))
            ++end;
        return end;
    }

    // The reader's skipNextWhiteSpace: white space, comments and instructions.
    void skipSpace (Place place)
    {
        for (;;)
        {
            while (isAsciiSpace (peek()))
                ++at;

            if (peek() >= 0x80 && place == Place::markup)
            {
                cost.undetermined = true; // the locale's white space, or not
                return;
            }

            if (at >= text.size())
            {
                outOfData = true;
                return;
            }

            if (peek() == '<' && peek (1) == '!' && peek (2) == '-' && peek (3) == '-')
            {
                if (! skipPast ("-->", at + 4))
                    return;
                continue;
            }
            if (peek() == '<' && peek (1) == '?')
            {
                if (! skipPast ("?>", at + 2))
                    return;
                continue;
            }
            return;
        }
    }

    // Moves past the next 'word' from 'from' on. When there is none, the reader is out of data,
    // standing at 'from' (after the opening it had stepped over), where it may still read a name.
    bool skipPast (std::string_view word, size_t from)
    {
        const auto found = from <= text.size() ? text.find (word, from) : std::string_view::npos;
        if (found == std::string_view::npos)
        {
            at = std::min (from, text.size());
            outOfData = true;
            return false;
        }
        at = found + word.size();
        return true;
    }

    // The reader's readEntity, with 'at' on the '&'. Returns the length of what it adds.
    void readEntity (bool inContent, std::int64_t& valueLength)
    {
        ++at;
        const auto added = [&] (std::int64_t length)
        {
            valueLength += length;
            addWork (valueLength); // the value is copied whole to grow
        };

        for (const auto& [name, length] : { std::pair<std::string_view, size_t> { "amp;", 4 }, { "quot;", 5 }, { "apos;", 5 }, { "lt;", 3 }, { "gt;", 3 } })
        {
            if (lookingAtIgnoringCase (name))
            {
                at += length;
                added (1);
                return;
            }
        }

        if (peek() == '#')
        {
            ++at;
            if (peek() == 'x' || peek() == 'X')
            {
                ++at;
                for (int digits = 0; peek() != ';'; ++at)
                {
                    const auto c = peek();
                    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                    if (! hex || ++digits > 8)
                        break;
                }
                stepOn(); // whatever stands there, even the end of the text
            }
            else if (peek() >= '0' && peek() <= '9')
            {
                for (int characters = 0;; stepOn())
                {
                    const auto c = peek();
                    if (c == 0)
                        return;
                    if (c == ';' || ++characters > 12)
                        break;
                }
                stepOn();
            }
            added (4);
            return;
        }

        const auto semicolon = text.find (';', at);
        if (semicolon == std::string_view::npos)
        {
            outOfData = true;
            added (1);
            return;
        }

        // In text, an entity the reader cannot expand is read again as markup when it begins
        // with '<': parsed with no account of its depth.
        if (inContent && peek() == '<')
            cost.undetermined = true;

        addWork (documentTypeLength > 0 ? documentTypeLength : 0);
        added (static_cast<std::int64_t> (semicolon - at));
        at = semicolon + 1;
    }

    // The reader's readQuotedString, with 'at' on the opening quote.
    void readQuotedValue()
    {
        const auto quote = readNext();
        std::int64_t valueLength = 0;

        while (! outOfData && ! stopped())
        {
            const auto c = readNext();
            if (c == quote)
                return;

            stepBack();

            if (c == '&')
            {
                readEntity (false, valueLength);
                continue;
            }

            const auto start = at;
            for (;;)
            {
                const auto character = peek();
                if (character == quote || character == '&')
                {
                    valueLength += static_cast<std::int64_t> (at - start);
                    addWork (valueLength);
                    if (character == quote)
                        ++at;
                    if (character == quote)
                        return;
                    break;
                }
                if (character == 0)
                {
                    outOfData = true;
                    return;
                }
                stepOn();
            }
        }
    }

    // The reader's readNextElement up to its children.
    Start readElementStart()
    {
        skipSpace (Place::markup);
        if (outOfData || cost.undetermined || peek() != '<')
            return Start::none;

        ++at;
        if (endOfName() == at)
        {
            skipSpace (Place::markup);
            if (cost.undetermined || endOfName() == at)
                return Start::none;
        }
        at = endOfName();

        if (depth + 1 > cost.depth)
            cost.depth = depth + 1;

        while (! stopped())
        {
            skipSpace (Place::markup);
            const auto c = peek();

            if (c == '/' && peek (1) == '>')
            {
                at += 2;
                return Start::finished;
            }
            if (c == '>')
            {
                ++at;
                return Start::open;
            }
            if (! isNameCharacter (c))
                return Start::finished; // a fault: the element ends here, without children

            at = endOfName();
            skipSpace (Place::markup);
            if (readNext() != '=')
                return Start::finished;

            skipSpace (Place::markup);
            if (peek() != '"' && peek() != '\'')
                return Start::finished;
            readQuotedValue();
        }
        return Start::finished;
    }

    // Text between elements, as the reader collects it, up to the next markup.
    void readText()
    {
        std::int64_t entityLength = 0;
        while (! stopped())
        {
            const auto c = peek();
            if (c == '<')
            {
                if (peek (1) == '!' && peek (2) == '-' && peek (3) == '-')
                {
                    skipPast ("-->", at + 4);
                    continue;
                }
                return;
            }
            if (c == 0)
            {
                outOfData = true;
                return;
            }
            if (c == '&')
            {
                entityLength = 0; // each entity is a value of its own here
                readEntity (true, entityLength);
                continue;
            }
            stepOn();
        }
    }

    void walkDocument()
    {
        if (text.empty())
            return;

        skipSpace (Place::markup);
        if (lookingAt ("<?xml") && ! skipPast ("?>", at))
            return;
        if (! stopped())
            skipSpace (Place::markup);
        if (stopped())
            return;

        if (lookingAt ("<!DOCTYPE"))
        {
            at += 9;
            const auto start = at;
            for (int open = 1; open > 0;)
            {
                const auto c = readNext();
                if (outOfData)
                    return; // the reader gives up on the document
                open += c == '<' ? 1 : (c == '>' ? -1 : 0);
            }
            documentTypeLength = static_cast<std::int64_t> (at - start);
        }

        if (readElementStart() != Start::open)
            return;

        // The reader's readChildElements, one level per call there, one counter here.
        depth = 1;
        while (depth > 0 && ! stopped())
        {
            const auto beforeSpace = at;
            skipSpace (Place::content);
            if (stopped())
                return;

            if (peek() != '<')
            {
                at = beforeSpace;
                readText();
                continue;
            }

            if (peek (1) == '/')
            {
                const auto end = text.find ('>', at);
                if (end == std::string_view::npos)
                    return; // every level ends here
                at = end + 1;
                --depth;
                continue;
            }

            if (peek (1) == '!' && text.substr (at + 2, 7) == "[CDATA[")
            {
                at += 9;
                if (! skipPast ("]]>", at))
                    return;
                continue;
            }

            switch (readElementStart())
            {
                case Start::none: --depth; break;
                case Start::finished: break;
                case Start::open: ++depth; break;
            }
        }
    }
};
} // namespace

Cost walk (std::string_view text, int depthLimit, std::int64_t workLimit)
{
    return Walker (text, depthLimit, workLimit).run();
}
} // namespace XmlWalk
