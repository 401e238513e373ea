#!/usr/bin/env bash
# scripts/setup on machines where the tests' comma locale cannot be made: it
# says so in one line and goes on, since only tests use the locale and they
# skip without it. Each case runs the script on a PATH of stand-ins that
# report every package installed and the locale missing.
#   SetupLocaleTest.sh <source folder>
set -uo pipefail
setup="$1/scripts/setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# case name, uid, whether sudo exists, localedef's behaviour, expected line
run_case() {
    local name=$1 uid=$2 sudo=$3 localedef=$4 expect=$5
    local bin="$work/$name/bin"
    mkdir -p "$bin"
    for tool in bash grep cat head tail tr touch; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
    printf '#!%s\necho "install ok installed"\n' "$(command -v bash)" >"$bin/dpkg-query"
    printf '#!%s\necho %s\n' "$(command -v bash)" "$uid" >"$bin/id"
    # the locale exists once the stand-in localedef has made it
    printf '#!%s\necho C; echo POSIX; [ -e "%s/made" ] && echo de_DE.utf8; exit 0\n' \
        "$(command -v bash)" "$work/$name" >"$bin/locale"
    case $localedef in
    nosources) printf '#!%s\necho "[error] cannot open locale definition file \`de_DE'"'"'" >&2; exit 4\n' \
        "$(command -v bash)" >"$bin/localedef" ;;
    fails) printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/localedef" ;;
    warns) printf '#!%s\necho "[warning] character map is not ASCII compatible" >&2; touch "%s/made"; exit 1\n' \
        "$(command -v bash)" "$work/$name" >"$bin/localedef" ;;
    makes) printf '#!%s\ntouch "%s/made"\n' "$(command -v bash)" "$work/$name" >"$bin/localedef" ;;
    esac
    if [ "$sudo" = yes ]; then printf '#!%s\nexec "$@"\n' "$(command -v bash)" >"$bin/sudo"; fi
    chmod +x "$bin"/*

    local out status
    out=$(PATH="$bin" "$bin/bash" "$setup" 2>&1)
    status=$?
    local lines
    lines=$(printf '%s\n' "$out" | grep -c 'de_DE')
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: exit $status, printed: $out"
        failed=1
    elif ! printf '%s\n' "$out" | grep -q -- "$expect"; then
        echo "FAIL $name: expected a line matching '$expect', printed: $out"
        failed=1
    elif [ "$lines" -gt 2 ]; then
        echo "FAIL $name: more than the making line and one more, printed: $out"
        failed=1
    else
        echo "ok   $name: $(printf '%s\n' "$out" | tail -n 1)"
    fi
}

run_case made-as-root 0 no makes 'making the locale de_DE.UTF-8'
run_case made-with-warnings 1000 yes warns 'making the locale de_DE.UTF-8'
run_case no-locale-sources 0 no nosources "could not make the locale de_DE.UTF-8.*cannot open locale definition file"
run_case localedef-fails 1000 yes fails 'could not make the locale de_DE.UTF-8.*exit 1'
run_case no-root-no-sudo 1000 no makes 'could not make the locale de_DE.UTF-8.*neither root nor.*sudo'
exit $failed
