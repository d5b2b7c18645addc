# The rest of a round of the whole game in the real window, sourced by p001-window-play.sh once the
# building scene has led to the decoration scene (game-window-play.sh starts it): the snowman
# dressed with one piece of each category, next, the show scene's three backgrounds, a photo into
# the album (its "Success!" box answered), back to the decoration scene, next again and home (the
# question's yes). Each step is checked by the game's log line and the photo by the album folder
# under $XDG_PICTURES_DIR. Points are pixels of the 768 x 1024 window: window y = 1024 - design y.

# answer TITLE: presses Return (its first button: yes) in the message box the game waits for, a
# window of its own, whose title alone xdotool's search does not see.
answer() {
    end=$(($(now_ms) + 20000))
    while :; do
        for w in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": ().*/\1/p"); do
            sleep 0.3
            xdotool key --window "$w" Return
            return 0
        done
        alive "the wait for the box \"$1\""
        [ "$(now_ms)" -lt "$end" ] || fail "no box \"$1\" appeared"
        sleep 0.2
    done
}
# lines PATTERN: how many lines of the game's log match PATTERN
lines() { grep -c "$1" "$log" || true; }
# grows PATTERN COUNT SECONDS: waits until the log holds more than COUNT lines matching PATTERN
grows() {
    end=$(($(now_ms) + $3 * 1000))
    until [ "$(lines "$1")" -gt "$2" ]; do
        alive "the wait for \"$1\""
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.1
    done
}
# out_of_list X0 Y0 X1 Y1 STEPS: a thumbnail pressed, pulled straight up by 70 (out of the list),
# then in even steps to the second point and let go there
out_of_list() {
    xdotool mousemove --window "$wid" "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    xdotool mousemove --window "$wid" "$1" $(($2 - 70))
    sleep 0.05
    i=1
    while [ "$i" -le "$5" ]; do
        xdotool mousemove --window "$wid" $(($1 + ($3 - $1) * i / $5)) $(($2 - 70 + ($4 - $2 + 70) * i / $5))
        sleep 0.03
        i=$((i + 1))
    done
    sleep 0.1
    xdotool mouseup 1
    sleep 0.6
}
# category X: opens the category whose button is at window x X
category() {
    alive "the category at $1"
    click "$1" 964
    sleep 1.8
}
# piece: clicks the first thumbnail of the open list
piece() {
    click 110 834
    sleep 0.8
}
# background: clicks the show scene's change button until the next background is logged
background() {
    before=$(lines "I/Show: background")
    for _ in 1 2 3; do
        click 688 944
        grows "I/Show: background" "$before" 2 && return 0
        echo "the change of background not taken yet; again"
    done
    fail "the button did not change the background"
}

sleep 1
category 65
out_of_list 110 834 342 274 12
out_of_list 240 834 426 274 12
category 195
out_of_list 110 834 384 312 12
category 325
out_of_list 110 834 384 372 12
category 455
piece
category 585
piece
category 700
piece
# The category bar to its end, for the last three.
xdotool mousemove --window "$wid" 600 964
xdotool mousedown 1
for x in 550 500 450 400 350 300 250 200 150 100; do
    xdotool mousemove --window "$wid" "$x" 964
    sleep 0.03
done
xdotool mouseup 1
sleep 1.5
category 443
out_of_list 110 834 384 574 12
category 573
out_of_list 110 834 620 724 12
category 703
piece
click 703 964
sleep 1
shot 10-dressed

shows=$(lines "I/Show: background")
click 720 146
grows "I/Show: background" "$shows" 10 || fail "next did not lead to the show scene"
worn=$(sed -n 's/.*I\/P006: next: \(.*\) worn.*/\1/p' "$log" | tail -n 1)
want="2 eyes, 1 noses, 1 mouths, 1 hats, 1 scarves, 1 clothes, 2 arms, 1 ornaments, 1 items"
[ "$worn" = "$want" ] || fail "the snowman went next with $worn, not $want"
sleep 2
shot 11-show-1
background
sleep 1.5
shot 12-show-2
background
sleep 1.5
shot 13-show-3
seen=$(sed -n 's/.*I\/Show: background \([123]\)$/\1/p' "$log" | sort -u | tr -d '\n')
[ "$seen" = 123 ] || fail "the show scene showed the backgrounds $seen, not all three"

# A photo from the menu (its camera), into the album by the preview's album button.
click 55 55
sleep 0.6
click 55 255
sleep 1.5
shot 14-photo
click 558 938
answer "Success!"
photo=$(ls "$XDG_PICTURES_DIR"/HollyStudio/HollyStudio*.jpg 2>/dev/null | head -n 1)
[ -n "$photo" ] || fail "no photo in $XDG_PICTURES_DIR/HollyStudio"
head -c 3 "$photo" | od -An -tx1 | grep -q 'ff d8 ff' || fail "$photo is not a JPEG"
sleep 0.5
click 722 46
sleep 0.6

# Back to the decoration scene, next again (its button a little lower, for the banner), home.
decorations=$(lines "the decoration scene is shown")
click 633 40
grows "the decoration scene is shown" "$decorations" 10 || fail "back did not lead to the decoration scene"
sleep 1
shot 15-decoration-again
shows=$(lines "I/Show: background")
click 723 138
grows "I/Show: background" "$shows" 10 || fail "next did not lead to the show scene again"
sleep 2
homes=$(lines "the home scene is shown")
click 55 55
sleep 0.6
click 155 55
answer Frostbud
grows "the home scene is shown" "$homes" 10 || fail "home did not lead to the home screen"
sleep 1.5
shot 16-home
echo "game-window-play (model $model): dressed, shown in the three backgrounds, photo $photo, home again"
