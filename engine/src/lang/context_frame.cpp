// Which run of a handler a context sees.
#include "lang/execution_context.h"

#include "lang/frame.h"
#include "lang/handler.h"

// Keeps a context's frame and slot pointers in step with its handler's active run, leaving both
// null when there is no handler or no active frame.
void ZKExecutionContext::setHandler(ZKHandler* handler)
{
    m_handler = handler;
    if (handler) {
        attachToHandlerRun();
    } else {
        m_frame = nullptr;
        m_slots = nullptr;
    }
}

void ZKExecutionContext::attachToHandlerRun()
{
    m_frame = m_handler->activeFrame();
    m_slots = m_frame ? m_frame->slots() : nullptr;
}
