// The services that a test suite of stacks needs, with no user interface: started before its first test and stopped
// after its last, from the suite's SetUpTestSuite and TearDownTestSuite.
#pragma once

#include "app/stack_services.h"
#include "lang/script_state.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "runloop/display_connection.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <gtest/gtest.h>

#include <utility>

inline void ZKTestStartStackServices()
{
    ASSERT_TRUE(ZKStackServicesStart());
}

inline void ZKTestStopStackServices()
{
    ZKStackServicesStop();
}
