# Sourced by the build and test scripts: `stage NAME COMMAND...` runs a command, printing a line
# as it starts and one with its time as it ends, so that a slow stage shows in every log. With
# TANDREL_STAGE_TABLE naming a file, each stage also adds its row there (.ci/run prints them).
stage() {
  stage_name="$1"; shift
  stage_start=$(date +%s)
  echo "== start: $stage_name"
  stage_status=0
  "$@" || stage_status=$?
  stage_seconds=$(( $(date +%s) - stage_start ))
  echo "== stage: $stage_name: $stage_seconds s$( [ "$stage_status" -eq 0 ] || echo ", FAILED ($stage_status)" )"
  if [ -n "${TANDREL_STAGE_TABLE:-}" ]; then
    printf '%6s s  %s%s\n' "$stage_seconds" "$stage_name" "$( [ "$stage_status" -eq 0 ] || echo "  FAILED ($stage_status)" )" >> "$TANDREL_STAGE_TABLE"
  fi
  return "$stage_status"
}
