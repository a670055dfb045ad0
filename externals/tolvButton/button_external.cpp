// The native button external: buttons of the toolkit's over the stack's window, named by scripts, whose properties
// scripts set and read and whose touches come to the object that made them as messages with the button's name.
#include "externals/support/vx_view_layer.h"
#include "externals/tolvButton/native_button.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr char kExists[] = "button with that name already exists";
constexpr char kMissing[] = "button with that name does not exist";
// Raised by setProperty alone; insets in a wrong form are ignored without an exception.
constexpr char kBadRect[] = "rect must be integers in the form left, top, right, bottom";
constexpr char kTrue[] = "true";
// The counts that sscanf must return for a text to be accepted: one for each number converted.
constexpr int kColorComponents = 4;
constexpr int kOpaqueComponents = 3;
constexpr int kRectNumbers = 4;

// Owns the buttons: erasing an entry destroys its button, and pointers from find are good only
// until then.
std::map<std::string, std::unique_ptr<ButtonManager>> gButtons;

// A property's number travels from the word in kProperties through the handler's parameter into
// the switches of setProperty and property. A new property needs an entry in the table and a case
// in both, since without a case it is silently ignored on setting and reads as empty.
enum ButtonProperty : int32_t {
    kReversesTitleShadow,
    kAdjustsWhenHighlighted,
    kAdjustsWhenDisabled,
    kShowsTouch,
    kTintColor,
    kContentInsets,
    kTitleInsets,
    kImageInsets,
    kVisible,
    kRect,
    kTitle,
    kFont,
    kTitleColor,
    kImage,
    kBackgroundImage,
    kBorderColor,
    kBorderWidth,
    kCornerRadius,
    kBackgroundColor,
    kEnabled,
};

constexpr VXEnumWord kTypes[] = {
    {"custom", kButtonCustom},           {"system", kButtonSystem},      {"detail disclosure", kButtonDetail},
    {"info light", kButtonInfoLight},    {"info dark", kButtonInfoDark}, {"contact add", kButtonContactAdd},
    {"rounded rect", kButtonRoundedRect}};
constexpr VXEnumWord kStates[] = {{"normal", kButtonNormal},
                                  {"highlighted", kButtonHighlighted},
                                  {"disabled", kButtonDisabled},
                                  {"selected", kButtonSelected}};
constexpr VXEnumWord kProperties[] = {
    {"reverses title shadow when highlighted", kReversesTitleShadow},
    {"adjusts image when highlighted", kAdjustsWhenHighlighted},
    {"adjusts image when disabled", kAdjustsWhenDisabled},
    {"shows touch when highlighted", kShowsTouch},
    {"tint color", kTintColor},
    {"content edge insets", kContentInsets},
    {"title edge insets", kTitleInsets},
    {"image edge insets", kImageInsets},
    {"visible", kVisible},
    {"rect", kRect},
    {"title", kTitle},
    {"font", kFont},
    {"title color", kTitleColor},
    {"image", kImage},
    {"background image", kBackgroundImage},
    {"border color", kBorderColor},
    {"border width", kBorderWidth},
    {"corner radius", kCornerRadius},
    {"background color", kBackgroundColor},
    {"enabled", kEnabled},
};

using vx_values::bytesOf;
using vx_values::dataOf;
using vx_values::textOf;

// Bytes that are not UTF-8 give no text.
std::optional<std::string> valueText(const std::string& bytes)
{
    // The length is passed along, so a zero byte inside the value also makes it invalid. An empty
    // value is valid and stays a text, which matters for titles.
    if (!g_utf8_validate(bytes.data(), gssize(bytes.size()), nullptr))
        return std::nullopt;
    return bytes;
}

std::optional<ButtonColor> colorFromString(const std::string& given)
{
    const std::optional<std::string> text = VXMacRomanText(given);
    if (!text)
        return std::nullopt;
    ButtonColor color;
    // For "255,0,0" this scan converts three numbers, not four, and falls through to the opaque
    // form below. "255,0" fails both and gives no color.
    if (std::sscanf(text->c_str(), "%f,%f,%f,%f", &color.red, &color.green, &color.blue, &color.alpha) ==
        kColorComponents)
        return color;
    // Set after the first scan, which may have written to the color before it failed. Components
    // run from 0 to 255, so this is fully opaque.
    color.alpha = 255;
    if (std::sscanf(text->c_str(), "%f,%f,%f", &color.red, &color.green, &color.blue) == kOpaqueComponents)
        return color;
    return std::nullopt;
}

