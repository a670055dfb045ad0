// Custom properties in files before version 7000, which scatter them: the default set's flat values lie in the object
// record, nested arrays in its extended data, and the named sets' names and flat values in records of their own.
#pragma once

#include "support/io_status.h"

#include <memory>
#include <vector>

class ZKCustomPropertySet;
class ZKIOHandle;
class ZKObjectReader;
class ZKObjectWriter;

using ZKCustomPropertySets = std::vector<std::unique_ptr<ZKCustomPropertySet>>;

bool ZKCustomPropertiesHaveContent(const ZKCustomPropertySets& sets);
bool ZKCustomPropertiesHaveNestedArrays(const ZKCustomPropertySets& sets);

ZKIOStatus ZKSaveDefaultCustomProperties(const ZKCustomPropertySets& sets, ZKIOHandle& stream);
ZKIOStatus ZKLoadDefaultCustomProperties(ZKCustomPropertySets& sets, ZKIOHandle& stream);

ZKIOStatus ZKSaveCustomPropertySection(const ZKCustomPropertySets& sets, ZKObjectWriter& writer);
ZKIOStatus ZKLoadCustomPropertySection(ZKCustomPropertySets& sets, ZKObjectReader& reader);
