# bash completion for tessaly-cli.
#
# The program itself says what fits where (tessaly-cli __complete WORD...): its commands, each
# command's options, a setting's words after its option (--network fixed|pppoe|dhcp), the
# password names, and the MAC addresses the last `tessaly-cli find` found. Where it has nothing
# to offer (--config, a plan file, free text) the shell completes file names.

_tessaly_cli() {
  local cur words cword
  if declare -F _get_comp_words_by_ref >/dev/null; then
    # Keeps "--option=value" and 02:54:53:... MAC addresses one word each.
    _get_comp_words_by_ref -n =: cur words cword
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]}
  fi
  local IFS=$'\n'
  # shellcheck disable=SC2207  # one candidate a line, split on line ends only
  COMPREPLY=($("${words[0]}" __complete "${words[@]:1:cword}" 2>/dev/null))
  if declare -F __ltrim_colon_completions >/dev/null; then
    __ltrim_colon_completions "$cur"
  fi
}
complete -o default -F _tessaly_cli tessaly-cli
