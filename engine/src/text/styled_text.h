// Styled text outside any field, wrapped in an object so that it can be pickled for the clipboard. It is never shown.
#pragma once

#include "object/object.h"
#include "text/paragraph_list.h"

class ZKStyledText : public ZKObject {
public:
    ZKStyledText() = default;
    explicit ZKStyledText(ZKParagraphList paragraphs) { setParagraphs(std::move(paragraphs)); }

    void setParagraphs(ZKParagraphList paragraphs);
    const ZKParagraphList& getParagraphs() const { return m_paragraphs; }
    // Leaves the object empty.
    ZKParagraphList giveParagraphsTo(ZKTextHost& host);

    bool visitSelf(ZKObjectVisitor& visitor) override;
    bool visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor) override;
    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;

private:
    ZKParagraphList m_paragraphs;
};

// Null on failure.
ZKRef<ZKDataRef> ZKStyledTextPickle(ZKParagraphList paragraphs);
// Empty when the data is not pickled styled text.
ZKParagraphList ZKStyledTextUnpickle(ZKDataRef pickle);
