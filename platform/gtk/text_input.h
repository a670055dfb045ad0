// A window's connection to the input method: dead keys, compose sequences, and IBus and its kin.
#pragma once

#include "platform/gtk/input_queue.h"

class ZKGtkTextInput {
public:
    ZKGtkTextInput(ZKGtkEventQueue&, ZKToolkitWindowListener&, GdkWindow*);
    ~ZKGtkTextInput();

    void setActive(bool active) { followState(active, m_focused); }
    void setFocused(bool focused) { followState(m_active, focused); }
    void reset();
    void setCaretRect(const ZKPlatformRectangle&);
    std::optional<std::vector<ZKToolkitTextChange>> filter(GdkEventKey*);

private:
    void followState(bool active, bool focused);
    void report(ZKToolkitTextChange);
    void reportComposition();
    bool supplyContext();
    bool deleteBeforeCaret(int offset, int count);

    ZKGtkEventQueue& m_queue;
    ZKToolkitWindowListener& m_listener;
    ZKGtkPtr<GtkIMContext> m_context;
    // Where changes go while a key is being filtered; at other times they are posted.
    std::vector<ZKToolkitTextChange>* m_collected = nullptr;
    bool m_composing = false;
    bool m_active = false;
    bool m_focused = false;
};
