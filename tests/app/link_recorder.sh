#!/bin/sh
# Stands in for the browser and the mail program in the window tests: writes
# each argument it was started with on a line of $WENDLE_LINK_RECORD.
printf '%s\n' "$@" >> "${WENDLE_LINK_RECORD:-/dev/null}"
