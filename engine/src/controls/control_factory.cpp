// Makes controls of every class, and keeps the templates that new controls are copied from.
#include "controls/control_factory.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/button/button.h"
#include "controls/color_palette/color_palette.h"
#include "controls/eps/eps.h"
#include "controls/field/field.h"
#include "controls/graphic/graphic.h"
#include "controls/image/image.h"
#include "controls/magnifier/magnifier.h"
#include "controls/player/player.h"
#include "controls/scrollbar/scrollbar.h"
#include "controls/video_clip/video_clip.h"
#include "controls/widget/widget.h"

#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack_file/stack_protection.h"
#include "support/global.h"
#include "text/styled_text.h"

#include <map>

namespace {

// Maps object types and record tags to constructors through one table, and holds lazily made
// template objects. Creation by tag first finds the type and then creates by type, while objects
// that are not controls are handled by a switch that falls back on the table. Templates live in
// globals that own them: asking for one fills an empty slot, and a reset empties the slot again,
// so the next request builds a fresh object. Pointers and references to templates are therefore
// borrowed and must not be kept across a reset or the final clearing.
template <typename Class>
std::unique_ptr<ZKControl> make()
{
    return std::make_unique<Class>();
}

struct ControlClass {
    ZKObjectType type;
    ZKRecordTag tag;
    std::unique_ptr<ZKControl> (*create)();
};

// A new class of control needs a row here to be created by type or by tag; both lookups scan this
// table.
constexpr ControlClass kClasses[] = {
    {ZKObjectType::Group, ZKRecordTag::Group, make<ZKGroup>},
    {ZKObjectType::Button, ZKRecordTag::Button, make<ZKButton>},
    {ZKObjectType::Field, ZKRecordTag::Field, make<ZKField>},
    {ZKObjectType::Image, ZKRecordTag::Image, make<ZKImage>},
    {ZKObjectType::Scrollbar, ZKRecordTag::Scrollbar, make<ZKScrollbar>},
    {ZKObjectType::Graphic, ZKRecordTag::Graphic, make<ZKGraphic>},
    {ZKObjectType::Magnifier, ZKRecordTag::Magnifier, make<ZKMagnify>},
    {ZKObjectType::ColorPalette, ZKRecordTag::ColorPalette, make<ZKColorPalette>},
    {ZKObjectType::EPS, ZKRecordTag::EPS, make<ZKEPS>},
    {ZKObjectType::Player, ZKRecordTag::Player, make<ZKPlayer>},
    {ZKObjectType::Widget, ZKRecordTag::Widget, make<ZKWidget>},
};

// An entry may hold null, either after a reset or after a request for a type that has no row in
// kClasses.
ZK_GLOBAL std::map<ZKObjectType, std::unique_ptr<ZKControl>> gTemplates;
ZK_GLOBAL std::unique_ptr<ZKAudioClip> gAudioClipTemplate;
ZK_GLOBAL std::unique_ptr<ZKVideoClip> gVideoClipTemplate;

// The statement that resets a template may still be holding it.
template <typename Object>
void retire(std::unique_ptr<Object>& model)
{
    // Releasing first empties the slot at once, while the old object lives on until its scheduled
    // deletion. An empty slot is left alone.
    if (Object* old = model.release())
        old->scheduleDeletion();
}

} // namespace

std::optional<ZKObjectType> ZKControlTypeForTag(ZKRecordTag tag)
{
    for (const ControlClass& each : kClasses) {
        if (each.tag == tag)
            return each.type;
    }
    return std::nullopt;
}

std::unique_ptr<ZKControl> ZKControlCreate(ZKObjectType type)
{
    for (const ControlClass& each : kClasses) {
        if (each.type == type)
            return each.create();
    }
    return nullptr;
}

std::unique_ptr<ZKControl> ZKControlCreateForTag(ZKRecordTag tag)
{
    // Undefined has no row in the table, so an unknown tag ends as null.
    return ZKControlCreate(ZKControlTypeForTag(tag).value_or(ZKObjectType::Undefined));
}

std::unique_ptr<ZKObject> ZKObjectCreateForTag(ZKRecordTag tag)
{
    switch (tag) {
    case ZKRecordTag::Stack:
    // Both stack tags make the same kind of object.
    case ZKRecordTag::ProtectedStack:
        return std::unique_ptr<ZKObject>(ZKStackCreate());
    case ZKRecordTag::Card:
        return std::make_unique<ZKCard>();
    case ZKRecordTag::StyledText:
        return std::make_unique<ZKStyledText>();
    case ZKRecordTag::AudioClip:
        return std::make_unique<ZKAudioClip>();
    case ZKRecordTag::VideoClip:
        return std::make_unique<ZKVideoClip>();
    default:
        // The remaining tags are those of controls; a tag that is not in the table gives null here
        // too.
        return ZKControlCreateForTag(tag);
    }
}

ZKControl* ZKControlTemplate(ZKObjectType type)
{
    // The reference is to the slot itself, so filling it below stores the template in the map.
    std::unique_ptr<ZKControl>& control = gTemplates[type];
    if (!control)
        control = ZKControlCreate(type);
    return control.get();
}

void ZKControlTemplateReset(ZKObjectType type)
{
    // Indexing adds an empty entry when the type was never asked for, and retire then does
    // nothing.
    retire(gTemplates[type]);
}

ZKAudioClip& ZKAudioClipTemplate()
{
    if (!gAudioClipTemplate)
        gAudioClipTemplate = std::make_unique<ZKAudioClip>();
    return *gAudioClipTemplate;
}

ZKVideoClip& ZKVideoClipTemplate()
{
    if (!gVideoClipTemplate)
        gVideoClipTemplate = std::make_unique<ZKVideoClip>();
    return *gVideoClipTemplate;
}

void ZKClipTemplateReset(ZKObjectType type)
{
    // Types other than the two clips are ignored.
    if (type == ZKObjectType::AudioClip)
        retire(gAudioClipTemplate);
    else if (type == ZKObjectType::VideoClip)
        retire(gVideoClipTemplate);
}

void ZKControlTemplatesFinalize()
{
    // Destroys the templates directly instead of scheduling them, so no caller may still be using
    // one.
    gTemplates.clear();
    gAudioClipTemplate.reset();
    gVideoClipTemplate.reset();
}
