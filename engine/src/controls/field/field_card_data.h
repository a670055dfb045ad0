// A field's text on one card. Older stack files keep it as plain lines until it is first asked for.
#pragma once

#include "controls/field/field_data.h"
#include "support/io_status.h"
#include "text/paragraph_list.h"

class ZKIOHandle;

class ZKFieldTextData : public ZKFieldData {
public:
    explicit ZKFieldTextData(uint32_t cardId = 0) : ZKFieldData(cardId) {}
    // The copy's paragraphs are closed and have no host.
    ZKFieldTextData(const ZKFieldTextData& other);

    std::unique_ptr<ZKFieldData> clone() const override { return std::make_unique<ZKFieldTextData>(*this); }
    bool holdsText() const override { return true; }

    // Makes the paragraphs of unparsed text first, and one empty paragraph when there are none. The paragraphs take
    // their defaults (alignment, tab stops, font) from `host`, the field that holds the record, whether or not shown.
    ZKParagraphList& getParagraphs(ZKTextHost& host);
    void setParagraphs(ZKParagraphList paragraphs);
    bool isUnparsed() const { return m_unparsed != nullptr; }

    // With a card filter other than 0, only the record of that card is written, and with id 0. `font` is the field's.
    ZKIOStatus save(ZKIOHandle& stream, uint32_t cardFilter, uint32_t version, const ZKTextFont& font);
    // The tag has been read.
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version);

private:
    ZKParagraphList m_paragraphs;
    // Native text of lines, from a file of the oldest kind; its record's id has the top bit.
    ZKRef<ZKStringRef> m_unparsed;
};
