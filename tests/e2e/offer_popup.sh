#!/usr/bin/env bash
# A running special offer with about a minute left: --popup specialoffer opens it over the
# map with its title, picture, diamonds, countdown and badge (screenshot); without a store the
# buy button says the offer is not available and a tap on it changes nothing; the pop-up closes by itself when the time is up and the
# saved settings hold the offer's cooldown. The log names the dropped cross-promotion address.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"

# Time for a start, the map and the pop-up on a slow, busy machine before the offer runs out.
left=60
now="$(date +%s)"
start=$((now - 24 * 3600 + left))
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
Money={ 30, 0, 5 }
<Offers>
{
   CurrentOffer=offer_gems
   CurrentOfferStartTime=$start
   CooldownOffer=
   CooldownStartTime=0
}"
# The statistics host of the cross promotion's config request, beside the run's own executable.
printf '[Window]\nWidth=1024\nHeight=768\n[Services]\nStatisticsHost=stats.example.org\n' > "$(dirname "$exe")/Pebblequest.ini"

log="$save/logfile.log"
launch_game --popup specialoffer
wait_log "SpecialOfferScene: button buy at"
wait_log "SpecialOfferScene: shown"
echo "shown $(( $(date +%s) - now )) s after the seed, the offer ends $left s after it"
keep_shot offer_popup 2>/dev/null || import -window root "$PQ_E2E_SHOTS/offer_popup.png"

read -r x0 y0 x1 y1 < <(grep -o "SpecialOfferScene: button buy at [0-9,-]*" "$log" | tail -1 | sed 's/.* at //; s/,/ /g')
xdotool mousemove --window "$win" $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) mousedown 1 mouseup 1
wait_log "SpecialOfferScene: no store sells the offer; nothing bought"
wait_log "mapscene: resumed"
signal_game TERM
await_game 60 "of SIGTERM"
fail() { echo "$1"; cat "$log"; exit 1; }
[[ $game_status -eq 0 ]] || fail "exit status $game_status"

grep -q "MessageBox: .*" "$log" && fail "a box opened for an offer no store sells"
grep -q "SendWebRequest: dropped https://stats.example.org/emberglyph/stats.php?cmd=get_config&store=desktop&game_id=pebblequest&" "$log" \
  || fail "the config address is not logged"
"$scramble" "$save/settings.txt" "$work/settings.plain"
grep -q "^   CooldownOffer=offer_gems$" "$work/settings.plain" || fail "no cooldown saved"
grep -q "^   CurrentOffer=$" "$work/settings.plain" || fail "the offer still runs"
grep -q "^Money={ 30, 0, 5" "$work/settings.plain" || fail "the diamonds changed"
echo "e2e special offer ok"
