#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system on its embedded
# default peers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
echo "Built: the base library (configuration, text conversion, JSON readers, field protection)."
echo "Nothing runs yet: no program of the system has been built so far."
