// Styled text outside any field, as an object that pickles: tag 25, then the paragraph records, with no count.
#include "text/styled_text.h"

#include "object/object_pickle.h"
#include "object/object_visitor.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"
#include "system/memory_handle.h"

void ZKStyledText::setParagraphs(ZKParagraphList paragraphs)
{
    m_paragraphs = std::move(paragraphs);
}

ZKParagraphList ZKStyledText::giveParagraphsTo(ZKTextHost& host)
{
    ZKParagraphList paragraphs = std::move(m_paragraphs);
    m_paragraphs = ZKParagraphList();
    paragraphs.setHost(host);
    return paragraphs;
}

bool ZKStyledText::visitSelf(ZKObjectVisitor& visitor)
{
    return visitor.onStyledText(*this);
}

bool ZKStyledText::visitChildren(ZKVisitOptions options, uint32_t, ZKObjectVisitor& visitor)
{
    return m_paragraphs.visit(options, visitor);
}

ZKIOStatus ZKStyledText::save(ZKIOHandle& stream, uint32_t, ZKExtendedData, uint32_t version)
{
    ZK_IO_TRY(ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::StyledText), stream));
    // The blocks' fonts went into the font table over this object's own.
    const ZKFontAttributes font = getFontAttributes();
    return m_paragraphs.save(stream, version, {font.name, font.size, font.style});
}

ZKIOStatus ZKStyledText::load(ZKIOHandle& stream, uint32_t version)
{
    ZKParagraphList paragraphs;
    ZK_IO_TRY(paragraphs.load(stream, version));
    m_paragraphs = std::move(paragraphs);
    return ZKIOStatus::Normal;
}

ZKRef<ZKDataRef> ZKStyledTextPickle(ZKParagraphList paragraphs)
{
    ZKStyledText text(std::move(paragraphs));
    ZKRef<ZKDataRef> data;
    if (!ZKObjectPickleSingle(text, 0, data.out()))
        return nullptr;
    return data;
}

namespace {

// Objects have no type of their own for styled text, but they say what they are to a visitor.
class StyledTextFinder final : public ZKObjectVisitor {
public:
    bool onStyledText(ZKObject& text) override
    {
        m_found = static_cast<ZKStyledText*>(&text);
        return false;
    }
    ZKStyledText* found() const { return m_found; }

private:
    ZKStyledText* m_found = nullptr;
};

} // namespace

ZKParagraphList ZKStyledTextUnpickle(ZKDataRef pickle)
{
    std::vector<std::unique_ptr<ZKObject>> objects = ZKObjectUnpickle(pickle, nullptr);
    if (objects.size() != 1)
        return {};
    StyledTextFinder finder;
    objects.front()->visitSelf(finder);
    if (!finder.found())
        return {};
    return finder.found()->giveParagraphsTo(ZKDetachedTextHost::shared());
}
