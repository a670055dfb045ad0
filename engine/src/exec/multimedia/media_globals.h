// What is playing, and the settings of sound recording and video.
#pragma once

#include "foundation/ref.h"
#include "support/global.h"

#include <array>
#include <cstdint>

// Holds the one shared set of recording and video settings, which the multimedia properties read
// and change, several through setters that limit the values.
enum class ZKRecordFormat : uint32_t { AIFF = 13, Wave = 14, ULaw = 15, Movie = 16 };

struct ZKMediaGlobals {
    bool recording = false;
    ZKRecordFormat recordFormat = ZKRecordFormat::AIFF;
    uint16_t recordChannels = 1;
    uint16_t recordSampleSize = 8;
    double recordRateKHz = 22.05;
    // Four bytes with no terminating zero, so readers must pass the length.
    std::array<char, 4> recordCompression = {'r', 'a', 'w', ' '};
    std::array<char, 4> recordInput = {'d', 'f', 'l', 't'};

    uint32_t qtIdleRate = 50;
    bool dontUseQT = false;
    bool dontUseQTEffects = false;
};
ZK_GLOBAL ZKMediaGlobals gZKMedia;
