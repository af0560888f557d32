# Sourced by the build and test scripts: `stage NAME COMMAND...` runs a command and prints
# how long it took, so that a slow stage shows in every log.
stage() {
  stage_name="$1"; shift
  stage_start=$(date +%s)
  stage_status=0
  "$@" || stage_status=$?
  echo "== stage: $stage_name: $(( $(date +%s) - stage_start )) s$( [ "$stage_status" -eq 0 ] || echo ", FAILED ($stage_status)" )"
  return "$stage_status"
}
