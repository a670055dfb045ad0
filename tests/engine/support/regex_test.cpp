// Regular expressions, held to what Perl matches.
#include "foundation/string.h"
#include "support/regex.h"
#include "tests/engine/command.h"
#include "tests/foundation/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compiles patterns through the regex cache, matches them, and checks the results against grep's
// Perl mode or against fixed answers. Most tests go through firstMatch, which turns a failed
// compile into "(bad)" and a failed match into "(none)", so one string comparison covers all
// outcomes. Tests that need ranges, groups or cache identity call the compile and match functions
// themselves. The cache and the last error text outlive a single call, and several tests depend on
// that.
ZKRef<ZKStringRef> string(const char* text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(text, result.out()));
    return result;
}

std::string lastError()
{
    ZKRef<ZKStringRef> error;
    ZKRegexLastError(error);
    return ZKStringGetCString(error);
}

// The whole match, or "(none)".
std::string firstMatch(const char* pattern, const char* subject, bool caseSensitive = true)
{
    ZKRef<ZKStringRef> text = string(subject);
    // The pointer belongs to the cache, so it is not freed here, and a later compile may evict
    // what it points to.
    ZKRegex* regex = ZKRegexCompileCached(string(pattern), ZKMatchCaseOf(caseSensitive));
    if (!regex)
        return "(bad)";
    if (!ZKRegexMatch(*regex, text, {0, ZKStringGetLength(text)}))
        return "(none)";
    // Offsets count the string's code units but index the bytes of subject here, which agrees for
    // ASCII alone. Subjects with wider characters have to read matches directly.
    return std::string(subject + regex->matches[0].start, subject + regex->matches[0].end);
}

// Adds grep as an independent judge to the scratch folder fixture, which holds the subject file
// that grep reads.
class RegexTest : public ScratchFolderTest {
protected:
    void TearDown() override
    {
        // Entries left behind would carry over to the next test, and the eviction test counts on
        // starting from an empty cache.
        ZKRegexCacheClear();
        ScratchFolderTest::TearDown();
    }

    std::string judge(const char* pattern, const char* subject, bool caseSensitive = true)
    {
        writeFile("subject", subject);
        // -P selects Perl syntax, -a treats the file as text, -o prints just the matched parts,
        // and -m1 stops after the first matching line.
        ZKTestCommandResult found = ZKTestRunCommand(std::string("grep -Pao") + (caseSensitive ? "" : "i") + " -m1 " +
                                                     ZKTestQuote(pattern) + " " + ZKTestQuote(pathOf("subject")));
        if (found.status != 0)
            return "(none)";
        // With -o, grep prints each match of a line on its own output line, so the text before the
        // first newline is the first match. An empty match prints nothing, which agrees with the
        // empty string firstMatch gives for "x*" on "yyy".
        return found.output.substr(0, found.output.find('\n'));
    }
};

TEST_F(RegexTest, MatchesAsPerlDoes)
{
    struct Case {
        const char* pattern;
        const char* subject;
        bool caseSensitive;
    };
    const Case cases[] = {
        {"b+c", "aabbbcd", true},
        {"\\d{2,3}", "ab12345", true},
        {"(?i)HeLLo", "say hello", true},
        {"HELLO", "say hello", false},
        {"^world", "hello world", true},
        {"o\\b", "hello world", true},
        {"(a|b)*c?$", "ababab", true},
        {"\\D+", "123abc456", false},
        {"colou?r", "the color red", true},
        {"[^aeiou ]{3}", "a strong arm", true},
        {"x*", "yyy", true},
        {"(\\w+)@(\\w+)", "mail me@home now", true},
    };
    for (const Case& each : cases)
        EXPECT_EQ(firstMatch(each.pattern, each.subject, each.caseSensitive),
                  judge(each.pattern, each.subject, each.caseSensitive))
            << each.pattern;
}

