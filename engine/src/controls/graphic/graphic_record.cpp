// The graphic's record in a stack file: its shape after the object's fields, and its part of the extended data.
#include "controls/graphic/graphic.h"

#include "foundation/string.h"
#include "object/object_stream.h"
#include "support/point_list.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

namespace {

// Files before this version knew nothing of antialiasing.
constexpr uint32_t kAntialiasVersion = 2700;
// Files before this version stored no arrow size of their own.
constexpr uint32_t kArrowSizeVersion = 1401;
// Point shapes up to this version always stored a dash section.
constexpr uint32_t kLastDashSectionVersion = 1399;
// Replaces the arrow size read from files older than kArrowSizeVersion.
constexpr uint16_t kOldArrowSize = 3;
// Extended data is written for these versions.
constexpr uint32_t kExtendedVersion = 6999;

// The sections of the graphic's extended data.
enum class Section : uint32_t { MiterLimit = 1, FillGradient = 2, StrokeGradient = 4, Margins = 8 };
// Section sizes in bytes, 4 here and 8 for the margins. They go into the length that
// saveExtendedData announces, so they must match what is really written.
constexpr uint32_t kMiterLimitSize = sizeof(float);
constexpr uint32_t kMarginsSize = 4 * sizeof(uint16_t);

bool hasSection(uint32_t flags, Section section)
{
    return (flags & uint32_t(section)) != 0;
}

// Writes a 16-bit count and then x and y for each point, so the list must have fewer than 65536
// entries. The offset shifts real points only: with (10, 20), the point (5, 5) is written as (15,
// 25).
ZKIOStatus writePoints(const std::vector<ZKPoint>& points, ZKIOHandle& stream, ZKPoint offset)
{
    ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(points.size()), stream));
    for (ZKPoint point : points) {
        // A separator is recognised by its coordinates, so shifting it would turn it into an
        // ordinary point and join the parts that it divides.
        if (ZKPointIsSeparator(point)) {
            ZK_IO_TRY(ZKIOWriteInt16(point.x, stream));
            ZK_IO_TRY(ZKIOWriteInt16(point.y, stream));
            continue;
        }
        ZK_IO_TRY(ZKIOWriteInt16(int16_t(point.x + offset.x), stream));
        ZK_IO_TRY(ZKIOWriteInt16(int16_t(point.y + offset.y), stream));
    }
    return ZKIOStatus::Normal;
}

// Replaces the list with the stored one. No offset is taken off again, so points saved with an
// offset come back shifted. If a read fails, the points read so far remain in the list.
ZKIOStatus readPoints(std::vector<ZKPoint>& points, ZKIOHandle& stream)
{
    uint16_t count = 0;
    ZK_IO_TRY(ZKIOReadUInt16(count, stream));
    points.clear();
    for (uint16_t index = 0; index < count; index++) {
        ZKPoint point;
        ZK_IO_TRY(ZKIOReadInt16(point.x, stream));
        ZK_IO_TRY(ZKIOReadInt16(point.y, stream));
        points.push_back(point);
    }
    return ZKIOStatus::Normal;
}

} // namespace

// Reading and writing routines for the parts of the record. The file holds no names for its
// fields, so a change of order, size or condition in a write routine must be matched in its read
// routine.
class ZKGraphicRecord {
public:
    static bool hasOwnExtendedData(const ZKGraphic& graphic) { return extendedFlags(graphic) != 0; }

    // Collects one bit for each section that differs from its default. The same flags decide
    // whether extended data is needed at all and which sections go into it, so both answers agree.
    static uint32_t extendedFlags(const ZKGraphic& graphic)
    {
        uint32_t flags = 0;
        if (graphic.m_miterLimit != kZKGraphicDefaultMiterLimit)
            flags |= uint32_t(Section::MiterLimit);
        if (graphic.m_fillGradient)
            flags |= uint32_t(Section::FillGradient);
        if (graphic.m_strokeGradient)
            flags |= uint32_t(Section::StrokeGradient);
        if (!(graphic.margins() == ZKMargins{}))
            flags |= uint32_t(Section::Margins);
        return flags;
    }

    // From the Unicode file version on, labels are UTF-8. Older versions use a legacy form chosen
    // by the UnicodeText font flag, which save therefore settles beforehand.
    static ZKIOStatus writeLabel(ZKGraphic& graphic, ZKIOHandle& stream, uint32_t version)
    {
        if (version >= kZKFileVersionUnicode)
            return ZKIOWriteString(graphic.m_label, stream, ZKTextForm::UTF8);
        return ZKIOWriteLegacyString(graphic.m_label, stream,
                                     ZKLegacyTextOf(graphic.hasFontFlag(ZKFontFlag::UnicodeText)));
    }

