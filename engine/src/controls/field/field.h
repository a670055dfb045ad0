// The field control, which shows and edits styled text.
#pragma once

#include "object/control.h"

class ZKField : public ZKControl {
public:
    ZKField();
    ZKField(const ZKField& other);
    ~ZKField() override;

    ZKObjectType getType() const override { return ZKObjectType::Field; }
    const char* getTypeName() const override { return "field"; }
    ZKControl* clone(bool attach, ZKPlacement placement = ZKPlacement::None, bool invisible = false) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, bool isolated, bool sprite) override;

    // Ranges count the code units of the text, and the end is not part of them.

    // Replaces a range of the text that the field has on that card. A start beyond the text means its end.
    bool setRangeText(uint32_t part, int32_t start, int32_t end, ZKStringRef text, bool keepUndo = false);
    // These three answer false when there is no such range.
    bool getSelectionRange(bool wholeLines, int32_t& start, int32_t& end);
    bool getFoundRange(bool wholeLine, bool includeReturn, int32_t& start, int32_t& end);
    bool hitTestMouse(bool wholeLine, bool wholeWord, bool useClick, bool onlyOnText, bool includeReturn,
                      int32_t& start, int32_t& end);
};
