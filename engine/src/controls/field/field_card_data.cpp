// A field's text on one card, and its record in stack files: tag 11, the card's id, then the paragraph records.
#include "controls/field/field_card_data.h"

#include "foundation/string.h"
#include "support/record_tag.h"
#include "support/stack_io.h"

namespace {

// An id with this bit holds the plain text of a file of the oldest kind.
constexpr uint32_t kUnparsedBit = 1u << 31;

} // namespace

ZKFieldTextData::ZKFieldTextData(const ZKFieldTextData& other)
    : ZKFieldData(other), m_paragraphs(other.m_paragraphs.clone()), m_unparsed(other.m_unparsed)
{}

ZKParagraphList& ZKFieldTextData::getParagraphs(ZKTextHost& host)
{
    if (m_unparsed) {
        // Runs of line feeds give no empty lines.
        ZKParagraphList lines;
        const uint32_t length = ZKStringGetLength(m_unparsed);
        uint32_t start = 0;
        for (uint32_t index = 0; index <= length; index++) {
            if (index < length && ZKStringGetCharAtIndex(m_unparsed, index) != '\n')
                continue;
            if (index > start) {
                ZKRef<ZKStringRef> line;
                if (ZKStringCopySubstring(m_unparsed, {start, index - start}, line.out()))
                    lines.append(std::make_unique<ZKParagraph>(line));
            }
            start = index + 1;
        }
        m_unparsed.reset();
        m_paragraphs = std::move(lines);
    }
    if (m_paragraphs.empty())
        m_paragraphs.append(std::make_unique<ZKParagraph>());
    if (&m_paragraphs.host() != &host)
        m_paragraphs.setHost(host);
    return m_paragraphs;
}

void ZKFieldTextData::setParagraphs(ZKParagraphList paragraphs)
{
    m_unparsed.reset();
    m_paragraphs = std::move(paragraphs);
}

ZKIOStatus ZKFieldTextData::save(ZKIOHandle& stream, uint32_t cardFilter, uint32_t version, const ZKTextFont& font)
{
    if (cardFilter != 0 && cardId() != cardFilter)
        return ZKIOStatus::Normal;
    ZK_IO_TRY(ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::FieldData), stream));
    // The top bit stays with a filter too: without it the text would be read as paragraph records.
    const uint32_t id = (cardFilter != 0 ? 0 : cardId()) | (m_unparsed ? kUnparsedBit : 0);
    ZK_IO_TRY(ZKIOWriteUInt32(id, stream));
    if (m_unparsed)
        return ZKIOWriteLegacyString(m_unparsed, stream, ZKLegacyText::Native);
    return m_paragraphs.save(stream, version, font);
}

ZKIOStatus ZKFieldTextData::load(ZKIOHandle& stream, uint32_t version)
{
    uint32_t id = 0;
    ZK_IO_TRY(ZKIOReadUInt32(id, stream));
    setCardId(id & ~kUnparsedBit);
    if (id & kUnparsedBit)
        return ZKIOReadLegacyString(m_unparsed.out(), stream, ZKLegacyText::Native);
    return m_paragraphs.load(stream, version);
}
