#include <fmt/format.h>

#include "cmd/completion/completion.h"

namespace qor::cmd::completion {
namespace {

// Shell function names may not hold '-'.
std::string ident(const std::string& name) {
  // Each character other than a letter or digit becomes an underscore, so "qor-cli" gives
  // "qor_cli".
  std::string out;
  for (char c : name)
    out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out;
}

}  // namespace

std::string BashScript(const std::string& name) {
  // Candidates come with descriptions. With several, each is shown as "value  (description)",
  // the descriptions lined up and cut to the terminal's width; a lone candidate is inserted as
  // its value alone.
  return fmt::format(R"sh(# bash completion for {0}
# Load it with: source <({0} completion bash)
__{1}_describe() {{
  local longest=$1 columns=${{COLUMNS:-80}} tab=$'\t'
  local i value desc width
  for i in "${{!COMPREPLY[@]}}"; do
    [[ "${{COMPREPLY[i]}}" == *$tab* ]] || continue
    value="${{COMPREPLY[i]%%$tab*}}"
    desc="${{COMPREPLY[i]#*$tab}}"
    width=$(( columns - longest - 4 ))
    if (( width > 8 )); then
      printf -v value '%-*s' "$longest" "$value"
    else
      width=$(( columns - ${{#value}} - 4 ))
    fi
    if (( width > 0 )); then
      (( ${{#desc}} > width )) && desc="${{desc:0:width-1}}…"
      value+="  ($desc)"
    fi
    COMPREPLY[i]=$value
  done
}}
__{1}_complete() {{
  local cur="${{COMP_WORDS[COMP_CWORD]}}"
  # Readline breaks words at "=": "--output=t" arrives as "--output" "=" "t". The program is
  # given the flag's word whole; the shell replaces only the text after the "=".
  local -a args=()
  local i word
  for (( i = 1; i <= COMP_CWORD; i++ )); do
    word="${{COMP_WORDS[i]}}"
    if (( ${{#args[@]}} > 0 )) && [[ "${{args[-1]}}" == -* ]] &&
       [[ "$word" == "=" || "${{args[-1]}}" == *= ]]; then
      args[-1]+="$word"
    else
      args+=("$word")
    fi
  done
  local whole="${{args[-1]}}" tail="$cur"
  [[ "$tail" == "=" ]] && tail=""
  local strip="${{whole:0:${{#whole}}-${{#tail}}}}"
  unset 'args[-1]'
  local out
  out=$("${{COMP_WORDS[0]}}" {2} "${{args[@]}}" "$whole" 2>/dev/null) || return 0
  local -a lines
  mapfile -t lines <<<"$out"
  local last=$(( ${{#lines[@]}} - 1 ))
  local directive="${{lines[$last]#:}}"
  unset 'lines[$last]'
  COMPREPLY=()
  local line value longest=0 tab=$'\t'
  for line in "${{lines[@]}}"; do
    [ -n "$line" ] || continue
    line="${{line#"$strip"}}"
    COMPREPLY+=("$line")
    value="${{line%%$tab*}}"
    (( ${{#value}} > longest )) && longest=${{#value}}
  done
  if [ ${{#COMPREPLY[@]}} -eq 1 ]; then
    COMPREPLY[0]="${{COMPREPLY[0]%%$tab*}}"
  elif [ ${{#COMPREPLY[@]}} -gt 1 ]; then
    __{1}_describe "$longest"
  fi
  if [ ${{#COMPREPLY[@]}} -eq 0 ] && [ $(( directive & 4 )) -eq 0 ]; then
    mapfile -t COMPREPLY < <(compgen -f -- "$tail")
  fi
  return 0
}}
complete -o nosort -F __{1}_complete {0} 2>/dev/null || complete -F __{1}_complete {0}
)sh",
                     name, ident(name), kCompleteCmd);
}

std::string ZshScript(const std::string& name) {
  return fmt::format(R"(#compdef {0}
# zsh completion for {0}
# Load it with: source <({0} completion zsh)   (after compinit)
_{1}() {{
  local -a lines completions
  local line value desc directive
  lines=("${{(@f)$("${{words[1]}}" __complete "${{(@)words[2,CURRENT-1]}}" "${{words[CURRENT]}}" 2>/dev/null)}}")
  directive="${{lines[-1]#:}}"
  lines=("${{(@)lines[1,-2]}}")
  for line in "${{lines[@]}}"; do
    [[ -z "$line" ]] && continue
    value="${{line%%$'\t'*}}"
    desc=""
    [[ "$line" == *$'\t'* ]] && desc="${{line#*$'\t'}}"
    if [[ -n "$desc" ]]; then
      completions+=("${{value//:/\\:}}:${{desc}}")
    else
      completions+=("${{value//:/\\:}}")
    fi
  done
  if (( ${{#completions}} > 0 )); then
    _describe -V '{0}' completions
  elif (( (directive & 4) == 0 )); then
    # A value written into its flag's word: file names after the "=".
    [[ "${{words[CURRENT]}}" == -*=* ]] && compset -P '*='
    _files
  fi
}}
# compinit loads this file as the body of the function _{0} and runs it on the first Tab: then
# it completes at once (and on every later Tab). Sourced, it registers the function.
if [[ "${{funcstack[1]-}}" == "_{0}" ]]; then
  _{1} "$@"
else
  compdef _{1} {0}
fi
)",
                     name, ident(name));
}

std::string FishScript(const std::string& name, bool descriptions) {
  return fmt::format(R"fish(# fish completion for {0}
# Load it with: {0} completion fish | source
function __{1}_complete
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    set -l out ($tokens[1] {2} $tokens[2..-1] "$current" 2>/dev/null)
    test (count $out) -gt 0; or return
    set -l directive (string replace -- : '' $out[-1])
    set -e out[-1]
    set -l found 0
    for line in $out
        if test -n "$line"
            echo $line
            set found 1
        end
    end
    # No candidates and none of their own: the flag's value may be a file name.
    if test $found = 0; and test (math "bitand($directive, 4)") = 0
        set -l prefix (string match -r -- '^-[^=]*=' $current; or echo)
        set -l rest (string replace -r -- '^-[^=]*=' '' $current)
        for path in (__fish_complete_path $rest)
            echo $prefix$path
        end
    end
end
complete -c {0} -f -a '(__{1}_complete)'
)fish",
                     name, ident(name), descriptions ? kCompleteCmd : kCompleteNoDescCmd);
}

// With the cursor at the end of "qor-cli auth lo", the loop collects "auth" but not "lo", which
// ends at the cursor and is added afterwards as the current word; otherwise it would be sent
// twice. Each line is split at its first tab only. A candidate without a description uses its
// value as the tooltip, because CompletionResult rejects an empty one.
std::string PowerShellScript(const std::string& name) {
  return fmt::format(R"(# powershell completion for {0}
# Load it with: {0} completion powershell | Out-String | Invoke-Expression
Register-ArgumentCompleter -Native -CommandName '{0}' -ScriptBlock {{
    param($WordToComplete, $CommandAst, $CursorPosition)
    $words = @()
    foreach ($element in ($CommandAst.CommandElements | Select-Object -Skip 1)) {{
        if ($element.Extent.EndOffset -lt $CursorPosition -or
            ($element.Extent.EndOffset -eq $CursorPosition -and $WordToComplete -eq '')) {{
            $words += $element.ToString()
        }}
    }}
    $words += if ($WordToComplete -eq '') {{ '""' }} else {{ $WordToComplete }}
    $program = $CommandAst.CommandElements[0].ToString()
    $out = @(& $program {1} @words 2>$null)
    if ($out.Count -eq 0) {{ return }}
    $out = $out[0..($out.Count - 2)]
    foreach ($line in $out) {{
        if ($line -eq '') {{ continue }}
        $parts = $line -split "`t", 2
        $value = $parts[0]
        $description = if ($parts.Count -gt 1) {{ $parts[1] }} else {{ $value }}
        [System.Management.Automation.CompletionResult]::new($value, $value, 'ParameterValue', $description)
    }}
}}
)",
                     name, kCompleteCmd);
}

}  // namespace qor::cmd::completion
