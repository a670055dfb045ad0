// The test files that Unicode publishes, from Debian's unicode-data.
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>

#include "foundation/text/bidi.h"
#include "foundation/text/unicode.h"
#include "text_test_support.h"

using namespace text_support;

namespace {

// One row of a data file, cut at the first '#'. `comment` keeps the '#' and what follows it;
// `fields` keep the spaces around them, so "0061; C; 0041 # x" gives "0061", " C", " 0041 " and a
// comment of "# x" with its newline.
struct DataLine {
    std::vector<std::string> fields;
    std::string comment;
};

// Runs a shell pipeline. `bzcat -f` hands on a file that is not compressed as it is, so both kinds
// are read alike. `skippedLines` is an extended regular expression joined to the ones for comments
// and blank lines, and stands inside single quotes in the shell. A file that cannot be read gives
// no lines and no error, which is why the tests check how many they saw.
std::vector<DataLine> readDataFile(const std::string& name, const std::string& skippedLines = "^@")
{
    std::string command = "bzcat -f /usr/share/unicode/" + name + " | grep -Ev '^#|^$|" + skippedLines + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> file(popen(command.c_str(), "r"), pclose);
    std::vector<DataLine> lines;
    // A failed popen leaves `file` null, and the loop then never starts.
    for (char buffer[4096]; file && std::fgets(buffer, sizeof(buffer), file.get());) {
        std::string line = buffer;
        // Without a '#', find returns npos, which substr would refuse with an exception; the size
        // of the line is a valid start for an empty comment.
        size_t hash = std::min(line.find('#'), line.size());
        DataLine& parsed = lines.emplace_back(DataLine{{}, line.substr(hash)});
        std::istringstream fields(line.substr(0, hash));
        for (std::string field; std::getline(fields, field, ';');)
            parsed.fields.push_back(field);
    }
    return lines;
}

// Splits at any white space, so the spaces and newlines left in a field vanish. An empty field
// gives no words.
std::vector<std::string> wordsOf(const std::string& field)
{
    std::istringstream stream(field);
    return {std::istream_iterator<std::string>(stream), {}};
}

ZKCodepoint parseCodepoint(const std::string& digits)
{
    return std::stoul(digits, nullptr, 16);
}

// "0044 0307" becomes a string of two code points. It starts from an editable string because the
// code points are appended one by one.
String parseText(const std::string& field)
{
    String string = editable(u"");
    for (const std::string& digits : wordsOf(field))
        ZKStringAppendCodepoint(string, parseCodepoint(digits));
    return string;
}

// Takes the form as a function pointer, so that the four forms share one path. A failure comes
// back as text that no expected result equals, and so shows up in the caller's comparison.
std::u16string normalised(bool (*form)(ZKStringRef, ZKStringRef&), ZKStringRef string)
{
    String result;
    return form(string, result.out()) ? unitsOf(result) : u"(failed)";
}

TEST(Conformance, Normalization)
{
    std::vector<DataLine> lines = readDataFile("NormalizationTest.txt.bz2");
    // With no lines the loop below would pass without having compared anything.
    ASSERT_GT(lines.size(), 19000u);
    for (const DataLine& line : lines) {
        SCOPED_TRACE(line.fields[0]);
        String source = parseText(line.fields[0]), nfc = parseText(line.fields[1]), nfd = parseText(line.fields[2]);
        ASSERT_EQ(normalised(ZKStringNormalizedCopyNFC, source), unitsOf(nfc));
        ASSERT_EQ(normalised(ZKStringNormalizedCopyNFD, source), unitsOf(nfd));
        ASSERT_EQ(normalised(ZKStringNormalizedCopyNFKC, source), unitsOf(parseText(line.fields[3])));
        ASSERT_EQ(normalised(ZKStringNormalizedCopyNFKD, source), unitsOf(parseText(line.fields[4])));

        // Comparison normalises by other means, in both directions.
        for (ZKStringRef equivalent : {nfc.get(), nfd.get()}) {
            uint32_t length;
            ASSERT_TRUE(ZKStringIsEqualTo(source, equivalent, kNonliteral));
            ASSERT_EQ(ZKStringHash(source, kNonliteral), ZKStringHash(equivalent, kNonliteral));
            ASSERT_TRUE(ZKStringContains(equivalent, source, kNonliteral));
            // The length reported must count units of `source`, not of the text sought: where the
            // source is one composed unit and `equivalent` its two-unit decomposition, it is 1.
            ASSERT_TRUE(ZKStringEndsWith(source, equivalent, kNonliteral, &length));
            ASSERT_EQ(length, ZKStringGetLength(source));
        }
    }
}

TEST(Conformance, CaseFolding)
{
    std::vector<DataLine> lines = readDataFile("CaseFolding.txt");
    ASSERT_GT(lines.size(), 1500u);
    for (const DataLine& line : lines) {
        SCOPED_TRACE(line.comment);
        String source = parseText(line.fields[0]), folded = parseText(line.fields[2]);
        std::string status = wordsOf(line.fields[1])[0];
        // C and F together are the full folding, which may turn one character into several, as ß
        // into "ss". The string functions fold one character to one, so they are held to C and S
        // below. A line of another status passes both conditions by.
        if (status == "C" || status == "F")
            ASSERT_EQ(ZKUnicodeMapString(parseCodepoint(line.fields[0]), ZKUnicodeProperty::CaseFolding),
                      unitsOf(folded));
        if (status == "C" || status == "S") {
            ASSERT_TRUE(ZKStringIsEqualTo(source, folded, kFolded));
            ASSERT_EQ(ZKStringHash(source, kCaseless), ZKStringHash(folded, kCaseless));
            // Asking for UTF-16 units turns a native string into a wide one, so the fold below is
            // checked on wide text whatever storage parseText chose.
            ZKStringGetCharPtr(source);
            ASSERT_TRUE(ZKStringFold(source, kCaseless));
            ASSERT_EQ(unitsOf(source), unitsOf(folded));
        }
    }
}

// CR LF is two characters here (rule 3). Emoji sequences (11) and counting flags in pairs (12 and 13, where a third
// regional indicator follows) need more than two code points.
bool needsOmittedGraphemeRule(const DataLine& line)
{
    // The comment of a test line names in brackets the rule behind each of its marks, so a search
    // for the number finds the lines that depend on it.
    return line.comment.find("[3.0]") != std::string::npos || line.comment.find("[11.0]") != std::string::npos ||
           line.comment.find("(RI) ÷ [999.0] REGIONAL") != std::string::npos;
}

TEST(Conformance, GraphemeBreaks)
{
    size_t checked = 0;
    for (const DataLine& line : readDataFile("auxiliary/GraphemeBreakTest.txt")) {
        if (needsOmittedGraphemeRule(line))
            continue;
        String string = editable(u"");
        // Offsets in units, one for each "÷"; a "×" adds nothing. "÷ 0020 × 0308 ÷" gives {0, 2}.
        // The walk starts from 0 because the lines begin with a "÷".
        std::vector<uint32_t> expected, actual = {0};
        for (const std::string& word : wordsOf(line.fields[0])) {
            if (word == "÷")
                expected.push_back(ZKStringGetLength(string));
            else if (word != "×")
                ZKStringAppendCodepoint(string, parseCodepoint(word));
        }
        // Ends only because each boundary lies past the one before. The result is clamped to the
        // length, so that the last entry is the end of the text.
        while (actual.back() < ZKStringGetLength(string))
            actual.push_back(std::min(ZKStringNextGraphemeBoundary(string, actual.back()), ZKStringGetLength(string)));
        EXPECT_EQ(actual, expected) << line.comment;
        // In a trivial string every unit is a character by itself: n units then have n + 1
        // boundaries. The two units above have two boundaries, not three, so that string is not
        // trivial.
        EXPECT_EQ(ZKStringIsTrivial(string), expected.size() == ZKStringGetLength(string) + 1) << line.comment;
        ++checked;
    }
    // Guards against a missing file and against a filter that skips too much.
    EXPECT_GT(checked, 580u);
}

// Levels that the line rules (L1) reset are not compared: those of separators and white space.
void checkLevels(ZKStringRef string, uint32_t paragraphLevel, const std::vector<std::string>& expected)
{
    ZKBlockPtr<uint8_t> levels;
    uint32_t count;
    ASSERT_TRUE(ZKBidiComputeLevels(string, paragraphLevel, levels.out(), count));
    // One index serves the levels, the expected words and the units below, so the text must have
    // one unit to a code point.
    ASSERT_EQ(count, expected.size());
    for (uint32_t i = 0; i < count; ++i) {
        // "x" stands for a character without a level. It has to be ruled out first, since
        // std::stoi throws on it.
        if (expected[i] != "x" && !ZKUnicodeIsWhitespace(ZKStringGetCharAtIndex(string, i)))
            ASSERT_EQ(levels[i], std::stoi(expected[i])) << "at " << i << " in a paragraph of level " << paragraphLevel;
    }
}

// We resolve each level run by itself (not X10) and know no bracket pairs (N0).
bool needsOmittedBidiRule(std::u16string_view units)
{
    // Only a closing bracket after the first opening one counts: "(a)" is left out, "a)b(" is
    // checked. With no opening bracket the search starts at npos and finds nothing.
    size_t opening = units.find_first_of(u"([{\u2329\u3008");
    return units.find_first_of(u")]}\u232A\u3009", opening) != units.npos ||
           units.find_first_of(u"\u202A\u202B\u202D\u202E\u2066\u2067\u2068") != units.npos;
}

TEST(Conformance, BidiCharacters)
{
    // Indexed by the second field of a line, whose value 2 asks for the level to be found from the
    // text.
    const uint32_t kParagraphLevels[] = {0, 1, kZKBidiAutomaticLevel};
    size_t checked = 0;
    for (const DataLine& line : readDataFile("BidiCharacterTest.txt")) {
        String string = parseText(line.fields[0]);
        if (needsOmittedBidiRule(unitsOf(string)))
            continue;
        SCOPED_TRACE(line.fields[0]);
        // An ASSERT in checkLevels leaves only that function; the wrapper makes its failure end
        // the test too.
        ASSERT_NO_FATAL_FAILURE(
            checkLevels(string, kParagraphLevels[std::stoi(line.fields[1])], wordsOf(line.fields[3])));
        ++checked;
    }
    EXPECT_GT(checked, 10u);
}

// Nearly all of the file above is about brackets. This one lists the sequences of up to four classes.
TEST(Conformance, BidiClasses)
{
    // One character to stand for each class. Each is a single unit, as checkLevels needs. at()
    // throws for a class not listed here, so the filter below has to drop the lines that name the
    // others.
    const std::map<std::string, ZKUniChar> kSamples = {
        {"L", 'a'},       {"R", u'\u05D0'},  {"AL", u'\u0627'}, {"EN", '1'},        {"ES", '+'},
        {"ET", '$'},      {"AN", u'\u0660'}, {"CS", ','},       {"NSM", u'\u0300'}, {"BN", u'\u00AD'},
        {"B", u'\u2029'}, {"S", '\t'},       {"WS", ' '},       {"ON", '!'},
    };
    // By the bits of a line's second field.
    const uint32_t kParagraphLevels[] = {kZKBidiAutomaticLevel, 0, 1};

    // Set by an "@Levels:" line and valid for the data lines after it until the next one, so the
    // file must be read in order.
    std::vector<std::string> expected;
    size_t checked = 0;
    // This pattern replaces the default one, which would drop the "@Levels:" lines as well.
    for (const DataLine& line : readDataFile("BidiTest.txt", "LR[EOI]|RL[EOI]|FSI|PD[FI]|@Reorder")) {
        std::vector<std::string> words = wordsOf(line.fields[0]);
        if (words[0] == "@Levels:") {
            expected.assign(words.begin() + 1, words.end());
            continue;
        }
        std::u16string units;
        for (const std::string& name : words)
            units += kSamples.at(name);
        SCOPED_TRACE(line.fields[0]);
        // A field of 3 has bits 0 and 1 set, and so checks the automatic level and level 0, but
        // not level 1.
        for (unsigned bit = 0; bit < std::size(kParagraphLevels); ++bit) {
            if (std::stoi(line.fields[1]) >> bit & 1)
                ASSERT_NO_FATAL_FAILURE(checkLevels(text(units), kParagraphLevels[bit], expected));
        }
        ++checked;
    }
    EXPECT_GT(checked, 30000u);
}

} // namespace
