#!/usr/bin/env bash
# The crash test over a contest of the 2010 rules (80-byte records).
#   bash crash_2010_test.sh <pdlog> <source dir>
E2E_RULES=2010 E2E_KILLS=${E2E_KILLS:-150} exec bash "$2/tests/e2e/crash_test.sh" "$@"