    // Depends on the font flag as well, so for older files the flag must have its final value
    // before the label is read.
    static ZKIOStatus readLabel(ZKGraphic& graphic, ZKIOHandle& stream, uint32_t version)
    {
        if (version >= kZKFileVersionUnicode)
            return ZKIOReadString(graphic.m_label.out(), stream, ZKTextForm::UTF8);
        return ZKIOReadLegacyString(graphic.m_label.out(), stream,
                                    ZKLegacyTextOf(graphic.hasFontFlag(ZKFontFlag::UnicodeText)));
    }

    static ZKIOStatus saveShape(ZKGraphic& graphic, ZKIOHandle& stream)
    {
        ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(graphic.m_angle), stream));
        ZK_IO_TRY(ZKIOWriteUInt16(graphic.m_lineSize, stream));
        // The style decides which fields follow, so a reader must know it already. Rectangles and
        // text store nothing beyond the angle and line size.
        switch (graphic.style()) {
        case ZKGraphicStyle::RoundRect:
            return ZKIOWriteUInt16(graphic.m_roundRadius, stream);
        case ZKGraphicStyle::Polygon:
            ZK_IO_TRY(ZKIOWriteUInt16(graphic.m_markerLineSize, stream));
            // Marker points are written with a zero offset, unlike the graphic's own points below,
            // which are shifted by the save offset.
            ZK_IO_TRY(writePoints(graphic.m_markerPoints, stream, {}));
            // A polygon has the marker data first and then the same arrow size and points as
            // curves and lines.
            [[fallthrough]];
        case ZKGraphicStyle::Curve:
        case ZKGraphicStyle::Line:
            ZK_IO_TRY(ZKIOWriteUInt16(graphic.m_arrowSize, stream));
            return writePoints(graphic.m_points, stream, gZKRecords.saveOffset);
        case ZKGraphicStyle::Oval:
            ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(graphic.m_startAngle), stream));
            return ZKIOWriteUInt16(uint16_t(graphic.m_arcAngle), stream);
        case ZKGraphicStyle::Regular:
            return ZKIOWriteUInt16(graphic.m_polySides, stream);
        default:
            return ZKIOStatus::Normal;
        }
    }

    // Takes the fields in the order of saveShape. style() has to be right by now, which is why
    // load calls ZKControl::load first.
    static ZKIOStatus loadShape(ZKGraphic& graphic, ZKIOHandle& stream, uint32_t version)
    {
        uint16_t angle = 0;
        ZK_IO_TRY(ZKIOReadUInt16(angle, stream));
        graphic.m_angle = int16_t(angle);
        ZK_IO_TRY(ZKIOReadUInt16(graphic.m_lineSize, stream));
        switch (graphic.style()) {
        case ZKGraphicStyle::RoundRect:
            return ZKIOReadUInt16(graphic.m_roundRadius, stream);
        case ZKGraphicStyle::Polygon:
            ZK_IO_TRY(ZKIOReadUInt16(graphic.m_markerLineSize, stream));
            ZK_IO_TRY(readPoints(graphic.m_markerPoints, stream));
            [[fallthrough]];
        case ZKGraphicStyle::Curve:
        case ZKGraphicStyle::Line:
            // The size is read for old versions too, because its two bytes are in the stream and
            // the points follow them. Only afterwards is the value replaced.
            ZK_IO_TRY(ZKIOReadUInt16(graphic.m_arrowSize, stream));
            if (version < kArrowSizeVersion)
                graphic.m_arrowSize = kOldArrowSize;
            return readPoints(graphic.m_points, stream);
        case ZKGraphicStyle::Oval: {
            // The angles are stored as unsigned 16-bit numbers and converted back, so a negative
            // value keeps its bits: -1 is written as 65535 and returns as -1.
            uint16_t start = 0, arc = 0;
            ZK_IO_TRY(ZKIOReadUInt16(start, stream));
            ZK_IO_TRY(ZKIOReadUInt16(arc, stream));
            graphic.m_startAngle = int16_t(start);
            graphic.m_arcAngle = int16_t(arc);
            return ZKIOStatus::Normal;
        }
        case ZKGraphicStyle::Regular:
            ZK_IO_TRY(ZKIOReadUInt16(graphic.m_polySides, stream));
            // A file may hold a smaller count than a script could set, so the lower bound of
            // setPolySides is applied here as well.
            graphic.m_polySides = std::max(graphic.m_polySides, kZKGraphicMinimumSides);
            return ZKIOStatus::Normal;
        default:
            return ZKIOStatus::Normal;
        }
    }

    static ZKIOStatus loadDashes(ZKGraphic& graphic, ZKIOHandle& stream, uint32_t version)
    {
        // In these old files the count is present for point shapes even when the HasDashes flag is
        // off. Skipping it would make the next read start two bytes early.
        bool always = graphic.isPointStyle() && version <= kLastDashSectionVersion;
        if (!always && !graphic.hasFlag(ZKGraphicFlag::HasDashes))
            return ZKIOStatus::Normal;
        uint16_t count = 0;
        ZK_IO_TRY(ZKIOReadUInt16(count, stream));
        graphic.m_dashes.resize(count);
        // With a count of zero there are no bytes to fetch, and data() of an empty vector need not
        // point at anything.
        if (count != 0)
            ZK_IO_TRY(ZKIOReadBytes(graphic.m_dashes.data(), count, stream));
        if (count > 0)
            graphic.setFlag(ZKGraphicFlag::HasDashes, true);
        // Dashes that are all zero are treated as none, as in setDashes.
        if (std::all_of(graphic.m_dashes.begin(), graphic.m_dashes.end(), [](uint8_t each) { return each == 0; }))
            graphic.m_dashes.clear();
        return ZKIOStatus::Normal;
    }
};

