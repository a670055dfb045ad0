// The keys that a field acts on itself, and what it does with each: one fixed table from a key and its modifiers to a
// numbered action. The numbers of the moves are those of ZKCaretMove, and those of the deletions those of
// ZKKeyDeletion.
#pragma once

#include <cstdint>

enum class ZKFieldAction : uint8_t {
    None = 0,
    DeleteBackwardChar = 1,
    DeleteBackwardAccent = 2,
    DeleteBackwardWord = 3,
    DeleteForwardChar = 4,
    DeleteForwardWord = 5,
    DeleteToLineStart = 6,
    // These two have no key, and delete nothing.
    DeleteToLineEnd = 7,
    DeleteToParagraphStart = 8,
    DeleteToParagraphEnd = 9,
    Help = 10,
    Undo = 11,
    Cut = 12,
    Ignore = 13,
    Copy = 14,
    Paste = 15,
    Tab = 16,
    FocusNext = 17,
    FocusPrevious = 18,
    FocusNextPlain = 19,
    FocusPreviousPlain = 20,
    Return = 21,
    OpenLine = 22,
    Left = 23,
    BackwardChar = 24,
    LeftWord = 25,
    BackwardWord = 26,
    BackwardParagraph = 27,
    Right = 28,
    ForwardChar = 29,
    RightWord = 30,
    ForwardWord = 31,
    ForwardParagraph = 32,
    LineUp = 33,
    LineDown = 34,
    PageUp = 35,
    PageDown = 36,
    VisibleTop = 37,
    VisibleBottom = 38,
    LineStart = 39,
    SentenceStart = 40,
    ParagraphStart = 41,
    TextStart = 42,
    LineEnd = 43,
    SentenceEnd = 44,
    ParagraphEnd = 45,
    TextEnd = 46,
    CenterCaret = 47,
    DropSelection = 48,
    WheelUp = 49,
    WheelDown = 50,
    WheelRight = 51,
    WheelLeft = 52,
    ScrollToTop = 53,
    ScrollPageUp = 54,
    ScrollToBottom = 55,
    ScrollPageDown = 56,
};

// The action of a key, given the engine's modifier state; None when the table has no row for it. Letters match
// whatever their case.
ZKFieldAction ZKKeyBindingLookup(uint32_t key, uint16_t modifiers);
