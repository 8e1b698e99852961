# Sourced by every script: when setup had to install its own Node (the
# machine's was missing or too old for the lock files), that Node and its npm
# come first on PATH.
talvoris_node_bin="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/.node/bin"
if [[ -x "$talvoris_node_bin/node" && ":$PATH:" != *":$talvoris_node_bin:"* ]]; then
  export PATH="$talvoris_node_bin:$PATH"
fi
unset talvoris_node_bin
