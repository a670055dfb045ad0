// The record behind a cursor.
#pragma once

#include "platform/core/counted.h"
#include "platform/core/toolkit.h"

class ZKPlatformCursor final : public ZKPlatformCounted {
public:
    explicit ZKPlatformCursor(std::unique_ptr<ZKToolkitCursor> native) : m_native(std::move(native)) {}

    // Null when there was no desktop to make it on.
    ZKToolkitCursor* native() const { return m_native.get(); }

private:
    std::unique_ptr<ZKToolkitCursor> m_native;
};
