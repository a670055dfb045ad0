// The record of a paragraph's attributes in stack files.
#pragma once

#include "support/io_status.h"
#include "support/record_tag.h"
#include "text/paragraph_style.h"

class ZKIOHandle;

ZKIOStatus ZKParagraphAttrsSave(const ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version);
// Replaces the attributes by those of the record, and leaves the stream at its end.
ZKIOStatus ZKParagraphAttrsLoad(ZKParagraphStyle& attrs, ZKIOHandle& stream, uint32_t version);