// Writes the tag, the part of ZKControl, the shape, the dashes, the label and the custom property
// sets, in that order. Flags are brought up to date first, since load relies on them to know
// whether dashes and a label follow.
ZKIOStatus ZKGraphic::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    bool labelled = ZKStringGetLength(m_label.get()) != 0;
    setFlag(ZKGraphicFlag::HasLabel, labelled);
    // Text that doesn't fit the native encoding needs the Unicode legacy form in older files. The
    // flag is set before ZKControl::save, and writeLabel reads it later.
    if (labelled && !ZKStringCanBeNative(m_label.get()))
        setFontFlag(ZKFontFlag::UnicodeText, true);
    // Asks for extended data if the graphic has a section of its own to store, whatever the caller
    // passed in.
    extended = ZKExtendedDataAlwaysIf(extended, ZKGraphicRecord::hasOwnExtendedData(*this));
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Graphic, stream));
    // For older versions the flag is off only while ZKControl writes its part. The true value is
    // kept here and put back afterwards, so saving to an old version doesn't change the graphic on
    // screen.
    bool antialiased = hasFlag(ZKGraphicFlag::Antialiased);
    if (version < kAntialiasVersion)
        setFlag(ZKGraphicFlag::Antialiased, false);
    ZKIOStatus status = ZKControl::save(stream, part, extended, version);
    setFlag(ZKGraphicFlag::Antialiased, antialiased);
    // The status is examined only after the flag has been restored, so a failed save doesn't leave
    // antialiasing switched off.
    ZK_IO_TRY(status);
    ZK_IO_TRY(ZKGraphicRecord::saveShape(*this, stream));
    if (hasFlag(ZKGraphicFlag::HasDashes)) {
        // The count goes out even when it is zero, because loadDashes reads one whenever the flag
        // is set.
        ZK_IO_TRY(ZKIOWriteUInt16(uint16_t(m_dashes.size()), stream));
        if (!m_dashes.empty())
            ZK_IO_TRY(ZKIOWriteBytes(m_dashes.data(), m_dashes.size(), stream));
    }
    if (labelled)
        ZK_IO_TRY(ZKGraphicRecord::writeLabel(*this, stream, version));
    return saveCustomPropertySets(stream, version);
}

// ZKControl::load comes first, as the style, flags and font flags used by the later steps have to
// be in place. From there on the steps follow the order of save.
ZKIOStatus ZKGraphic::load(ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKControl::load(stream, version));
    if (version < kAntialiasVersion)
        setFlag(ZKGraphicFlag::Antialiased, false);
    // A Unicode font implies Unicode text. It has to be settled before readLabel, which uses
    // UnicodeText to interpret labels from older files.
    if (hasFontFlag(ZKFontFlag::UnicodeFont))
        setFontFlag(ZKFontFlag::UnicodeText, true);
    ZK_IO_TRY(ZKGraphicRecord::loadShape(*this, stream, version));
    ZK_IO_TRY(ZKGraphicRecord::loadDashes(*this, stream, version));
    if (hasFlag(ZKGraphicFlag::HasLabel))
        ZK_IO_TRY(ZKGraphicRecord::readLabel(*this, stream, version));
    return loadCustomPropertySets(stream, version);
}

