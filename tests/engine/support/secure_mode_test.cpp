// Secure mode's mask: what it forbids, what its checks add to the error list, and that nothing lifts a ban.
#include "support/secure_mode.h"

#include "foundation/string.h"
#include "support/error_list.h"

#include <gtest/gtest.h>

namespace {

// Forbids facilities through a process-wide mask, then compares what the checks and queries answer
// and what the checks write to the global error list. Both the mask and the list are cleared
// before and after each test, because a ban has no other way back and errors pile up. Two tables
// drive the tests: checks that take a position and report, and queries that take nothing.
class SecureMode : public testing::Test {
protected:
    void SetUp() override
    {
        ZKSecureModeReset();
        gZKExecErrors.clear();
    }

    void TearDown() override
    {
        ZKSecureModeReset();
        gZKExecErrors.clear();
    }

    // Reads and empties the list in one step, so the next call sees just the errors added since. A
    // list with no text gives an empty string.
    static std::string errors()
    {
        const ZKRef<ZKStringRef> text = gZKExecErrors.text();
        gZKExecErrors.clear();
        return text ? ZKStringToStdNative(text) : "";
    }
};

using Check = bool (*)(uint16_t, uint16_t);

// The expected text is the facility's error code followed by the two arguments given to the check,
// here always 12 and 5.
struct CheckedFacility {
    ZKFacility facility;
    Check check;
    const char* error;
};

constexpr CheckedFacility kChecks[] = {
    {ZKFacility::Disk, ZKSecureModeCheckDisk, "679,12,5"},
    {ZKFacility::Network, ZKSecureModeCheckNetwork, "680,12,5"},
    {ZKFacility::Process, ZKSecureModeCheckProcess, "681,12,5"},
    {ZKFacility::Printing, ZKSecureModeCheckPrinter, "684,12,5"},
    {ZKFacility::Privacy, ZKSecureModeCheckPrivacy, "685,12,5"},
    {ZKFacility::AppleScript, ZKSecureModeCheckAppleScript, "696,12,5"},
    {ZKFacility::AlternateLanguage, ZKSecureModeCheckAlternateLanguage, "697,12,5"},
};

using Query = bool (*)();

// The two tables do not cover the same ground: externals have a query but no check here, while
// process and privacy have a check but no query.
constexpr Query kQueries[] = {ZKSecureModeCanAccessDisk,           ZKSecureModeCanAccessNetwork,
                              ZKSecureModeCanAccessPrinter,        ZKSecureModeCanUseAppleScript,
                              ZKSecureModeCanUseAlternateLanguage, ZKSecureModeCanLoadExternals};

TEST_F(SecureMode, WithNothingForbiddenEveryCheckPassesQuietly)
{
    for (Query query : kQueries)
        EXPECT_TRUE(query());
    for (const CheckedFacility& each : kChecks)
        EXPECT_TRUE(each.check(12, 5));
    // Passing is not enough, as a check that passes must also leave no error behind.
    EXPECT_TRUE(gZKExecErrors.isEmpty());
}

TEST_F(SecureMode, EachCheckRefusesWithItsOwnErrorAndPosition)
{
    ZKSecureModeForbid(kZKAllFacilities);
    for (const CheckedFacility& each : kChecks) {
        EXPECT_FALSE(each.check(12, 5));
        // This relies on the check just above having added the error, and it empties the list for
        // the next row.
        EXPECT_EQ(errors(), each.error);
    }
    for (Query query : kQueries)
        EXPECT_FALSE(query());
}

TEST_F(SecureMode, AFacilityRefusesAloneAndStaysForbidden)
{
    for (const CheckedFacility& each : kChecks) {
        // Bans add up, so without a reset the facility of the previous row would still be refused.
        ZKSecureModeReset();
        ZKSecureModeForbid(static_cast<uint32_t>(each.facility));
        for (const CheckedFacility& other : kChecks)
            EXPECT_EQ(other.check(12, 5), other.facility != each.facility);
        // The refused check above left its error in the list.
        gZKExecErrors.clear();
        // Forbidding nothing, or something else, gives nothing back.
        ZKSecureModeForbid(0);
        ZKSecureModeForbid(static_cast<uint32_t>(ZKFacility::Printing));
        EXPECT_FALSE(ZKSecureModeAllows(each.facility));
    }
}

TEST_F(SecureMode, BitsBeyondTheTenFacilitiesAreIgnored)
{
    // This mask holds nothing but unknown bits, so the stored mask stays 0.
    ZKSecureModeForbid(~kZKAllFacilities);
    EXPECT_EQ(ZKSecureModeGetMask(), 0u);
    // With all 32 bits given, just the known ones are kept.
    ZKSecureModeForbid(~0u);
    EXPECT_EQ(ZKSecureModeGetMask(), kZKAllFacilities);
}

} // namespace
