#!/usr/bin/env bash
# Runs a test program in an empty home folder. ctest gives each test the home <build>/test-home/<test>,
# where an earlier run of the same test leaves its settings, recovery copies and caches; a test starts
# from none of them. Only a home of that form is emptied.
set -eu
case "${HOME:-}" in
  */test-home/*) rm -rf -- "$HOME" && mkdir -p -- "$HOME" ;;
esac
exec "$@"
