#!/usr/bin/env bash
# A peer figure for the idle logic frame: a general-purpose 2D engine (Godot 3's headless
# server build) holding as many colliders, sprites and bodies as the full school, idle,
# stepped at a fixed 60 frames a second with nothing drawn. Prints the mean frame in
# microseconds. Not part of the game or its tests: it installs the engine when missing
# (the Debian package godot3-server, with sudo unless run as root).
#
#   bench/peers/godot_idle.sh [COLLIDERS SPRITES BODIES [FRAMES]]
#   (GODOT_STILL_ONLY=1: the still run alone)
#
# The defaults are the school's own counts (the state dump of "Main": box and circle
# colliders, sprite renderers, rigid bodies). Each body carries one of the colliders;
# the rest are static. Bodies rest and may sleep, as the school's do when idle.
#
# It runs twice: still, as above; then doing the idle school's own work besides: as
# many touching trigger pairs (Area2D pairs, monitoring), and as many animation players
# running looped clips with as many tracks, some of them moving triggers through
# others, as the idle school has (the counts of BM_IdleSchoolLogicFrame and the
# animators' pose count).
set -euo pipefail

COLLIDERS=${1:-431}
SPRITES=${2:-892}
BODIES=${3:-129}
FRAMES=${4:-3000}
WARMUP=120
TOUCHING=208   # touching trigger pairs at rest
ANIMATORS=31   # animators applying a pose each frame
TRACKS=116     # their transform curves, all told
MOVING=11      # colliders those curves move

if ! command -v godot3-server >/dev/null 2>&1; then
  echo "installing godot3-server" >&2
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q godot3-server >&2
  else
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q godot3-server >&2
  fi
fi

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT

cat >"$project/project.godot" <<EOF
config_version=4
[application]
run/main_scene="res://main.tscn"
[physics]
common/physics_fps=50
EOF

cat >"$project/main.tscn" <<'EOF'
[gd_scene load_steps=2 format=2]
[ext_resource path="res://main.gd" type="Script" id=1]
[node name="Main" type="Node2D"]
script = ExtResource( 1 )
EOF

run() {  # $1: 0 still, 1 with the school's idle work
cat >"$project/main.gd" <<EOF
extends Node2D

const WORK = $1
const TOUCHING = $TOUCHING
const ANIMATORS = $ANIMATORS
const TRACKS = $TRACKS
const MOVING = $MOVING

const COLLIDERS = $COLLIDERS
const SPRITES = $SPRITES
const BODIES = $BODIES
const FRAMES = $FRAMES
const WARMUP = $WARMUP
const ROW = 10 * 2047.0  # ten rooms of 20.47 units, 100 pixels a unit

var frame = 0
var started = 0

func _place(i, n):
	return Vector2(ROW * (i + 0.5) / n, 300.0 + 37.0 * (i % 11))

func _box():
	var shape = CollisionShape2D.new()
	var box = RectangleShape2D.new()
	box.extents = Vector2(40, 30)
	shape.shape = box
	return shape

func _ready():
	var image = Image.new()
	image.create(64, 64, false, Image.FORMAT_RGBA8)
	image.fill(Color(0.9, 0.5, 0.2, 1))
	var texture = ImageTexture.new()
	texture.create_from_image(image)
	for i in range(SPRITES):
		var s = Sprite.new()
		s.texture = texture
		s.position = _place(i, SPRITES)
		add_child(s)
	for i in range(BODIES):
		var b = RigidBody2D.new()
		b.gravity_scale = 0
		b.position = _place(i, BODIES)
		b.add_child(_box())
		add_child(b)
	for i in range(COLLIDERS - BODIES):
		var s = StaticBody2D.new()
		s.position = _place(i, COLLIDERS - BODIES) + Vector2(0, 500)
		s.add_child(_box())
		add_child(s)

	if WORK:
		_work()

func _area(at):
	var a = Area2D.new()
	a.position = at
	a.add_child(_box())
	add_child(a)
	return a

# The idle school's own work: resting trigger pairs, and looped clips moving objects,
# some of them triggers passing through others.
func _work():
	for i in range(TOUCHING):
		var at = _place(i, TOUCHING) + Vector2(0, 1200)
		_area(at)
		_area(at + Vector2(10, 0))
	var targets = []
	for i in range(TRACKS):
		var at = _place(i, TRACKS) + Vector2(0, 2000)
		var n
		if i < MOVING:
			_area(at + Vector2(30, 0))
			n = _area(at)
		else:
			n = Node2D.new()
			n.position = at
			add_child(n)
		n.name = "Animated%d" % i
		targets.append(n)
	for p in range(ANIMATORS):
		var player = AnimationPlayer.new()
		var clip = Animation.new()
		clip.length = 2.0
		clip.loop = true
		for i in range(p, TRACKS, ANIMATORS):
			var t = clip.add_track(Animation.TYPE_VALUE)
			clip.track_set_path(t, NodePath("%s:position" % targets[i].name))
			var at = targets[i].position
			clip.track_insert_key(t, 0.0, at)
			clip.track_insert_key(t, 1.0, at + Vector2(40, 5))
			clip.track_insert_key(t, 2.0, at)
		player.add_animation("idle", clip)
		add_child(player)
		player.play("idle")

func _process(_delta):
	frame += 1
	if frame == WARMUP:
		started = OS.get_ticks_usec()
	elif frame == WARMUP + FRAMES:
		var us = float(OS.get_ticks_usec() - started) / FRAMES
		var what = "still"
		if WORK:
			what = "with the idle school's work: %d touching trigger pairs, %d animators, %d tracks, %d moving triggers" % [TOUCHING, ANIMATORS, TRACKS, MOVING]
		print("godot idle frame: %.2f us (%d colliders, %d sprites, %d bodies, %d frames; %s)" % [us, COLLIDERS, SPRITES, BODIES, FRAMES, what])
		get_tree().quit()
EOF

# --fixed-fps: each frame is 1/60 s of game time, run as fast as it can; nothing waits.
godot3-server --path "$project" --fixed-fps 60 --frame-delay 0 2>&1 | grep "godot idle frame"
}

run 0
[ "${GODOT_STILL_ONLY:-0}" = 1 ] || run 1
