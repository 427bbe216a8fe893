#!/bin/sh
# Who may include what: only the application includes app/ headers; the engine and the CLI
# include neither Qt nor the Qt rooms (app/, ui/). Prints every include that breaks it.
# usage: check_layers.sh SRC_DIR
cd "$1" || exit 2
breaches="$(
    find . \( -name '*.cpp' -o -name '*.h' \) ! -path './app/*' \
        -exec grep -nHE '^#include "app/' {} +
    find . \( -name '*.cpp' -o -name '*.h' \) ! -path './app/*' ! -path './ui/*' \
        ! -name '*Form.cpp' ! -name '*Form.h' -exec grep -nHE '^#include ("ui/|<Q)' {} +
)"
[ -z "$breaches" ] && exit 0
echo "$breaches"
exit 1
