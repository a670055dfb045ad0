// The colour picker external: `tolvAnswerColor` shows the colour picker above the stack's window, starting on the
// colour given, and answers the colour saved as six upper-case hexadecimal digits, or the cancel text. Without a
// window to show it over, as under -ui, it answers the cancel text at once.
#include "externals/support/vx_glue.h"
#include "externals/tolvAnswerColor/picker.h"

#include <string>

namespace {

constexpr char kCancelled[] = "tolvAnswerColor: user cancelled";
constexpr char kTitle[] = "Color Picker";

using vx_values::stringOf;
using vx_values::textOf;

// One call's picker and the wait that its Save or Cancel breaks, holding the answer in between.
class ModalAnswerColor {
public:
    explicit ModalAnswerColor(VXWaitRef wait) : m_wait(wait) { VXWaitRetain(m_wait); }
    ~ModalAnswerColor() { VXWaitRelease(m_wait); }
    ModalAnswerColor(const ModalAnswerColor&) = delete;
    ModalAnswerColor& operator=(const ModalAnswerColor&) = delete;

    void setColor(std::string color) { m_color = std::move(color); }

    std::string run()
    {
        ColorPickerController picker(colorFromHexValue(m_color), kTitle);
        picker.setDelegate({[this](ColorPickerController& saved) { colorPickerSaved(saved); },
                            [this](ColorPickerController&) { colorPickerCancelled(); }});
        GtkWidget* view = picker.view();
        if (VXInterfacePresentModalViewController(view, true) != kVXErrorNone)
            return kCancelled;
        picker.viewDidAppear();
        const bool waited = VXWaitRun(m_wait) == kVXErrorNone;
        VXInterfaceDismissModalViewController(view, true);
        return waited && m_answered ? m_color : kCancelled;
    }

private:
    void colorPickerSaved(ColorPickerController& picker)
    {
        setColor(hexValueFromColor(picker.selectedColor()));
        answered();
    }
    void colorPickerCancelled()
    {
        setColor(kCancelled);
        answered();
    }
    void answered()
    {
        m_answered = true;
        VXWaitBreak(m_wait);
    }

    VXWaitRef m_wait;
    std::string m_color;
    bool m_answered = false;
};

VXString tolvAnswerColor(VXString pColor)
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone)
        return stringOf(kCancelled);
    VXWaitRef wait = nullptr;
    if (VXWaitCreate(kVXWaitModal, &wait) != kVXErrorNone)
        return stringOf(kCancelled);
    std::string result;
    {
        ModalAnswerColor modal(wait);
        modal.setColor(textOf(pColor));
        result = modal.run();
    }
    VXWaitRelease(wait);
    return stringOf(result);
}

constexpr VXParameter kAnswerColorParameters[] = {VXOptional("pColor", "FFFFFF")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvAnswerColor, kAnswerColorParameters>("tolvAnswerColor"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvAnswerColor", kZKExternalHandlers, nullptr, nullptr)
