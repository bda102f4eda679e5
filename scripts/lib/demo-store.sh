# Sourced by scripts/run and the benchmark scripts.
#
# start_demo_store BUILD_DIR OUT_DIR WAIT_SECONDS [demo-store options...]
# Starts the demo store in the background (output in OUT_DIR/store.out and
# store.err), waits until it prints its addresses (the first start makes the
# catalogue with ffmpeg), exports ZEMBRA_STORE_API and ZEMBRA_UPDATE_URL, and
# stops the store when the calling script ends.
start_demo_store() {
  local build_dir="$1" out_dir="$2" wait_seconds="$3"
  shift 3
  mkdir -p "$out_dir"
  local out="$out_dir/store.out"
  "$build_dir/bin/zembra-demo-store" "$@" >"$out" 2>"$out_dir/store.err" &
  demo_store_pid=$!
  trap 'kill "$demo_store_pid" 2>/dev/null || true' EXIT INT TERM
  local _
  for _ in $(seq 1 $((wait_seconds * 5))); do
    grep -q '^ZEMBRA_STORE_API=' "$out" 2>/dev/null && break
    if ! kill -0 "$demo_store_pid" 2>/dev/null; then
      cat "$out_dir/store.err" >&2
      echo "The demo store did not start." >&2
      return 1
    fi
    sleep 0.2
  done
  grep -q '^ZEMBRA_STORE_API=' "$out" || { echo "The demo store did not start in time." >&2; return 1; }
  ZEMBRA_STORE_API="$(sed -n 's/^ZEMBRA_STORE_API=//p' "$out")"
  ZEMBRA_UPDATE_URL="$(sed -n 's/^ZEMBRA_UPDATE_URL=//p' "$out")"
  export ZEMBRA_STORE_API ZEMBRA_UPDATE_URL
}