std::string colorToString(const std::optional<ButtonColor>& color)
{
    // No color reads as an empty text, and setting an empty text clears the color again, so a
    // value read can be set back.
    if (!color)
        return {};
    constexpr int kOpaque = 255;
    char text[64];
    // Fractions are cut off, not rounded: 127.9 is written as 127. Alpha is left out when it is
    // 255, so an opaque red reads "255,0,0" and a half transparent one "255,0,0,128".
    if (int(color->alpha) == kOpaque)
        std::snprintf(text, sizeof text, "%d,%d,%d", int(color->red), int(color->green), int(color->blue));
    else
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", int(color->red), int(color->green), int(color->blue),
                      int(color->alpha));
    return text;
}

// The blanks in the format let spaces stand on either side of the commas, so "1 , 2,3, 4" is read.
// On false some of the numbers may already have been overwritten, so callers pass a scratch array
// and not the button's own values.
bool fourNumbers(const std::string& given, ButtonInsets& numbers)
{
    const std::optional<std::string> text = VXMacRomanText(given);
    return text && std::sscanf(text->c_str(), " %f , %f , %f , %f ", &numbers[0], &numbers[1], &numbers[2],
                               &numbers[3]) == kRectNumbers;
}

std::string insetsToString(const ButtonInsets& insets)
{
    char text[160];
    std::snprintf(text, sizeof text, "%f,%f,%f,%f", double(insets[0]), double(insets[1]), double(insets[2]),
                  double(insets[3]));
    return text;
}

void setInsets(ButtonInsets& insets, const std::string& text)
{
    // Read into a scratch array first: a text such as "1,2" would otherwise replace two of the
    // four insets and leave the rest.
    ButtonInsets read{};
    if (fourNumbers(text, read))
        insets = read;
}

bool setRect(ButtonManager& button, const std::string& text)
{
    ButtonInsets sides{};
    if (!fourNumbers(text, sides))
        return false;
    const double scale = VXInterfaceViewScale();
    // Scripts give left, top, right and bottom in the stack's units, while the frame wants
    // position and size in the view's. At a scale of 2, "10,20,110,60" becomes x 5, y 10, width 50
    // and height 20.
    button.setFrame({sides[0] / scale, sides[1] / scale, (double(sides[2]) - sides[0]) / scale,
                     (double(sides[3]) - sides[1]) / scale});
    return true;
}

std::string rectToString(const ButtonManager& button)
{
    const double scale = VXInterfaceViewScale();
    char text[96];
    std::snprintf(text, sizeof text, "%1.0f,%1.0f,%1.0f,%1.0f", 0.0, 0.0, button.frame.width * scale,
                  button.frame.height * scale);
    return text;
}

// The name and the size in points, apart at the comma; a font the toolkit does not know changes nothing.
void setFont(ButtonManager& button, const std::string& text)
{
    const size_t comma = text.find(',');
    // Without a comma, find gives npos and substr takes the whole text as the name.
    const std::string name = text.substr(0, comma);
    if (!ButtonKnowsFont(name))
        return;
    // No comma, no number after it, or a size of zero or less all leave the font without a size of
    // its own. "Sans Bold,12" is stored as "Sans Bold 12", the form that Pango reads.
    const float size = comma == std::string::npos ? 0 : float(std::atof(text.c_str() + comma + 1));
    char described[32];
    std::snprintf(described, sizeof described, " %g", double(size));
    button.font = size > 0 ? name + described : name;
}

std::string fontToString(const ButtonManager& button)
{
    if (!button.font)
        return {};
    const ButtonFontDescription description(pango_font_description_from_string(button.font->c_str()));
    // Pango keeps sizes in units of 1/PANGO_SCALE point, with a scale of 1024, so 12288 is 12
    // points. The size is read before the next line unsets it, which keeps it out of the name:
    // "Sans Bold 12" is answered as "Sans Bold,12.000000".
    const double size = double(pango_font_description_get_size(description.get())) / PANGO_SCALE;
    pango_font_description_unset_fields(description.get(), PANGO_FONT_MASK_SIZE);
    const VXGText name(pango_font_description_to_string(description.get()));
    char text[256];
    std::snprintf(text, sizeof text, "%s,%f", name.get(), size);
    return text;
}

