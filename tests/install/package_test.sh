#!/usr/bin/env bash
# Installing qor-cli: `cmake --install` into a scratch prefix, then the Debian package built
# from the same build folder (cpack, stripped), unpacked with dpkg -x and run from there: the
# version agrees with the package, help, one command against the stand-in service, the qor entry
# name, the manual pages (man finds them), the example spec files and the hint that points to
# them, lintian, and the installed bash completion loaded into a real bash. (The completion in
# real shells under tmux: completion_shells_test.sh.)
# Usage: package_test.sh [build-folder]   (default: build; built already, as scripts/test does)
set -uo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
build=$(cd "$build" && pwd)
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1"; [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/     /'; }
check() { # name command...: ok when the command succeeds, its output shown otherwise
  local name="$1" out
  shift
  if out=$("$@" 2>&1); then ok "$name"; else bad "$name" "$out"; fi
}
# The files an install lays down, without the manual pages (built by a target of their own).
listing() { (cd "$1" && find . \( -type f -o -type l \) ! -path './share/man/*' | sed 's|^\./||' | sort); }

# ---- cmake --install into a scratch prefix
prefix="$work/prefix"
check "cmake --install" cmake --install "$build" --prefix "$prefix"
want="bin/qor
bin/qor-cli
share/bash-completion/completions/qor-cli
share/doc/qor-cli/README.md
share/doc/qor-cli/changelog.gz
share/doc/qor-cli/copyright
share/fish/vendor_completions.d/qor-cli.fish
share/lintian/overrides/qor-cli
share/qor-cli/specs/label/label-query.yaml
share/qor-cli/specs/warehouse/bom-mutation.yaml
share/qor-cli/specs/warehouse/bom-query.yaml
share/qor-cli/specs/warehouse/material-mutation.yaml
share/qor-cli/specs/warehouse/material-query.yaml
share/qor-cli/specs/warehouse/replacement-mutation.yaml
share/qor-cli/specs/warehouse/replacement-query.yaml
share/zsh/site-functions/_qor-cli"
got=$(listing "$prefix")
[ "$got" = "$want" ] && ok "installed files" || bad "installed files" "$(diff <(echo "$want") <(echo "$got"))"
[ "$(readlink "$prefix/bin/qor")" = "qor-cli" ] && ok "qor links to qor-cli" || bad "qor links to qor-cli" "$(ls -l "$prefix/bin")"
for f in man/man1/qor-cli.1.gz man/man1/qor-cli-task-search.1.gz man/man1/qor.1.gz; do
  [ -s "$prefix/share/$f" ] && ok "$f is installed" || bad "$f is installed"
done
for f in bash-completion/completions/qor-cli zsh/site-functions/_qor-cli fish/vendor_completions.d/qor-cli.fish; do
  [ -s "$prefix/share/$f" ] && ok "$f is written" || bad "$f is written"
done
command -v zsh >/dev/null && check "zsh reads _qor-cli" zsh -n "$prefix/share/zsh/site-functions/_qor-cli"
command -v fish >/dev/null && check "fish reads qor-cli.fish" fish --no-execute "$prefix/share/fish/vendor_completions.d/qor-cli.fish"

# ---- the package, unpacked into a scratch root
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 || bad "cpack" "$(tail -20 "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  bad "a .deb is built" "$(tail -20 "$work/cpack.log")"
  echo "$passed passed, $failed failed"
  exit 1
fi
ok "a .deb is built: $(basename "$deb")"
root="$work/root"
check "dpkg -x" dpkg -x "$deb" "$root"
# What the package holds besides the program: every manual page, qor(1) too; the completion
# where bash, fish and zsh (Debian's path and zsh's own) look for it; the example spec files.
for f in man/man1/qor-cli.1.gz man/man1/qor-cli-task-search.1.gz man/man1/qor.1.gz \
  bash-completion/completions/qor-cli zsh/vendor-completions/_qor-cli zsh/site-functions/_qor-cli \
  fish/vendor_completions.d/qor-cli.fish qor-cli/specs/label/label-query.yaml \
  qor-cli/specs/warehouse/material-query.yaml qor-cli/specs/warehouse/bom-query.yaml \
  qor-cli/specs/warehouse/replacement-query.yaml; do
  [ -s "$root/usr/share/$f" ] && ok "the package holds /usr/share/$f" || bad "the package holds /usr/share/$f"
done
pages=$(find "$root/usr/share/man/man1" -name '*.1.gz' | wc -l)
built=$(find "$build/man/man1" -name '*.1.gz' | wc -l)
[ "$pages" -gt 100 ] && [ "$pages" = "$built" ] && ok "the package holds all $pages manual pages" ||
  bad "the package holds all manual pages ($pages of $built)"
for name in qor-cli qor qor-cli-task-search; do
  out=$(MANPATH="$root/usr/share/man" man -w "$name" 2>&1)
  [ "$out" = "$root/usr/share/man/man1/$name.1.gz" ] && ok "man finds $name(1)" || bad "man finds $name(1)" "$out"
done
out=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man qor-cli 2>/dev/null)
for section in "EXIT STATUS" ENVIRONMENT FILES; do
  grep -q "^$section\$" <<<"$out" && ok "qor-cli(1) has $section" || bad "qor-cli(1) has $section"
