#!/usr/bin/env bash
# Installs what a fresh machine lacks for building and testing; quick when everything is in place.
set -euo pipefail

want_packages=(cmake g++ libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev pkg-config)
if [[ "${FI_SETUP_BENCH:-0}" == 1 ]]; then
  want_packages+=(libpugixml-dev libxml2-dev)
fi

stamp_dir="${XDG_CACHE_HOME:-$HOME/.cache}/fi-setup"
stamp="$stamp_dir/apt-updated"
mkdir -p "$stamp_dir"

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

# The image's expat predates several security fixes: bring it to the distribution's current
# version once per machine (an apt index newer than a day is reused).
if [[ ! -f "$stamp" ]] || [[ -n $(find "$stamp" -mmin +1440 2>/dev/null) ]]; then
  "${sudo_cmd[@]}" apt-get update -qq
  touch "$stamp"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get install -y -qq --only-upgrade libexpat1 libexpat1-dev >/dev/null
fi

missing=()
for p in "${want_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if (( ${#missing[@]} )); then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