// Raises the exception itself when the name is unknown, so callers only have to test for null and
// leave.
ButtonManager* find(const std::string& name)
{
    const auto found = gButtons.find(name);
    if (found == gButtons.end()) {
        VXExceptionRaise(kMissing);
        return nullptr;
    }
    return found->second.get();
}

void setFlag(ButtonManager& button, ButtonProperty property, bool flag)
{
    switch (property) {
    case kReversesTitleShadow:
        button.reversesTitleShadow = flag;
        break;
    case kAdjustsWhenHighlighted:
        button.adjustsImageWhenHighlighted = flag;
        break;
    case kAdjustsWhenDisabled:
        button.adjustsImageWhenDisabled = flag;
        break;
    case kShowsTouch:
        button.showsTouchWhenHighlighted = flag;
        break;
    // Stands for kEnabled. The caller passes only the five flag properties, and any other number
    // would switch the button on or off.
    default:
        button.enabled = flag;
        break;
    }
}

// Applies one value and then redraws. The value comes as bytes because images are binary; the
// other properties use the text made from it. The state matters only for title, title color, image
// and background image, which are kept for each state; the rest belong to the button as a whole.
void setProperty(ButtonManager& button, ButtonProperty property, const std::string& bytes, ButtonState state)
{
    const std::optional<std::string> given = valueText(bytes);
    // No text matches no format: a flag is false, and a state without a title shows the normal state's.
    const std::string text = given.value_or("");
    ButtonStateLooks& looks = button.states[state];
    switch (property) {
    case kReversesTitleShadow:
    case kAdjustsWhenHighlighted:
    case kAdjustsWhenDisabled:
    case kShowsTouch:
    case kEnabled:
        // Only the exact word "true" sets a flag; "TRUE", "1" and an empty text clear it.
        setFlag(button, property, text == kTrue);
        break;
    case kTintColor:
        // A text that is no color clears the tint, unlike the insets, which keep their old value
        // when the text cannot be read.
        button.tint = colorFromString(text);
        break;
    case kContentInsets:
        setInsets(button.contentInsets, text);
        break;
    case kTitleInsets:
        setInsets(button.titleInsets, text);
        break;
    case kImageInsets:
        setInsets(button.imageInsets, text);
        break;
    case kVisible:
        button.setVisible(text == kTrue);
        break;
    case kRect:
        if (!setRect(button, text))
            VXExceptionRaise(kBadRect);
        break;
    case kTitle:
        // Takes the optional and not the text: an empty title is a title of its own and shows as
        // empty, while bytes that are no text remove the state's title.
        looks.title = given;
        break;
    case kFont:
        setFont(button, text);
        break;
    case kTitleColor:
        looks.titleColor = colorFromString(text);
        break;
    case kImage:
        // Images take the raw bytes. Their text would be empty, since image data is rarely valid
        // UTF-8.
        looks.image = VXPixbufFromBytes(bytes);
        break;
    case kBackgroundImage:
        looks.background = VXPixbufFromBytes(bytes);
        break;
    case kBorderColor:
        button.borderColor = colorFromString(text);
        break;
    case kBorderWidth:
        // A text that does not start with a number gives 0.
        button.borderWidth = float(std::atof(text.c_str()));
        break;
    case kCornerRadius:
        button.cornerRadius = float(std::atof(text.c_str()));
        break;
    case kBackgroundColor:
        button.backgroundColor = colorFromString(text);
        break;
    }
    // Runs after every property, even when a value was turned down, so the cases above need not
    // redraw on their own.
    button.refresh();
}

std::string boolText(bool flag)
{
    // The same words that setProperty understands, so a flag that was read can be set again.
    return flag ? "true" : "false";
}

std::string numberText(float number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(number));
    return text;
}

