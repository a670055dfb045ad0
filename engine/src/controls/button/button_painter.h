// One drawing of one button: the facts about its look that every step needs, computed once, and the steps. The
// native theme draws the widgets; the emulated looks (Macintosh, Motif, Windows 95) are drawn here point by point.
#pragma once

#include "controls/button/button.h"
#include "render/graphics_context.h"
#include "render/theme.h"

#include <span>

// Draws one button into one graphics context, both held by reference, so they have to outlive the
// painter. The private steps share rectangles, look flags and font measures through the members
// instead of passing them along. Those members start at zero or false, so a step that reads one
// must run after the step that fills it. The public drawing methods are handed their rectangle and
// can be called from outside paint().
class ZKButtonPainter {
public:
    ZKButtonPainter(ZKButton& button, ZKGraphicsContext& context);

    void paint(const ZKRectangle& dirty);

    // Decorations of menu buttons.
    void drawComboBoxFrame(const ZKRectangle& rect);
    // labelArea is a non-const reference, so the call can change the caller's rectangle; the other
    // frame methods only read theirs.
    void drawOptionFrame(const ZKRectangle& rect, ZKRectangle& labelArea);
    void drawPulldownFrame(const ZKRectangle& rect);
    void drawCascadeArrow(const ZKRectangle& rect, int32_t y, int32_t height);
    void drawOptionArrows(const ZKRectangle& area);
    void drawTabs(const ZKRectangle& rect);

    // Marks and the frames of the Macintosh look.
    void drawCheckMark(const ZKRectangle& rect);
    void drawRadioMark(const ZKRectangle& rect);
    void drawMacFrame(const ZKRectangle& rect);
    void drawBuiltInIcon(ZKRadioIcon which, int32_t x, int32_t y);
    void drawMacBevel(const ZKRectangle& rect);
    void drawMacDefaultRing(const ZKRectangle& rect);
    void drawThemedPushButton(const ZKRectangle& rect);

private:
    bool isMotif() const { return m_look == ZKLookAndFeel::Motif; }
    bool isWindows() const { return m_look == ZKLookAndFeel::Windows95; }
    bool isMacEmulation() const { return m_macEmulation; }
    // Flags and states are two separate sets of bits with the same parameter type, so take care to
    // ask the right one.
    bool has(ZKBits bits) const { return m_button.hasFlag(bits); }
    bool is(ZKBits bits) const { return m_button.hasState(bits); }

    void useColor(ZKColorSlot slot, ZKPaintChoice choice = {}) const;
    void useFixed(const ZKColor& color) const;
    void strokePoints(std::span<const ZKPoint> points) const;
    void fillPoints(std::span<const ZKPoint> points) const;
    ZKWidgetInfo widget(ZKWidgetType type) const;

    void computeRectangles();
    void drawBody();
    // The rectangle comes by value: changing it here leaves m_body as it was.
    void fillBody(ZKRectangle body);
    bool themeBackgroundCovers(const ZKRectangle& body);
    void drawDefaultRing();
    void drawFrame();
    void drawStandardFrame();
    void chooseLabelColor();
    ZKImage* icon() const;
    void drawIconAt(float x, float y);
    void drawIconWithGravity();
    // The three references carry a position in and out, so their values before and after the call
    // can differ.
    void placeIconBesideLabel(float& cx, float& cy, float& baseline, float blockHeight);
    void drawLabel();
    // Besides the x it returns, it can move y through the reference.
    int32_t labelLineX(size_t index, float width, float cx, float& y) const;
    void drawLabelLine(int32_t x, int32_t y, ZKStringRef text, uint32_t mnemonic);
    void drawWindowsFocus(int32_t x, int32_t y, float width, uint32_t lines);
    void drawMark();

    // The marks of checkboxes and radio buttons, look by look.
    ZKRectangle markBox(const ZKRectangle& rect) const;
    bool isMarkPressed() const;
    void drawMotifCheck(const ZKRectangle& square, bool hilited);
    void drawMacCheck(const ZKRectangle& box, bool hilited);
    void drawPlainCheck(ZKRectangle box, bool hilited, bool autoArm);
    void drawMotifRadio(int32_t x, int32_t cy, bool hilited);
    void drawPlainRadio(int32_t g, int32_t c, bool hilited);

    // The row of tabs.
    struct TabRow;
    struct Tab;
    TabRow measureTabs(const ZKRectangle& rect) const;
    bool isTabPressed(size_t index) const;
    void drawThemedTab(const TabRow& row, const ZKRectangle& rect, Tab& tab, bool last);
    // The row is not const here or in drawPlainTab, so one tab can leave a changed row for the
    // next; drawThemedTab cannot.
    void drawMacTab(TabRow& row, const ZKRectangle& rect, Tab& tab);
    void drawPlainTab(TabRow& row, const ZKRectangle& rect, Tab& tab);
    void drawTabLabel(const TabRow& row, const Tab& tab, ZKStringRef label, ZKRange range, ZKFont* font);
    void drawTabPane(const TabRow& row, const ZKRectangle& rect);

    ZKButton& m_button;
    ZKGraphicsContext& m_context;
    // This pointer, m_look and m_macEmulation have no default value, so the constructor has to set
    // all three.
    ZKTheme* m_theme;
    ZKLookAndFeel m_look;
    bool m_macEmulation;
    ZKRectangle m_control{}; // F: the whole rectangle.
    ZKRectangle m_body{};    // R: less the label width and the shadow.
    ZKRectangle m_labelArea{};
    bool m_checkOrRadio = false;
    bool m_themedBody = false;
    bool m_themeColors = false;
    bool m_optionBevel = false;
    bool m_pressedLook = false;
    int16_t m_pressOffset = 0;
    bool m_labelColorSet = false;
    bool m_iconDrawn = false;
    float m_ascent = 0;
    float m_descent = 0;
    float m_leading = 0;
};
