# GOAL lines for the build-cost scripts, as the benchmark programs print them (support/Goals):
# `goal WHAT VALUE OP LIMIT` judges VALUE OP LIMIT (OP is < or <=); `goals_exit` ends the script
# with status 1 when a goal was missed, 0 when every one was met. Sourced, not run.
goals_missed=0

goal() {
    local met
    met="$(awk -v v="$2" -v op="$3" -v l="$4" 'BEGIN { print (op == "<" ? v < l : v <= l) }')"
    printf 'GOAL %s: %.3f (goal %s %s) %s\n' "$1" "$2" "$3" "$4" "$([[ $met == 1 ]] && echo met || echo 'NOT MET')"
    [[ $met == 1 ]] || goals_missed=$((goals_missed + 1))
}

goals_exit() {
    exit $((goals_missed > 0 ? 1 : 0))
}