// Answers in the forms that setProperty reads. The string returned is not always text: for the two
// image properties it holds PNG data, whatever format the image was set in.
std::string property(const ButtonManager& button, ButtonProperty property, ButtonState state)
{
    switch (property) {
    case kReversesTitleShadow:
        return boolText(button.reversesTitleShadow);
    case kAdjustsWhenHighlighted:
        return boolText(button.adjustsImageWhenHighlighted);
    case kAdjustsWhenDisabled:
        return boolText(button.adjustsImageWhenDisabled);
    case kShowsTouch:
        return boolText(button.showsTouchWhenHighlighted);
    case kTintColor:
        return colorToString(button.tint);
    case kContentInsets:
        return insetsToString(button.contentInsets);
    case kTitleInsets:
        return insetsToString(button.titleInsets);
    case kImageInsets:
        return insetsToString(button.imageInsets);
    case kVisible:
        return boolText(button.visible());
    case kRect:
        return rectToString(button);
    // What a state lacks, it shows and answers of the normal state.
    case kTitle:
        return button.looks(state, [](const ButtonStateLooks& l) { return l.title.has_value(); }).title.value_or("");
    case kFont:
        return fontToString(button);
    case kTitleColor:
        return colorToString(
            button.looks(state, [](const ButtonStateLooks& l) { return l.titleColor.has_value(); }).titleColor);
    case kImage:
        return VXPixbufToPNG(
            button.looks(state, [](const ButtonStateLooks& l) { return l.image != nullptr; }).image.get());
    case kBackgroundImage:
        return VXPixbufToPNG(
            button.looks(state, [](const ButtonStateLooks& l) { return l.background != nullptr; }).background.get());
    case kBorderColor:
        return colorToString(button.borderColor);
    case kBorderWidth:
        return numberText(button.borderWidth);
    case kCornerRadius:
        return numberText(button.cornerRadius);
    case kBackgroundColor:
        return colorToString(button.backgroundColor);
    case kEnabled:
        return boolText(button.enabled);
    }
    return {};
}

void tolvButtonCreate(VXString pName, VXEnum<kTypes> pType)
{
    std::string name = textOf(pName);
    // Checked before the button is made, so a name in use leaves the existing button untouched and
    // no second one is built.
    if (gButtons.count(name)) {
        VXExceptionRaise(kExists);
        return;
    }
    // The manager is built from the name before the next line moves it into the table; the other
    // way round it would get an emptied string.
    auto manager = std::make_unique<ButtonManager>(name, ButtonType(pType.value));
    gButtons.emplace(std::move(name), std::move(manager));
}

void tolvButtonDelete(VXString pName)
{
    // An unknown name does nothing here, whereas setting and reading raise an exception for it.
    gButtons.erase(textOf(pName));
}

void tolvButtonSet(VXString pName, VXEnum<kProperties> pProperty, VXData pValue, VXEnum<kStates> pState)
{
    if (ButtonManager* button = find(textOf(pName)))
        setProperty(*button, ButtonProperty(pProperty.value), bytesOf(pValue), ButtonState(pState.value));
}

VXData tolvButtonGet(VXString pName, VXEnum<kProperties> pProperty, VXEnum<kStates> pState)
{
    ButtonManager* button = find(textOf(pName));
    // After the exception for an unknown name the function still has to return something, and
    // gives empty data.
    return button ? dataOf(property(*button, ButtonProperty(pProperty.value), ButtonState(pState.value))) : VXData{};
}

VXString tolvButtonFontNames()
{
    return vx_values::stringOf(ButtonFontNames());
}

bool tolvButtonStartup()
{
    gButtons.clear();
    return true;
}

// The names are taken first, so that the table is not changed while it is walked.
void tolvButtonShutdown()
{
    std::vector<std::string> names;
    for (const auto& entry : gButtons)
        names.push_back(entry.first);
    // Walks copies of the names, since the key in the table is destroyed along with its entry.
    for (const std::string& name : names)
        gButtons.erase(name);
}

constexpr VXParameter kCreateParameters[] = {{"pName"}, {"pType"}};
constexpr VXParameter kDeleteParameters[] = {{"pName"}};
// A script that names no state sets the normal one, which the other states fall back on for what
// they lack.
constexpr VXParameter kSetParameters[] = {{"pName"}, {"pProperty"}, {"pValue"}, VXOptional("pState", "normal")};
constexpr VXParameter kGetParameters[] = {{"pName"}, {"pProperty"}, VXOptional("pState", "normal")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvButtonCreate, kCreateParameters>("tolvButtonCreate"),
    VXCommand<tolvButtonDelete, kDeleteParameters>("tolvButtonDelete"),
    VXCommand<tolvButtonSet, kSetParameters>("tolvButtonSet"),
    VXFunction<tolvButtonGet, kGetParameters>("tolvButtonGet"),
    VXFunction<tolvButtonFontNames, kVXNoParameters>("tolvButtonFontNames"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvButton", kZKExternalHandlers, tolvButtonStartup, tolvButtonShutdown)
