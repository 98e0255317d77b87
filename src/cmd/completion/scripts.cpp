/*
 * Produces the completion scripts for four shells from fmt templates. Each script sends the words
 * before the cursor and the current word back to the program, then turns the reply lines into the
 * shell's own candidates. In the templates {0} is the program name, and doubled braces come out as
 * single ones. A change to the reply format in RunComplete has to be matched in all four.
 */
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

// For "qor-cli auth lo" COMP_CWORD is 2, so the script runs "qor-cli __complete auth lo". The last
// reply line is taken off as the directive, and file names are offered only if bit 4 is clear and
// no candidate came back. Of the columns, 4 go to two spaces and two parentheses: at 80 columns
// and a longest value of 12, a description gets 64. The raw string needs its sh delimiter because
// the script itself contains a parenthesis followed by a quote.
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
  local -a args=("${{COMP_WORDS[@]:1:COMP_CWORD-1}}")
  local out
  out=$("${{COMP_WORDS[0]}}" {2} "${{args[@]}}" "$cur" 2>/dev/null) || return 0
  local -a lines
  mapfile -t lines <<<"$out"
  local last=$(( ${{#lines[@]}} - 1 ))
  local directive="${{lines[$last]#:}}"
  unset 'lines[$last]'
  COMPREPLY=()
  local line value longest=0 tab=$'\t'
  for line in "${{lines[@]}}"; do
    [ -n "$line" ] || continue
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
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}}
complete -o nosort -F __{1}_complete {0} 2>/dev/null || complete -F __{1}_complete {0}
)sh",
                     name, ident(name), kCompleteCmd);
}

// zsh counts words from 1, so words[1] is the program and the arguments start at 2. _describe
// splits each entry at the first unescaped colon, so colons in a value are escaped: "a:b" is
// passed as "a\:b". The request name __complete is written out here, so changing kCompleteCmd
// means changing this text as well.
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
    completions+=("${{value//:/\\:}}:${{desc}}")
  done
  if (( ${{#completions}} > 0 )); then
    _describe -V '{0}' completions
  elif (( (directive & 4) == 0 )); then
    _files
  fi
}}
compdef _{1} {0}
)",
                     name, ident(name));
}

// fish itself reads "value<TAB>description", so reply lines are echoed unchanged. The last line,
// the directive, is dropped unread, since -f already turns file names off. The descriptions
// argument only selects which request command the script calls.
std::string FishScript(const std::string& name, bool descriptions) {
  return fmt::format(R"(# fish completion for {0}
# Load it with: {0} completion fish | source
function __{1}_complete
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    set -l out ($tokens[1] {2} $tokens[2..-1] "$current" 2>/dev/null)
    set -e out[-1]
    for line in $out
        test -n "$line"; and echo $line
    end
end
complete -c {0} -f -a '(__{1}_complete)'
)",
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
