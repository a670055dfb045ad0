// A window's connection to the input method: dead keys, compose sequences, and IBus and its kin.
#include "platform/gtk/text_input.h"

#include "platform/gtk/gtk_geometry.h"

#include <cstring>
#include <utility>

namespace {

std::u16string toUTF16(const char* text, size_t byteCount)
{
    glong length = 0;
    const ZKGtkPtr<gunichar2, g_free> units(g_utf8_to_utf16(text, byteCount, nullptr, &length, nullptr));
    return units ? std::u16string(units.get(), units.get() + length) : std::u16string();
}

} // namespace

ZKGtkTextInput::ZKGtkTextInput(ZKGtkEventQueue& queue, ZKToolkitWindowListener& listener, GdkWindow* window)
    : m_queue(queue), m_listener(listener), m_context(gtk_im_multicontext_new())
{
    GtkIMContext* context = m_context.get();
    gtk_im_context_set_client_window(context, window);
    ZKGtkConnect(context, "commit", [this](const char* text) { report({toUTF16(text, std::strlen(text))}); });
    ZKGtkConnect(context, "preedit-changed", [this] { reportComposition(); });
    ZKGtkConnect(context, "retrieve-surrounding", [this]() -> gboolean { return supplyContext(); });
    ZKGtkConnect(context, "delete-surrounding",
                 [this](int offset, int count) -> gboolean { return deleteBeforeCaret(offset, count); });
}

ZKGtkTextInput::~ZKGtkTextInput()
{
    gtk_im_context_set_client_window(m_context.get(), nullptr);
    m_context.reset();
    m_queue.cancelTasksOf(this);
}

void ZKGtkTextInput::followState(bool active, bool focused)
{
    const bool wasListening = m_active && m_focused;
    m_active = active;
    m_focused = focused;
    if (wasListening != (active && focused))
        wasListening ? gtk_im_context_focus_out(m_context.get()) : gtk_im_context_focus_in(m_context.get());
}

void ZKGtkTextInput::reset()
{
    // The engine has already ended the composition on its side.
    std::vector<ZKToolkitTextChange> ignored;
    auto* outer = std::exchange(m_collected, &ignored);
    gtk_im_context_reset(m_context.get());
    m_collected = outer;
    m_composing = false;
}

void ZKGtkTextInput::setCaretRect(const ZKPlatformRectangle& caret)
{
    const GdkRectangle area = ZKGtkRectangleFromPlatform(caret);
    gtk_im_context_set_cursor_location(m_context.get(), &area);
}

std::optional<std::vector<ZKToolkitTextChange>> ZKGtkTextInput::filter(GdkEventKey* event)
{
    std::vector<ZKToolkitTextChange> changes;
    m_collected = &changes;
    const bool taken = gtk_im_context_filter_keypress(m_context.get(), event);
    m_collected = nullptr;
    if (taken)
        return changes;
    for (ZKToolkitTextChange& change : changes)
        report(std::move(change));
    return std::nullopt;
}

void ZKGtkTextInput::report(ZKToolkitTextChange change)
{
    // GTK's own input method empties the composition just before it commits what it composed. The commit replaces the
    // composed text by itself, as one key that typed it; an emptied composition before it would make it look typed
    // by the keys of the sequence, whose letters the field would then get as well.
    if (!change.composing && m_collected && !m_collected->empty() && m_collected->back().composing &&
        m_collected->back().text.empty())
        m_collected->pop_back();
    m_composing = change.composing && !change.text.empty();
    if (m_collected)
        m_collected->push_back(std::move(change));
    else
        m_queue.post(this, [this, change] { m_listener.handleTextChange(change); });
}

void ZKGtkTextInput::reportComposition()
{
    gchar* bytes = nullptr;
    gint caret = 0;
    gtk_im_context_get_preedit_string(m_context.get(), &bytes, nullptr, &caret);
    const ZKGtkText owner(bytes);
    if (*bytes == '\0' && !m_composing)
        return;
    const size_t unitsBeforeCaret = toUTF16(bytes, g_utf8_offset_to_pointer(bytes, caret) - bytes).size();
    report({toUTF16(bytes, std::strlen(bytes)), uint32_t(unitsBeforeCaret), true});
}

bool ZKGtkTextInput::supplyContext()
{
    // At other times the request comes from one of GLib's sources, where the engine must not be called.
    if (!m_collected)
        return false;
    const std::u16string units = m_listener.textBeforeCaret();
    glong length = 0;
    const ZKGtkText text(
        g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(units.data()), units.size(), nullptr, &length, nullptr));
    if (text)
        gtk_im_context_set_surrounding(m_context.get(), text.get(), length, length);
    return text != nullptr;
}

bool ZKGtkTextInput::deleteBeforeCaret(int offset, int count)
{
    if (offset != -count)
        return false;
    // Text that the same key commits has to follow the deletion through the queue.
    m_collected = nullptr;
    for (int index = 0; index < count; ++index) {
        m_queue.post(this, [this] {
            m_listener.handleTextAction(ZKPlatformTextInputAction::DeleteBackwardByDecomposingPreviousCharacter);
        });
    }
    return true;
}
