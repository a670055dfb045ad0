// Importing a HyperCard stack: the file is unwrapped, read and built into a new main stack.
#include "stack_file/hypercard/hypercard_import.h"

#include "foundation/string.h"
#include "lang/script_state.h"
#include "object/object_handle.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/hypercard/hypercard_builder.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

namespace {

constexpr const char* kStatusStackName = "HyperCard Import Status";
// The containers tell themselves apart within this many bytes.
constexpr size_t kOpeningSize = 2048;

void keepLog(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    gZKHyperCardImport.log = ZKStringFromNative(text);
}

// The whole file, read only when its opening bytes are those of a container: any file that is no stack comes here
// from the loader, and may be very large.
bool readStackFile(ZKIOHandle& stream, std::string& file)
{
    std::string opening(kOpeningSize, '\0');
    size_t count = 0;
    if (ZKServicesSeekHandleSet(stream, 0) != ZKIOStatus::Normal ||
        ZKServicesReadSome(opening.data(), opening.size(), stream, count) == ZKIOStatus::Error)
        return false;
    opening.resize(count);
    return ZKHyperCardMayBeStack(opening) && ZKServicesSeekHandleSet(stream, 0) == ZKIOStatus::Normal &&
           ZKServicesReadToEnd(file, stream) == ZKIOStatus::Normal;
}

} // namespace

bool ZKHyperCardShowNews(ZKStack* stack)
{
    if (!stack || !std::exchange(gZKHyperCardImport.hasNews, false) || gZKScript.lockErrorDialogs)
        return false;
    ZKObjectHandle imported(stack);
    stack->openInMode(stack->rect(), ZKWindowMode::TopLevel);
    ZKStack* from = gZKStacks.defaultStack;
    ZKStack* status = from ? from->findStackByNameString(ZKStringFromNative(kStatusStackName).get()) : nullptr;
    if (!status || !imported)
        return true;
    // The log goes over the corner of the stack that it reports on, which has just opened: where the status stack
    // was made, or centred over another stack, could leave it off the screen.
    const ZKRectangle& target = imported.getAs<ZKStack>()->rect();
    ZKRectangle over = status->rect();
    over.x = target.x;
    over.y = target.y;
    status->setRect(over);
    status->openInMode(over, ZKWindowMode::Modeless);
    return true;
}

ZKIOStatus ZKHyperCardImport(ZKStringRef path, ZKIOHandle& stream, ZKStack*& stack)
{
    stack = nullptr;
    std::string file;
    std::string fileName = ZKStringToStdNative(path);
    ZKHyperCardStack reader(fileName);
    reader.addLog("Loading stack " + fileName + "...");
    ZKHyperCardForks forks;
    bool read = readStackFile(stream, file) && ZKHyperCardUnwrap(file, forks) && reader.read(forks);
    if (read)
        stack = reader.build();
    keepLog(reader.log());
    gZKHyperCardImport.hasNews = stack && reader.log().size() > 1;
    return stack ? ZKIOStatus::Normal : ZKIOStatus::Error;
}

ZKStack* ZKHyperCardStack::build()
{
    return ZKHyperCardBuilder(*this).build();
}
