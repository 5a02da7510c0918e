# bash completion for marunote                             -*- shell-script -*-
# Completes the command (the first word that is no option), the options
# wherever a word begins with -, the format of e, the 28 part-of-speech
# abbreviations after the written form of a and d, and file names: the
# dictionary after -o:, -o= or -o, the word file of f and the file of i and r.
# Options may also begin with /, except a path (a / in the name part), and
# -- ends them, as the program reads its command line.

# Puts the words of the line back together where bash broke them at a : or
# = of COMP_WORDBREAKS (-o:PATH comes as -o, :, PATH), into the caller's
# words and cword.
_marunote_join_words()
{
    local piece i glue=0
    words=() cword=0
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        piece=${COMP_WORDS[i]}
        if ((i > 0)) && { ((glue)) || [[ $piece == [:=] ]]; }; then
            words[${#words[@]} - 1]+=$piece
        else
            words+=("$piece")
        fi
        [[ $piece == [:=] ]] && glue=1 || glue=0
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    return 0
}

# Whether a word is an option of the program's command line.
_marunote_is_option()
{
    local name=${1:1}
    [[ $1 == -* ]] || [[ $1 == /* && ${name%%[:=]*} != */* ]]
}

# Replies with the files and folders whose names begin with $2, each after
# the text $1. Readline replaces only what follows the last : or = of
# COMP_WORDBREAKS in the word, so the replies leave out what comes before.
_marunote_files()
{
    local head=$1 path=$2 f
    local word=$head$path
    local broken=${word%"${word##*[:=]}"}
    [[ $COMP_WORDBREAKS == *"${broken: -1}"* ]] || broken=
    local IFS=$'\n'
    if [[ $broken == "$head" ]]; then
        # Bash itself marks the folders and quotes the names.
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$path"))
        return 0
    fi
    compopt -o nospace 2>/dev/null
    COMPREPLY=()
    for f in $(compgen -f -- "$path"); do
        [[ -d $f ]] && f+=/ || f+=' '
        f=$head$f
        COMPREPLY+=("${f#"$broken"}")
    done
    return 0
}

_marunote()
{
    local -a words
    local cword
    _marunote_join_words
    local cur=${words[cword]} w command= options_done=0 dictionary_next=0
    local -i i operand=0

    COMPREPLY=()
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if ((!options_done)); then
            if [[ $w == -- ]]; then
                options_done=1
                continue
            fi
            if [[ $w == [-/]o ]]; then
                ((++i == cword)) && dictionary_next=1
                continue
            fi
            _marunote_is_option "$w" && continue
        fi
        if [[ -z $command ]]; then command=$w; else operand+=1; fi
    done

    if ((dictionary_next)); then
        _marunote_files "" "$cur"
        return 0
    fi
    if ((!options_done)); then
        case $cur in
            [-/]o[:=]*)
                _marunote_files "${cur:0:3}" "${cur:3}"
                return 0
                ;;
            -*)
                COMPREPLY=($(compgen -W '-o: -o= -o -x -xl -xc -n --dry-run --fit -u -s -h --help --version --' -- "$cur"))
                [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *[:=] ]] && compopt -o nospace 2>/dev/null
                return 0
                ;;
        esac
    fi

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'a d l f c @ i r e DEBUG' -- "$cur"))
    elif ((operand == 0)); then
        case $command in
            f | i | r) _marunote_files "" "$cur" ;;
            e) COMPREPLY=($(compgen -W 'mozc msime atok kotoeri gboard gboard-zip skk skk-euc words' -- "$cur")) ;;
        esac
    elif ((operand == 2)) && [[ $command == [ad] ]]; then
        COMPREPLY=($(compgen -W '無指定 固苗字 固名前 固地名 固団体 固会社 固建物 固商品 基名詞 基サ変 基形容 基形動 基副詞 基接続 基感動 基連体 動カ５ 動ガ５ 動サ５ 動タ５ 動ナ５ 動バ５ 動マ５ 動ラ５ 動ア５ 動１段 動サ変 動カ変' -- "$cur"))
    fi
    return 0
} &&
    complete -F _marunote marunote