// A pattern matched often runs as machine code, within a smaller stack: its answers stay those of its first matches,
// the deep backtracking of a long subject included.
TEST_F(RegexTest, PatternsMatchedOftenFindWhatTheyFoundAtFirst)
{
    constexpr int kMatches = 40;
    for (const char* pattern : {"b+c", "o\\b", "(\\w+)@(\\w+)", "x*", "\\d{2,3}"}) {
        // The first answer is the reference. The later rounds use the same pattern text and case
        // mode, so they find the same cached regex and add to its count of matches.
        const std::string first = firstMatch(pattern, "ab12345 hello me@home bbc");
        for (int index = 0; index < kMatches; ++index)
            ASSERT_EQ(firstMatch(pattern, "ab12345 hello me@home bbc"), first) << pattern << " at match " << index;
    }
    std::string pairs;
    // This makes 200,000 characters, and the group in "(a|b)*" repeats once for each of them,
    // which is what makes the backtracking deep.
    for (int index = 0; index < 100000; ++index)
        pairs += "ab";
    // Comparing sizes is enough, since a match of the full length can only be the whole subject.
    // It also keeps a failure message from printing the subject.
    for (int index = 0; index < kMatches; ++index)
        ASSERT_EQ(firstMatch("(a|b)*c?$", pairs.c_str()).size(), pairs.size()) << "at match " << index;
    // An ordinary match after the deep ones shows that they left the matcher usable.
    EXPECT_EQ(firstMatch("(\\w+)@(\\w+)", "mail me@home now"), "me@home");
}

TEST_F(RegexTest, OldPatternsStillCompile)
{
    // An escape with no meaning of its own stands for its letter, so "\y" matches a plain y.
    EXPECT_EQ(firstMatch("a\\yb", "xaybx"), "ayb");
    // A hyphen next to a class such as "\w" or "\d" cannot form a range, so it counts as a literal
    // hyphen in this pattern and the next.
    EXPECT_EQ(firstMatch("[\\w-.]+", "  my-file.txt  "), "my-file.txt");
    EXPECT_EQ(firstMatch("[a-\\d]+", "--a9-"), "--a9-");
}

TEST_F(RegexTest, CaselessCacheKeepsPatternsThatDifferInCaseApart)
{
    EXPECT_EQ(firstMatch("\\d+", "abc123", false), "123");
    // If caseless lookup also ignored the case of the pattern text, this would find the "\d+"
    // entry and answer "123".
    EXPECT_EQ(firstMatch("\\D+", "abc123", false), "abc");
    ZKRegex* first = ZKRegexCompileCached(string("abc"), ZKMatchCase::Insensitive);
    EXPECT_EQ(ZKRegexCompileCached(string("abc"), ZKMatchCase::Insensitive), first);
    // The case mode is part of the cache key: the same text in another mode gets another regex.
    EXPECT_NE(ZKRegexCompileCached(string("abc"), ZKMatchCase::Sensitive), first);
}

TEST_F(RegexTest, TheTwentyFirstPatternEvictsTheOldest)
{
    ZKRegex* oldest = ZKRegexCompileCached(string("p0"), ZKMatchCase::Sensitive);
    ZKRef<ZKStringRef> patternText = ZKRef<ZKStringRef>::retain(oldest->pattern);
    // With p0 this makes twenty patterns, p0 to p19, and the lookup after the loop still finds p0
    // at its old address.
    for (int index = 1; index < 20; ++index)
        ASSERT_TRUE(ZKRegexCompileCached(string(("p" + std::to_string(index)).c_str()), ZKMatchCase::Sensitive));
    EXPECT_EQ(ZKRegexCompileCached(string("p0"), ZKMatchCase::Sensitive), oldest);
    // The twenty-first pattern pushes p0 out, so the pointer in oldest must not be used from here
    // on.
    ASSERT_TRUE(ZKRegexCompileCached(string("p20"), ZKMatchCase::Sensitive));
    ZKRegex* again = ZKRegexCompileCached(string("p0"), ZKMatchCase::Sensitive);
    // The address is not compared with oldest, because a new regex may be given the memory of the
    // old one. What counts is that p0 compiles and matches again.
    ASSERT_TRUE(again);
    EXPECT_EQ(firstMatch("p0", "xp0"), "p0");
}