done
bin="$root/usr/bin"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$depends" == *libc6* && "$depends" == *libcurl4* ]] && ok "Depends: $depends" || bad "Depends holds libc6 and libcurl4" "$depends"
[[ "$recommends" == *libsecret-1-0* && "$recommends" == *libjq1* ]] && ok "Recommends: $recommends" || bad "Recommends holds libsecret-1-0 and libjq1" "$recommends"

# A private home and the stand-in service: nothing of the caller's own is read or changed.
export HOME="$work/home" QOR_CLI_CONFIG="$work/home/.config/qor-cli/config.json"
export QOR_CLI_CREDENTIAL_BACKEND=file QOR_CLI_EXECLOG_DISABLE=1
unset QOR_CLI_CREDENTIAL_FILE QOR_CLI_API_BASE_URL
mkdir -p "$HOME"

out=$("$bin/qor-cli" --version 2>&1)
[ "$out" = "qor-cli version $version" ] && ok "installed --version is the package version $version" || bad "installed --version is the package version $version" "$out"
check "installed --help" "$bin/qor-cli" --help
out=$("$bin/qor" 2>&1)
status=$?
[ "$status" = 1 ] && [[ "$out" == *"noagent build"* ]] && ok "qor runs the assistant entry" || bad "qor runs the assistant entry (status $status)" "$out"

"$build/sandbox/qor-sandbox" --port 0 >"$work/sandbox.out" 2>"$work/sandbox.err" &
pid=$!
for _ in $(seq 1 600); do [ -s "$work/sandbox.out" ] && break; sleep 0.05; done
url=$(head -n 1 "$work/sandbox.out")
if [ -n "$url" ]; then
  export QOR_CLI_API_BASE_URL="$url"
  "$bin/qor-cli" auth login --no-browser >"$work/login.out" 2>&1 &
  login=$!
  for _ in $(seq 1 300); do
    curl -fsS -X POST -d '{}' "$url/__sandbox/sessions/latest/approve" >/dev/null 2>&1 && break
    sleep 0.1
  done
  if wait "$login"; then ok "installed auth login"; else bad "installed auth login" "$(cat "$work/login.out")"; fi
  out=$("$bin/qor-cli" task search --page-size 1 -o raw 2>&1)
  status=$?
  [ "$status" = 0 ] && [ "$(jq '.content | length' <<<"$out" 2>/dev/null)" = 1 ] &&
    ok "installed task search against the stand-in service" ||
    bad "installed task search against the stand-in service (status $status)" "$out"
  # Outside the built-in catalogue: the error, then a hint naming the installed spec files;
  # where they are ./specs, the command works.
  specs=$(cd "$root/usr/share/qor-cli/specs" && pwd -P)
  out=$(cd "$work" && "$bin/qor-cli" label list --biz-type task 2>&1 >/dev/null)
  [ "$(head -n 1 <<<"$out")" = "Error: service method not found: label label-query list" ] &&
    [ "$(sed -n 2p <<<"$out")" = "hint: the label service is not in the built-in catalogue; spec files that declare it are in $specs: run the command where ./specs holds them (cd ${specs%/specs}), or give service commands --spec-root $specs" ] &&
    ok "label without specs: the error, then a hint naming $specs" ||
    bad "label without specs: the error, then a hint naming $specs" "$out"
  out=$(cd "$root/usr/share/qor-cli" && "$bin/qor-cli" label list --biz-type task -o raw 2>&1)
  status=$?
  [ "$status" = 0 ] && jq -e . <<<"$out" >/dev/null 2>&1 &&
    ok "label list with the installed spec files as ./specs" ||
    bad "label list with the installed spec files as ./specs (status $status)" "$out"
else
  bad "the stand-in service starts" "$(cat "$work/sandbox.err")"
fi

# The completion bash loads from the package: registered for qor-cli, and qor-cli ta<TAB>
# offers task (the function calls the installed program back).
completion="$root/usr/share/bash-completion/completions/qor-cli"
out=$(PATH="$bin:$PATH" bash -c '
  source "$1" || exit 1
  spec=$(complete -p qor-cli) || exit 1
  fn=$(sed -n "s/.*-F \([^ ]*\) .*/\1/p" <<<"$spec")
  COMP_WORDS=(qor-cli ta) COMP_CWORD=1 COMP_LINE="qor-cli ta" COMP_POINT=10
  "$fn" qor-cli ta qor-cli
  printf "%s\n" "${COMPREPLY[@]}"' bash "$completion" 2>&1)
grep -qE '^task( |$)' <<<"$out" && ok "bash completes qor-cli ta to task" || bad "bash completes qor-cli ta to task" "$out"

# Manual pages: the packaged root page renders without warnings.
out=$(man --warnings -l "$root/usr/share/man/man1/qor-cli.1.gz" 2>&1 >/dev/null) &&
  [ -z "$out" ] && ok "man renders qor-cli(1) without warnings" ||
  bad "man renders qor-cli(1) without warnings" "$out"

if command -v lintian >/dev/null; then
  if out=$(lintian --fail-on error "$deb" 2>&1); then
    ok "lintian reports no errors"
    [ -n "$out" ] && printf '%s\n' "$out" | sed 's/^/     /'
  else
    bad "lintian reports no errors" "$out"
  fi
  grep -q "no-manual-page" <<<"$out" && bad "lintian finds the manual page" "$out" || ok "lintian finds the manual page"
else
  bad "lintian is installed (scripts/bootstrap)"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
