// Makes controls of every class, and keeps the templates that new controls are copied from.
#pragma once

#include "object/object_type.h"
#include "support/record_tag.h"

#include <memory>
#include <optional>

class ZKAudioClip;
class ZKControl;
class ZKObject;
class ZKVideoClip;

// The type of control that a record with this tag holds; none for any other record.
std::optional<ZKObjectType> ZKControlTypeForTag(ZKRecordTag tag);
// A control with its class's defaults and no owner. Null for a type that is no class of control.
std::unique_ptr<ZKControl> ZKControlCreate(ZKObjectType type);
std::unique_ptr<ZKControl> ZKControlCreateForTag(ZKRecordTag tag);
// Any object that has a record of its own: also stacks, cards, clips and styled text.
std::unique_ptr<ZKObject> ZKObjectCreateForTag(ZKRecordTag tag);

// The template of a class of control other than the group, made on first use.
ZKControl* ZKControlTemplate(ZKObjectType type);
// Gives the template its class's defaults again.
void ZKControlTemplateReset(ZKObjectType type);
// The clips that new clips are copied from, made on first use, and their reset to the defaults.
ZKAudioClip& ZKAudioClipTemplate();
ZKVideoClip& ZKVideoClipTemplate();
void ZKClipTemplateReset(ZKObjectType type);
// The templates of controls and of clips.
void ZKControlTemplatesFinalize();