TEST_F(RegexTest, ErrorsKeepTheirTextAcrossSuccesses)
{
    EXPECT_EQ(firstMatch("(ab", "ab"), "(bad)");
    EXPECT_EQ(lastError(), "unbalanced ()");
    EXPECT_EQ(firstMatch("ab", "ab"), "ab");
    // A successful compile leaves the last error alone, so the text is meaningful only after a
    // compile that returned null.
    EXPECT_EQ(lastError(), "unbalanced ()");
    EXPECT_EQ(firstMatch("[ab", "ab"), "(bad)");
    EXPECT_EQ(lastError(), "unbalanced []");
    EXPECT_EQ(firstMatch("a{3,2}", "aaa"), "(bad)");
    EXPECT_EQ(lastError(), "invalid repeat counts in {}");
    EXPECT_EQ(firstMatch("*a", "a"), "(bad)");
    EXPECT_EQ(lastError(), "? * + invalid");

    ZKRef<ZKStringRef> text;
    ZKRegex regex;
    regex.errorOffset = 3;
    // The result counts the terminator: 9 for "bad class", 17 for the offset suffix with its
    // number padded to six places, and 1 for the closing null, 27 in all.
    EXPECT_EQ(ZKRegexErrorText(ZKRegexError::BadClass, &regex, text), std::strlen("bad class") + 1 + 17);
    EXPECT_STREQ(ZKStringGetCString(text), "bad class at offset 3     ");
    // A code outside the table gets a fallback text, and with no regex there is no offset to
    // append.
    ZKRegexErrorText(static_cast<ZKRegexError>(40), nullptr, text);
    EXPECT_STREQ(ZKStringGetCString(text), "unknown error code");
}

TEST_F(RegexTest, RangesAndGroups)
{
    ZKRef<ZKStringRef> subject = string("one two three");
    ZKRegex* regex = ZKRegexCompileCached(string("t(\\w)(x)?"), ZKMatchCase::Sensitive);
    ASSERT_TRUE(regex);
    // The range is a start and a length, so {5, 8} covers "wo three". Match offsets count from the
    // start of the range: "th" stands at 8 in the subject and is reported at 3.
    ASSERT_TRUE(ZKRegexMatch(*regex, subject, {5, 8}));
    EXPECT_EQ(regex->matches[0].start, 3);
    EXPECT_EQ(regex->matches[0].end, 5);
    EXPECT_EQ(regex->matches[1].start, 4);
    // A group that took no part in the match has -1 as its start.
    EXPECT_EQ(regex->matches[2].start, -1);
    // The count leaves out the whole match, which sits at index 0.
    EXPECT_EQ(regex->captureCount, 2u);

    std::string many;
    for (int index = 0; index < 60; ++index)
        many += "(a)";
    ZKRegex* groups = ZKRegexCompileCached(string(many.c_str()), ZKMatchCase::Sensitive);
    ASSERT_TRUE(groups);
    ASSERT_TRUE(ZKRegexMatch(*groups, string(std::string(60, 'a').c_str()), {0, 60}));
    // Index 49 is the forty-ninth group, which captures the forty-ninth letter, at offset 48.
    EXPECT_EQ(groups->matches[49].start, 48);
}

TEST_F(RegexTest, UnicodeSubjectsMatchByCodeUnit)
{
    ZKRef<ZKStringRef> subject;
    ASSERT_TRUE(ZKStringCreateWithUTF8("caf\xc3\xa9 ol\xc3\xa9", subject.out()));
    ZKRegex* regex = ZKRegexCompileCached(string("ol."), ZKMatchCase::Sensitive);
    ASSERT_TRUE(regex);
    ASSERT_TRUE(ZKRegexMatch(*regex, subject, {0, ZKStringGetLength(subject)}));
    // The first accented letter is one code unit but two UTF-8 bytes, so "ol" starts at 5 here and
    // would start at 6 if bytes were counted.
    EXPECT_EQ(regex->matches[0].start, 5);
    EXPECT_EQ(regex->matches[0].end, 8);
}

} // namespace
