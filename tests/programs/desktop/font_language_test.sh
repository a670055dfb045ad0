#!/usr/bin/env bash
# On the desktop a font's language is that of the script it is made for: a Latin font's is the default one, a Chinese
# font's is Chinese.
#
#     font_language_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/fonts.kiv
wait_for_window Fonts || finish
expect_events "fontLanguage Liberation Sans ansi" "fontLanguage DejaVu Sans ansi" \
    "fontLanguage WenQuanYi Micro Hei simpleChinese" "fontLanguage (Menu) ansi" done
finish
