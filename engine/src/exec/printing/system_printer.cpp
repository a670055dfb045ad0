// The printer of the system. Printers of the system are reached through CUPS, which is not built yet, so a job to
// one fails with that hint.
#include "exec/printing/printer.h"

#include "support/unavailable.h"

namespace {

constexpr const char* kMissing = "printing to the printers of the system (CUPS)";

class SystemPrinter final : public ZKPrinter {
public:
    bool doResetSettings(const std::string&) override { return ZKUnavailable(kMissing); }
    bool doLoadSettings(const std::vector<uint8_t>&) override { return ZKUnavailable(kMissing); }
    std::string doFetchName() override
    {
        ZKUnavailable(kMissing);
        return {};
    }
    std::vector<uint8_t> doStoreSettings() override
    {
        ZKUnavailable(kMissing);
        return {};
    }
    ZKPrinterDialogAnswer doPrinterDialog(bool, ZKPlatformWindow*) override
    {
        ZKUnavailable("the print dialog");
        return ZKPrinterDialogAnswer::NotOpened;
    }
    ZKPrinterDialogAnswer doPageSetupDialog(bool, ZKPlatformWindow*) override
    {
        ZKUnavailable("the page setup dialog");
        return ZKPrinterDialogAnswer::NotOpened;
    }

protected:
    ZKDeviceStatus doBeginPrint(const std::string&, std::unique_ptr<ZKPrinterDevice>&) override
    {
        ZKUnavailable(kMissing);
        return ZKDeviceStatus::Failed;
    }
    ZKDeviceStatus doEndPrint(std::unique_ptr<ZKPrinterDevice>) override { return ZKDeviceStatus::Failed; }
};

} // namespace

std::unique_ptr<ZKPrinter> ZKSystemPrinterCreate()
{
    return std::make_unique<SystemPrinter>();
}
