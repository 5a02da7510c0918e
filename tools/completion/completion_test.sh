#!/bin/bash
# The bash completion of marunote, called as bash calls it: COMP_WORDS and
# COMP_CWORD as bash breaks the line (at : and = too), the replies compared
# with the expected ones in a folder of known files.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=marunote.bash
. "${1:-$here/marunote.bash}"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir sub
touch MY.DIC words.txt mozc.tsv 'a=b.txt'

failed=0 passed=0
# expect REPLIES WORD...: completing the last word of WORD... replies with
# REPLIES (sorted, one space between).
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _marunote
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ')
    if [[ $got == "$want" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'completing [%s]: got [%s], expected [%s]\n' "$*" "$got" "$want"
    fi
}

# The command, the first word that is no option.
expect '@ DEBUG a c d e f i l r' marunote ''
expect 'DEBUG' marunote D
expect '@ DEBUG a c d e f i l r' marunote -x -u ''
expect '@ DEBUG a c d e f i l r' marunote -o MY.DIC ''
expect '@ DEBUG a c d e f i l r' marunote -o : MY.DIC ''
expect '@ DEBUG a c d e f i l r' marunote /x ''
expect '' marunote -- -x

# The options, anywhere before --.
expect '-- --dry-run --fit --help --version -h -n -o -o: -o= -s -u -x -xc -xl' marunote -
expect '--dry-run' marunote --d
expect '--fit' marunote i --f
expect '-x -xc -xl' marunote l ya -x
expect '-o -o: -o=' marunote a -o
expect '' marunote a -- -

# The format of e, and nothing after it.
expect 'atok gboard gboard-zip kotoeri mozc msime skk skk-euc words' marunote e ''
expect 'mozc msime' marunote -x e m
expect 'skk skk-euc' marunote e s
expect 'atok gboard gboard-zip kotoeri mozc msime skk skk-euc words' marunote -o = MY.DIC e ''
expect '' marunote e mozc ''

# File names: the dictionary, after -o:, -o= and -o (bash breaks -o:M into
# -o, : and M, and replaces only what follows the :).
expect 'MY.DIC a=b.txt mozc.tsv sub words.txt' marunote -o ''
expect 'MY.DIC a=b.txt mozc.tsv sub words.txt' marunote -o :
expect 'MY.DIC' marunote -o : M
expect 'sub' marunote l -o = s
expect 'sub' marunote /o : s
expect 'MY.DIC' marunote -x -o M
expect '' marunote -- -o ''

# The word file of f, the file of i and r; none for the other operands.
expect 'MY.DIC a=b.txt mozc.tsv sub words.txt' marunote f -x ''
expect 'words.txt' marunote -o : MY.DIC f w
expect 'mozc.tsv' marunote i mo
expect 'mozc.tsv' marunote r mo
expect 'b.txt ' marunote f a = b
expect '' marunote f words.txt ''
expect '' marunote a ''
expect '' marunote l ''

# The parts of speech after the written form of a and d, and nothing after them.
expect '動ア５ 動カ変 動カ５ 動ガ５ 動サ変 動サ５ 動タ５ 動ナ５ 動バ５ 動マ５ 動ラ５ 動１段 固会社 固名前 固商品 固団体 固地名 固建物 固苗字 基サ変 基副詞 基名詞 基形動 基形容 基感動 基接続 基連体 無指定' marunote a やまだ 山田 ''
expect '固会社 固名前 固商品 固団体 固地名 固建物 固苗字' marunote -x d やまだ 山田 固
expect '' marunote a やまだ 山田 固苗字 ''
expect '' marunote l やまだ 山田 ''

# Where : and = break no words, the reply is the whole word.
COMP_WORDBREAKS=${COMP_WORDBREAKS//[:=]/}
expect '-o:MY.DIC ' marunote -o:M
expect '-o=sub/' marunote -o=s
expect 'MY.DIC' marunote -o M

# Sourcing the file registers the function for the command, as the loader
# of bash-completion expects of a file named after the command.
if [[ $(complete -p marunote 2>/dev/null) == 'complete -F _marunote marunote' ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "sourcing the file registers no completion for marunote"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
