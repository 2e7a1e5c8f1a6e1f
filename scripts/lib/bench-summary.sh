# The benchmarks' shared summary: each aim a benchmark checks becomes one row of the file named by
# BENCH_SUMMARY (set by scripts/bench), which prints them all as one table at its end.
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# bench_aim BENCHMARK FIGURE VALUE OP LIMIT [UNIT]: records whether VALUE OP LIMIT holds
# (OP is "<" or "<="); prints nothing, and does nothing without BENCH_SUMMARY.
bench_aim() {
  local bench=$1 figure=$2 value=$3 op=$4 limit=$5 unit=${6:-} met
  [ -n "${BENCH_SUMMARY:-}" ] || return 0
  met=$(awk -v v="$value" -v l="$limit" -v op="$op" \
    'BEGIN { ok = (op == "<") ? (v + 0 < l + 0) : (v + 0 <= l + 0); print (v == "" ? "no figure" : ok ? "met" : "not met") }')
  printf '%s\t%s\t%s%s\t%s %s%s\t%s\n' "$bench" "$figure" "$value" "${unit:+ $unit}" "$op" "$limit" "${unit:+ $unit}" \
    "$met" >>"$BENCH_SUMMARY"
}

# bench_summary_print: the table of every recorded aim.
bench_summary_print() {
  [ -s "${BENCH_SUMMARY:-}" ] || return 0
  echo
  say "summary: every benchmark's figures against their aims"
  { printf 'benchmark\tfigure\tmeasured\taim\tresult\n'; cat "$BENCH_SUMMARY"; } | awk -F'\t' '
    { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } rows = NR }
    END { for (r = 1; r <= rows; r++) { line = ""; for (i = 1; i <= 5; i++) line = line sprintf("%-" width[i] "s  ", cell[r, i]); sub(/ +$/, "", line); print line } }'
  printf '%d of %d aims met\n' "$(grep -c $'\tmet$' "$BENCH_SUMMARY")" "$(wc -l <"$BENCH_SUMMARY")"
}
