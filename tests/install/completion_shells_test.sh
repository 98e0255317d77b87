#!/usr/bin/env bash
# Shell completion as installed, typed in real shells: `cmake --install` into a scratch prefix,
# then bash (through bash-completion's loader when it is installed), zsh (compinit reading
# share/zsh/site-functions) and fish (vendor_completions.d of XDG_DATA_DIRS), each in a tmux
# pane of 100 columns. A line is typed, Tab pressed, and the screen read back with
# capture-pane.
# Usage: completion_shells_test.sh [build-folder]   (default: build; built already)
set -uo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
build=$(cd "$build" && pwd)
for tool in tmux bash zsh fish; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/bootstrap installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
sock="$work/tmux.sock"
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1"; [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/     /'; }

prefix="$work/prefix"
if ! out=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
  bad "cmake --install" "$out"
  echo "$passed passed, $failed failed"
  exit 1
fi

# A private home with two profiles, a file to complete in the working directory.
home="$work/home"
mkdir -p "$home/.config/qor-cli" "$work/cwd"
printf '{"current_profile":"work","profiles":{"staging":{},"work":{}}}\n' >"$home/.config/qor-cli/config.json"
printf '{}\n' >"$work/cwd/body.json"

# zsh: compinit finds _qor-cli in the prefix's site-functions, as it would in /usr/local.
mkdir -p "$work/zdot"
cat >"$work/zdot/.zshrc" <<EOF
fpath=("$prefix/share/zsh/site-functions" \$fpath)
autoload -Uz compinit && compinit -u -d "$work/zcompdump"
PROMPT='%% '
EOF
# bash: bash-completion loads share/bash-completion/completions/qor-cli on the first Tab.
cat >"$work/bashrc" <<EOF
PS1='% '
if [ -r /usr/share/bash-completion/bash_completion ]; then
  . /usr/share/bash-completion/bash_completion
else
  . "$prefix/share/bash-completion/completions/qor-cli"
fi
EOF
# fish: the vendor completions of XDG_DATA_DIRS.
mkdir -p "$work/xdg/fish"
cat >"$work/xdg/fish/config.fish" <<'EOF'
function fish_prompt; echo -n '% '; end
set -g fish_greeting ''
EOF

start() { # name command...: a fresh shell in its own pane
  local name="$1"
  shift
  tmux -S "$sock" new-session -d -s "$name" -x 100 -y 40 -c "$work/cwd" \
    env -i HOME="$home" TERM=xterm-256color LANG=C.UTF-8 PATH="$prefix/bin:/usr/bin:/bin" \
    XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_CONFIG_HOME="$work/xdg" ZDOTDIR="$work/zdot" \
    QOR_CLI_EXECLOG_DISABLE=1 "$@"
  # Ready once the prompt shows.
  for _ in $(seq 1 100); do
    tmux -S "$sock" capture-pane -p -t "$name" 2>/dev/null | grep -q '^%' && return 0
    sleep 0.1
  done
  return 1
}
screen() { tmux -S "$sock" capture-pane -p -t "$1"; }
# name text keys want description: types text, presses keys, waits up to 10 s until every
# line of want (extended regular expressions) matches a line of the screen.
try() {
  local name="$1" text="$2" keys="$3" want="$4" what="$5" shown pattern all
  tmux -S "$sock" send-keys -t "$name" C-u C-l
  sleep 0.3
  tmux -S "$sock" send-keys -t "$name" -l "$text"
  # shellcheck disable=SC2086
  tmux -S "$sock" send-keys -t "$name" $keys
  for _ in $(seq 1 100); do
    shown=$(screen "$name")
    all=1
    while IFS= read -r pattern; do
      grep -qE -- "$pattern" <<<"$shown" || { all=0; break; }
    done <<<"$want"
    [ $all = 1 ] && { ok "$what"; tmux -S "$sock" send-keys -t "$name" C-u; return; }
    sleep 0.1
  done
  bad "$what" "$shown"
  tmux -S "$sock" send-keys -t "$name" C-c C-u
}

# The cases, the same in every shell: the first Tab of a fresh shell lists the commands; flag
# values after the flag and in its word; profiles; file names for a flag of no fixed values.
cases() {
  local name="$1" list="$2" shell="$3"
  try "$name" "qor-cli " "$list" 'completion
warehouse' "$shell: the first Tab of a new shell lists the commands"
  try "$name" "qor-cli -o " "$list" 'json
table
yaml' "$shell: -o <Tab> lists the formats"
  try "$name" "qor-cli --output=t" "Tab" '^% qor-cli --output=table' "$shell: --output=t<Tab> gives --output=table"
  try "$name" "qor-cli task type list --list-type " "$list" 'writeList
notEnableList' "$shell: --list-type <Tab> lists the list types"
  try "$name" "qor-cli task review search --survey-mode a" "Tab" '^% qor-cli task review search --survey-mode auto' "$shell: --survey-mode a<Tab> gives auto"
  try "$name" "qor-cli label list --biz-type=pr" "Tab" '^% qor-cli label list --biz-type=product' "$shell: --biz-type=pr<Tab> gives product"
  try "$name" "qor-cli --profile " "$list" 'staging
work' "$shell: --profile <Tab> lists the profiles"
  try "$name" "qor-cli api call --file bo" "Tab" '^% qor-cli api call --file body.json' "$shell: --file bo<Tab> completes a file name"
}

if start zsh zsh; then
  cases zsh Tab zsh
else
  bad "zsh starts" "$(screen zsh 2>&1)"
fi
if start bash bash --noprofile --rcfile "$work/bashrc" -i; then
  # bash lists the candidates on the second Tab.
  cases bash "Tab Tab" bash
else
  bad "bash starts" "$(screen bash 2>&1)"
fi
if start fish fish; then
  cases fish Tab fish
else
  bad "fish starts" "$(screen fish 2>&1)"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
