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

    bool isLocked() const;
    void sendTextChanged();
    void setSelectionRange(int32_t start, int32_t end, bool takeFocus, bool redraw);
    void unselectText(bool stopBeingActive, bool releasePrimary);
    void hideCaret();
    // The arrow over the selection, the I-beam elsewhere.
    void setCursorForPoint();

    // Dragging and pasting text, which comes as a pickle of styled text. Each edit is one undo step.

    // The drag in progress began in this field's selected text.
    bool isDraggingText() const;
    void showDropCaret();
    // Moves the selected text, which the pickle holds, to that index.
    void dropText(ZKDataRef styledText, int32_t index);
    // Inserts at the selection.
    void dropTextBody(ZKDataRef styledText);
    // Selects what the newest undo step inserted, if that is one of these two.
    void selectLastInsertion();
    void deleteRange(int32_t start, int32_t end);
    // Input-method composition. An index of -1 means the composition's caret.
    void startComposition();
    void stopComposition(bool keep, bool tellPlatform);
    void setCompositionCursor(uint32_t offset);
    // The range being composed; false while there is no composition.
    bool getCompositionRange(int32_t& start, int32_t& end) const;
    bool getCompositionRect(ZKRectangle& rect, int32_t index);
    void insertText(ZKStringRef text);
};