ZKIOStatus ZKGraphic::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    // The comparison is strict, so 7000 is the first version to get these sections. For earlier
    // ones only the part of ZKControl is written.
    if (version > kExtendedVersion) {
        uint32_t flags = ZKGraphicRecord::extendedFlags(*this);
        // The tag stands before the sections and carries their total length, so the sizes are
        // added up first. A miter limit and margins without gradients give 4 + 8 = 12 bytes.
        uint32_t length = 0;
        if (hasSection(flags, Section::MiterLimit))
            length += kMiterLimitSize;
        for (const ZKGradientFillPtr* gradient : {&m_fillGradient, &m_strokeGradient}) {
            if (*gradient)
                length += ZKGradientFillGetPackedSize(**gradient);
        }
        if (hasSection(flags, Section::Margins))
            length += kMarginsSize;
        ZK_IO_TRY(writer.writeTag(flags, length));
        // Sections have no headers of their own. The reader knows them by the flags alone, so
        // their order here is fixed: miter limit, fill gradient, stroke gradient, margins.
        if (hasSection(flags, Section::MiterLimit))
            ZK_IO_TRY(writer.writeFloat32(m_miterLimit));
        if (m_fillGradient)
            ZK_IO_TRY(ZKGradientFillWrite(*m_fillGradient, writer));
        if (m_strokeGradient)
            ZK_IO_TRY(ZKGradientFillWrite(*m_strokeGradient, writer));
        if (hasSection(flags, Section::Margins)) {
            for (int16_t margin : {m_margins.left, m_margins.top, m_margins.right, m_margins.bottom})
                ZK_IO_TRY(writer.writeUInt16(uint16_t(margin)));
        }
    }
    // The data of ZKControl follows the graphic's sections, and loadExtendedData passes it the
    // length that remains.
    return ZKControl::saveExtendedData(writer, part, version);
}

ZKIOStatus ZKGraphic::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    // No extended data was stored, so there is no tag to read, but the base class is still told.
    if (length == 0)
        return ZKControl::loadExtendedData(reader, version, 0);
    uint32_t flags = 0, sectionLength = 0, headerSize = 0;
    ZK_IO_TRY(reader.readTag(flags, sectionLength, headerSize));
    // Called after the tag has been read, because the section length counts the sections without
    // the header.
    reader.beginSection();
    uint32_t taken = 0;
    if (hasSection(flags, Section::MiterLimit)) {
        ZK_IO_TRY(reader.readFloat32(m_miterLimit));
        m_miterLimit = std::max(m_miterLimit, 1.0f);
        taken += kMiterLimitSize;
    }
    // Fill comes before stroke, as it was written. Each gradient present starts as a default one
    // laid over the graphic's rectangle and is then filled from the file, and a section that is
    // absent leaves its slot as it was.
    for (auto [section, slot] :
         {std::pair{Section::FillGradient, &m_fillGradient}, std::pair{Section::StrokeGradient, &m_strokeGradient}}) {
        if (!hasSection(flags, section))
            continue;
        *slot = ZKGradientFillCreateDefault(rect());
        ZK_IO_TRY(ZKGradientFillRead(**slot, reader));
        taken += ZKGradientFillGetPackedSize(**slot);
    }
    if (hasSection(flags, Section::Margins)) {
        // Left, top, right, bottom, the order in which saveExtendedData writes them. Reading them
        // as signed values restores negative margins.
        for (int16_t* margin : {&m_margins.left, &m_margins.top, &m_margins.right, &m_margins.bottom})
            ZK_IO_TRY(reader.readInt16(*margin));
    }
    if (sectionLength == 0)
        sectionLength = taken;
    else
        ZK_IO_TRY(reader.skipToSectionEnd(sectionLength));
    // The sum is made in 64 bits so that a huge stored length can't wrap round and pass the test.
    // It also guarantees that the subtraction below doesn't go under zero.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    // ZKControl gets what is left: of 100 bytes with a header of 8 and sections of 12, it is given
    // 80.
    return ZKControl::loadExtendedData(reader, version, length - headerSize - sectionLength);
}
