// The properties of video clips, as scripts read and set them.
#include "controls/video_clip/video_clip.h"

#include "foundation/string.h"
#include "lang/property_table.h"
#include "object/object_properties.h"

// Reads and writes the clip's fields directly, as a friend of the clip. The frame rate and scale
// setters also keep the flags that decide whether save writes those fields.
class ZKVideoClipProperties {
public:
    static bool getDontRefresh(ZKVideoClip& clip) { return clip.hasFlag(ZKVideoClipFlag::DontRefresh); }
    static void setDontRefresh(ZKVideoClip& clip, bool on) { clip.setFlag(ZKVideoClipFlag::DontRefresh, on); }

    static std::optional<int16_t> getFrameRate(ZKVideoClip& clip)
    {
        if (!clip.hasFlag(ZKVideoClipFlag::FrameRateSet))
            return std::nullopt;
        // The rate is stored unsigned but scripts see it signed: -1 is kept as 65535 and reads
        // back as -1.
        return static_cast<int16_t>(clip.m_frameRate);
    }
    static void setFrameRate(ZKVideoClip& clip, std::optional<int16_t> rate)
    {
        // An empty rate only clears the flag. The old number stays in the field, but the getter
        // reports empty and save leaves it out.
        if (rate)
            clip.m_frameRate = static_cast<uint16_t>(*rate);
        clip.setFlag(ZKVideoClipFlag::FrameRateSet, rate.has_value());
    }

    static double getScale(ZKVideoClip& clip) { return clip.m_scale; }
    static void setScale(ZKVideoClip& clip, double scale)
    {
        clip.m_scale = scale;
        // Set for any value, so a scale explicitly set to 1 is also written to the record.
        clip.setFlag(ZKVideoClipFlag::ScaleSet, true);
    }

    // The whole size: a clip of 64 KB or more does not wrap.
    static uint32_t getSize(ZKVideoClip& clip) { return clip.size(); }

    // One character to a byte.
    static void getText(ZKVideoClip& clip, ZKStringRef& text)
    {
        const auto* chars = reinterpret_cast<const ZKNativeChar*>(clip.m_data.data());
        // If the string cannot be made, the caller still gets an empty one that it owns.
        if (!ZKStringCreateWithNativeChars(chars, clip.size(), text))
            text = ZKRetain(kZKEmptyString).release();
    }
    static void setText(ZKVideoClip& clip, ZKStringRef text)
    {
        std::string bytes = ZKStringToStdNative(text);
        // Copies by the string's length, so a zero byte does not end the data.
        clip.m_data.assign(bytes.begin(), bytes.end());
    }
};

namespace {

using Clip = ZKVideoClipProperties;
using Code = ZKPropertyCode;

constexpr ZKPropertyEntry kRows[] = {
    readWrite<Clip::getDontRefresh, Clip::setDontRefresh>(Code::DontRefresh),
    readWrite<Clip::getFrameRate, Clip::setFrameRate>(Code::FrameRate),
    readWrite<Clip::getScale, Clip::setScale>(Code::Scale),
    readOnly<Clip::getSize>(Code::Size),
    readWrite<Clip::getText, Clip::setText>(Code::Text),
};

} // namespace

// The parent is the object table, not the control table scrollbars use, since a clip is not a
// control.
constinit const ZKPropertyTable kZKVideoClipPropertyTable = {&kZKObjectPropertyTable, kRows};

const ZKPropertyTable* ZKVideoClip::getPropertyTable() const
{
    return &kZKVideoClipPropertyTable;
}
